/*
 * Checks the typed account number, then fetches the account and the staff asset list side by side
 * and publishes the result through reactive fields. A generation counter ties each answer to its
 * query, so a late one is dropped once a newer query or the closing of the page has raised the
 * counter. The asset table is kept beside the view, and the read methods join the two when asked.
 */
#include "features/staff/balance_admin/account_query_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/text/search_query.h"

#include <QPointer>

namespace zk {

namespace account_query_controller_detail {

BalanceAsset assetOfFlow(const BalanceFlowAsset& f) {
    BalanceAsset a;
    a.asset = f.asset;
    a.kind = f.kind;
    a.decimals = f.decimals;
    a.symbol = f.symbol;
    a.state = f.state;
    a.min = 1;
    a.caps = BalanceCaps{};  // every capability closed, "not_open"
    return a;
}

}  // namespace account_query_controller_detail

// m_api is made from m_deps, not from the moved-from parameter, so m_deps must stay declared
// before it.
AccountQueryController::AccountQueryController(BalanceAdminDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_api(m_deps.api ? m_deps.api() : AdminBalanceApi()) {}

AccountQueryController::~AccountQueryController() = default;

void AccountQueryController::onInit() {
    BaseController::onInit();
    retranslate();
}

void AccountQueryController::onClose() {
    ++m_generation;
    BaseController::onClose();
}

void AccountQueryController::retranslate() { updateTitle(zk::tr(QStringLiteral("bal_admin_account"))); }

// Takes the text by value because the coroutine outlives the call, and retry passes the value of
// m_query, which is set again below.
QCoro::Task<> AccountQueryController::runQuery(QString input) {
    namespace d = account_query_controller_detail;
    const QString sn = input.trimmed();
    if (sn.isEmpty()) co_return;
    // The box keeps what was typed: what is no account number is refused, never read as another account.
    if (const std::optional<QString> error = idSearchError(sn, kMaxSnDigits)) {
        SnackbarUtil::say(*error, MessageType::warn);
        co_return;
    }
    // Raised after the checks, so a refused input leaves a running query and the shown account as
    // they were.
    const quint64 generation = ++m_generation;
    m_query.set(sn);
    m_busy.set(true);
    m_errorText.set(std::nullopt);
    m_view.set(std::nullopt);
    QPointer<AccountQueryController> self = this;
    // Both at once; the asset list failing only leaves every code missing.
    auto queryTask = m_api.accountQuery(sn);
    std::optional<QList<BalanceFlowAsset>> flow;
    if (m_deps.flowAssets) {
        try {
            auto assetsTask = m_deps.flowAssets();
            flow = co_await assetsTask;
        } catch (const std::exception&) {
            flow.reset();
        }
    }
    // The task was started before the list was awaited; a failure of the query surfaces here.
    try {
        AdminAccountView view = co_await queryTask;
        if (!self || isClosed() || generation != m_generation) co_return;
        QHash<QString, BalanceAsset> table;
        if (flow)
            for (const BalanceFlowAsset& f : *flow) table.insert(f.asset, d::assetOfFlow(f));
        // The table is plain data without notification, so it is in place before m_view tells its
        // watchers.
        m_assets = std::move(table);
        m_view.set(std::move(view));
    } catch (const std::exception& error) {
        if (!self || isClosed() || generation != m_generation) co_return;
        m_errorText.set(adminErrorText(error));
    }
    // Reached by the latest query alone; an outdated one returns above and leaves the flag to its
    // successor.
    m_busy.set(false);
}

BalanceAsset AccountQueryController::assetOf(const QString& code) const {
    const auto it = m_assets.constFind(code);
    if (it != m_assets.constEnd()) return *it;
    BalanceAsset a = BalanceAsset::placeholder(code);
    a.kind = 0;
    a.decimals = 0;
    a.symbol.clear();
    a.state = 1;
    a.min = 1;
    a.caps = BalanceCaps{};
    return a;
}

// With accounts in A and B, entries in B and C, and just A in the list, the result is B, C.
QStringList AccountQueryController::missingAssets() const {
    QStringList out;
    if (!m_view()) return out;
    auto note = [&](const QString& code) {
        if (!code.isEmpty() && !m_assets.contains(code) && !out.contains(code)) out << code;
    };
    for (const BalanceAccount& a : m_view()->accounts) note(a.asset);
    for (const BalanceEntry& e : m_view()->recent) note(e.asset);
    return out;
}

QList<BalanceEntry> AccountQueryController::shownEntries() const {
    QList<BalanceEntry> out;
    if (!m_view()) return out;
    // Iterates by copy, so masking leaves the stored view unchanged.
    for (BalanceEntry e : m_view()->recent) {
        if (e.peer) e.peer = adminMaskedPeer(*e.peer);
        out << e;
    }
    return out;
}

void AccountQueryController::leave() const {
    if (m_deps.back) m_deps.back(RouteId::adminBalanceRecon);
}

}  // namespace zk
