// One marketplace order as the console shows it: the detail, the access
// summary (which gates the address and the invoice), whether the forced
// refund and the owner adjustment flows can be started, and the order's
// adjustments when an escrow fund could be adjusted. Every load is numbered;
// only the newest is applied, all of it at once. The money-moving actions are
// approval flows, offered only when the flow engine says they can start.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

struct ShopOpsOrderDeps {
    // Throws AdminShopOpsError.
    std::function<QCoro::Task<AdminShopOrderDetail>(QString merchantid, QString orderid)> detail;
    // The cached summary; none when it cannot be had.
    std::function<QCoro::Task<std::optional<AdminShopOpsHome>>()> home;
    // True, false, or none when it cannot be told.
    std::function<QCoro::Task<std::optional<bool>>(QString biztype)> canStart;
    // One page of the merchant's adjustments; throws on failure.
    std::function<QCoro::Task<ShopOpsPage<AdminShopFundAdjust>>(QString merchantid, QString cursor)> adjusts;
    // The flow's outcome once its form was sent, none when it was left.
    std::function<QCoro::Task<std::optional<ShopOpsStartResult>>(QString biztype, Json data)> launch;
    std::function<QCoro::Task<>(QString merchantid, QString orderid)> openAddress;
    std::function<QCoro::Task<>(bool hasFile, QString merchantid, QString orderid)> openInvoice;
};

class ShopOpsOrderController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kAdjustPages = 5;

    ShopOpsOrderController(ShopOpsOrderDeps deps, QString merchantid, QString orderid, QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;
    void retranslate() override;

    const Rx<int>& revision() const { return m_revision; }
    const QString& merchantid() const { return m_merchantid; }
    const QString& orderid() const { return m_orderid; }
    const std::optional<AdminShopOrderDetail>& detail() const { return m_detail; }
    const std::optional<AdminShopOpsHome>& home() const { return m_home; }
    const std::optional<bool>& mayAdjust() const { return m_mayAdjust; }
    const std::optional<bool>& mayForceRefund() const { return m_mayForceRefund; }
    const std::optional<QList<AdminShopFundAdjust>>& adjusts() const { return m_adjusts; }
    bool adjustsWanted() const { return m_adjustsWanted; }
    bool busy() const { return m_busy; }
    bool denied() const { return m_denied; }
    bool launching() const { return m_launching; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    std::exception_ptr error() const { return m_error; }

    // What the page offers, from the state above.
    bool startableUnknown() const { return !m_mayAdjust || !m_mayForceRefund; }
    bool forceRefundOffered() const;
    // May force a refund, but the order's amounts cannot be drawn.
    bool refundNoUnit() const;
    bool addrViewOffered() const;
    // The summary's "invoice_view"; none without a summary.
    std::optional<bool> mayViewInvoice() const;
    // The invoice block's open row: allowed, not masked, and in a state that has an invoice.
    bool invoiceOpenOffered() const;
    static ShopOpsUnit fundUnit(const AdminShopOrderFund& fund);
    QList<AdminShopFundAdjust> fundAdjusts(const AdminShopOrderFund& fund) const;
    bool fundInFlight(const AdminShopOrderFund& fund) const;
    bool adjustOffered(const AdminShopOrderFund& fund) const;

    QCoro::Task<> load();
    void reload() { launch(load()); }
    void forceRefund();
    void adjust(const AdminShopOrderFund& fund);
    void openAddress();
    void openInvoice();

private:
    QCoro::Task<std::optional<QList<AdminShopFundAdjust>>> loadAdjusts(QString merchantid, QString orderid);
    QCoro::Task<> launchFlow(QString biztype, Json data);
    void changed() { m_revision.set(m_revision.get() + 1); }

    ShopOpsOrderDeps m_deps;
    QString m_merchantid;
    QString m_orderid;
    std::optional<AdminShopOrderDetail> m_detail;
    std::optional<AdminShopOpsHome> m_home;
    std::optional<bool> m_mayAdjust;
    std::optional<bool> m_mayForceRefund;
    std::optional<QList<AdminShopFundAdjust>> m_adjusts;
    bool m_adjustsWanted = false;
    bool m_busy = true;
    bool m_denied = false;
    bool m_launching = false;
    // A start went out without an answer and the order has not been read back
    // since: it may have been filed, so neither flow is offered.
    bool m_unsure = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
