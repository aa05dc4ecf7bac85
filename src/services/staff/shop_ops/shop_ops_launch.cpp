/*
 * Runs one approval launch from a console page: it finds the startable item and its form, opens
 * the form, and turns the way the submits ended into a toast and an answer. A process-wide flag,
 * held by a scope object, turns away a second launch for as long as the first one lasts. The
 * submit callback and the launch coroutine share one heap record, so a submit still running after
 * the form has closed can report its outcome. The launch points receive closures over one shared
 * copy of the dependencies.
 */
#include "services/staff/shop_ops/shop_ops_launch.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/waker.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"


#include <memory>

namespace zk {

namespace shop_ops_launch_detail {

// Held from the first check to the report, whichever way the launch ends.
bool g_launching = false;

struct LaunchFlag {
    LaunchFlag() { g_launching = true; }
    ~LaunchFlag() { g_launching = false; }
    // A copy's destructor would clear the flag while the launch is still going, so copying is
    // ruled out.
    LaunchFlag(const LaunchFlag&) = delete;
    LaunchFlag& operator=(const LaunchFlag&) = delete;
};

// One launch: what the submit callback and the report share.
struct Launch {
    FlowStartItem item;
    std::pair<QString, ShopOpsStartResult> outcome{QString(), ShopOpsStartResult::closed};
    bool submitted = false;
    bool running = false;
    Waker ended;
};

void toast(const ShopOpsLaunchDeps& deps, const QString& key, MessageType kind) {
    if (deps.toast) deps.toast(key, int(kind));
}

QCoro::Task<bool> submit(std::shared_ptr<Launch> launch, std::function<QCoro::Task<std::pair<QString, ShopOpsStartResult>>(
                                                               FlowStartItem, Json)> starter,
                         Json data) {
    // A second submit during a running start answers false and leaves the record untouched, so one
    // form cannot have two starts in flight.
    if (launch->running) co_return false;
    launch->submitted = true;
    launch->running = true;
    try {
        launch->outcome = co_await starter(launch->item, std::move(data));
    } catch (...) {
        // A throwing start may already have reached the server, so it counts as unsure, not as
        // refused.
        launch->outcome = {QString(), ShopOpsStartResult::unsure};
    }
    launch->running = false;
    launch->ended.notify();
    // True lets the form close. A start that ended closed answers false, and a later submit then
    // overwrites the outcome: closed followed by ok is reported as ok.
    co_return launch->outcome.second != ShopOpsStartResult::closed;
}

}  // namespace shop_ops_launch_detail

QString shopOpsRefusedKey(const QString& failKey) {
    if (failKey == QLatin1String("shop.adjust_conflict")) return QStringLiteral("shopops_adjust_conflict");
    if (failKey == QLatin1String("flow.resource_busy")) return QStringLiteral("shopops_dup_open");
    if (failKey == QLatin1String("flow.party_conflict")) return QStringLiteral("shopops_party_conflict");
    // Any other failure key, the empty one included, reads as not known.
    return QStringLiteral("shopops_start_unsure");
}

QString shopOpsRefusedText(const QString& failKey) { return zk::tr(shopOpsRefusedKey(failKey)); }

bool shopOpsLaunching() { return shop_ops_launch_detail::g_launching; }

QCoro::Task<std::optional<bool>> shopOpsCanStart(const ShopOpsLaunchDeps& deps, QString biztype) {
    if (!deps.startable) co_return std::nullopt;
    std::optional<QList<FlowStartItem>> items;
    try {
        items = co_await deps.startable();
    } catch (...) {
        co_return std::nullopt;
    }
    // No list means the answer is unknown, whereas an empty list runs through the loop and answers
    // false.
    if (!items) co_return std::nullopt;
    for (const FlowStartItem& item : *items)
        if (item.biztype == biztype) co_return true;
    co_return false;
}

QCoro::Task<std::optional<ShopOpsStartResult>> shopOpsLaunch(const ShopOpsLaunchDeps& deps, QWidget* context,
                                                              QString biztype, Json data) {
    namespace d = shop_ops_launch_detail;
    if (d::g_launching) co_return std::nullopt;
    // Nothing is awaited between the check and this line, so no other launch can slip in between.
    // The destructor clears the flag on every return and on an exception.
    const d::LaunchFlag flag;
    const ShopOpsLaunchDeps ports = deps;  // the caller's may go while the form is open
    // Taken before the first await, while context still stands; afterwards only the watcher is
    // asked.
    const std::function<bool()> shown = ports.watch ? ports.watch(context) : std::function<bool()>();
    std::optional<QList<FlowStartItem>> items;
    if (ports.startable) {
        try {
            items = co_await ports.startable();
        } catch (...) {
            items.reset();
        }
    }
    const FlowStartItem* found = nullptr;
    if (items) {
        for (const FlowStartItem& item : *items) {
            if (item.biztype == biztype) {
                found = &item;
                break;
            }
        }
    }
    const FlowFormSpec* spec = found && ports.forms ? ports.forms->formOf(biztype, found->form) : nullptr;
    if (!spec) {
        // A list without a usable match says the flow cannot be started; a missing list says that
        // this could not be found out.
        d::toast(ports, items ? QStringLiteral("shopops_cannot_start") : QStringLiteral("shopops_startable_unknown"),
                 MessageType::warn);
        co_return std::nullopt;
    }
    // The page may have gone while the list was loading, and context must not be used for a form
    // then.
    if (shown && !shown()) co_return std::nullopt;
    auto launch = std::make_shared<d::Launch>();
    launch->item = *found;
    auto starter = ports.starter;
    std::function<QCoro::Task<bool>(Json)> onSubmit = [launch, starter](Json collected) {
        return d::submit(launch, starter, std::move(collected));
    };
    // The form can end while a submit is still waiting for its answer, so the loop below holds the
    // report back until running is false.
    co_await ports.openForm(context, std::move(data), std::move(onSubmit), *spec, launch->item.bizname);
    while (launch->running) co_await launch->ended.next();
    // Here closed can also be the initial value, so submitted tells a form left untouched (answers
    // none) from one left after a submit that ended closed (reported as unsure).
    if (launch->submitted && launch->outcome.second == ShopOpsStartResult::closed)
        launch->outcome = {QString(), ShopOpsStartResult::unsure};
    switch (launch->outcome.second) {
    case ShopOpsStartResult::ok:
        d::toast(ports, QStringLiteral("shopops_started"), MessageType::success);
        co_return ShopOpsStartResult::ok;
    case ShopOpsStartResult::closed:
        co_return std::nullopt;
    case ShopOpsStartResult::refused:
        d::toast(ports, shopOpsRefusedKey(launch->outcome.first), MessageType::warn);
        co_return ShopOpsStartResult::refused;
    case ShopOpsStartResult::unsure:
        break;
    }
    d::toast(ports, QStringLiteral("shopops_start_unsure"), MessageType::warn);
    co_return ShopOpsStartResult::unsure;
}

void fillShopOpsLaunchPoints(ShopOpsLaunchPoints& points, ShopOpsLaunchDeps deps) {
    auto shared = std::make_shared<ShopOpsLaunchDeps>(std::move(deps));
    points.canStart = [shared](QString biztype) { return shopOpsCanStart(*shared, std::move(biztype)); };
    points.launch = [shared](QWidget* context, QString biztype, Json data) {
        return shopOpsLaunch(*shared, context, std::move(biztype), std::move(data));
    };
}

}  // namespace zk
