/*
 * Draws the location editor by rebuilding the whole form whenever what it shows has changed. A
 * field's callback goes to the controller's setter, the state change comes back to the view, and
 * look() is compared with the text of the last drawing; a difference queues one redraw. Names and
 * phone number sit in objects the controller hands out, so they outlast the widgets that are
 * thrown away. shopLocEditPage puts the view under a bar with the save button and makes the
 * controller a child of the view.
 */
#include "features/shop/manage/ui/shop_loc_edit_view.h"

#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/shop/manage/shop_loc_edit_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/manage/ui/shop_location_fields.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_location_field.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/user_name_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_loc_edit_view_detail {

// The translated text of a fault the editor's checks name; "" for none.
QString errText(const std::optional<QString>& key) {
    if (!key) return {};
    const QStringList known = {QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),
                               QStringLiteral("shopm_err_name_bad"),      QStringLiteral("shopm_err_place"),
                               QStringLiteral("shopm_err_place_p"),       QStringLiteral("loc_region1_need"),
                               QStringLiteral("phone_err_contact")};
    for (const QString& k : known)
        if (k == *key) return zk::tr(k);
    // A text outside the list is shown as it is, so a check that returns a new key needs that key
    // added above, or the user sees the bare key.
    return *key;
}

QWidget* moreRow(const QString& key, const QString& label, AppIcon icon, std::function<void()> onTap) {
    AppActionRowArgs a;
    a.label = label;
    a.icon = icon;
    a.chevron = true;
    a.onTap = std::move(onTap);
    auto* row = new AppActionRow(std::move(a));
    row->setObjectName(key);
    return row;
}

}  // namespace shop_loc_edit_view_detail

namespace slevd = shop_loc_edit_view_detail;

ShopLocEditView::ShopLocEditView(ShopLocEditController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shop_loc_edit_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopLocEditState&) {
        if (look() != m_look) schedule();
    });
    // Draws the first form at once and sets m_look, which the listener above compares with.
    redraw();
}

// Condenses the state into one text, a line per value. A flag that is off leaves an empty line, so
// each value keeps its place and two different states do not blur into one. A new state value that
// the form draws must be added here, or its change alone will not bring a redraw.
QString ShopLocEditView::look() const {
    const ShopLocEditState& s = m_c.state().get();
    QStringList parts{QString::number(s.kind),
                      s.place ? s.place->toJson().dump().c_str() : QString(),
                      QString::number(s.blur),
                      s.tz,
                      s.venue ? QStringLiteral("v") : QString(),
                      s.saving ? QStringLiteral("s") : QString(),
                      s.tried ? QStringLiteral("t") : QString()};
    // Errors are drawn only once tried is set, so before that a change in them is no reason to
    // rebuild the form.
    if (s.tried)
        parts << slevd::errText(m_c.nameError()) << slevd::errText(m_c.placeError())
              << slevd::errText(m_c.phoneError());
    return parts.join(QLatin1Char('\n'));
}

void ShopLocEditView::schedule() {
    // Several changes before the event loop runs again share one redraw: the first sets the flag
    // and queues the call, the others return here.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a change made during the redraw can queue another one.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopLocEditView::redraw() {
    m_look = look();
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
}

QWidget* ShopLocEditView::body() {
    const ShopLocEditState& s = m_c.state().get();
    const bool edit = m_c.canEdit();
    ShopLocEditController* c = &m_c;
    QList<QWidget*> children;
    if (!edit) {
        AppNoticeArgs n;
        n.icon = AppIcon::lock;
        n.message = zk::tr(QStringLiteral("shopm_loc_readonly"));
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("shop_loc_readonly"));
        children << notice;
    }

    QList<QWidget*> fields;
    {
        ShopLangFieldsArgs a;
        a.controllers = &m_c.names();
        a.mainLang = m_c.store().lang;
        a.label = zk::tr(QStringLiteral("shopm_loc_name"));
        a.icon = AppIcons::themed(AppIcon::place);
        a.maxLength = ShopLocEditController::kNameMax;
        if (s.tried) a.error = slevd::errText(m_c.nameError());
        a.key = QStringLiteral("shop_loc_name");
        a.enabled = edit;
        fields << new ShopLangFields(std::move(a));
    }
    if (!m_c.personal()) {
        AppSelectFieldArgs<qint64> a;
        for (qint64 k = 1; k <= 3; ++k) a.options.push_back({k, shopLocationKindText(k)});
        a.value = s.kind;
        a.label = zk::tr(QStringLiteral("shopm_loc_kind"));
        a.icon = AppIcon::apps;
        a.key = QStringLiteral("shop_loc_kind");
        a.keyPrefix = QStringLiteral("shop_loc_kind_");
        a.enabled = edit;
        if (edit) a.onChanged = [c](const qint64& k) { c->setKind(k); };
        fields << new AppSelectField<qint64>(std::move(a));
    }
    {
        UserNameWidgetArgs a;
        a.width = std::nullopt;
        a.padding = {};
        a.selfValidate = false;
        a.fieldKey = QStringLiteral("shop_loc_phone_f");
        a.errorKey = QStringLiteral("shop_loc_phone_err");
        if (s.tried) a.errorText = slevd::errText(m_c.phoneError());
        a.maxLength = ShopLocEditController::kPhoneMax;
        a.enabled = edit;
        auto* phone = new UserNameWidget(m_c.phone(), a);
        phone->setObjectName(QStringLiteral("shop_loc_phone"));
        fields << phone;
    }
    {
        ShopLocationFieldArgs a;
        if (s.tried && m_c.placeError()) a.errorText = slevd::errText(m_c.placeError());
        a.label = zk::tr(QStringLiteral("shopm_place"));
        a.place = s.place;
        a.enabled = edit;
        a.key = QStringLiteral("shop_loc_place");
        a.onChanged = [c](const ShopPlace& p) { c->setPlace(p); };
        fields << shopLocationField(std::move(a));
    }
    fields << shopBlurField(
        edit, [c](int b) { c->setBlur(b); }, saturatedInt(s.blur));
    {
        AppSelectFieldArgs<QString> a;
        for (const ShopTzOption& o : shopTzOptions(s.tz, m_c.deviceTz(), true)) {
            AppSelectOption<QString> opt{o.value, o.label};
            if (!o.hint.isEmpty()) opt.subtitle = o.hint;
            a.options.push_back(std::move(opt));
        }
        a.value = s.tz;
        a.label = zk::tr(QStringLiteral("shopm_tz"));
        a.icon = AppIcon::globe;
        a.searchHint = zk::tr(QStringLiteral("shopm_tz_search"));
        a.key = QStringLiteral("shop_loc_tz");
        a.keyPrefix = QStringLiteral("shop_loc_tz_");
        a.enabled = edit;
        if (edit) a.onChanged = [c](const QString& tz) { c->setTz(tz); };
        fields << new AppSelectField<QString>(std::move(a));
    }
    children << new AppFormCard(gapBetween(fields, 12));

    {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QWidget;
        auto* v = new QVBoxLayout(texts);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(shopFormLine(zk::tr(QStringLiteral("shopm_loc_venue")), "", 1, 14));
        v->addWidget(shopFormLine(zk::tr(QStringLiteral("shopm_loc_venue_hint")), "muted", 2, 12));
        h->addWidget(texts, 1);
        auto* sw = new AppSwitch(s.venue);
        sw->setObjectName(QStringLiteral("shop_loc_venue"));
        sw->setEnabled(edit);
        QObject::connect(sw, &AppSwitch::clicked, sw, [c](bool on) { c->setVenue(on); });
        h->addWidget(sw);
        children << new AppFormCard({row});
    }

    QList<QWidget*> more;
    if (m_c.showHours())
        more << slevd::moreRow(QStringLiteral("shop_loc_hours"), zk::tr(QStringLiteral("shopm_row_hours")),
                               AppIcon::history, [c] { c->hours(); });
    if (m_c.showVisibility())
        more << slevd::moreRow(QStringLiteral("shop_loc_vis"), zk::tr(QStringLiteral("shopm_row_visibility")),
                               AppIcon::eye, [c] { c->visibility(); });
    if (m_c.showStaff())
        more << slevd::moreRow(QStringLiteral("shop_loc_staff"), zk::tr(QStringLiteral("shopr_loc_staff")),
                               AppIcon::groups, [c] { c->staff(); });
    if (m_c.showInvite())
        more << slevd::moreRow(QStringLiteral("shop_loc_invite"), zk::tr(QStringLiteral("shopm_loc_invite")),
                               AppIcon::plus, [c] { c->inviteStaff(); });
    if (!more.isEmpty()) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopm_sec_loc_more")));
        auto* card = new AppFormCard({}, QMargins(0, 0, 0, 0));
        card->column()->setSpacing(0);
        for (int i = 0; i < more.size(); ++i) {
            if (i > 0) card->addChild(new AppDivider(1, 16, 16));
            card->addChild(more[i]);
        }
        children << card;
    }
    return new AppFormBody(gapBetween(children, 12));
}

QWidget* shopLocEditPage(ShopLocEditController* c) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shop_loc_edit_host"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new Rx<QString>(zk::tr(c->titleKey()));
    QObject::connect(page, &QObject::destroyed, [title] { delete title; });
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("shop_loc_save"));
    save->setProperty("variant", QStringLiteral("text"));
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->save(); });
    QPointer<ShopLocEditController> guard = c;
    c->state().subscribe(save, [save, guard](const ShopLocEditState&) {
        if (guard) save->setEnabled(guard->canSave());
    });
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = [guard] {
        if (guard) guard->back();
    };
    bar.trailing = save;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    auto* body = new ShopLocEditView(*c, page);
    c->setParent(body);
    col->addWidget(body, 1);
    return page;
}

}  // namespace zk
