// One dispute between a buyer and a store, seen by either party: its state,
// the verdict once given, every piece of evidence and, while the server lists
// "evidence", the way to add more with the rounds the viewer has left. The
// order is fetched once per page; the other party's chat identity for the
// evidence sheet comes from the order's buyer for the store and from the
// store's chat contact for the buyer.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/refund/shop_dispute.h"
#include "models/shop/order/shop_order.h"
#include "services/shop/order/shop_order_api.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopDisputeArgs {
    QString merchantId;
    QString disputeId;
    bool store = false;
};

// What the evidence sheet is opened with; serial numbers are "" unless well formed.
struct ShopDisputeEvidenceAsk {
    ShopDispute dispute;
    bool store = false;
    qint64 left = -1;  // rounds left to the viewer, -1 for no limit
    QString mySn;
    QString peerSn;
    QString peerName;
};

struct ShopDisputeDeps {
    // Throws ShopFeatureOffError or ShopOrderFailure.
    std::function<QCoro::Task<ShopDispute>(QString merchantid, QString disputeid, bool store)> dispute;
    std::function<QCoro::Task<ShopOrderDetail>(QString merchantid, QString orderid, bool store)> order;
    // "/shop/order/contact": the store's chat peer, none when it has none.
    std::function<QCoro::Task<std::optional<ShopOrderContact>>(QString merchantid, QString orderid)> contact;
    std::function<QString()> mySn;
    // True when the evidence went in.
    std::function<QCoro::Task<bool>(ShopDisputeEvidenceAsk)> evidenceSheet;
};

struct ShopDisputeState {
    std::optional<ShopDispute> dispute;
    std::optional<ShopOrderDetail> order;
    bool loading = true;
    bool failed = false;
    bool featureOff = false;
    bool notFound = false;
};

class ShopDisputeController : public BaseController {
    Q_OBJECT
public:
    ShopDisputeController(ShopDisputeDeps deps, ShopDisputeArgs args, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopDisputeState>& state() const { return m_state; }
    const ShopDisputeArgs& args() const { return m_args; }

    // The unit of the verdict's amount: the embedded refund's, else the dispute's currency, else the order's.
    static std::optional<ShopAmount> unitOf(const ShopDispute& dispute, const std::optional<ShopOrderDetail>& order);
    // The evidence button's label for the viewer's party.
    static QString evidenceLabel(const ShopDispute& dispute, bool store);
    // The deadline line: only while the dispute waits for the parties (10, 20).
    static QString deadlineText(const ShopDispute& dispute);

    void start();
    void reload() { launch(load()); }
    void addEvidence();

    QCoro::Task<> load();

private:
    QCoro::Task<> evidenceTask(ShopDispute dispute);

    ShopDisputeDeps m_deps;
    ShopDisputeArgs m_args;
    Rx<ShopDisputeState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
