/*
 * Shows the store profile form and rebuilds it from the controller after changes. The bar and its
 * save button are made once, while everything below them is thrown away and made again by body(),
 * which joins the widgets of four sections into one form. Control runs in a circle: a widget's
 * handler calls the controller, its revision signal reaches schedule(), and one queued redraw()
 * reads the new values back. What must survive a redraw therefore has to live in the controller or
 * outside the rebuilt column.
 */
#include "features/shop/manage/ui/shop_profile_view.h"

#include "core/translator.h"
#include "features/shop/manage/shop_profile_controller.h"
#include "layout/ui/appbar_widget.h"
#include "locales/lang_table.h"
#include "models/shop/common/shop_hours.h"
#include "page_parts/shop/manage/shop_new_store_draft.h"
#include "page_parts/shop/manage/ui/shop_category_list.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_translate_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

ShopProfileView::ShopProfileView(ShopProfileController& controller, ShopProfileViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    controller.followLanguage();
    setObjectName(QStringLiteral("shop_profile_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The handlers capture this plain pointer and the view keeps a reference, so the controller
    // must outlive the view.
    ShopProfileController* c = &controller;
    // Kept as a member because it sits in the bar, outside the rebuilt column; redraw() only
    // switches its enabled state.
    m_save = new QPushButton(zk::tr(QStringLiteral("save")));
    m_save->setObjectName(QStringLiteral("shop_profile_save"));
    m_save->setProperty("variant", QStringLiteral("text"));
    connect(m_save, &QPushButton::clicked, this, [c] { c->save(); });
    AppbarArgs bar;
    // The bar gets the address of the controller's title, not a copy, so that object must stay
    // valid while the bar uses it.
    bar.title = &controller.title();
    bar.backAction = [c] { c->back(); };
    bar.trailing = m_save;
    outer->addWidget(new AppbarWidget(std::move(bar), this));
    // Owned by this view through its Qt parent. The guard's way out and the bar's back button both
    // end in the controller's back(), so leaving is handled in one place.
    new AppBackGuard(
        this, [c] { return c->dirty(); }, [c] { c->back(); });
    // The form has a host of its own, so clearing m_column can't remove the bar. The stretch of 1
    // gives the host the height the bar leaves.
    auto* host = new QWidget;
    m_column = new QVBoxLayout(host);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    outer->addWidget(host, 1);
    // The revision number itself is ignored: it only says that something changed, and redraw()
    // reads every value afresh.
    controller.revision().changes(this, [this](const quint64&) { schedule(); });
    // The first drawing is direct, because the subscription above only brings later changes.
    redraw();
}

void ShopProfileView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // Several changes share one drawing: if a handler causes three, the first sets m_pending and
    // queues this call, and the other two return early. With this as the context object, Qt drops
    // the queued call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a change raised during redraw() queues another pass
            // instead of being lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopProfileView::redraw() {
    m_save->setEnabled(m_c.saveEnabled());
    // Clearing and refilling stay together in one callback, so that the focus and the scroll place
    // can be carried over from the old form to the new one.
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
}

// Each section returns its heading followed by its card, and the order of the calls here is the
// order on the page.
QWidget* ShopProfileView::body() {
    QList<QWidget*> children;
    children << imageSection() << basicSection() << orderSection() << modesSection();
    auto* form = new AppFormBody(children);
    form->setObjectName(QStringLiteral("shop_profile_form"));
    return form;
}

// Builds one image row from the slot's key and the upload state. With no key and no upload it
// shows "none", a chevron and a tap that uploads. With a key it shows "set" and a clear button in
// place of the chevron, and a tap still uploads a new picture. During its own upload it has no
// clear button, chevron or tap.
QWidget* ShopProfileView::imageRow(const QString& slot) {
    ShopProfileController* c = &m_c;
    const ShopManage& store = m_c.store();
    const QString key = m_c.slotKey(slot);
    // Any slot name other than "cover" takes the logo's stored key, media and title, so a third
    // slot would need its own case here.
    const bool cover = slot == QLatin1String("cover");
    const QString stored = cover ? store.cover : store.logo;
    ShopProfilePreview preview;
    preview.name = store.name.pick(m_c.lang());
    // The store's own signed picture while the slot still holds it; a new key by the image base.
    if (!key.isEmpty() && key == stored) preview.media = cover ? store.coverMedia : store.logoMedia;
    // With an empty key the preview carries only the name and the merchantid; media, imageBase and
    // key stay unset.
    if (!key.isEmpty()) {
        preview.imageBase = store.imageBase;
        preview.key = key;
    }
    preview.merchantid = store.merchantid;
    // uploading concerns this slot, busy any slot. While the logo uploads, the cover row has
    // uploading false and busy true: it keeps its own subtitle, but its clear button is disabled
    // and it takes no tap.
    const bool uploading = m_c.uploading() == slot;
    const bool busy = !m_c.uploading().isEmpty();
    AppRecordRowArgs a;
    if (m_parts.preview) a.leading = m_parts.preview(preview);
    a.titleText = zk::tr(cover ? QStringLiteral("shopm_cover") : QStringLiteral("shopm_logo"));
    a.subtitleText = zk::tr(uploading       ? QStringLiteral("shopm_uploading")
                            : key.isEmpty() ? QStringLiteral("shopm_image_none")
                                            : QStringLiteral("shopm_image_set"));
    if (!key.isEmpty() && !uploading) {
        auto* clear = new QToolButton;
        clear->setObjectName(QStringLiteral("shop_profile_") + slot + QStringLiteral("_clear"));
        clear->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 20));
        clear->setToolTip(zk::tr(QStringLiteral("delete")));
        clear->setAutoRaise(true);
        clear->setEnabled(!busy);
        // slot is a reference parameter, but the capture copies the string, so the handler can use
        // it long after this call has returned.
        connect(clear, &QToolButton::clicked, this, [c, slot] { c->clearImage(slot); });
        a.trailing = clear;
        a.chevron = false;
    } else {
        a.chevron = !busy;
    }
    // One upload at a time: every image row waits while one runs.
    if (!busy) a.onTap = [c, slot] { c->upload(slot); };
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shop_profile_") + slot);
    return row;
}

QList<QWidget*> ShopProfileView::imageSection() {
    return {new AppFormSection(zk::tr(QStringLiteral("shopm_sec_images")), true, true),
            new AppFormCard({imageRow(QStringLiteral("logo")), imageRow(QStringLiteral("cover"))})};
}

// Returns null when the controller has no translated text for the field, so callers must test the
// result before adding it. The field name is passed to the controller and also ends both object
// names: "intro" gives "shop_profile_tr_intro" and "shop_profile_tr_fill_intro".
QWidget* ShopProfileView::translatedLine(const QString& field) {
    const QString text = m_c.translated(field);
    if (text.isEmpty()) return nullptr;
    ShopProfileController* c = &m_c;
    return shopTranslatedLine(text, QStringLiteral("shop_profile_tr_") + field, m_c.fillLang(),
                              QStringLiteral("shop_profile_tr_fill_") + field, [c, field] { c->fill(field); });
}

QList<QWidget*> ShopProfileView::basicSection() {
    ShopProfileController* c = &m_c;
    // Read once, so the name and the introduction are judged by the same result.
    const ShopProfileErrors errors = m_c.errors();
    QList<QWidget*> rows;
    // The bar exists only while the controller offers a translation handle; a null handle leaves
    // the row out.
    if (TranslateHandle* handle = m_c.translation()) {
        auto* bar = new AppTranslateBar(handle);
        bar->setObjectName(QStringLiteral("shop_profile_translate"));
        rows << bar;
    }
    // Builds the language fields for the name and the introduction alike. The fields work on the
    // controller's own text holders, passed by pointer, so a redraw replaces the widgets but not
    // those holders. Capturing by reference is fine here because the lambda is only called within
    // this function.
    const auto texts = [&](ShopLangControllers* controllers, const char* label, const char* key, int max, int lines,
                           const std::optional<QString>& error) {
        ShopLangFieldsArgs a;
        a.controllers = controllers;
        a.mainLang = m_c.lang();
        a.label = zk::tr(QString::fromLatin1(label));
        a.maxLength = max;
        a.lines = lines;
        // Needs both conditions: an error that exists already stays hidden until showErrors() is
        // true.
        if (m_c.showErrors() && error) a.error = shopNewStoreErrText(*error);
        a.key = QString::fromLatin1(key);
        return new ShopLangFields(std::move(a));
    };
    rows << texts(m_c.names(), "shopm_name", "shop_profile_name", 64, 1, errors.name);
    if (QWidget* line = translatedLine(QStringLiteral("name"))) rows << line;
    rows << texts(m_c.intros(), "shopm_intro", "shop_profile_intro", 500, 4, errors.intro);
    if (QWidget* line = translatedLine(QStringLiteral("intro"))) rows << line;

    ShopCategoryListArgs cats;
    cats.categories = m_c.categories();
    cats.keyPrefix = QStringLiteral("shop_profile_cat");
    cats.onRemove = [c](const QString& id) { c->removeCategory(id); };
    cats.onMakePrimary = [c](const QString& id) { c->makePrimary(id); };
    // At kMax categories onAdd stays empty, so the list has nothing to call for adding; with one
    // fewer it is set again.
    if (m_c.categories().size() < ShopCategoryList::kMax) cats.onAdd = [c] { c->addCategory(); };
    cats.categoryName = m_parts.categoryName;
    rows << new ShopCategoryList(std::move(cats));

    AppLangFieldArgs lang;
    // The same language is the mainLang of both text blocks above and picks the name used in the
    // image previews, so a change here reaches further than this field.
    lang.value = m_c.lang();
    lang.label = zk::tr(QStringLiteral("shopm_lang"));
    lang.only = QStringList{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
    lang.shortName = true;
    lang.onChanged = [c](const QString& code) { c->setLang(code); };
    auto* langField = new AppLangField(std::move(lang));
    langField->setObjectName(QStringLiteral("shop_profile_lang"));
    rows << langField;

    AppFiatFieldArgs fiat;
    fiat.value = m_c.currency();
    fiat.label = zk::tr(QStringLiteral("shopm_currency"));
    // A locked currency is blocked twice, by the disabled field and by the missing handler, and
    // the line below it tells the user why.
    fiat.enabled = !m_c.currencyLocked();
    if (!m_c.currencyLocked()) fiat.onChanged = [c](const QString& code) { c->setCurrency(code); };
    auto* currency = new AppFiatField(std::move(fiat));
    currency->setObjectName(QStringLiteral("shop_profile_currency"));
    rows << currency;
    if (m_c.currencyLocked()) {
        QLabel* locked = shopFormLine(zk::tr(QStringLiteral("shopm_currency_locked")), "muted", 3);
        locked->setObjectName(QStringLiteral("shop_profile_currency_locked"));
        rows << locked;
    }

    AppSelectFieldArgs<qint64> view;
    // The numbers are compared with viewMode() and passed to setViewMode() unchanged. The rows may
    // be reordered freely, but renumbering them changes what the controller receives.
    view.options = {{0, zk::tr(QStringLiteral("shopm_view_auto"))},
                    {1, zk::tr(QStringLiteral("shop_view_text"))},
                    {2, zk::tr(QStringLiteral("shop_view_thumb"))},
                    {3, zk::tr(QStringLiteral("shop_view_large"))}};
    view.value = m_c.viewMode();
    view.label = zk::tr(QStringLiteral("shopm_view_mode"));
    view.icon = AppIcon::listAlt;
    view.key = QStringLiteral("shop_profile_view_mode");
    view.keyPrefix = QStringLiteral("shop_profile_view_");
    view.onChanged = [c](const qint64& mode) { c->setViewMode(mode); };
    rows << new AppSelectField<qint64>(std::move(view));

    AppSelectFieldArgs<QString> tz;
    for (const ShopTzOption& o : shopTzOptions(m_c.tz(), m_c.deviceTz())) {
        AppSelectOption<QString> option{o.value, o.label};
        if (!o.hint.isEmpty()) option.subtitle = o.hint;
        tz.options.push_back(option);
    }
    // An empty zone leaves the value unset, so the field starts without a selection rather than
    // with an empty string as its choice.
    if (!m_c.tz().isEmpty()) tz.value = m_c.tz();
    tz.label = zk::tr(QStringLiteral("shopm_tz"));
    tz.icon = AppIcon::history;
    tz.searchHint = zk::tr(QStringLiteral("shopm_tz_search"));
    tz.key = QStringLiteral("shop_profile_tz");
    tz.keyPrefix = QStringLiteral("shop_profile_tz_");
    tz.onChanged = [c](const QString& zone) { c->setTz(zone); };
    rows << new AppSelectField<QString>(std::move(tz));
    return {new AppFormSection(zk::tr(QStringLiteral("shopm_sec_basic"))), new AppFormCard(rows)};
}

QList<QWidget*> ShopProfileView::orderSection() {
    ShopProfileController* c = &m_c;
    AppSelectFieldArgs<qint64> lock;
    // The minute count is itself the option's value: an entry of 15 becomes {15,
    // shopLockMinuteLabel(15)}, and choosing it calls setLockMinutes(15).
    for (const qint64 m : m_c.lockOptions()) lock.options.push_back({m, shopLockMinuteLabel(m)});
    lock.value = m_c.lockMinutes();
    lock.label = zk::tr(QStringLiteral("shopstk_lock_minutes"));
    lock.icon = AppIcon::hourglass;
    lock.key = QStringLiteral("shop_profile_lock_minutes");
    lock.keyPrefix = QStringLiteral("shop_profile_lock_");
    lock.onChanged = [c](const qint64& minutes) { c->setLockMinutes(minutes); };
    QLabel* hint = shopFormLine(zk::tr(QStringLiteral("shopstk_lock_minutes_hint")), "muted", 4);
    hint->setObjectName(QStringLiteral("shop_profile_lock_hint"));
    return {new AppFormSection(zk::tr(QStringLiteral("shopstk_sec_order"))),
            new AppFormCard({new AppSelectField<qint64>(std::move(lock)), hint})};
}

QList<QWidget*> ShopProfileView::modesSection() {
    ShopProfileController* c = &m_c;
    QList<QWidget*> rows;
    rows << shopFormSwitchRow(QStringLiteral("shop_profile_online"), zk::tr(QStringLiteral("shopm_mode_online")),
                              m_c.online(), [c](bool on) { c->setOnline(on); });
    rows << shopFormSwitchRow(QStringLiteral("shop_profile_offline"), zk::tr(QStringLiteral("shopm_mode_offline")),
                              m_c.offline(), [c](bool on) { c->setOffline(on); });
    // The label is made in either case and gets an empty text unless errors are shown and the
    // modes have one. Hiding it when empty keeps it from taking up a blank line in the card.
    QLabel* error =
        shopFormError(m_c.showErrors() && m_c.errors().modes ? zk::tr(QStringLiteral("shopm_err_modes")) : QString(),
                      QStringLiteral("shop_profile_modes_error"));
    error->setVisible(!error->text().isEmpty());
    rows << error;
    return {new AppFormSection(zk::tr(QStringLiteral("shopm_sec_modes"))), new AppFormCard(rows)};
}

}  // namespace zk
