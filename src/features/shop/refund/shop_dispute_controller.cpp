/*
 * Loads a dispute, then its order, into one observed state, and runs the evidence sheet on top of
 * it. load() publishes the dispute before it asks for the order, so the page can show the dispute
 * while the order is still on its way. Each load takes a new generation, and after each wait it
 * checks that the controller still exists, is open and has not started a newer load. Evidence that
 * went in ends in another load(), which brings the dispute up to date.
 */
#include "features/shop/refund/shop_dispute_controller.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/refund/shop_refund_units.h"
#include "services/shop/order/shop_order_failure.h"

#include <QPointer>
#include <QRegularExpression>

namespace zk {

namespace shop_dispute_detail {

// A chat serial number the evidence bundle accepts (1 to 20 digits, no leading zero), else "".
QString snOrEmpty(const QString& sn) {
    // The pattern is anchored because match() also accepts a hit inside a longer text: without it
    // "x12" would pass on its "12".
    static const QRegularExpression ok(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,19}")));
    return ok.match(sn).hasMatch() ? sn : QString();
}

}  // namespace shop_dispute_detail

ShopDisputeController::ShopDisputeController(ShopDisputeDeps deps, ShopDisputeArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {}

void ShopDisputeController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

std::optional<ShopAmount> ShopDisputeController::unitOf(const ShopDispute& dispute,
                                                        const std::optional<ShopOrderDetail>& order) {
    if (dispute.refund) return shopRefundUnitOf(dispute.refund, order);
    if (!dispute.currency.isEmpty()) {
        // A refund that carries nothing but the currency lets the same helper settle the unit for
        // disputes without an embedded refund.
        ShopRefund only;
        only.currency = dispute.currency;
        return shopRefundUnitOf(only, order);
    }
    return shopRefundUnitOf(std::nullopt, order);
}

QString ShopDisputeController::evidenceLabel(const ShopDispute& dispute, bool store) {
    const qint64 left = dispute.leftOf(store ? QStringLiteral("s") : QStringLiteral("b"));
    // A negative count means there is no limit and gives the plain label; 0 is a real count and
    // still goes through the counted text.
    if (left < 0) return zk::tr(QStringLiteral("shopd_act_evidence_plain"));
    return zk::trCount(QStringLiteral("shopd_act_evidence"), left);
}

QString ShopDisputeController::deadlineText(const ShopDispute& dispute) {
    // The state is part of the translation key, so 10 reads "shopd_due_10"; another state, or a
    // deadline of 0, gives an empty text.
    if (dispute.deadlineMs <= 0 || (dispute.state != 10 && dispute.state != 20)) return {};
    return zk::tr(QStringLiteral("shopd_due_") + QString::number(dispute.state),
                  {{QStringLiteral("time"), localTimeText(dispute.deadlineMs)}});
}

void ShopDisputeController::start() {
    if (m_started) return;
    m_started = true;
    // Malformed ids end as not found without a request, and loading is cleared here because no
    // load will do it.
    if (!shopCartIdOk(m_args.merchantId) || !shopCartIdOk(m_args.disputeId)) {
        ShopDisputeState s = m_state.get();
        s.loading = false;
        s.notFound = true;
        m_state.set(std::move(s));
        return;
    }
    reload();
}

QCoro::Task<> ShopDisputeController::load() {
    QPointer<ShopDisputeController> self = this;
    const quint64 gen = m_gen.next();
    std::optional<ShopDispute> dispute;
    ShopLoadFail fail = ShopLoadFail::none;
    try {
        dispute = co_await m_deps.dispute(m_args.merchantId, m_args.disputeId, m_args.store);
    } catch (...) {
        fail = shopLoadFailOf(std::current_exception());
    }
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    // A reply without an id is no dispute; it is treated like the server's own not-found answer.
    if (dispute && dispute->disputeid.isEmpty()) fail = ShopLoadFail::notFound;
    ShopDisputeState s = m_state.get();
    if (fail == ShopLoadFail::none) {
        s.dispute = dispute;
        s.failed = false;
        s.loading = false;
    } else if (fail == ShopLoadFail::off) {
        s.featureOff = true;
    } else {
        // A dispute loaded earlier is left in the state here, so after a failed reload both it and
        // the failure flag are set.
        s.loading = false;
        (fail == ShopLoadFail::notFound ? s.notFound : s.failed) = true;
    }
    m_state.set(std::move(s));
    // An order already in the state is not asked for again, so a reload renews the dispute alone.
    // The dispute is only dereferenced once fail is known to be none, which implies it has a
    // value.
    if (fail != ShopLoadFail::none || m_state.get().order || dispute->orderid.isEmpty() || !m_deps.order) co_return;
    // Within this load, so a pull ends only after it.
    try {
        ShopOrderDetail order = co_await m_deps.order(dispute->merchantid, dispute->orderid, m_args.store);
        if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        ShopDisputeState next = m_state.get();
        next.order = std::move(order);
        m_state.set(std::move(next));
    } catch (const std::exception&) {
    }
}

void ShopDisputeController::addEvidence() {
    const ShopDisputeState& s = m_state.get();
    if (!s.dispute || !s.dispute->actions.contains(QStringLiteral("evidence")) || !m_deps.evidenceSheet) return;
    // The task gets its own copy of the dispute, since a reload may replace the one in the state
    // while the sheet is open.
    launch(evidenceTask(*s.dispute));
}

QCoro::Task<> ShopDisputeController::evidenceTask(ShopDispute dispute) {
    namespace d = shop_dispute_detail;
    QPointer<ShopDisputeController> self = this;
    ShopDisputeEvidenceAsk ask;
    ask.store = m_args.store;
    ask.left = dispute.leftOf(m_args.store ? QStringLiteral("s") : QStringLiteral("b"));
    ask.mySn = d::snOrEmpty(m_deps.mySn ? m_deps.mySn() : QString());
    if (m_args.store) {
        // The store's side sends no request: it takes the buyer from the order if that has
        // arrived, and otherwise the peer fields stay empty.
        const std::optional<ShopOrderDetail>& order = m_state.get().order;
        if (order && order->order.buyer) {
            ask.peerSn = d::snOrEmpty(order->order.buyer->sn);
            ask.peerName = order->order.buyer->nick;
        }
    } else if (!dispute.orderid.isEmpty() && m_deps.contact) {
        try {
            const std::optional<ShopOrderContact> contact = co_await m_deps.contact(dispute.merchantid, dispute.orderid);
            if (contact) {
                ask.peerSn = d::snOrEmpty(contact->peer);
                ask.peerName = contact->name;
            }
        } catch (const std::exception&) {
            // The sheet then has no peer to pick messages of.
        }
        if (!self || isClosed()) co_return;
    }
    // Moved last, because the rounds left and the contact request above still read from it.
    ask.dispute = std::move(dispute);
    const bool done = co_await m_deps.evidenceSheet(std::move(ask));
    // A sheet closed without sending changes nothing, so no load follows.
    if (!self || isClosed() || !done) co_return;
    co_await load();
}

}  // namespace zk
