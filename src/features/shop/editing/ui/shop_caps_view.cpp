/*
 * Builds the store capabilities page from the controller's state and sends the user's actions back
 * to it. The bar is made once in the constructor; everything below it is thrown away and built
 * again by rebuild() on each state change. body() chooses between the load state and the form, and
 * the form puts together the notices and one row per capability. The widgets keep no capability
 * data of their own: a switch calls toggle() on the controller, and the page follows from the
 * state. The controller must outlive the page, since the callbacks hold plain pointers or
 * references to it.
 */
#include "features/shop/editing/ui/shop_caps_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/editing/shop_caps_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_caps_view_detail {

// Plain text keeps markup in names and ids from being interpreted. The height limit is taken after
// the font is set, because it uses that font's line spacing: 2 lines at a spacing of 15 give 34
// pixels, the 4 being slack.
QLabel* line(const QString& text, const char* role, int lines, double points) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    return l;
}

// The translation of key, or fallback when the language has none.
QString trOr(const QString& key, const QString& fallback) {
    // A missing translation is recognised by tr() giving the key back unchanged.
    const QString text = zk::tr(key);
    return text == key ? fallback : text;
}

// Core wins over the other reasons, so a core capability shows no lock reason. A locked one
// without a stated reason is put down to its category. The use count is added in any case: a
// locked capability without a reason and with inUse 3 gives two parts joined by " · ". With no
// part the result is empty and capRow() leaves the second line out.
QString subtitleOf(const ShopCap& cap, const ShopCapsController& c) {
    QStringList parts;
    if (cap.core) parts << zk::tr(QStringLiteral("shopcap_core"));
    if (!cap.core && cap.locked && cap.why.isEmpty()) parts << zk::tr(QStringLiteral("shopcap_why_category_must"));
    if (!cap.core && !cap.why.isEmpty())
        parts << shopCapWhyText(cap, [&c](const QString& code) { return c.nameOf(code); });
    if (cap.inUse > 0) parts << zk::trCount(QStringLiteral("shopcap_in_use_n"), cap.inUse);
    return parts.join(QStringLiteral(" · "));
}

QWidget* capRow(const ShopCap& cap, ShopCapsController& c) {
    const QString key = QStringLiteral("shopcap_") + cap.code;
    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    QLabel* name = line(c.nameOf(cap.code), cap.unavailable() ? "muted" : "", 1, 14);
    titleRow->addWidget(name, 0);
    // Switched on but without effect is worth a warning; for a core capability the badge is left
    // out.
    if (cap.on && !cap.effective && !cap.core) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("shopcap_not_effective")), BadgeTone::warn);
        badge->setObjectName(key + QStringLiteral("_badge"));
        titleRow->addWidget(badge, 0);
    }
    titleRow->addStretch(1);
    AppRecordRowArgs a;
    a.title = title;
    const QString sub = subtitleOf(cap, c);
    if (!sub.isEmpty()) {
        QLabel* why = line(sub, "muted", 2, 12);
        why->setObjectName(key + QStringLiteral("_why"));
        a.subtitle = why;
        a.subtitleLines = 2;
    }
    // The switch shows what the controller says is on, not cap.on directly, and can be moved only
    // where switchable() allows it.
    auto* sw = new AppSwitch(c.shownOn(cap));
    sw->setObjectName(key + QStringLiteral("_switch"));
    sw->setAccessibleName(c.nameOf(cap.code));
    sw->setEnabled(c.switchable(cap));
    // Copied for the callback, because cap is a reference into a list that body() holds only while
    // it builds the rows.
    const QString code = cap.code;
    QObject::connect(sw, &AppSwitch::toggled, sw, [&c, code](bool on) { c.toggle(code, on); });
    a.trailing = sw;
    a.chevron = false;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(key);
    return row;
}

}  // namespace shop_caps_view_detail

ShopCapsView::ShopCapsView(ShopCapsController& controller, ShopCapsViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_caps_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The callbacks capture this pointer rather than the view, so they need nothing from the page
    // itself.
    ShopCapsController* c = &controller;
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = [c] { c->leave(); };
    // Without the right to edit there is no button and m_save stays null, which refreshSave()
    // tests.
    if (controller.canEdit()) {
        auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
        save->setObjectName(QStringLiteral("shopcap_save"));
        save->setFlat(true);
        connect(save, &QPushButton::clicked, this, [c] { c->save(); });
        m_save = save;
        bar.trailing = save;
    }
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    // Subscribed with this as the context; the first rebuild() is called by hand because the page
    // needs a body before any change comes.
    controller.state().changes(this, [this](const ShopCapsState&) { rebuild(); });
    rebuild();
}

void ShopCapsView::refreshSave() {
    // Saving is open only when something differs and no work is running. It is worked out again at
    // the end of each rebuild, so a change of either that comes with a state change reaches the
    // button.
    if (m_save) m_save->setEnabled(!m_controller.state().get().busy && m_controller.dirty());
}

void ShopCapsView::rebuild() {
    if (m_body) {
        // Read before the old body goes. The load state is not an AppFormBody, so m_scrollAt keeps
        // the last form's position while it is shown.
        if (auto* scroll = qobject_cast<AppFormBody*>(m_body.data())) m_scrollAt = scroll->verticalScrollBar()->value();
        // Hidden at once so that it takes no room beside the new body. Deletion waits for the
        // event loop, because the call may come from a signal of a switch or button inside this
        // very body.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    m_column->addWidget(m_body, 1);
    if (auto* scroll = qobject_cast<AppFormBody*>(m_body.data())) {
        const int at = m_scrollAt;
        scroll->verticalScrollBar()->setValue(at);
    }
    refreshSave();
}

QList<QWidget*> ShopCapsView::packNotices() {
    // Needs loaded capabilities: s.caps is dereferenced without a test, and body() calls this only
    // after its own check.
    const ShopCapsState& s = m_controller.state().get();
    QList<QWidget*> out;
    const ShopCapPackInfo& pack = s.caps->pack;
    if (pack.version > 0 && !pack.dictitem.isEmpty()) {
        // The name comes from the pack, else from the categoryName callback, else it is built from
        // the id: "12" becomes "#12".
        QString name = pack.name;
        if (name.isEmpty())
            name = m_parts.categoryName ? m_parts.categoryName(pack.dictitem) : QLatin1Char('#') + pack.dictitem;
        AppNoticeArgs a;
        a.message = zk::tr(QStringLiteral("shopcap_pack_by"),
                           {{QStringLiteral("name"), name}, {QStringLiteral("n"), QString::number(pack.version)}});
        a.valueKey = QStringLiteral("shopcap_pack");
        out << new AppNotice(std::move(a));
    }
    // One notice serves both cases; when both flags are set, the changed category gives the
    // message.
    if (pack.update || pack.catChanged) {
        ShopCapsController* c = &m_controller;
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.message = zk::tr(pack.catChanged ? QStringLiteral("shopcap_pack_cat_changed") : QStringLiteral("shopcap_pack_updated"));
        a.actionLabel = zk::tr(QStringLiteral("shopcap_pack_view_diff"));
        a.actionKey = QStringLiteral("shopcap_pack_diff");
        a.onAction = [c] { c->openDiff(); };
        a.busy = s.busy;
        a.valueKey = QStringLiteral("shopcap_pack_update");
        out << new AppNotice(std::move(a));
    }
    return out;
}

QWidget* ShopCapsView::body() {
    namespace d = shop_caps_view_detail;
    const ShopCapsState& s = m_controller.state().get();
    ShopCapsController* c = &m_controller;
    // A failed reload does not lead here while caps is still set, so the form stays; featureOff
    // replaces the form even then.
    if (s.featureOff || !s.caps) {
        ShopLoadStateArgs load;
        load.featureOff = s.featureOff;
        load.failed = s.failed;
        load.key = QStringLiteral("shopcap");
        load.retry = [c] { c->reload(); };
        load.time = m_parts.time;
        return shopLoadStateBody(load);
    }
    QList<QWidget*> children;
    AppNoticeArgs hint;
    const bool edit = m_controller.canEdit();
    hint.icon = edit ? AppIcon::info : AppIcon::lock;
    hint.message = zk::tr(edit ? QStringLiteral("shopcap_hint") : QStringLiteral("shopcap_readonly"));
    hint.valueKey = QStringLiteral("shopcap_hint");
    children << new AppNotice(std::move(hint));
    children << packNotices();
    for (const auto& [group, caps] : m_controller.groups()) {
        // The same key finds the heading's translation and names the card. A group without a
        // translation is headed by its raw code.
        const QString key = QStringLiteral("shopcap_group_") + group;
        children << new AppFormSection(d::trOr(key, group), true, false);
        QList<QWidget*> rows;
        for (const ShopCap& cap : caps) rows << d::capRow(cap, m_controller);
        children << appDividedCard(rows, key, QMargins(16, 0, 16, 0));
    }
    auto* form = new AppFormBody(children);
    form->setObjectName(QStringLiteral("shopcap_body"));
    return form;
}

void ShopCapsView::showInUse(const QString& capName, const QStringList& products, OverlayHost* host) {
    namespace d = shop_caps_view_detail;
    QList<QWidget*> lines;
    // An empty list still opens the sheet, with one line saying that the products are not known,
    // so the card is not blank.
    if (products.isEmpty()) {
        QLabel* l = d::line(zk::tr(QStringLiteral("shopcap_in_use_unknown")), "", 2, 14);
        l->setObjectName(QStringLiteral("shopcap_in_use_unknown"));
        lines << l;
    }
    for (const QString& id : products) {
        QLabel* l = d::line(zk::tr(QStringLiteral("shopcap_product_id"), {{QStringLiteral("id"), id}}), "", 1, 14);
        l->setObjectName(QStringLiteral("shopcap_in_use_") + id);
        lines << l;
    }
    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("shopcap_in_use_title"), {{QStringLiteral("cap"), capName}});
    a.subtitle = zk::tr(QStringLiteral("shopcap_in_use_hint"));
    a.children = {appDividedCard(lines, QStringLiteral("shopcap_in_use"), QMargins(16, 12, 16, 12))};
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shop_cap_in_use_sheet"));
    AppFormSheet::present(sheet, host);
}

}  // namespace zk
