#include "features/money/balance/balance_asset_controller.h"

#include "core/translator.h"
#include "features/money/balance/balance_entries_controller.h"
#include "features/money/balance/balance_txn_detail_controller.h"
#include "services/money/balance/balance_prefs.h"

#include <QPointer>

namespace zk {

QString balanceAssetArgOf(const std::any& arguments) {
    if (const auto* s = std::any_cast<QString>(&arguments)) return *s;
    return {};
}

BalanceAssetController::BalanceAssetController(BalanceReadDeps deps, QString asset, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_asset(std::move(asset)) {
    if (m_deps.makeApi) m_api = m_deps.makeApi();
}

void BalanceAssetController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("balance_asset_title")));
    m_masked = BalancePrefs::readHidden(m_deps.accountSn ? m_deps.accountSn() : QString());
    load();
}

void BalanceAssetController::onClose() {
    m_closed = true;
    BaseController::onClose();
}

void BalanceAssetController::load() { launch(loadTask()); }

QCoro::Task<> BalanceAssetController::refresh() { return loadTask(); }

QCoro::Task<> BalanceAssetController::loadTask() {
    QPointer<BalanceAssetController> self = this;
    const quint64 s = m_seq.next();
    if (!m_resp.get()) m_phase.set(BalancePagePhase::loading);
    std::optional<BalanceAccountResp> read;
    try {
        if (m_asset.isEmpty()) throw BalanceFormatError(QStringLiteral("balance.asset"));
        if (!m_api) throw std::logic_error("no balance client");
        read = co_await m_api->account(m_asset);
    } catch (const std::exception& e) {
        if (self && !m_closed && m_seq.isCurrent(s)) balanceLogUnexpected(m_deps, QStringLiteral("balance.account"), e);
    }
    if (!self || m_closed || !m_seq.isCurrent(s)) co_return;
    if (read) {
        m_resp.set(std::move(read));
        m_phase.set(BalancePagePhase::ready);
    } else if (!m_resp.get()) {
        m_phase.set(BalancePagePhase::error);
    } else if (m_deps.say) {
        m_deps.say(zk::tr(QStringLiteral("msg_load_failed")), MessageType::info);
    }
}

QList<BalanceAction> BalanceAssetController::actions(const BalanceAccountResp& resp) {
    const BalanceCaps& caps = resp.asset.caps;
    const QPointer<BalanceAssetController> self = this;
    auto of = [self](const char* id, const char* label, const BalanceCap& cap) {
        BalanceAction a{QString::fromLatin1(id), QString::fromLatin1(label), cap.ok, cap.ok ? QString() : cap.reason, {}};
        a.onTap = [self, a] {
            if (self) self->tapAction(a);
        };
        return a;
    };
    const BalanceCap closed{false, QStringLiteral("not_open")};
    return {of("recharge", "balance_recharge", closed),
            of("withdraw", "balance_withdraw", closed),
            of("transfer", "balance_transfer", caps.transfer),
            of("receive", "balance_receive", caps.receive),
            of("pay", "balance_pay", caps.transfer),
            of("bill", "balance_bill", BalanceCap{true, {}})};
}

QList<BalanceEntry> BalanceAssetController::recent(const BalanceAccountResp& resp) {
    return balanceShownEntries(resp.recent).mid(0, kRecentRows);
}

void BalanceAssetController::tapAction(const BalanceAction& action) {
    if (!action.available) {
        unavailable(action.reason);
        return;
    }
    if (action.id == QLatin1String("bill")) {
        openBill();
    } else if (m_deps.open) {
        if (action.id == QLatin1String("transfer")) m_deps.open(RouteId::balanceTransfer, {});
        if (action.id == QLatin1String("receive")) m_deps.open(RouteId::payReceive, {});
        if (action.id == QLatin1String("pay")) m_deps.open(RouteId::payPayment, {});
    }
}

void BalanceAssetController::unavailable(const QString& reason) {
    const BalanceRouteOpener open = [this](RouteId route, std::any args) {
        if (m_deps.open) m_deps.open(route, std::move(args));
    };
    balanceExplainUnavailable(reason, open, [this](QString text) {
        if (m_deps.say) m_deps.say(std::move(text), MessageType::info);
    });
}

void BalanceAssetController::openEntries() {
    BalanceEntriesArgs args;
    args.asset = m_asset;
    if (m_deps.open) m_deps.open(RouteId::balanceEntries, std::any(args));
}

void BalanceAssetController::openBill() {
    if (m_deps.open) m_deps.open(RouteId::balanceBill, std::any(m_asset));
}

void BalanceAssetController::openEntry(const BalanceEntry& entry) {
    if (m_deps.open) m_deps.open(RouteId::balanceTxn, std::any(BalanceTxnArgs{entry.txnid}));
}

}  // namespace zk
