/*
 * Maps the action names an order card carries to labelled, runnable actions, and runs the built-in
 * ones. The constructor fills the registry, adopt() and register_() add to it or replace entries,
 * and visible() picks and sorts what a card may show. A built-in runs as a coroutine: it copies
 * the ports first, then uses only that copy and its own ctx, so replacing the ports while a
 * dialog, page or request is open does not disturb it. The registered callbacks capture this
 * object, so it has to outlive them.
 */
#include "services/shop/order/shop_order_actions.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/order/shop_order_api.h"

#include <algorithm>

namespace zk {

namespace shop_order_actions_detail {

// confirmedOf() and confirmThenCall() both treat any value other than the first two as a cancel. A
// new code therefore needs its own branch in both, or it would ask about cancelling and then
// cancel the order.
constexpr int kConfirmReceipt = 0;
constexpr int kExtendReceipt = 1;
constexpr int kCancel = 2;

ShopOrderAction made(const char* labelKey, bool primary, std::function<QCoro::Task<>(ShopOrderActionCtx)> run) {
    ShopOrderAction a;
    const QString key = QString::fromLatin1(labelKey);
    // Captures the key rather than the translated text, so each button built later gets the
    // language in use at that moment.
    a.label = [key] { return tr(key); };
    a.run = std::move(run);
    a.primary = primary;
    return a;
}

// Takes ctx by reference across a suspension. This holds because the callers own ctx by value in
// their coroutine frame and await this before they end.
QCoro::Task<> reload(const ShopOrderActionCtx& ctx) {
    if (ctx.onDone) co_await ctx.onDone();
}

void say(const ShopOrderActionPorts& ports, const QString& key, MessageType type, const QMap<QString, QString>& params = {}) {
    if (ports.toast) ports.toast(trCountOf(key, params), type);
}

// The confirmation and the done toast of a confirmed call.
struct Confirmed {
    // All four texts are translated before the dialog opens; done is shown only after the server
    // call has succeeded.
    QString title, text, ok, done;
    bool danger = false;
};

Confirmed confirmedOf(int which) {
    switch (which) {
    case kConfirmReceipt:
        return {tr(QStringLiteral("shopo_confirm_receipt_title")), tr(QStringLiteral("shopo_confirm_receipt_desc")),
                tr(QStringLiteral("shopo_act_confirm_receipt")), tr(QStringLiteral("shopo_receipt_confirmed")), false};
    case kExtendReceipt:
        return {tr(QStringLiteral("shopo_extend_title")), tr(QStringLiteral("shopo_extend_desc")),
                tr(QStringLiteral("shopo_act_extend_receipt")), tr(QStringLiteral("shopo_extended")), false};
    default:
        return {tr(QStringLiteral("shopo_cancel_confirm")), tr(QStringLiteral("shopo_cancel_confirm_desc")),
                tr(QStringLiteral("shopo_act_cancel")), tr(QStringLiteral("shopo_cancelled")), true};
    }
}

}  // namespace shop_order_actions_detail

// The parts are joined as they are: merchant "m1" and order "77" give "o:m1:77".
QString shopReviewRef(const QString& merchantid, const QString& orderid) {
    return QStringLiteral("o:") + merchantid + QLatin1Char(':') + orderid;
}

// The registry is a hash and keeps no order, so the order lives in this list. It is kept by hand:
// a name added in builtIn() has to be added here too.
const QStringList& ShopOrderActions::builtIns() {
    static const QStringList names{QStringLiteral("pay"),    QStringLiteral("claim_paid"), QStringLiteral("confirm_receipt"),
                                   QStringLiteral("extend_receipt"), QStringLiteral("cancel"), QStringLiteral("rebuy"),
                                   QStringLiteral("contact")};
    return names;
}

ShopOrderActions::ShopOrderActions() { builtIn(); }

void ShopOrderActions::builtIn() {
    namespace d = shop_order_actions_detail;
    // Both "pay" and "claim_paid" open the same payment page; they differ only in their label.
    const auto pay = [this](ShopOrderActionCtx ctx) { return this->pay(std::move(ctx)); };
    m_reg.insert(QStringLiteral("pay"), d::made("shopo_act_pay", true, pay));
    m_reg.insert(QStringLiteral("claim_paid"), d::made("shopo_act_claim_paid", true, pay));
    m_reg.insert(QStringLiteral("confirm_receipt"),
                 d::made("shopo_act_confirm_receipt", true,
                         [this](ShopOrderActionCtx ctx) { return confirmThenCall(std::move(ctx), d::kConfirmReceipt); }));
    m_reg.insert(QStringLiteral("extend_receipt"),
                 d::made("shopo_act_extend_receipt", false,
                         [this](ShopOrderActionCtx ctx) { return confirmThenCall(std::move(ctx), d::kExtendReceipt); }));
    m_reg.insert(QStringLiteral("cancel"), d::made("shopo_act_cancel", false, [this](ShopOrderActionCtx ctx) {
                     return confirmThenCall(std::move(ctx), d::kCancel);
                 }));
    m_reg.insert(QStringLiteral("rebuy"),
                 d::made("shopo_act_rebuy", false, [this](ShopOrderActionCtx ctx) { return rebuy(std::move(ctx)); }));
    m_reg.insert(QStringLiteral("contact"),
                 d::made("shopo_act_contact", false, [this](ShopOrderActionCtx ctx) { return contact(std::move(ctx)); }));
}

// The reference points into the hash, which may move its entries when it grows, so use it before
// the next registration.
const ShopOrderAction& ShopOrderActions::register_(const QString& name, ShopOrderAction action) {
    return *m_reg.insert(name, std::move(action));
}

const ShopOrderPrepare& ShopOrderActions::addPrepare(const QString& name, ShopOrderPrepare step) {
    for (auto& [n, s] : m_prepares)
        if (n == name) {
            // Replacing in place keeps the step's position: adding A, B and then A again runs the
            // new A before B.
            s = std::move(step);
            return s;
        }
    m_prepares.emplace_back(name, std::move(step));
    return m_prepares.back().second;
}

void ShopOrderActions::adopt(const ShopOrderPoints& points) {
    if (points.refund) register_(QStringLiteral("refund"), points.refund());
    if (points.dispute) register_(QStringLiteral("dispute"), points.dispute());
    if (points.review) register_(QStringLiteral("review"), points.review());
    if (points.reviewPrepare) {
        addPrepare(QStringLiteral("review"), points.reviewPrepare.function());
        // Replaces whatever filter was set before, so a setFilters() call meant to last has to
        // come after adopt().
        setFilters([](const QString& tab) { return tab == QLatin1String("review"); });
    }
}

// Null for an unregistered name. The pointer leads into the registry, so do not keep it across a
// registration.
const ShopOrderAction* ShopOrderActions::find(const QString& name) const {
    const auto it = m_reg.constFind(name);
    return it == m_reg.constEnd() ? nullptr : &*it;
}

QList<QPair<QString, const ShopOrderAction*>> ShopOrderActions::visible(const ShopOrderCard& card, bool applyHide) const {
    QList<QPair<QString, const ShopOrderAction*>> out;
    for (const QString& name : card.actions) {
        const ShopOrderAction* action = find(name);
        if (!action) continue;
        if (applyHide && action->hideWhen && action->hideWhen(card)) continue;
        out.append({name, action});
    }
    // The sort has to be stable to keep the server's order within each group: cancel, pay,
    // contact, confirm_receipt becomes pay, confirm_receipt, cancel, contact.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second->primary && !b.second->primary; });
    return out;
}

QCoro::Task<QList<ShopOrderCard>> ShopOrderActions::prepared(std::optional<QString> tab, QList<ShopOrderCard> cards) const {
    // A step added while this runs waits for the next run.
    const std::vector<std::pair<QString, ShopOrderPrepare>> steps = m_prepares;
    for (const auto& [name, step] : steps) {
        // Checked before each step, so a step that drops the last order also keeps the later ones
        // from running.
        if (cards.isEmpty()) co_return cards;
        try {
            // The step gets its own copy of the list, and cards is assigned only on success, so a
            // throw leaves the result of the previous step intact.
            auto run = step(tab, cards);
            cards = co_await run;
        } catch (...) {
            // a failing step leaves the list to the next one
        }
    }
    co_return cards;
}

QCoro::Task<> ShopOrderActions::pay(ShopOrderActionCtx ctx) const {
    namespace d = shop_order_actions_detail;
    const ShopOrderActionPorts ports = m_ports;
    // Without a checkout id there is nothing to open, so the buyer gets a warning and the page is
    // not reloaded.
    if (ctx.card.checkoutid.isEmpty()) {
        d::say(ports, QStringLiteral("shopo_pay_unavailable"), MessageType::warn);
        co_return;
    }
    if (ports.openPage) {
        auto page = ports.openPage(ctx.context, RouteId::shopPay, {{QStringLiteral("checkoutid"), ctx.card.checkoutid}});
        co_await page;
    }
    // openPage completes when the page has closed, so the reload shows the order as it stands
    // after the payment attempt.
    co_await shop_order_actions_detail::reload(ctx);
}

QCoro::Task<> ShopOrderActions::confirmThenCall(ShopOrderActionCtx ctx, int which) const {
    namespace d = shop_order_actions_detail;
    const ShopOrderActionPorts ports = m_ports;
    const d::Confirmed texts = d::confirmedOf(which);
    // With no way to ask, nothing is sent: these calls never run unconfirmed.
    if (!ports.confirm || !ctx.api) co_return;
    auto ask = ports.confirm(ctx.context, texts.title, texts.text, texts.ok, texts.danger);
    // A declined dialog ends here, with no call, toast or reload.
    if (!co_await ask) co_return;
    try {
        const QString m = ctx.card.merchantid, o = ctx.card.orderid;
        auto call = which == d::kConfirmReceipt ? ctx.api->confirmReceipt(m, o)
                    : which == d::kExtendReceipt ? ctx.api->extendReceipt(m, o)
                                                 : ctx.api->cancel(m, o);
        co_await call;
        // Reached only when the call did not throw. The two failure types below skip this toast
        // but still lead to the reload; any other exception leaves the coroutine without one.
        if (ports.toast) ports.toast(texts.done, MessageType::success);
    } catch (const ShopOrderFailure&) {
        // the transport has shown the server's message
    } catch (const ShopFeatureOffError&) {
    }
    // Reloaded either way, to show what the server holds now.
    co_await d::reload(ctx);
}

// Unlike the confirmed actions this one asks nothing first and does not reload the order page,
// since it ends in the cart.
QCoro::Task<> ShopOrderActions::rebuy(ShopOrderActionCtx ctx) const {
    namespace d = shop_order_actions_detail;
    const ShopOrderActionPorts ports = m_ports;
    if (!ctx.api) co_return;
    ShopOrderRebuy got;
    try {
        auto call = ctx.api->rebuy(ctx.card.merchantid, ctx.card.orderid);
        got = co_await call;
    } catch (const ShopOrderFailure&) {
        co_return;
    } catch (const ShopFeatureOffError&) {
        co_return;
    }
    // Done before the cart page opens, because the call may have changed the cart and the cached
    // count would be stale.
    if (ports.forgetCartCount) ports.forgetCartCount();
    // With skipped 0 the buyer sees the success text; with skipped 2 a warning with n set to "2".
    // The cart opens in both cases.
    if (got.skipped < 1) d::say(ports, QStringLiteral("shopo_rebuy_done"), MessageType::success);
    else d::say(ports, QStringLiteral("shopo_rebuy_partial"), MessageType::warn, {{QStringLiteral("n"), QString::number(got.skipped)}});
    if (ports.openPage) {
        auto page = ports.openPage(ctx.context, RouteId::shopCart, {});
        co_await page;
    }
}

QCoro::Task<> ShopOrderActions::contact(ShopOrderActionCtx ctx) const {
    namespace d = shop_order_actions_detail;
    const ShopOrderActionPorts ports = m_ports;
    if (!ctx.api) co_return;
    std::optional<ShopOrderContact> got;
    try {
        auto call = ctx.api->contact(ctx.card.merchantid, ctx.card.orderid);
        got = co_await call;
    } catch (const ShopOrderFailure&) {
        co_return;
    } catch (const ShopFeatureOffError&) {
        co_return;
    }
    // The call succeeded but its reply held no valid peer id, so this case needs its own message.
    if (!got) {
        d::say(ports, QStringLiteral("shopo_contact_failed"), MessageType::warn);
        co_return;
    }
    ChatRoomArgs args;
    args.convtype = 1;
    args.id = got->peer;
    // The order's store name stands in when the server sent no name, so that the room does not
    // open with an empty one.
    args.name = got->name.isEmpty() ? ctx.card.store.name : got->name;
    openChatRoomIn(ports.chatRoom ? ports.chatRoom() : nullptr, args);
}

}  // namespace zk
