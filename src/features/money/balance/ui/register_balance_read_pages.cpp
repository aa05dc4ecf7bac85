/*
 * Registers the asset, entries, bill and transaction pages, and supplies the default day wheel and
 * filter sheet they use. The deps are completed once at registration and then shared by the
 * bindings; a visit decodes its route arguments, registers a controller under create mode, and the
 * page builder finds that controller by type, plus tag for the bill. The filter sheet works on a
 * draft: its controls hand whole new filters to an update callback, and the day wheel feeds the
 * two ends of the time range.
 */
#include "features/money/balance/ui/register_balance_read_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/money/balance/balance_asset_controller.h"
#include "features/money/balance/balance_bill_controller.h"
#include "features/money/balance/balance_entries_controller.h"
#include "features/money/balance/balance_txn_detail_controller.h"
#include "features/money/balance/ui/balance_asset_view.h"
#include "features/money/balance/ui/balance_bill_view.h"
#include "features/money/balance/ui/balance_entries_view.h"
#include "features/money/balance/ui/balance_txn_detail_view.h"
#include "routing/app_pages.h"
#include "core/uncaught_error.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/money/balance/ui/balance_entry_tile.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/date_time_wheel.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace register_balance_read_pages_detail {

using PickDay = std::function<QCoro::Task<std::optional<QDate>>(QString, QDate, QDate)>;

// Maps an entry type to its translation key, for example 2 to "balance_type_revoke". A number
// without a case of its own, such as 13, gets the shop refund key, so a type added to
// balanceFilterTypeList needs a case here to show its own name.
QString filterTypeKey(qint64 type) {
    switch (type) {
    case 1: return QStringLiteral("balance_type_grant");
    case 2: return QStringLiteral("balance_type_revoke");
    case 3: return QStringLiteral("balance_transfer");
    case 4: return QStringLiteral("balance_ft_scan");
    case 5: return QStringLiteral("balance_ft_paycode");
    case 6: return QStringLiteral("balance_type_deposit");
    case 7: return QStringLiteral("balance_type_withdraw");
    case 11: return QStringLiteral("balance_type_shop_pay");
    case 12: return QStringLiteral("balance_type_shop_settle");
    default: return QStringLiteral("balance_type_shop_refund");
    }
}

// Bundles the drawing functions the reading views share. The store row stays empty unless the
// caller passes one, as the transaction page does.
BalanceRowKit rowKit(const BalanceStoreRow& storeRow = {}) {
    BalanceRowKit kit;
    kit.storeRow = storeRow;
    kit.entryTile = [](const BalanceEntry& e, const BalanceAsset& a, bool masked, std::function<void()> onTap) -> QWidget* {
        return new BalanceEntryTile(e, a, masked, std::move(onTap));
    };
    kit.signedText = &balanceSignedText;
    kit.entryTime = &balanceEntryTime;
    kit.peerLabel = &balancePeerLabel;
    kit.actionGrid = [](const QList<BalanceAction>& actions) -> QWidget* { return makeBalanceActionGrid(actions); };
    return kit;
}

// Shows the date wheel and resolves to the confirmed day, or to nothing when no day was confirmed.
// The confirm callback and the finished task meet in one shared cell, which outlives this call
// because both hold it.
QCoro::Task<std::optional<QDate>> wheelDay(QString title, QDate initial, QDate latest) {
    auto picked = std::make_shared<std::optional<QDate>>();
    WheelSheetArgs args;
    args.title = std::move(title);
    args.mode = WheelMode::date;
    // The start day is capped at the latest day, so the wheel never opens past its maximum: an
    // initial 10 May with a latest of 3 May opens on 3 May.
    const QDate start = initial > latest ? latest : initial;
    args.initial = QDateTime(start, QTime(0, 0));
    args.maximum = QDateTime(latest, QTime(0, 0));
    args.onConfirm = [picked](WheelValue v) {
        // A confirmed value without a date leaves the cell empty, which the caller sees as no
        // pick.
        if (v.dateTime) *picked = v.dateTime->date();
        return readyTask(true);
    };
    // The sheet's own result is ignored; the cell is read only after the sheet's task has
    // finished, when a confirm would already have filled it.
    return mapTask(showDateTimeWheel(std::move(args)), [picked] { return *picked; });
}

// One end of the range: the day in a tap box, and a clear button once filled.
QWidget* rangeBox(const QString& key, std::optional<qint64> value, std::function<void()> onPick,
                  std::function<void()> onClear) {
    auto* host = new QWidget;
    auto* line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    // Presence decides here, not the number: a value of 0 seconds still shows a day and gets a
    // clear button. The day is shown in local time, which matches the local noon stored when a day
    // is picked.
    auto* box = new QPushButton(value ? DateTimeWheel::formatDate(QDateTime::fromSecsSinceEpoch(*value).toLocalTime())
                                      : zk::tr(key));
    // The translation key doubles as the object name, and the clear button adds a suffix to it,
    // giving for example "balance_filter_from_clear". Renaming a key therefore also renames the
    // widgets.
    box->setObjectName(key);
    box->setProperty("variant", QStringLiteral("outlined"));
    // The host is the connection's context object, so the callback cannot run once the box is
    // destroyed.
    QObject::connect(box, &QPushButton::clicked, host, std::move(onPick));
    line->addWidget(box, 1);
    if (value) {
        auto* clear = new QToolButton;
        clear->setObjectName(key + QStringLiteral("_clear"));
        clear->setText(QStringLiteral("×"));
        clear->setAutoRaise(true);
        QObject::connect(clear, &QToolButton::clicked, host, std::move(onClear));
        line->addWidget(clear);
    }
    return host;
}

// Opens the filter sheet and returns its task. The builder runs after this function may have
// returned, so it holds its own copies of the asset list and the day picker.
QCoro::Task<std::optional<BalanceEntriesFilter>> filterSheet(PickDay pickDay, BalanceEntriesFilter current,
                                                             QList<QPair<QString, QString>> assets) {
    // The cast gives null when the root navigator is not a widget, and that null is passed on as
    // the context.
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    AppFilterBuilder<BalanceEntriesFilter> builder =
        [assets, pickDay](QWidget*, const BalanceEntriesFilter& draft,
                          std::function<void(BalanceEntriesFilter)> update) -> QList<QWidget*> {
        // The callbacks below keep the draft they were built from and send update a complete
        // filter based on it. The groups therefore have to be rebuilt from the new draft after an
        // update; a callback still holding the old one would put back the earlier values.
        QList<QWidget*> groups;
        AppFilterChoice<QString>::Args asset;
        asset.title = zk::tr(QStringLiteral("balance_asset"));
        for (const auto& [code, label] : assets) asset.options.append({code, label});
        asset.keyPrefix = QStringLiteral("balance_filter_asset_");
        asset.first = true;
        asset.value = draft.asset;
        // The arguments of with go by position: asset, direction, range, types. Empty braces mark
        // a slot this control does not set.
        asset.onSelect = [draft, update](QString v) { update(draft.with(v)); };
        groups << new AppFilterChoice<QString>(std::move(asset));

        AppFilterChoice<qint64>::Args types;
        types.title = zk::tr(QStringLiteral("balance_filter_type"));
        for (const qint64 type : balanceFilterTypeList()) types.options.append({type, zk::tr(filterTypeKey(type))});
        types.keyPrefix = QStringLiteral("balance_filter_type_");
        // Types allow several choices at once, so this group uses the list pair values and
        // onValues where the other two use value and onSelect.
        types.values = draft.types;
        types.onValues = [draft, update](QList<qint64> v) { update(draft.with({}, {}, {}, v)); };
        groups << new AppFilterChoice<qint64>(std::move(types));

        AppFilterChoice<int>::Args dir;
        dir.title = zk::tr(QStringLiteral("balance_filter_dir"));
        // The stored direction is the number itself: 0 for all, 1 for income, 2 for expense.
        dir.options = {{0, zk::tr(QStringLiteral("balance_all"))},
                       {1, zk::tr(QStringLiteral("balance_bill_income"))},
                       {2, zk::tr(QStringLiteral("balance_bill_expense"))}};
        dir.keyPrefix = QStringLiteral("balance_filter_dir_");
        dir.value = draft.dir;
        dir.onSelect = [draft, update](int v) { update(draft.with({}, v)); };
        groups << new AppFilterChoice<int>(std::move(dir));

        auto* range = new QWidget;
        auto* col = new QVBoxLayout(range);
        col->setContentsMargins(0, 8, 0, 8);
        auto* caption = new QLabel(zk::tr(QStringLiteral("balance_time")));
        caption->setTextFormat(Qt::PlainText);
        col->addWidget(caption);
        auto* ends = new QHBoxLayout;
        // Builds the click handler for one end of the range: pick(true) serves the start,
        // pick(false) the end. The inner lambda copies all it needs, since it runs long after this
        // scope has ended.
        auto pick = [pickDay, draft, update](bool from) {
            return [pickDay, draft, update, from] {
                // Today is read at the tap, not when the sheet is built, so a sheet left open over
                // midnight still offers the new day as the latest.
                const QDate today = QDate::currentDate();
                const std::optional<qint64> at = from ? draft.from : draft.to;
                // The wheel opens on the day already chosen for this end, or on today when that
                // end is open.
                const QDate initial = at ? QDateTime::fromSecsSinceEpoch(*at).date() : today;
                const QString title = zk::tr(from ? QStringLiteral("balance_filter_from") : QStringLiteral("balance_filter_to"));
                // The kit's box tap is void(): the picked day updates the draft when it comes.
                runDetached(mapTask(pickDay(title, initial, today),
                                    [draft, from, update](std::optional<QDate> day) {
                                        // A wheel closed without a pick leaves the draft as it
                                        // was.
                                        if (!day) return;
                                        // The day travels as its local noon, so picking 3 May
                                        // sends 3 May 12:00 in epoch seconds. Noon is twelve hours
                                        // from either midnight, so a one-hour clock change cannot
                                        // carry it into a neighbouring day. pickFrom and pickTo
                                        // thus receive a moment inside the day, not its first or
                                        // last second.
                                        const qint64 t = QDateTime(*day, QTime(12, 0)).toSecsSinceEpoch();
                                        update(from ? draft.pickFrom(t) : draft.pickTo(t));
                                    }),
                            QStringLiteral("balance.filter.day"));
            };
        };
        // A range is set as a pair, so clearing one end must repeat the other: with from 100 and
        // to 200, clearing the start sends an empty start and 200. Leaving the end out would clear
        // it as well.
        ends->addWidget(rangeBox(QStringLiteral("balance_filter_from"), draft.from, pick(true),
                                 [draft, update] { update(draft.with({}, {}, BalanceEntriesFilter::Range{std::nullopt, draft.to})); }));
        ends->addWidget(rangeBox(QStringLiteral("balance_filter_to"), draft.to, pick(false),
                                 [draft, update] { update(draft.with({}, {}, BalanceEntriesFilter::Range{draft.from, std::nullopt})); }));
        col->addLayout(ends);
        groups << range;
        return groups;
    };
    // Both filters have the same type, so the compiler cannot catch a swap: the default one goes
    // first, the current one last.
    return showAppFilterSheet<BalanceEntriesFilter>(context, std::move(builder), QStringLiteral("balance_filter"),
                                                    BalanceEntriesFilter{}, std::move(current));
}

// Returns a copy of the given deps with the empty pickers filled in; the caller's object stays
// unchanged. The day picker must be settled first, because the default filter sheet captures it. A
// supplied day picker is therefore also used inside the default sheet.
std::shared_ptr<const BalanceReadDeps> withPickers(std::shared_ptr<const BalanceReadDeps> given) {
    auto deps = std::make_shared<BalanceReadDeps>(*given);
    if (!deps->pickDay) deps->pickDay = &wheelDay;
    if (!deps->pickFilter) {
        // The lambda captures the picker alone, not deps. Capturing the shared pointer would make
        // the struct own a function that owns the struct, and neither would ever be freed.
        PickDay day = deps->pickDay;
        deps->pickFilter = [day](BalanceEntriesFilter current, QList<QPair<QString, QString>> assets) {
            return filterSheet(day, std::move(current), std::move(assets));
        };
    }
    return deps;
}

}  // namespace register_balance_read_pages_detail

void registerBalanceReadPages(std::shared_ptr<const BalanceReadDeps> given, BalanceStoreRow storeRow) {
    const auto deps = register_balance_read_pages_detail::withPickers(std::move(given));

    PageSpec asset;
    asset.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // An existing controller in this scope is kept, and the arguments are not decoded again.
        if (routeScopeHolds<BalanceAssetController>(registry, {})) return;
        const QString code = balanceAssetArgOf(page.arguments);
        BaseBinding<BalanceAssetController>(
            [deps, code] { return std::make_unique<BalanceAssetController>(*deps, code); }, DepMode::create)
            .apply(registry);
    }});
    asset.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new BalanceAssetView(page.registry->find<BalanceAssetController>(), register_balance_read_pages_detail::rowKit(), parent);
    };
    AppPages::setPage(RouteId::balanceAsset, std::move(asset));

    PageSpec entries;
    entries.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<BalanceEntriesController>(registry, {})) return;
        // The arguments are decoded now and copied into the factory, which then does not depend on
        // the page reference after the binding returns.
        const BalanceEntriesArgs args = balanceEntriesArgsOf(page.arguments);
        BaseBinding<BalanceEntriesController>(
            [deps, args] { return std::make_unique<BalanceEntriesController>(*deps, args); }, DepMode::create)
            .apply(registry);
    }});
    entries.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new BalanceEntriesView(page.registry->find<BalanceEntriesController>(), register_balance_read_pages_detail::rowKit(), parent);
    };
    AppPages::setPage(RouteId::balanceEntries, std::move(entries));

    // Makes the spec for one bill route. The tag must be the same in the scope check, the binding
    // and the lookup: with different tags the check would miss an existing controller, or the view
    // would ask for one that was never registered. It also keeps the controllers of the two bill
    // routes apart.
    auto billPage = [deps](const QString& tag, bool embedded) {
        PageSpec bill;
        bill.bindings.push_back(RouteBinding{[deps, tag](const RoutePage& page) {
            Registry& registry = routeRegistry(page);
            if (routeScopeHolds<BalanceBillController>(registry, tag)) return;
            const QString code = balanceAssetArgOf(page.arguments);
            BaseBinding<BalanceBillController>(
                [deps, code] { return std::make_unique<BalanceBillController>(*deps, code); }, DepMode::create, tag)
                .apply(registry);
        }});
        bill.page = [tag, embedded](const RoutePage& page, QWidget* parent) -> QWidget* {
            return new BalanceBillView(page.registry->find<BalanceBillController>(tag), embedded,
                                       register_balance_read_pages_detail::rowKit(), parent);
        };
        return bill;
    };
    AppPages::setPage(RouteId::balanceBill, billPage({}, false));
    AppPages::setPage(RouteId::payBill, billPage(QStringLiteral("pay"), true));

    PageSpec txn;
    txn.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<BalanceTxnDetailController>(registry, {})) return;
        const BalanceTxnArgs args = balanceTxnArgsOf(page.arguments);
        BaseBinding<BalanceTxnDetailController>(
            [deps, args] { return std::make_unique<BalanceTxnDetailController>(*deps, args); }, DepMode::create)
            .apply(registry);
    }});
    // The store row is captured here by value, since this builder runs on later visits, after
    // registration has returned.
    txn.page = [storeRow](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new BalanceTxnDetailView(page.registry->find<BalanceTxnDetailController>(),
                                        register_balance_read_pages_detail::rowKit(storeRow), parent);
    };
    AppPages::setPage(RouteId::balanceTxn, std::move(txn));
}

}  // namespace zk
