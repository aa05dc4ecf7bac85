#include "features/money/balance/balance_bill_controller.h"

#include "core/translator.h"
#include "features/money/balance/balance_entries_controller.h"
#include "services/money/balance/balance_dates.h"
#include "services/money/balance/balance_prefs.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

namespace zk {

QDate balanceMonthOf(qint64 seconds, int offsetMinutes) {
    const QDate d = QDateTime::fromSecsSinceEpoch(seconds + qint64(offsetMinutes) * 60, QTimeZone::utc()).date();
    return QDate(d.year(), d.month(), 1);
}

QString balanceMonthText(const QDate& month) { return balanceMonthText(month.year(), month.month()); }

std::pair<qint64, qint64> balanceMonthRange(const QDate& month, int offsetMinutes) {
    return balanceMonthRange(month.year(), month.month(), offsetMinutes);
}

QString balanceBillLabel(const BalanceBillGroup& g) {
    const bool out = g.dir == QLatin1String("out");
    switch (g.type) {
    case 1: return QStringLiteral("balance_type_grant");
    case 2: return QStringLiteral("balance_type_revoke");
    case 3: return out ? QStringLiteral("balance_type_transfer_out") : QStringLiteral("balance_type_transfer_in");
    case 4: return out ? QStringLiteral("balance_ft_scan") : QStringLiteral("balance_bill_scan_in");
    case 5: return out ? QStringLiteral("balance_bill_paycode_out") : QStringLiteral("balance_ft_paycode");
    case 6: return QStringLiteral("balance_type_deposit");
    case 7: return QStringLiteral("balance_type_withdraw");
    case 11: return QStringLiteral("balance_type_shop_pay");
    case 12: return QStringLiteral("balance_type_shop_settle");
    case 13: return out ? QStringLiteral("balance_type_shop_refund_out") : QStringLiteral("balance_type_shop_refund");
    case 15: return QStringLiteral("balance_type_shop_subsidy");
    default: return QStringLiteral("balance_type_other");
    }
}

BalanceBillController::BalanceBillController(BalanceReadDeps deps, QString routeAsset, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_routeAsset(std::move(routeAsset)) {
    if (m_deps.makeApi) m_api = m_deps.makeApi();
    m_month.set(thisMonth());
}

QDate BalanceBillController::thisMonth() const { return balanceMonthOf(m_deps.timeSource().clock->nowSec(), tzOffset()); }

std::optional<BalanceAsset> BalanceBillController::currentAsset() const {
    for (const BalanceAsset& a : m_assets.get())
        if (a.asset == m_asset.get()) return a;
    return std::nullopt;
}

void BalanceBillController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("balance_bill_title")));
    m_masked = BalancePrefs::readHidden(m_deps.accountSn ? m_deps.accountSn() : QString());
    m_month.set(thisMonth());
    load();
}

void BalanceBillController::onClose() {
    m_closed = true;
    BaseController::onClose();
}

void BalanceBillController::load() { launch(loadTask()); }

QCoro::Task<> BalanceBillController::loadTask() {
    QPointer<BalanceBillController> self = this;
    m_phase.set(BalancePagePhase::loading);
    std::optional<BalanceHome> home;
    try {
        if (!m_api) throw std::logic_error("no balance client");
        home = co_await m_api->home();
    } catch (const std::exception& e) {
        if (self && !m_closed) balanceLogUnexpected(m_deps, QStringLiteral("balance.bill.meta"), e);
    }
    if (!self || m_closed) co_return;
    if (!home) {
        m_phase.set(BalancePagePhase::error);
        co_return;
    }
    m_assets.set(home->assets);
    const QString wanted = m_routeAsset.isEmpty() ? m_asset.get() : m_routeAsset;
    std::optional<BalanceAsset> chosen = home->assetOf(wanted);
    if (!chosen && !home->visibleAssets().isEmpty()) chosen = home->visibleAssets().first();
    if (!chosen && !home->assets.isEmpty()) chosen = home->assets.first();
    m_asset.set(chosen ? chosen->asset : QString());
    m_phase.set(BalancePagePhase::ready);
    bump();
    co_await loadBillTask();
}

void BalanceBillController::loadBill() { launch(loadBillTask()); }

QCoro::Task<> BalanceBillController::loadBillTask() {
    QPointer<BalanceBillController> self = this;
    const quint64 s = m_seq.next();
    m_bill.set(std::nullopt);
    m_billFailed.set(false);
    if (m_asset.get().isEmpty()) {
        m_billBusy.set(false);
        bump();
        co_return;
    }
    m_billBusy.set(true);
    bump();
    const int offset = tzOffset();
    std::optional<BalanceBill> read;
    try {
        if (!m_api) throw std::logic_error("no balance client");
        read = co_await m_api->bill(m_asset.get(), balanceMonthText(m_month.get()), offset);
    } catch (const std::exception& e) {
        if (self && !m_closed && m_seq.isCurrent(s)) balanceLogUnexpected(m_deps, QStringLiteral("balance.bill"), e);
    }
    if (!self || m_closed || !m_seq.isCurrent(s)) co_return;
    if (read) {
        m_billTzOffset = offset;
        m_bill.set(std::move(read));
    } else {
        m_billFailed.set(true);
    }
    m_billBusy.set(false);
    bump();
}

void BalanceBillController::setMonth(const QDate& month) {
    if (!month.isValid()) return;
    QDate m(month.year(), month.month(), 1);
    const QDate now = thisMonth();
    if (m > now) m = now;
    if (m == m_month.get()) return;
    m_month.set(m);
    loadBill();
}

void BalanceBillController::nextMonth() {
    if (canNext()) setMonth(m_month.get().addMonths(1));
}

void BalanceBillController::prevMonth() { setMonth(m_month.get().addMonths(-1)); }

void BalanceBillController::setAsset(const QString& code) {
    if (code == m_asset.get()) return;
    m_asset.set(code);
    loadBill();
}

void BalanceBillController::pickMonth() {
    if (m_deps.pickDay) launch(pickMonthTask());
}

QCoro::Task<> BalanceBillController::pickMonthTask() {
    QPointer<BalanceBillController> self = this;
    const QDate now = thisMonth();
    const std::optional<QDate> day = co_await m_deps.pickDay(zk::tr(QStringLiteral("balance_bill_pick_month")),
                                                             m_month.get(), now.addMonths(1).addDays(-1));
    if (!self || m_closed || !day) co_return;
    setMonth(*day);
}

void BalanceBillController::openGroup(const BalanceBillGroup& group) {
    const auto [from, to] = balanceMonthRange(m_month.get(), m_billTzOffset.value_or(tzOffset()));
    BalanceEntriesArgs args;
    args.asset = m_asset.get();
    args.types = {group.type};
    args.dir = group.dir == QLatin1String("out") ? 2 : 1;
    args.from = from;
    args.to = to;
    if (m_deps.open) m_deps.open(RouteId::balanceEntries, std::any(args));
}

}  // namespace zk
