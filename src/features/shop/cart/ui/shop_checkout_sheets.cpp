/*
 * Builds the checkout's two sheets and works out what moved between two previews. The pick sheet
 * answers with the value of the tapped row, which closes the overlay itself. The price sheet first
 * compares the fresh preview with the old one, then turns each difference into a block showing the
 * amount before and after. Its confirm button, present only when something changed, finishes it
 * with true.
 */
#include "features/shop/cart/ui/shop_checkout_sheets.h"

#include "core/translator.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_checkout_sheets_detail {

QLabel* text(const QString& t, double points, QWidget* parent, bool semibold = false, const QString& role = {}) {
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(l->font(), points);
    if (semibold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setWordWrap(true);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    return l;
}

// One tappable option of the pick sheet. It closes the overlay it sits in with its value as a
// QString inside std::any; the reader asks for exactly that type, so the two must change together.
class Row : public QWidget {
public:
    Row(QString value, bool enabled, QWidget* parent) : QWidget(parent), m_value(std::move(value)), m_enabled(enabled) {
        if (m_enabled) setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Acts on release, and only inside the row, so a press can be called off by moving away
        // before letting go.
        if (m_enabled && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            closeOverlay(this, std::any(m_value));
    }

private:
    QString m_value;
    bool m_enabled;
};

// Shows the old amount faint, an arrow and the new amount in the danger role. It does not compare
// them; callers decide whether there is a change to show.
QWidget* change(const ShopAmount& before, const ShopAmount& after, const QString& key, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(key);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(text(shopAmountString(before), 14, row, false, QStringLiteral("faint")));
    auto* arrow = new QLabel(row);
    arrow->setPixmap(AppIcons::themed(AppIcon::arrowForward).pixmap(16, 16));
    h->addWidget(arrow);
    h->addWidget(text(shopAmountString(after), 14, row, true, QStringLiteral("danger")));
    h->addStretch(1);
    return row;
}

}  // namespace shop_checkout_sheets_detail

bool shopAmountSame(const std::optional<ShopAmount>& a, const std::optional<ShopAmount>& b) {
    // Two missing amounts are the same, while a missing and a present one differ. Past this line
    // both can be read.
    if (!a || !b) return !a && !b;
    return a->amount == b->amount && a->unit() == b->unit();
}

// Collects changes at three levels: lines, stores and totals. The line changes come from the fresh
// preview alone; the other two need an old preview to compare with.
ShopPriceChanges ShopPriceChanges::of(const ShopCheckoutPreview& fresh, const std::optional<ShopCheckoutPreview>& old) {
    ShopPriceChanges out;
    out.lines = fresh.changedLines();
    if (!old) return out;
    for (const ShopCheckoutStore& s : fresh.stores) {
        // The merchant alone does not identify a store here, because one merchant may appear with
        // several locations.
        const auto before = std::find_if(old->stores.begin(), old->stores.end(), [&](const ShopCheckoutStore& o) {
            return o.merchantid == s.merchantid && o.locationid == s.locationid;
        });
        // A store that is new, or lacks a payable amount on either side, has no before and after
        // to show and is passed over. The end check must come first, as it guards the read of
        // before.
        if (before == old->stores.end() || !before->payable || !s.payable) continue;
        if (!shopAmountSame(before->payable, s.payable)) out.stores.append({s, *before->payable, *s.payable});
    }
    // This total is kept apart from the list below, so it is compared on its own and, if changed,
    // comes first.
    if (old->ptsTotal && fresh.ptsTotal && !shopAmountSame(old->ptsTotal, fresh.ptsTotal))
        out.totals.append({*old->ptsTotal, *fresh.ptsTotal});
    // Totals are paired by unit, and a unit found in only one preview is not listed. With old
    // totals of 10 A and 5 B and fresh ones of 12 A and 7 C, only 10 A to 12 A is added.
    for (const ShopAmount& t : fresh.totals) {
        const auto before = std::find_if(old->totals.begin(), old->totals.end(),
                                         [&](const ShopAmount& o) { return o.unit() == t.unit(); });
        if (before != old->totals.end() && before->amount != t.amount) out.totals.append({*before, t});
    }
    return out;
}

// The object names are built from keyPrefix and the row's value, so values should be unique within
// one sheet for a row to be found by name.
QWidget* shopCheckoutPickSheet(const QString& title, const QString& keyPrefix, const QString& current,
                               const QList<ShopCheckoutPickRow>& rows, const ShopCheckoutViewParts& parts, QWidget* parent) {
    namespace d = shop_checkout_sheets_detail;
    auto* sheet = new QWidget(parent);
    auto* v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 20, 0, 8);
    auto* head = d::text(title, 17, sheet, true);
    head->setContentsMargins(16, 0, 16, 12);
    v->addWidget(head);
    auto* list = new QWidget(sheet);
    list->setObjectName(keyPrefix + QStringLiteral("list"));
    auto* lv = new QVBoxLayout(list);
    lv->setContentsMargins(0, 0, 0, 8);
    lv->setSpacing(0);
    for (const ShopCheckoutPickRow& r : rows) {
        auto* row = new d::Row(r.value, r.enabled, list);
        const QString key = keyPrefix + r.value;
        row->setObjectName(key);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(16, 10, 16, 10);
        // The icon needs a pay option on the row and a builder in parts; the builder may also
        // return null. In each case the text simply starts at the left.
        if (QWidget* icon = r.pay && parts.payIcon ? parts.payIcon(*r.pay, row) : nullptr) {
            h->addWidget(icon, 0, Qt::AlignTop);
            h->addSpacing(12);
        }
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(d::text(r.label, 14, row, true));
        if (!r.subtitle.isEmpty()) col->addWidget(d::text(r.subtitle, 12, row, false, QStringLiteral("faint")));
        if (!r.badge.isEmpty()) {
            auto* badge = new AppBadge(r.badge, r.warnBadge ? BadgeTone::warn : BadgeTone::neutral, std::nullopt, row);
            // The suffix follows whether the row can be taken, while the badge's tone follows
            // warnBadge, so the two are independent.
            badge->setObjectName(key + (r.enabled ? QStringLiteral("_noescrow") : QStringLiteral("_reason")));
            col->addWidget(badge, 0, Qt::AlignLeft);
        }
        h->addLayout(col, 1);
        // A current value that matches no row leaves the list without a check mark.
        if (r.value == current) {
            auto* check = new QLabel(row);
            check->setPixmap(AppIcons::themed(AppIcon::check).pixmap(18, 18));
            h->addSpacing(8);
            h->addWidget(check);
        }
        // An option that cannot be taken stays in the list at half strength.
        if (!r.enabled) row->setProperty("textRole", QStringLiteral("faint"));
        // Disabling the widget also disables its labels and keeps Qt from delivering mouse events
        // to the row, in addition to the row's own flag.
        row->setEnabled(r.enabled);
        lv->addWidget(row);
    }
    auto* scroll = new QScrollArea(sheet);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    // Only the rows are inside the scroll area, so the title stays in place while a long list
    // moves.
    v->addWidget(scroll, 1);
    return sheet;
}

AppFormSheet* shopPriceChangedSheet(const ShopCheckoutPreview& fresh, const std::optional<ShopCheckoutPreview>& old,
                                    const ShopCheckoutViewParts& parts) {
    namespace d = shop_checkout_sheets_detail;
    const ShopPriceChanges changes = ShopPriceChanges::of(fresh, old);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopc_price_changed_title"));
    // Changed lines take precedence in the wording. Changes only in stores or totals get the
    // second text, and no change at all gets the third.
    args.subtitle = zk::tr(!changes.lines.isEmpty() ? QStringLiteral("shopc_price_changed_desc")
                           : changes.any()          ? QStringLiteral("spromo_pc_desc")
                                                    : QStringLiteral("spromo_pc_none"));
    // The block has no parent yet; it reaches the sheet through args.children. Its layout is
    // returned too, so the caller can fill it.
    const auto block = [](const QString& key) {
        auto* w = new QWidget;
        w->setObjectName(key);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        return std::pair{w, v};
    };
    for (qsizetype i = 0; i < changes.lines.size(); ++i) {
        const auto& c = changes.lines[i];
        auto [w, v] = block(QStringLiteral("shop_price_changed_row_") + QString::number(i));
        // The title falls back from the line's own to the store's name and then to the merchant
        // id.
        const QString title = c.line && !c.line->title.isEmpty() ? c.line->title
                              : c.store.store.name.isEmpty()       ? c.store.merchantid
                                                                   : c.store.store.name;
        v->addWidget(d::text(title, 14, w, true));
        // Either amount may be missing from the warning; the block then shows its title alone.
        if (c.warning.from && c.warning.to)
            v->addWidget(d::change(*c.warning.from, *c.warning.to, QStringLiteral("shop_price_changed_line_") + QString::number(i), w));
        args.children << w;
    }
    for (const ShopPriceChanges::Store& s : changes.stores) {
        const QString key = s.store.key();
        auto [w, v] = block(QStringLiteral("shop_price_changed_store_") + key);
        v->addWidget(d::text(zk::tr(QStringLiteral("spromo_pc_store"),
                                    {{QStringLiteral("store"), s.store.store.name.isEmpty() ? s.store.merchantid : s.store.store.name}}),
                             14, w, true));
        v->addWidget(d::change(s.before, s.after, QStringLiteral("shop_price_changed_store_amt_") + key, w));
        args.children << w;
    }
    for (qsizetype j = 0; j < changes.totals.size(); ++j) {
        auto [w, v] = block(QStringLiteral("shop_price_changed_total_") + QString::number(j));
        v->addWidget(d::text(zk::tr(QStringLiteral("spromo_pc_total")), 14, w, true));
        v->addWidget(d::change(changes.totals[j].first, changes.totals[j].second,
                               QStringLiteral("shop_price_changed_total_amt_") + QString::number(j), w));
        args.children << w;
    }
    (void)parts;
    AppFormSheet* sheet = nullptr;
    // The button has to exist before the sheet, which takes it as its footer, and it can be
    // connected only afterwards, when there is a sheet to finish. With no changes there is no
    // footer, so nothing here answers true.
    if (changes.any()) {
        auto* ok = new QPushButton(zk::tr(QStringLiteral("shopc_price_changed_ok")));
        ok->setObjectName(QStringLiteral("shop_price_changed_ok"));
        ok->setProperty("variant", QStringLiteral("filled"));
        args.footer = ok;
        sheet = new AppFormSheet(std::move(args));
        QObject::connect(ok, &QPushButton::clicked, sheet, [sheet] { sheet->finish(std::any(true)); });
    } else {
        sheet = new AppFormSheet(std::move(args));
    }
    return sheet;
}

}  // namespace zk
