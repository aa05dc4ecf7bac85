/*
 * Builds the filter groups a spec asks for and links each to the caller's change function. The
 * callbacks made here hold their own copy of the filter and report that copy with one choice
 * replaced, so no state is shared between groups. The caller therefore has to build the groups
 * again from each reported filter: with old groups, choosing open now and then a sort would report
 * a filter without open now. The groups are made without a parent, and the caller places them.
 */
#include "services/shop/kit/ui/shop_filter_groups.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/text_scale.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_filter_groups_detail {

// Digits and the point only: what a typed price may hold.
QString priceChars(const QString& typed) {
    // Works by character, not by number: "1250.50 kr" gives "1250.50", "1.2.3" passes whole, and a
    // text with no digit or point gives an empty string.
    QString out;
    for (const QChar c : typed) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) out.append(c);
    }
    return out;
}

}  // namespace shop_filter_groups_detail

ClampedLabel* shopInfoLine(const QString& text, int lines, QWidget* parent) {
    auto* label = new ClampedLabel(text, lines, parent);
    label->setFont(KitTextScale::sized(label->font(), 12));
    label->setColor(presentThemeColor().soft());
    return label;
}

QWidget* shopSortFallbackHint(const QString& key, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 8, 16, 4);
    column->addWidget(shopInfoLine(zk::tr(QStringLiteral("shopb_sort_need_loc")), 2, box));
    return box;
}

QList<QWidget*> shopFilterGroups(QWidget* sheet, const ShopBrowseFilter& filter,
                                 const std::function<void(ShopBrowseFilter)>& change, const ShopFilterSpec& spec,
                                 const QList<QWidget*>& lead) {
    namespace d = shop_filter_groups_detail;
    QList<QWidget*> groups = lead;
    // Asked just before a group is added, so it holds only for the first one in the list; with
    // lead groups it is false throughout. The capture is by reference because the list is still
    // growing.
    auto first = [&groups] { return groups.isEmpty(); };

    if (spec.wholesale) {
        AppFilterChoice<bool>::Args a;
        a.title = zk::tr(QStringLiteral("shopb_wholesale"));
        a.options = {{false, zk::tr(QStringLiteral("shop_any"))}, {true, zk::tr(QStringLiteral("shopb_wholesale_sub"))}};
        a.keyPrefix = QStringLiteral("shop_filter_wholesale_");
        a.first = first();
        a.value = filter.wholesale;
        // The filter is captured by value, as the reference may be gone by the time of the click.
        a.onSelect = [filter, change](bool on) { change(filter.withWholesale(on)); };
        auto* g = new AppFilterChoice<bool>(std::move(a));
        g->setObjectName(QStringLiteral("shop_filter_wholesale"));
        groups.append(g);
    }
    if (spec.price) {
        AppFilterRangeArgs r;
        r.min = filter.priceLow;
        r.max = filter.priceHigh;
        r.minKey = QStringLiteral("shop_filter_price_low");
        r.maxKey = QStringLiteral("shop_filter_price_high");
        r.onChanged = [filter, change](const QString& low, const QString& high) {
            // The typed text is cut down here, on its way out, so the prices passed on hold no
            // letters or spaces.
            change(filter.withPrices(d::priceChars(low), d::priceChars(high)));
        };
        AppFilterGroupArgs g;
        g.title = zk::tr(QStringLiteral("shop_filter_price"));
        g.child = new AppFilterRange(std::move(r));
        g.first = first();
        auto* group = new AppFilterGroup(std::move(g));
        group->setObjectName(QStringLiteral("shop_filter_price"));
        groups.append(group);
    }
    if (!spec.distances.isEmpty()) {
        // The distance chips need a position to measure from; without one, a note takes their
        // place.
        if (spec.hasNear) {
            AppFilterChoice<qint64>::Args a;
            a.title = zk::tr(QStringLiteral("shop_filter_distance"));
            // 0 stands for no limit, so the distances 5 and 10 give three chips: any, 5 and 10.
            a.options.append({0, zk::tr(QStringLiteral("shop_any"))});
            for (qint64 km : spec.distances) {
                a.options.append({km, zk::tr(QStringLiteral("shop_dist_km"), {{QStringLiteral("n"), QString::number(km)}})});
            }
            a.keyPrefix = QStringLiteral("shop_filter_dist_");
            a.first = first();
            // The chip to mark is worked out from the filter and the spec together, not read from
            // the filter alone.
            a.value = shopFilterDistanceShown(filter, spec);
            a.onSelect = [filter, change](qint64 km) { change(filter.withDistance(km)); };
            auto* g = new AppFilterChoice<qint64>(std::move(a));
            g->setObjectName(QStringLiteral("shop_filter_distance"));
            groups.append(g);
        } else {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            ClampedLabel* note = shopInfoLine(zk::tr(QStringLiteral("shopb_dist_need_loc")), 2, body);
            note->setObjectName(QStringLiteral("shop_filter_dist_need_loc"));
            column->addWidget(note);
            // Without a place picker the note stands alone, since the button would have nothing to
            // call.
            if (spec.pickPlace) {
                auto* pick = new QPushButton(AppIcons::icon(AppIcon::globe, presentThemeColor().primary(), 18),
                                             zk::tr(QStringLiteral("shopb_pick_loc")), body);
                pick->setObjectName(QStringLiteral("shop_filter_pick_loc"));
                pick->setProperty("variant", QStringLiteral("text"));
                // The picker is copied into the handler, because spec needn't outlive this call.
                // The sheet is held as a bare pointer and must still exist when the button is
                // clicked.
                QObject::connect(pick, &QPushButton::clicked, pick, [pickPlace = spec.pickPlace, sheet] { pickPlace(sheet); });
                column->addWidget(pick, 0, Qt::AlignLeft);
            }
            AppFilterGroupArgs g;
            g.title = zk::tr(QStringLiteral("shop_filter_distance"));
            g.child = body;
            g.first = first();
            auto* group = new AppFilterGroup(std::move(g));
            // The same name as the chips' group, so a search by name finds the distance group in
            // either case.
            group->setObjectName(QStringLiteral("shop_filter_distance"));
            groups.append(group);
        }
    }
    if (spec.openNow) {
        AppFilterChoice<bool>::Args a;
        a.title = zk::tr(QStringLiteral("shop_filter_open"));
        a.options = {{false, zk::tr(QStringLiteral("shop_any"))}, {true, zk::tr(QStringLiteral("shop_open_only"))}};
        a.keyPrefix = QStringLiteral("shop_filter_opennow_");
        a.first = first();
        a.value = filter.openNow;
        a.onSelect = [filter, change](bool on) { change(filter.withOpenNow(on)); };
        auto* g = new AppFilterChoice<bool>(std::move(a));
        g->setObjectName(QStringLiteral("shop_filter_opennow"));
        groups.append(g);
    }
    if (!spec.deliveries.isEmpty()) {
        AppFilterChoice<QString>::Args a;
        a.title = zk::tr(QStringLiteral("shop_filter_delivery"));
        for (const QString& kind : spec.deliveries) a.options.append({kind, zk::tr(QStringLiteral("shop_dlv_") + kind)});
        a.keyPrefix = QStringLiteral("shop_filter_dlv_");
        a.first = first();
        // Kinds the spec doesn't offer have no chip to mark: a filter with "a" and "b" on a page
        // that offers only "b" marks just "b".
        QList<QString> chosen;
        for (const QString& kind : filter.delivery) {
            if (spec.deliveries.contains(kind)) chosen.append(kind);
        }
        a.values = chosen;
        a.onValues = [filter, change](QList<QString> kinds) { change(filter.withDelivery(kinds)); };
        auto* g = new AppFilterChoice<QString>(std::move(a));
        g->setObjectName(QStringLiteral("shop_filter_delivery"));
        groups.append(g);
    }
    const QStringList sorts = shopFilterSorts(spec);
    if (!sorts.isEmpty()) {
        AppFilterChoice<QString>::Args a;
        a.title = zk::tr(QStringLiteral("shop_filter_sort"));
        for (const QString& key : sorts) {
            // A key without a label of its own gives an empty string here and falls back to the
            // translated text of "shop_sort_" and the key.
            const QString label = spec.sortLabels.value(key);
            a.options.append({key, label.isEmpty() ? zk::tr(QStringLiteral("shop_sort_") + key) : label});
        }
        a.keyPrefix = QStringLiteral("shop_filter_sort_");
        a.first = first();
        a.value = shopFilterSortShown(filter, spec);
        a.onSelect = [filter, change](QString key) { change(filter.withSort(key)); };
        auto* g = new AppFilterChoice<QString>(std::move(a));
        g->setObjectName(QStringLiteral("shop_filter_sort"));
        groups.append(g);
    }
    return groups;
}

}  // namespace zk
