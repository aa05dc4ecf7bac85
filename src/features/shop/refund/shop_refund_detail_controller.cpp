/*
 * Drives the page of one refund: it loads the refund, fills in side data and turns button presses
 * into server calls. start() leads to load(), which publishes the refund and then launches side()
 * for the order, the crypto facts and the store's return address. act() checks a button against
 * the current refund and hands the work to confirmTask or sheetTask, which reload after a
 * completed action. Coroutines share m_state and change it by copying, editing and setting it
 * again. After each wait they check that the controller still exists and is open, and the loads
 * also check their generation.
 */
#include "features/shop/refund/shop_refund_detail_controller.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/order/shop_order_failure.h"

#include <QPointer>

#include <array>

namespace zk {

namespace shop_refund_detail_detail {

// Ties an action name, as the server spells it, to the translation key and the look of its button.
struct Known {
    const char* name;
    const char* label;
    ShopRefundControl::Kind kind;
};

using K = ShopRefundControl::Kind;
// The order of these tables does not decide the order of the buttons; actionsOf follows the
// server's list. A name missing from a side's table gets no button on that side.
constexpr std::array<Known, 5> kBuyer{{{"cancel", "shopr_act_cancel", K::danger},
                                       {"ship_back", "shopr_act_ship_back", K::filled},
                                       {"reship_ack", "shopr_act_reship_ack", K::filled},
                                       {"nack", "shopr_act_nack", K::danger},
                                       {"dispute", "shopr_act_dispute", K::danger}}};
constexpr std::array<Known, 5> kStore{{{"agree", "shopmr_act_agree", K::filled},
                                       {"reject", "shopmr_act_reject", K::danger},
                                       {"receive", "shopmr_act_receive", K::filled},
                                       {"objection", "shopmr_act_objection", K::danger},
                                       {"reship", "shopmr_act_reship", K::filled}}};

// Translates the texts at once, so the dialog receives finished words, while noteAsk below hands
// over keys.
ConfirmDialogArgs ask(const char* title, const char* text, const char* confirm, bool danger = false) {
    ConfirmDialogArgs a;
    a.title = zk::tr(QLatin1String(title));
    a.content = zk::tr(QLatin1String(text));
    a.confirmText = zk::tr(QLatin1String(confirm));
    a.danger = danger;
    return a;
}

// Derives the sheet's keys from one prefix: "shopr_nack" gives "shopr_nack_title",
// "shopr_nack_label" and "shopr_nack_notice". The submit key is passed separately because it does
// not follow that pattern. The caller must still set onSubmit.
ShopRefundNoteAsk noteAsk(const ShopRefund& refund, const char* prefix, const char* submit, bool withProofs) {
    const QString p = QLatin1String(prefix);
    ShopRefundNoteAsk a;
    a.titleKey = p + QStringLiteral("_title");
    a.labelKey = p + QStringLiteral("_label");
    a.submitKey = QLatin1String(submit);
    a.noticeKey = p + QStringLiteral("_notice");
    a.keyPrefix = p;
    a.withProofs = withProofs;
    a.merchantid = refund.merchantid;
    a.orderid = refund.orderid;
    return a;
}

}  // namespace shop_refund_detail_detail

ShopRefundDetailController::ShopRefundDetailController(ShopRefundDetailDeps deps, ShopRefundDetailArgs args,
                                                       QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {}

// Invalidating the generation makes replies still on their way fail current(), so they cannot
// change the state after closing.
void ShopRefundDetailController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

// Walks the server's names, skipping repeats and names the side's table does not know. For a
// buyer, "cancel", "agree", "cancel" gives a single cancel button, since "agree" stands only in
// the store's table. act() calls this again to validate a press, so both must see the same rules.
QList<ShopRefundControl> ShopRefundDetailController::actionsOf(const ShopRefund& refund, bool store) {
    namespace d = shop_refund_detail_detail;
    QList<ShopRefundControl> out;
    QStringList seen;
    for (const QString& name : refund.actions) {
        if (seen.contains(name)) continue;
        seen.append(name);
        for (const d::Known& k : store ? d::kStore : d::kBuyer) {
            if (name != QLatin1String(k.name)) continue;
            const QString label = QLatin1String(k.label);
            out.append({name, label, label, k.kind, {}});
        }
    }
    return out;
}

// Only kinds 2 and 3 depend on a return address. For them an unfinished or failed lookup must read
// as unknown, so addrLoaded is tested before hasAddr.
QString ShopRefundDetailController::agreeTextKey(const ShopRefund& refund, bool addrLoaded, bool hasAddr) {
    if (refund.kind != 2 && refund.kind != 3) return QStringLiteral("shopmr_agree_desc");
    if (!addrLoaded) return QStringLiteral("shopmr_agree_desc_unknown");
    return hasAddr ? QStringLiteral("shopmr_agree_desc_return") : QStringLiteral("shopmr_agree_desc_noaddr");
}

bool ShopRefundDetailController::missingReturnAddr(const ShopRefundDetailState& state, bool store) {
    // Requiring storeAddrLoaded keeps a lookup that is pending or has failed from being reported
    // as a missing address.
    return store && state.refund && state.storeAddrLoaded && !state.storeAddr &&
           state.refund->actions.contains(QStringLiteral("agree"));
}

// The order is a side load and may be absent, so the fallback text carries the line's id to keep
// lines apart.
QString ShopRefundDetailController::lineTitle(const std::optional<ShopOrderDetail>& order, const QString& lineid) {
    if (order)
        for (const ShopOrderLine& line : order->lines)
            if (line.lineid == lineid) return line.title;
    return zk::tr(QStringLiteral("shopr_line_n"), {{QStringLiteral("id"), lineid}});
}

bool ShopRefundDetailController::lineGift(const std::optional<ShopOrderDetail>& order, const QString& lineid) {
    if (order)
        for (const ShopOrderLine& line : order->lines)
            if (line.lineid == lineid) return line.gift;
    // Also the answer while the order is not loaded, so a gift mark can appear once side() has
    // stored the order.
    return false;
}

void ShopRefundDetailController::start() {
    if (m_started) return;
    m_started = true;
    // Malformed ids never reach the server: the page goes straight to not found, with loading
    // cleared because no load will do it.
    if (!shopCartIdOk(m_args.merchantId) || !shopCartIdOk(m_args.refundId)) {
        ShopRefundDetailState s = m_state.get();
        s.loading = false;
        s.notFound = true;
        m_state.set(std::move(s));
        return;
    }
    reload();
}

// Fetches the refund, publishes the outcome and, on success only, starts the side loads. A failure
// sets a flag and leaves s.refund alone, so an earlier refund remains available.
QCoro::Task<> ShopRefundDetailController::load() {
    // A QPointer turns null when the controller is destroyed during a wait, so it must be tested
    // before any member is touched.
    QPointer<ShopRefundDetailController> self = this;
    // Taken before the wait: if a second load starts meanwhile, this one's number is no longer
    // current and its reply is dropped.
    const quint64 gen = m_gen.next();
    std::optional<ShopRefund> refund;
    ShopLoadFail fail = ShopLoadFail::none;
    try {
        refund = co_await m_deps.detail(m_args.merchantId, m_args.refundId, m_args.store);
    } catch (...) {
        // The exception has to be classified inside the handler, since std::current_exception()
        // returns null once the handler is left.
        fail = shopLoadFailOf(std::current_exception());
    }
    if (!self || !current(gen)) co_return;
    // The refund on screen stays whatever the answer.
    ShopRefundDetailState s = m_state.get();
    // A reply without a refund id counts as not found even though the call itself did not throw.
    if (refund && refund->refundid.isEmpty()) fail = ShopLoadFail::notFound;
    if (fail == ShopLoadFail::none) {
        s.refund = refund;
        s.failed = false;
        s.loading = false;
    } else if (fail == ShopLoadFail::off) {
        s.featureOff = true;
    } else {
        s.loading = false;
        (fail == ShopLoadFail::notFound ? s.notFound : s.failed) = true;
    }
    m_state.set(std::move(s));
    // Launched rather than awaited, so load() ends without waiting for the side data. The
    // generation goes along, which lets a newer load cut this side work off as well.
    if (fail == ShopLoadFail::none) launch(side(*refund, gen));
}

// Runs its lookups one after another, and a failed one does not stop the next. The refund is taken
// by value so that the coroutine keeps its own copy while m_state moves on.
QCoro::Task<> ShopRefundDetailController::side(ShopRefund refund, quint64 gen) {
    QPointer<ShopRefundDetailController> self = this;
    if (!refund.orderid.isEmpty() && m_deps.order) {
        try {
            ShopOrderDetail order = co_await m_deps.order(refund.merchantid, refund.orderid, m_args.store);
            if (!self || !current(gen)) co_return;
            // The state is read after the wait, because a copy taken before it would undo changes
            // made meanwhile, such as the busy flag.
            ShopRefundDetailState s = m_state.get();
            s.order = std::move(order);
            m_state.set(std::move(s));
        } catch (const std::exception&) {
        }
        // A throw skips the check inside the try block, so it is repeated here before m_deps is
        // used again.
        if (!self || !current(gen)) co_return;
    }
    std::optional<QMap<QString, ShopCryptoInfo>> infos;
    if (m_deps.cryptoNets) {
        try {
            infos = co_await shopResolveCryptoInfos(refund.legs, m_deps.cryptoNets);
        } catch (const std::exception&) {
            // The legs show the units they carry themselves.
        }
    }
    if (!self || !current(gen)) co_return;
    // Without a result the map from an earlier load stays in place.
    if (infos) {
        ShopRefundDetailState s = m_state.get();
        s.cryptoInfos = std::move(*infos);
        m_state.set(std::move(s));
    }
    // The address is looked up only where the store's agree question can need it: refund state 10
    // with kind 2 or 3, the same kinds agreeTextKey singles out.
    if (!m_args.store || refund.state != 10 || (refund.kind != 2 && refund.kind != 3) || !m_deps.returnAddr) co_return;
    try {
        std::optional<ShopReturnAddr> addr = co_await m_deps.returnAddr(refund.merchantid);
        if (!self || !current(gen)) co_return;
        ShopRefundDetailState s = m_state.get();
        s.storeAddr = std::move(addr);
        // Set even when addr is none: loaded without an address means the store has none, while a
        // throw leaves both fields as they were.
        s.storeAddrLoaded = true;
        m_state.set(std::move(s));
    } catch (const std::exception&) {
        // The question then says the address is unknown.
    }
}

void ShopRefundDetailController::setBusy(bool busy) {
    ShopRefundDetailState s = m_state.get();
    s.busy = busy;
    m_state.set(std::move(s));
}

// Runs one server call under the busy flag, shows the success text if there is one, then reloads
// whether or not the call succeeded, so the page shows what the server now holds.
QCoro::Task<> ShopRefundDetailController::runTask(std::function<QCoro::Task<>()> call, QString ok) {
    QPointer<ShopRefundDetailController> self = this;
    // act() tested busy before the dialog opened, but another call may have started while the
    // question was waiting, so it is tested again.
    if (m_state.get().busy) co_return;
    setBusy(true);
    bool done = false;
    try {
        co_await call();
        done = true;
    } catch (const std::exception&) {
        // A loud path: the transport showed the server's message.
    }
    // Only closing matters here, not the generation: a reload during the call would otherwise make
    // this return early and leave busy set for good.
    if (!self || isClosed()) co_return;
    if (done && !ok.isEmpty() && m_deps.toast) m_deps.toast(zk::tr(ok), MessageType::success);
    // Must come before the reload, so that busy covers the call alone and does not depend on how
    // the load ends.
    setBusy(false);
    co_await load();
}

QCoro::Task<> ShopRefundDetailController::confirmTask(ConfirmDialogArgs ask, std::function<QCoro::Task<>()> call,
                                                      QString ok) {
    QPointer<ShopRefundDetailController> self = this;
    bool yes = false;
    // Without a confirm dependency the answer stays no, so an action that needs a question is
    // never run unasked.
    if (m_deps.confirm) yes = co_await m_deps.confirm(std::move(ask));
    if (!self || isClosed() || !yes) co_return;
    co_await runTask(std::move(call), std::move(ok));
}

// The sheet makes the server call itself through the submit function it was given. A sheet
// dismissed without completing its call returns false, and then nothing is reloaded.
QCoro::Task<> ShopRefundDetailController::sheetTask(std::function<QCoro::Task<bool>()> sheet) {
    QPointer<ShopRefundDetailController> self = this;
    const bool acted = co_await sheet();
    if (!self || isClosed() || !acted) co_return;
    co_await load();
}

// A page does not report whether anything was changed on it, so its closing always leads to a
// reload.
QCoro::Task<> ShopRefundDetailController::pageTask(std::function<QCoro::Task<>()> page) {
    QPointer<ShopRefundDetailController> self = this;
    co_await page();
    if (!self || isClosed()) co_return;
    co_await load();
}

// Validates the button, then picks the branch by name. Each branch also needs its dependency to be
// set; with one missing, the press ends without effect.
void ShopRefundDetailController::act(const ShopRefundControl& control) {
    namespace d = shop_refund_detail_detail;
    const ShopRefundDetailState& s = m_state.get();
    if (!s.refund || s.busy) return;
    // Copied because the lambdas below run after waits, when a reload may have replaced the refund
    // in the state. The call then still concerns the refund the user was looking at.
    const ShopRefund refund = *s.refund;
    const bool store = m_args.store;
    // Only what the server lists for this side now, and for a leg only while its own condition holds.
    bool listed = false;
    if (control.execid.isEmpty()) {
        // The whole control is compared, so a button drawn from an older answer is refused once
        // the server no longer lists its action.
        listed = actionsOf(refund, store).contains(control);
    } else {
        // A leg's button is checked against the leg with the same execid, using the controls
        // shopLegControls gives for it now.
        for (const ShopRefundLeg& leg : refund.legs)
            if (leg.execid == control.execid) listed = shopLegControls(refund, leg, store).contains(control);
    }
    if (!listed) return;
    ShopRefundDetailDeps& deps = m_deps;
    const QString& name = control.name;
    const QString execid = control.execid;
    if (name == QLatin1String("cancel") && deps.cancel) {
        launch(confirmTask(d::ask("shopr_cancel_title", "shopr_cancel_desc", "shopr_act_cancel", true),
                           [&deps, refund] { return deps.cancel(refund); }, QStringLiteral("shopr_cancelled")));
    } else if (name == QLatin1String("reship_ack") && deps.reshipAck) {
        launch(confirmTask(d::ask("shopr_reship_ack_title", "shopr_reship_ack_desc", "shopr_act_reship_ack"),
                           [&deps, refund] { return deps.reshipAck(refund); }, QStringLiteral("shopr_done_ok")));
    } else if (name == QLatin1String("agree") && deps.agree) {
        ConfirmDialogArgs a;
        a.title = zk::tr(QStringLiteral("shopmr_agree_title"));
        // The question depends on the address lookup: kind 2 with a finished lookup and no address
        // asks with "shopmr_agree_desc_noaddr".
        a.content = zk::tr(agreeTextKey(refund, s.storeAddrLoaded, s.storeAddr.has_value()));
        a.confirmText = zk::tr(QStringLiteral("shopmr_act_agree"));
        launch(confirmTask(std::move(a), [&deps, refund] { return deps.agree(refund); }, QStringLiteral("shopmr_agreed")));
    } else if (name == QLatin1String("ack") && deps.ack) {
        launch(confirmTask(d::ask("shopr_ack_title", "shopr_ack_desc", "shopr_act_ack"),
                           [&deps, refund, execid] { return deps.ack(refund, execid); }, QStringLiteral("shopr_done_ok")));
    } else if (!deps.noteSheet && (name == QLatin1String("nack") || name == QLatin1String("dispute") ||
                                   name == QLatin1String("reject") || name == QLatin1String("objection"))) {
        // The four branches for these names call noteSheet without testing it, and calling an
        // empty std::function throws, so they are stopped here.
        return;
    } else if (name == QLatin1String("nack") && deps.nack) {
        ShopRefundNoteAsk a = d::noteAsk(refund, "shopr_nack", "shopr_act_dispute", false);
        // The second argument is ignored because this sheet is opened with withProofs false; only
        // the dispute sheet passes pictures on.
        a.onSubmit = [&deps, refund](QString note, QStringList) { return deps.nack(refund, note); };
        launch(sheetTask([&deps, a] { return deps.noteSheet(a); }));
    } else if (name == QLatin1String("dispute") && deps.disputeOpen) {
        ShopRefundNoteAsk a = d::noteAsk(refund, "shopr_dispute", "shopr_act_dispute", true);
        a.onSubmit = [&deps, refund](QString note, QStringList proofs) { return deps.disputeOpen(refund, note, proofs); };
        launch(sheetTask([&deps, a] { return deps.noteSheet(a); }));
    } else if (name == QLatin1String("reject") && deps.reject) {
        ShopRefundNoteAsk a = d::noteAsk(refund, "shopmr_reject", "shopmr_act_reject", false);
        a.onSubmit = [&deps, refund](QString note, QStringList) { return deps.reject(refund, note); };
        launch(sheetTask([&deps, a] { return deps.noteSheet(a); }));
    } else if (name == QLatin1String("objection") && deps.receive) {
        ShopRefundNoteAsk a = d::noteAsk(refund, "shopmr_objection", "shopmr_act_objection", false);
        // An objection goes through the same call as a receipt: the note is filled and restock is
        // fixed to true. The receive branch below sends an empty note and takes restock from its
        // sheet.
        a.onSubmit = [&deps, refund](QString note, QStringList) { return deps.receive(refund, note, true); };
        launch(sheetTask([&deps, a] { return deps.noteSheet(a); }));
    } else if (name == QLatin1String("receive") && deps.receiveSheet && deps.receive) {
        std::function<QCoro::Task<>(bool)> submit = [&deps, refund](bool restock) {
            return deps.receive(refund, QString(), restock);
        };
        launch(sheetTask([&deps, submit] { return deps.receiveSheet(submit); }));
    } else if ((name == QLatin1String("ship_back") || name == QLatin1String("reship")) && deps.shipSheet) {
        const bool reship = name == QLatin1String("reship");
        // Both directions share one sheet, and the name selects the call: "reship" uses
        // deps.reship and "ship_back" uses deps.shipBack. The flag tells the sheet which of the
        // two it serves.
        auto& call = reship ? deps.reship : deps.shipBack;
        if (!call) return;
        std::function<QCoro::Task<>(int, QString)> submit = [&call, refund](int carrier, QString trackNo) {
            return call(refund, carrier, trackNo);
        };
        launch(sheetTask([&deps, reship, submit] { return deps.shipSheet(reship, submit); }));
    } else if (name == QLatin1String("addr") && deps.addrSheet) {
        for (const ShopRefundLeg& leg : refund.legs) {
            if (leg.execid != execid) continue;
            std::optional<ShopCryptoInfo> info;
            // QMap::value() would return a default object for a missing key, so contains() is
            // asked first and the sheet gets none when the leg's facts are not resolved.
            if (s.cryptoInfos.contains(execid)) info = s.cryptoInfos.value(execid);
            launch(sheetTask([&deps, refund, leg, info] { return deps.addrSheet(refund, leg, info); }));
        }
    } else if (name == QLatin1String("proof") && deps.proofSheet && deps.proof) {
        for (const ShopRefundLeg& leg : refund.legs) {
            if (leg.execid != execid) continue;
            // The refund and the leg's execid are bound here, so the sheet supplies only the hash,
            // the reference and the file key.
            std::function<QCoro::Task<>(QString, QString, QString)> submit = [&deps, refund, execid](
                                                                                 QString hash, QString ref, QString key) {
                return deps.proof(refund, execid, hash, ref, key);
            };
            launch(sheetTask([&deps, refund, leg, submit] { return deps.proofSheet(refund, leg, submit); }));
        }
    }
}

// Needs a refund that names a dispute. The ids are copied out of the state because the lambda must
// not depend on a state that a reload can replace.
void ShopRefundDetailController::openDispute() {
    const ShopRefundDetailState& s = m_state.get();
    if (!s.refund || s.refund->disputeid.isEmpty() || !m_deps.openDispute) return;
    ShopRefundDetailDeps& deps = m_deps;
    const QString mid = s.refund->merchantid;
    const QString did = s.refund->disputeid;
    const bool store = m_args.store;
    launch(pageTask([&deps, mid, did, store] { return deps.openDispute(mid, did, store); }));
}

// For the store only. The reload after the page closes runs side() again, which picks up a changed
// address if the refund still calls for the lookup.
void ShopRefundDetailController::openReturnAddr() {
    const ShopRefundDetailState& s = m_state.get();
    if (!s.refund || !m_args.store || !m_deps.openReturnAddr) return;
    ShopRefundDetailDeps& deps = m_deps;
    const QString mid = s.refund->merchantid;
    launch(pageTask([&deps, mid] { return deps.openReturnAddr(mid); }));
}

void ShopRefundDetailController::viewOrder() {
    const ShopRefundDetailState& s = m_state.get();
    // Offered to the buyer only, and held back while a call is running. Unlike the pages above,
    // this one is not awaited and causes no reload.
    if (!s.refund || m_args.store || s.busy || s.refund->orderid.isEmpty() || !m_deps.viewOrder) return;
    m_deps.viewOrder(s.refund->merchantid, s.refund->orderid);
}

// Copies the address carried by the refund itself, not storeAddr, which holds the store's
// separately loaded one.
void ShopRefundDetailController::copyReturnAddr() {
    const ShopRefundDetailState& s = m_state.get();
    if (!s.refund || !s.refund->returnAddr || !m_deps.copy) return;
    m_deps.copy(s.refund->returnAddr->copyText());
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("copied")), MessageType::success);
}

}  // namespace zk
