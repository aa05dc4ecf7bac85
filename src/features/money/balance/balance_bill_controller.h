// The monthly bill of one asset: income, expense and one row per group of
// entries. Months are counted at the device's present UTC offset, which goes
// with every request and bounds the entries a group row opens.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "features/money/balance/balance_read_deps.h"
#include "models/money/balance/balance_records.h"
#include "services/money/balance/balance_page_phase.h"

#include <QDate>

#include <optional>

namespace zk {

// The calendar month (its first day) of Unix seconds at a UTC offset in minutes.
QDate balanceMonthOf(qint64 seconds, int offsetMinutes);
QString balanceMonthText(const QDate& month);
std::pair<qint64, qint64> balanceMonthRange(const QDate& month, int offsetMinutes);
// The label key of a group by type and direction.
QString balanceBillLabel(const BalanceBillGroup& group);

class BalanceBillController : public BaseController {
    Q_OBJECT
public:
    BalanceBillController(BalanceReadDeps deps, QString routeAsset, QObject* parent = nullptr);

    const Rx<BalancePagePhase>& phase() const { return m_phase; }
    const Rx<QList<BalanceAsset>>& assets() const { return m_assets; }
    const Rx<QString>& asset() const { return m_asset; }
    const Rx<QDate>& month() const { return m_month; }
    const Rx<std::optional<BalanceBill>>& bill() const { return m_bill; }
    const Rx<bool>& billBusy() const { return m_billBusy; }
    const Rx<bool>& billFailed() const { return m_billFailed; }
    // Bumps on any change the bill's body shows.
    const Rx<int>& revision() const { return m_revision; }
    bool masked() const { return m_masked; }

    int tzOffset() const { return m_deps.offsetNow(); }
    QDate thisMonth() const;
    bool canNext() const { return m_month.get() < thisMonth(); }
    std::optional<BalanceAsset> currentAsset() const;

    void onInit() override;

protected:
    void retranslate() override { title().set(zk::tr(QStringLiteral("balance_bill_title"))); }

public:
    void onClose() override;
    void load();
    void loadBill();
    void setMonth(const QDate& month);
    void nextMonth();
    void prevMonth();
    void setAsset(const QString& code);
    // The date wheel; the confirmed day's month is shown.
    void pickMonth();
    void openGroup(const BalanceBillGroup& group);

private:
    QCoro::Task<> loadTask();
    QCoro::Task<> loadBillTask();
    QCoro::Task<> pickMonthTask();
    void bump() { m_revision.set(m_revision.get() + 1); }

    BalanceReadDeps m_deps;
    QString m_routeAsset;
    std::optional<BalanceApi> m_api;
    Rx<BalancePagePhase> m_phase{BalancePagePhase::loading};
    Rx<QList<BalanceAsset>> m_assets;
    Rx<QString> m_asset;
    Rx<QDate> m_month;
    Rx<std::optional<BalanceBill>> m_bill;
    Rx<bool> m_billBusy{false};
    Rx<bool> m_billFailed{false};
    Rx<int> m_revision{0};
    std::optional<int> m_billTzOffset;
    LoadGeneration m_seq;
    bool m_masked = false;
    bool m_closed = false;
};

}  // namespace zk
