/*
 * Keeps the draft of a refund request: the lines with their quantities and amounts, the kind, the
 * reason and the proof shots. load() turns the server's options into draft lines, and the setters
 * change the draft and then call syncAmounts(), which rewrites the default amounts in the text
 * fields. Text typed into a field comes back through typed() and from then on stands in place of
 * the default. submit() checks the draft, uploads the shots and sends the picked lines; a refusal
 * leads back into load() with the picks kept, or to a demand for proof.
 */
#include "features/shop/refund/shop_refund_apply_controller.h"

#include "core/text/big_int.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/order/shop_order_failure.h"
#include "services/shop/refund/shop_refund_units.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_refund_apply_controller_detail {

// A default amount in the field's form: "3.33" for 333 at two places; "0" for none.
QString fieldText(const QString& minor, int decimals) {
    // Text that is no number and negative values both give "0", so the field always starts with
    // something readable.
    const std::optional<BigInt> v = parseBigInt(minor);
    if (!v || *v < 0) return QStringLiteral("0");
    return amountFixed(*v, decimals);
}

}  // namespace shop_refund_apply_controller_detail

ShopRefundApplyController::ShopRefundApplyController(ShopRefundApplyDeps deps, QString merchantid, QString orderid,
                                                     QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)),
      m_orderid(std::move(orderid)) {}

// Covers destruction without a prior onClose(); after one the list is already empty and
// wipeShots() returns at once.
ShopRefundApplyController::~ShopRefundApplyController() { wipeShots(); }

void ShopRefundApplyController::onClose() {
    m_gen.invalidate();
    wipeShots();
    BaseController::onClose();
}

void ShopRefundApplyController::wipeShots() {
    if (m_shots.get().isEmpty()) return;
    QList<ShopRefundShot> shots = m_shots.get();
    // The state lets go of the shots before their bytes are wiped, so its observers do not draw
    // from cleared data.
    m_shots.set({});
    shopRefundWipeBytes(shots);
}

std::optional<ShopAmount> ShopRefundApplyController::unit() const {
    return shopRefundUnitOf(std::nullopt, m_state.get().order);
}

// Without an order there is no unit and the amounts have no decimal places; load() therefore syncs
// the fields again once the order is in.
int ShopRefundApplyController::decimals() const {
    const std::optional<ShopAmount> u = unit();
    return u ? std::max(0, u->decimals) : 0;
}

// Creates a line's field on first use and returns the same one afterwards. The field stays in the
// map over reloads, so a reference held by the page remains tied to its line id.
TextController& ShopRefundApplyController::amountField(const QString& lineid) {
    auto it = m_amounts.find(lineid);
    if (it == m_amounts.end()) {
        auto field = std::make_shared<TextController>();
        field->text().changes(this, [this, lineid](const QString& text) { typed(lineid, text); });
        it = m_amounts.insert(lineid, std::move(field));
    }
    return **it;
}

QString ShopRefundApplyController::shownError() const {
    const ShopRefundApplyState& s = m_state.get();
    // The form stays quiet about what is missing until a submit has been tried; from then on the
    // message follows the draft.
    if (!s.tried) return {};
    const QString key = shopRefundApplyError(s.lines, s.kind, s.reason, s.needProof, int(m_shots.get().size()));
    return key.isEmpty() ? QString() : zk::tr(key);
}

void ShopRefundApplyController::start() {
    if (m_started) return;
    m_started = true;
    if (shopCartIdOk(m_merchantid) && shopCartIdOk(m_orderid)) {
        launch(load(false));
        return;
    }
    m_state.update([](ShopRefundApplyState& s) {
        s.loading = false;
        s.failed = true;
    });
}

QCoro::Task<> ShopRefundApplyController::load(bool keep) {
    QPointer<ShopRefundApplyController> self = this;
    const quint64 gen = m_gen.next();
    std::optional<ShopRefundOptions> options;
    bool off = false;
    try {
        options = co_await m_deps.options(m_merchantid, m_orderid);
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
    }
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    if (!options) {
        m_state.update([off](ShopRefundApplyState& s) {
            if (off) {
                s.featureOff = true;
            } else {
                s.loading = false;
                s.failed = true;
            }
        });
        co_return;
    }
    ShopRefundApplyState s = m_state.get();
    // The earlier draft by line id, since the new options may come in another order or lack some
    // lines.
    QHash<QString, ShopRefundDraftLine> present;
    for (const ShopRefundDraftLine& l : s.lines) present.insert(l.option.lineid, l);
    QList<ShopRefundDraftLine> lines;
    for (const ShopRefundOption& o : options->lines) {
        ShopRefundDraftLine line{o, false, o.maxQty, std::nullopt};
        const auto was = present.constFind(o.lineid);
        // Only lines that were picked and can still be picked carry over; the others start again
        // unpicked, at the full quantity and with the default amount.
        if (keep && was != present.constEnd() && was->picked && shopRefundPickable(o)) {
            line.picked = true;
            // The quantity may have shrunk on the server meanwhile: a draft of 3 against a new
            // maximum of 2 becomes 2, while a draft of 1 stays. The values are texts, so they are
            // compared as numbers through shopQtyMilli().
            line.qty = shopQtyMilli(was->qty) > shopQtyMilli(o.maxQty) ? o.maxQty : was->qty;
            line.amount = was->amount;
        }
        lines << line;
    }
    s.lines = std::move(lines);
    // Once required, proof stays required: a refusal may have set this flag, and options that do
    // not mention it must not clear it.
    s.needProof = s.needProof || options->needProof;
    // The kind is settled before the reason, because the reasons on offer depend on it.
    if (!keep || !shopRefundKindsOf(s.lines).contains(s.kind.value_or(0))) s.kind.reset();
    if (!keep || !shopRefundReasonsOf(s.lines, s.kind).contains(s.reason.value_or(0))) s.reason.reset();
    s.failed = false;
    s.loading = false;
    // Read before the state is moved away in the next step.
    const bool haveOrder = s.order.has_value();
    m_state.set(std::move(s));
    syncAmounts();
    if (haveOrder) co_return;
    std::optional<ShopOrderDetail> order;
    try {
        order = co_await m_deps.order(m_merchantid, m_orderid);
    } catch (const std::exception&) {
        // Titles fall back to the line ids; the next load asks again.
    }
    if (!self || isClosed() || !m_gen.isCurrent(gen) || !order) co_return;
    m_state.update([&order](ShopRefundApplyState& st) { st.order = std::move(order); });
    syncAmounts();
}

void ShopRefundApplyController::syncAmounts() {
    namespace d = shop_refund_apply_controller_detail;
    const ShopRefundApplyState& s = m_state.get();
    const int places = decimals();
    m_syncing = true;
    for (const ShopRefundDraftLine& l : s.lines) {
        // A line with an amount of its own is left alone, even when that amount is the empty text
        // of an unreadable entry; otherwise a change elsewhere in the form would overwrite what is
        // being typed.
        if (l.amount) continue;
        amountField(l.option.lineid).setText(d::fieldText(shopRefundLineAmount(l, s.kind, s.reason), places));
    }
    m_syncing = false;
}

void ShopRefundApplyController::typed(const QString& lineid, const QString& text) {
    // setText() in syncAmounts() reports back here as well. Without the flag a default would be
    // stored as a typed amount and would no longer follow the quantity, kind or reason.
    if (m_syncing) return;
    // At two places "3.33" becomes "333". Text that does not parse is stored as an empty amount
    // rather than none, so the line still counts as typed and its field keeps the text.
    const std::optional<QString> minor = shopMinorParse(text, decimals());
    m_state.update([&](ShopRefundApplyState& s) {
        for (ShopRefundDraftLine& l : s.lines)
            if (l.option.lineid == lineid) l.amount = minor.value_or(QString());
    });
}

void ShopRefundApplyController::toggle(const QString& lineid, bool on) {
    const ShopRefundApplyState& now = m_state.get();
    if (now.submitting) return;
    m_state.update([&](ShopRefundApplyState& s) {
        for (ShopRefundDraftLine& l : s.lines)
            if (l.option.lineid == lineid && shopRefundPickable(l.option)) l.picked = on;
        // Another set of picked lines can offer fewer kinds and reasons, so a choice no longer on
        // offer is dropped, the kind first.
        if (s.kind && !shopRefundKindsOf(s.lines).contains(*s.kind)) s.kind.reset();
        if (s.reason && !shopRefundReasonsOf(s.lines, s.kind).contains(*s.reason)) s.reason.reset();
    });
    syncAmounts();
}

void ShopRefundApplyController::setKind(int kind) {
    m_state.update([kind](ShopRefundApplyState& s) {
        s.kind = kind;
        if (s.reason && !shopRefundReasonsOf(s.lines, s.kind).contains(*s.reason)) s.reason.reset();
    });
    syncAmounts();
}

void ShopRefundApplyController::setReason(int reason) {
    m_state.update([reason](ShopRefundApplyState& s) { s.reason = reason; });
    syncAmounts();
}

void ShopRefundApplyController::setQty(const QString& lineid, const QString& qty) {
    m_state.update([&](ShopRefundApplyState& s) {
        for (ShopRefundDraftLine& l : s.lines)
            if (l.option.lineid == lineid) l.qty = qty;
    });
    syncAmounts();
}

void ShopRefundApplyController::setShots(QList<ShopRefundShot> shots) {
    QList<ShopRefundShot> dropped;
    for (const ShopRefundShot& old : m_shots.get()) {
        bool kept = false;
        // Shots are matched by their buffer, not their content: one passed back unchanged shares
        // its bytes with the old entry, and wiping it would also clear the one being kept.
        for (const ShopRefundShot& s : shots) kept = kept || s.bytes.constData() == old.bytes.constData();
        if (!kept) dropped << old;
    }
    m_shots.set(std::move(shots));
    shopRefundWipeBytes(dropped);
    // The error shown depends on the number of shots, which is held outside m_state, so its
    // observers are told to look again.
    m_state.refresh();
}

void ShopRefundApplyController::submit() {
    const ShopRefundApplyState& s = m_state.get();
    if (s.submitting || s.loading || s.failed || s.featureOff) return;
    if (!shopRefundApplyError(s.lines, s.kind, s.reason, s.needProof, int(m_shots.get().size())).isEmpty()) {
        m_state.update([](ShopRefundApplyState& st) { st.tried = true; });
        return;
    }
    launch(submitTask());
}

QCoro::Task<> ShopRefundApplyController::submitTask() {
    QPointer<ShopRefundApplyController> self = this;
    // Set before the first wait, so a second tap finds it and submit() returns.
    m_state.update([](ShopRefundApplyState& s) { s.submitting = true; });
    // Uses this directly, so it may be called only after the check that the controller still
    // exists.
    const auto idle = [this] { m_state.update([](ShopRefundApplyState& s) { s.submitting = false; }); };
    QStringList keys;
    // The shots go first because the request carries their upload keys; when the upload fails, no
    // request is sent.
    if (!m_shots.get().isEmpty()) {
        std::optional<QStringList> uploaded;
        try {
            uploaded = co_await m_deps.upload(m_merchantid, m_orderid, m_shots.get());
        } catch (const std::exception&) {
        }
        if (!self || isClosed()) co_return;
        if (!uploaded) {
            if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopr_upload_failed")), MessageType::warn);
            idle();
            co_return;
        }
        keys = *uploaded;
    }
    // A copy taken after the upload, so the lines, kind and reason sent belong to one moment and
    // stay valid through the next wait.
    const ShopRefundApplyState s = m_state.get();
    QList<ShopRefundLineAmt> lines;
    for (const ShopRefundDraftLine& l : s.lines)
        if (l.picked) lines << ShopRefundLineAmt{l.option.lineid, l.qty, shopRefundLineAmount(l, s.kind, s.reason)};
    QString refundid;
    std::optional<QString> refusal;
    bool applied = false;
    // The success toast shows even when the page has gone meanwhile.
    const std::function<void(QString, MessageType)> toast = m_deps.toast;
    try {
        refundid = co_await m_deps.apply(m_merchantid, m_orderid, s.kind.value_or(0), lines, m_note.value(), keys,
                                         s.reason.value_or(0));
        applied = true;
    } catch (const ShopOrderFailure& f) {
        refusal = f.key();
    } catch (const std::exception&) {
    }
    // Handled before the check for a closed page: the toast is due in either case, while closing
    // needs a live controller.
    if (applied) {
        if (toast) toast(zk::tr(QStringLiteral("shopr_applied")), MessageType::success);
        if (self && !isClosed() && m_deps.close) m_deps.close(refundid);
        co_return;
    }
    if (!self || isClosed()) co_return;
    idle();
    if (!refusal) co_return;
    if (*refusal == QLatin1String("shop.refund_need_proof")) {
        // The draft is fine apart from the proof, so nothing is reloaded; with both flags set
        // shownError() can ask for it straight away.
        m_state.update([](ShopRefundApplyState& st) {
            st.needProof = true;
            st.tried = true;
        });
        co_return;
    }
    // Another refusal suggests that the options have changed, so they are fetched again with the
    // picks kept where they still fit.
    co_await load(true);
}

}  // namespace zk
