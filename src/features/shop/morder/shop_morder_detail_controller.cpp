/*
 * Runs the staff page of one order: it loads the order, offers the actions the order lists and
 * reloads after them. State is changed by copying it, editing the copy and setting it back, which
 * is how the page learns of it. An action starts in run(), confirmClaim() or denyClaim(), passes
 * through a dialog or sheet where it has one, and ends in load(). Each task holds a QPointer to
 * the controller and tests it after a wait before touching a member, because the controller may be
 * gone by then.
 */
#include "features/shop/morder/shop_morder_detail_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/morder/shop_morder_api.h"
#include "core/controller/dialogs.h"

#include <QPointer>

namespace zk {

namespace shop_morder_detail_detail {

// The order's own action list is the permission used here; no role of the user is looked at.
bool allows(const ShopOrderCard& order, const char* name) { return order.actions.contains(QLatin1String(name)); }

}  // namespace shop_morder_detail_detail

ShopMOrderDetailController::ShopMOrderDetailController(ShopMOrderDetailDeps deps, ShopMOrderDetailArgs args,
                                                       QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    // The default in the args covers a caller who sets nothing; this covers one who passes an
    // empty string, so load() asks with "0" in both cases.
    if (m_args.locationid.isEmpty()) m_args.locationid = QStringLiteral("0");
}

void ShopMOrderDetailController::onClose() {
    // Makes the answer of a load still under way outdated, so it is dropped when it arrives.
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopMOrderDetailController::start() {
    if (m_started) return;
    // Set before the load begins, so a second start() returns at once; later loads go through
    // reload().
    m_started = true;
    reload();
}

QList<ShopMDetailAction> ShopMOrderDetailController::actionsOf(const ShopOrderDetail& detail) {
    using Kind = ShopMDetailAction::Kind;
    QList<ShopMDetailAction> out;
    // Keeps the order given by ShopMAct::of. An order that allows accept, refund and confirm_pay
    // yields a filled accept and an outlined refund; confirm_pay gets no button here.
    for (const QString& name : ShopMAct::of(detail.order.actions)) {
        QString fulfilid;
        if (ShopMAct::isFulfil(name)) {
            // A fulfilment action needs a fulfilment to act on. If none matches the name, the
            // button is left out rather than made with an empty id.
            const std::optional<ShopFulfil> f = shopMFulfilFor(detail, name);
            if (!f) continue;
            fulfilid = f->fulfilid;
        }
        if (name == QLatin1String("reject") || name == QLatin1String("close_unpicked")) {
            out.append({name, Kind::reject, fulfilid});
        } else if (name == QLatin1String("refund")) {
            out.append({name, Kind::outlined, {}});
        } else if (name == QLatin1String("accept") || name == QLatin1String("ship") || name == QLatin1String("ready") ||
                   name == QLatin1String("pickup") || name == QLatin1String("deliver") ||
                   name == QLatin1String("mark_signed")) {
            out.append({name, Kind::filled, fulfilid});
        }
        // The claim card carries confirm_pay and deny_pay, the buyer section address.
    }
    return out;
}

std::optional<ShopPayRow> ShopMOrderDetailController::claimOf(const ShopOrderDetail& detail) {
    namespace d = shop_morder_detail_detail;
    // Either right is enough to show the claim. confirmClaim() and denyClaim() then each test
    // their own, so a claim may be visible with only one of the two allowed.
    if (!d::allows(detail.order, "confirm_pay") && !d::allows(detail.order, "deny_pay")) return std::nullopt;
    return shopMClaimPay(detail);
}

QString ShopMOrderDetailController::qtyText(const ShopOrderDetail& detail, const ShopOrderLine& line) {
    // The map covers the whole order, so one shipped line changes the text of all: if line A was
    // sent and B was not, B reads its quantity with 0 sent, not the short "× 2" form.
    const QHash<QString, qint64> shipped = shopMShippedMilli(detail);
    if (shipped.isEmpty()) return QStringLiteral("× ") + line.qty;
    return zk::tr(QStringLiteral("shopm_ord_qty"),
                  {{QStringLiteral("n"), line.qty},
                   {QStringLiteral("sent"), shopMilliText(shipped.value(line.lineid, 0))}});
}

QCoro::Task<> ShopMOrderDetailController::load() {
    QPointer<ShopMOrderDetailController> self = this;
    // Each load takes a new number and only the latest may write its answer. If load 1 answers
    // after load 2 has started, it returns without touching loading, which load 2 clears itself.
    const quint64 gen = m_gen.next();
    ShopMOrderDetailState s = m_state.get();
    s.loading = true;
    s.error.reset();
    // A reload asks where the loaded order now is.
    const QString location = s.detail ? s.detail->order.locationid : m_args.locationid;
    // location is copied out before this line, because s is empty after the move.
    m_state.set(std::move(s));
    std::optional<ShopOrderDetail> detail;
    QString failure;
    try {
        detail = co_await m_deps.detail(m_args.merchantid, m_args.orderid, location);
    } catch (const ShopFeatureOffError&) {
        if (self && !isClosed()) {
            ShopMOrderDetailState off = m_state.get();
            off.featureOff = true;
            m_state.set(std::move(off));
        }
        co_return;
    } catch (const ShopMOrderFailure& e) {
        // This message is shown to the user as it is. Other exceptions leave failure empty, which
        // selects the general text below.
        failure = e.message();
    } catch (const std::exception&) {
    }
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    // Reads the state again instead of reusing the copy from before the wait: busy or addrBusy may
    // have changed meanwhile, and writing the old copy back would undo that.
    ShopMOrderDetailState next = m_state.get();
    next.loading = false;
    if (detail) {
        next.detail = std::move(detail);
    } else {
        // The last loaded order stays on the page.
        next.error = failure.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : failure;
    }
    m_state.set(std::move(next));
}

void ShopMOrderDetailController::setBusy(bool busy) {
    ShopMOrderDetailState s = m_state.get();
    s.busy = busy;
    m_state.set(std::move(s));
}

QCoro::Task<> ShopMOrderDetailController::runTask(std::function<QCoro::Task<>()> call, QString ok) {
    QPointer<ShopMOrderDetailController> self = this;
    // QCoro tasks run at once up to their first wait, so busy is set before launch() returns and a
    // second tap in run() finds it.
    setBusy(true);
    bool done = false;
    try {
        // call is a parameter by value, so the function and the order it captured stay alive in
        // this task while the request runs.
        co_await call();
        done = true;
    } catch (const std::exception&) {
        // Every direct action goes to a toast path: the transport showed it.
    }
    if (!self || isClosed()) co_return;
    if (done && !ok.isEmpty() && m_deps.toast) m_deps.toast(ok, MessageType::success);
    // busy covers the request, not the reload after it. The reload also follows a failure, since
    // the order may have changed on the server.
    setBusy(false);
    co_await load();
}

QCoro::Task<> ShopMOrderDetailController::sheetTask(std::function<QCoro::Task<bool>()> sheet) {
    QPointer<ShopMOrderDetailController> self = this;
    const bool acted = co_await sheet();
    // A sheet closed without acting changed nothing, so the page is not loaded again.
    if (!self || isClosed() || !acted) co_return;
    co_await load();
}

void ShopMOrderDetailController::run(const ShopMDetailAction& action) {
    const ShopMOrderDetailState& s = m_state.get();
    if (!s.detail) return;
    // Copies, because the sheets and requests started below may still use them when a reload has
    // replaced the state.
    const ShopOrderDetail detail = *s.detail;
    const ShopOrderCard order = detail.order;
    const QString& name = action.name;
    if (name == QLatin1String("refund")) {
        // Never gated: the refund pages have their own.
        if (!m_deps.refund) {
            if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_ord_refund_soon")), MessageType::info);
            return;
        }
        launch(refundTask(detail));
        return;
    }
    if (s.busy) return;
    // Capturing d by reference binds to m_deps, not to this local name, so the lambdas stay valid
    // after run() returns, as long as the controller lives.
    ShopMOrderDetailDeps& d = m_deps;
    if (name == QLatin1String("accept")) {
        launch(runTask([&d, order] { return d.accept(order); }, zk::tr(QStringLiteral("shopm_ord_accepted"))));
    } else if (name == QLatin1String("ready")) {
        const QString f = action.fulfilid;
        launch(runTask([&d, order, f] { return d.ready(order, f); }, zk::tr(QStringLiteral("shopm_ord_ready_ok"))));
    } else if (name == QLatin1String("deliver") || name == QLatin1String("mark_signed")) {
        launch(deliveredTask(action.fulfilid, name));
    } else if (name == QLatin1String("close_unpicked")) {
        launch(closeUnpickedTask(action.fulfilid));
    } else if (name == QLatin1String("reject") && d.rejectSheet) {
        // The sheet hooks are part of the condition: when one is not set, the name matches no
        // branch and the tap does nothing.
        launch(sheetTask([&d, order] { return d.rejectSheet(order); }));
    } else if (name == QLatin1String("ship") && d.shipSheet) {
        // Looks the fulfilment up again because the sheet needs the whole object, not just the id
        // in the action. If there is none, no sheet opens.
        const std::optional<ShopFulfil> f = shopMFulfilFor(detail, name);
        if (!f) return;
        const QList<ShopMShipLine> lines = ShopMShipLine::of(detail);
        launch(sheetTask([&d, order, f = *f, lines] { return d.shipSheet(order, f, lines); }));
    } else if (name == QLatin1String("pickup") && d.pickupSheet) {
        const std::optional<ShopFulfil> f = shopMFulfilFor(detail, name);
        if (!f) return;
        launch(sheetTask([&d, order, f = *f] { return d.pickupSheet(order, f); }));
    }
}

QCoro::Task<> ShopMOrderDetailController::deliveredTask(QString fulfilid, QString name) {
    QPointer<ShopMOrderDetailController> self = this;
    ConfirmDialogArgs args;
    const bool signedFor = name == QLatin1String("mark_signed");
    args.title = zk::tr(signedFor ? QStringLiteral("shopm_ord_signed_title") : QStringLiteral("shopm_ord_delivered_title"));
    args.content = zk::tr(signedFor ? QStringLiteral("shopm_ord_signed_desc") : QStringLiteral("shopm_ord_delivered_desc"));
    args.confirmText = zk::tr(ShopMAct::labelKey(name));
    bool yes = false;
    // Without a confirm hook the answer stays no and nothing is sent.
    if (m_deps.confirm) yes = co_await m_deps.confirm(std::move(args));
    // busy is not held while the dialog is open, so another action may have started or a reload
    // may have replaced the order. Everything is tested again, and the order is read after this
    // point.
    if (!self || isClosed() || !yes || !m_state.get().detail || m_state.get().busy) co_return;
    const ShopOrderCard order = m_state.get().detail->order;
    ShopMOrderDetailDeps& d = m_deps;
    std::function<QCoro::Task<>()> call = [&d, order, fulfilid] { return d.delivered(order, fulfilid); };
    // Both deliver and mark_signed end in this call; they differ in the dialog's texts. The empty
    // text means no success toast.
    co_await runTask(std::move(call), QString());
}

QCoro::Task<> ShopMOrderDetailController::closeUnpickedTask(QString fulfilid) {
    QPointer<ShopMOrderDetailController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("shopm_ord_close_unpicked_title"));
    args.content = zk::tr(QStringLiteral("shopm_ord_close_unpicked_desc"));
    args.confirmText = zk::tr(QStringLiteral("shopm_ord_act_close_unpicked"));
    args.danger = true;
    bool yes = false;
    if (m_deps.confirm) yes = co_await m_deps.confirm(std::move(args));
    // The same second check as in deliveredTask, for the same open dialog.
    if (!self || isClosed() || !yes || !m_state.get().detail || m_state.get().busy) co_return;
    const ShopOrderCard order = m_state.get().detail->order;
    ShopMOrderDetailDeps& d = m_deps;
    std::function<QCoro::Task<>()> call = [&d, order, fulfilid] { return d.closeUnpicked(order, fulfilid); };
    co_await runTask(std::move(call), QString());
}

void ShopMOrderDetailController::confirmClaim() {
    const ShopMOrderDetailState& s = m_state.get();
    if (!s.detail || s.busy || !shop_morder_detail_detail::allows(s.detail->order, "confirm_pay")) return;
    // The right alone is not enough: without a matching pay row no dialog opens.
    const std::optional<ShopPayRow> row = claimOf(*s.detail);
    if (row) launch(confirmClaimTask(*row));
}

QCoro::Task<> ShopMOrderDetailController::confirmClaimTask(ShopPayRow row) {
    QPointer<ShopMOrderDetailController> self = this;
    bool yes = false;
    if (m_deps.confirmClaim) yes = co_await m_deps.confirmClaim(row);
    if (!self || isClosed() || !yes || !m_state.get().detail || m_state.get().busy) co_return;
    const ShopOrderCard order = m_state.get().detail->order;
    ShopMOrderDetailDeps& d = m_deps;
    // The id is that of the claim shown in the dialog, even if the order was loaded again while it
    // was open.
    const QString payid = row.payid;
    std::function<QCoro::Task<>()> call = [&d, order, payid] { return d.confirmPay(order, payid); };
    co_await runTask(std::move(call), zk::tr(QStringLiteral("shopm_ord_confirmed")));
}

void ShopMOrderDetailController::denyClaim() {
    const ShopMOrderDetailState& s = m_state.get();
    if (!s.detail || s.busy || !m_deps.denySheet || !shop_morder_detail_detail::allows(s.detail->order, "deny_pay")) return;
    const std::optional<ShopPayRow> row = claimOf(*s.detail);
    if (!row) return;
    // Order, id and n are copied out of the state, as the sheet stays open longer than s can be
    // relied on.
    const ShopOrderCard order = s.detail->order;
    const QString payid = row->payid;
    const qint64 n = ShopMClaim::of(*row).n;
    ShopMOrderDetailDeps& d = m_deps;
    launch(sheetTask([&d, order, payid, n] { return d.denySheet(order, payid, n); }));
}

void ShopMOrderDetailController::viewAddress() {
    const ShopMOrderDetailState& s = m_state.get();
    // Has its own flag, so an address can be fetched while an action runs, and a repeated tap does
    // not send a second request.
    if (!s.detail || s.addrBusy || !m_deps.address) return;
    launch(addressTask(s.detail->order));
}

QCoro::Task<> ShopMOrderDetailController::addressTask(ShopOrderCard order) {
    QPointer<ShopMOrderDetailController> self = this;
    ShopMOrderDetailState s = m_state.get();
    s.addrBusy = true;
    m_state.set(std::move(s));
    std::optional<ShopOrderAddress> address;
    try {
        address = co_await m_deps.address(order);
    } catch (const std::exception&) {
        // Shown by the transport: the address path is a toast path.
    }
    if (!self || isClosed()) co_return;
    // Read again after the wait, so that a load finished meanwhile is not overwritten. The flag is
    // cleared before the sheet opens and after a failure too, which leaves the button usable.
    s = m_state.get();
    s.addrBusy = false;
    m_state.set(std::move(s));
    // The page keeps no copy: every reveal asks the server again.
    if (address && m_deps.addressSheet) co_await m_deps.addressSheet(std::move(*address));
}

QCoro::Task<> ShopMOrderDetailController::refundTask(ShopOrderDetail detail) {
    QPointer<ShopMOrderDetailController> self = this;
    co_await m_deps.refund(std::move(detail));
    if (!self || isClosed()) co_return;
    // The refund hook gives no result, so unlike sheetTask this reloads each time it ends
    // normally.
    co_await load();
}

}  // namespace zk
