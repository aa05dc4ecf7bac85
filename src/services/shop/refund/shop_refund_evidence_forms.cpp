/*
 * Holds the state behind three sheets: signing and sending a payout address, handing in dispute
 * evidence, and ticking the chat messages for that evidence. The work runs in coroutines that may
 * outlive their sheet, so they keep a QPointer to the object and test it after a wait before
 * touching members; an open flag or a load counter drops answers that come too late. In the
 * address form load() has to fill the candidates before choose() and go() have any effect. The
 * picker's done() yields the same message records that the evidence form signs, and both forms
 * emit done() when their sheet has nothing more to do.
 */
#include "services/shop/refund/shop_refund_evidence_forms.h"

#include "core/translator.h"
#include "models/shop/refund/shop_refund.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/order/shop_order_failure.h"
#include "services/shop/refund/shop_im_evidence.h"
#include "services/wallet/ext/ext_errors.h"
#include "services/wallet/ext/ext_personal_sign.h"

#include <QDateTime>
#include <QPointer>

namespace zk {

// ------------------------------------------------------------------ address

ShopRefundAddrTarget ShopRefundAddrTarget::of(const ShopRefund& refund, const ShopRefundLeg& leg,
                                              std::optional<ShopCryptoInfo> info) {
    // Filled by position, so the order here must follow the struct's fields. Without info the
    // target has no network, and load() and go() then return at once.
    return {refund.merchantid, refund.refundid,          leg.execid,       !leg.toAddr.isEmpty(),
            int(leg.addrHistory.size()), refund.clockOffset, std::move(info)};
}

// The offset starts as the refund's own and may be replaced later by failedWith(), which is why it
// is kept apart from the target.
ShopRefundAddrForm::ShopRefundAddrForm(ShopRefundAddrTarget target, Deps deps, QObject* parent)
    : QObject(parent), m_target(std::move(target)), m_deps(std::move(deps)), m_offset(m_target.offsetMs) {}

// The uncorrected device time; go() adds the offset, and failedWith() measures a new one against
// it.
qint64 ShopRefundAddrForm::deviceNow() const {
    return m_deps.deviceMs ? m_deps.deviceMs() : QDateTime::currentMSecsSinceEpoch();
}

// Looks the chosen address up again in the loaded list, so there is no choice before load() is
// through, nor for an address that is unlisted or unusable.
std::optional<ShopRefundAddrChoice> ShopRefundAddrForm::choice() const {
    if (!m_candidates()) return std::nullopt;
    for (const ShopRefundAddrChoice& c : *m_candidates())
        if (c.usable && c.address == m_chosen()) return c;
    return std::nullopt;
}

QCoro::Task<> ShopRefundAddrForm::load() {
    if (!m_target.net || !m_deps.proofs) co_return;
    QPointer<ShopRefundAddrForm> guard = this;
    std::optional<QList<ShopRefundAddrChoice>> list;
    try {
        list = co_await m_deps.proofs->candidates(m_target.net->family, m_target.net->testnet);
    } catch (...) {
    }
    // An exception above left the list unset, which is reported as failed below, but only while
    // the sheet is still open.
    if (!guard || !m_open) co_return;
    if (!list) {
        m_failed.set(true);
        co_return;
    }
    // Collected now because the list is moved away in the next step.
    QStringList usable;
    for (const ShopRefundAddrChoice& c : *list)
        if (c.usable) usable << c.address;
    m_candidates.set(std::move(list));
    // A single usable address is preselected; with two or more the user has to pick. This comes
    // after the candidates, as choice() searches them.
    if (usable.size() == 1) m_chosen.set(usable.first());
}

// Ignored while go() runs, so the marked address stays the one being signed.
void ShopRefundAddrForm::choose(const QString& address) {
    if (m_busy() || !m_candidates()) return;
    for (const ShopRefundAddrChoice& c : *m_candidates())
        if (c.usable && c.address == address) m_chosen.set(address);
}

QCoro::Task<> ShopRefundAddrForm::go() {
    const std::optional<ShopRefundAddrChoice> c = choice();
    if (!m_target.net || !c || m_busy() || !m_deps.proofs || !m_deps.post) co_return;
    QPointer<ShopRefundAddrForm> guard = this;
    // Locals for the time after the waits, when the form may be gone. The proofs object is only
    // pointed to, so its owner must keep it alive until the signing ends.
    const ShopCryptoInfo net = *m_target.net;
    const ShopRefundAddrTarget t = m_target;
    ShopRefundProofs* proofs = m_deps.proofs;
    const auto post = m_deps.post;
    m_busy.set(true);
    m_error.set(QString());
    std::exception_ptr error;
    try {
        std::optional<QString> sig;
        qint64 issued = 0;
        QString address = c->address;
        // The local text carries no time, so issued stays 0, the value for which
        // ShopRefundApi::addr() leaves "issued_ms" out. A candidate without wallet data takes this
        // way too.
        if (c->local || !c->ext) {
            const QString text = shopRefundChallenge(net.family, c->address, t.merchantid, t.execid);
            sig = co_await proofs->localSign(net.family, text, net.testnet);
        } else {
            // Stamped in the server's time: the text expires ten minutes after it.
            issued = deviceNow() + m_offset;
            // Takes the wallet's own form of the address for both the text and the post, so the
            // address sent is the very one that was signed.
            address = c->ext->address;
            const QString text = shopRefundExtMessage(address, t.execid, issued, t.merchantid, net.networkId);
            m_waiting.set(true);
            std::exception_ptr signError;
            try {
                sig = co_await proofs->extSign(*c->ext, text, net.chainId);
            } catch (...) {
                // Held back until the guard has been tested and the waiting state cleared; it is
                // then rethrown to the outer handler, so failedWith() treats signing and posting
                // failures alike.
                signError = std::current_exception();
            }
            if (!guard) co_return;
            m_waiting.set(false);
            // A signature that arrives after the sheet went away is dropped.
            if (!m_open) co_return;
            if (signError) std::rethrow_exception(signError);
        }
        // No signature and no exception ends the attempt quietly: no error text, and the form can
        // be used again.
        if (!sig || sig->isEmpty()) {
            if (guard) m_busy.set(false);
            co_return;
        }
        // Uses locals only, because after a local signature the form may already be destroyed; the
        // guard is tested once the post has ended.
        co_await post(t.merchantid, t.refundid, t.execid, address, issued, *sig);
    } catch (...) {
        error = std::current_exception();
    }
    if (!guard) co_return;
    if (!error) {
        // The busy flag stays set after success, so a second go() cannot post the address again.
        Q_EMIT done();
        co_return;
    }
    failedWith(error);
}

// Rethrows the stored exception to sort it by type. The busy flag is cleared first, so the form
// can be used again whichever branch runs.
void ShopRefundAddrForm::failedWith(std::exception_ptr error) {
    m_busy.set(false);
    try {
        std::rethrow_exception(error);
    } catch (const ExtSignFailure& e) {
        m_error.set(extText(e.key()));
    } catch (const ShopOrderFailure& e) {
        // This answer and "shop.order_state" end the sheet through done(), although no address was
        // taken; only this one shows a warning as well.
        if (e.key() == QLatin1String("shop.refund_not_allowed")) {
            if (m_deps.warn) m_deps.warn(zk::tr(QStringLiteral("shopr_addr_not_allowed")));
            Q_EMIT done();
        } else if (e.key() == QLatin1String("shop.order_state")) {
            Q_EMIT done();
        } else if (e.key() == QLatin1String("shop.refund_addr_bad")) {
            const QString why = e.why();
            // Anything but an integer "now_ms" counts as 0, which rules out the clock correction
            // below.
            const qint64 serverNow = e.args().is_object() && e.args().contains("now_ms") && e.args()["now_ms"].is_number_integer()
                                         ? e.args()["now_ms"].get<qint64>()
                                         : 0;
            // A first "expired" with a server time corrects the offset and asks for another try; a
            // second one finds the retry used up and shows the ordinary text.
            if (why == QLatin1String("expired") && serverNow > 0 && !m_retried) {
                // Once per sheet the clock follows the server's, so the next text is in date.
                m_offset = shopRefundClockOffset(serverNow, deviceNow());
                m_retried = true;
                m_error.set(zk::tr(QStringLiteral("shopr_addr_bad_expired_retry")));
            } else {
                m_error.set(m_deps.badText ? m_deps.badText(why) : shopRefundAddrBadText(why));
            }
        }
        // Any other server failure the transport has shown already.
    } catch (...) {
        m_error.set(zk::tr(QStringLiteral("wallet_sign_failed")));
    }
}

// ----------------------------------------------------------------- evidence

ShopDisputeEvidenceForm::ShopDisputeEvidenceForm(Params params, Deps deps, QObject* parent)
    : QObject(parent), m_params(std::move(params)), m_deps(std::move(deps)) {}

// Going with its sheet: the pictures are wiped, and nothing is announced to a sheet that is going too.
ShopDisputeEvidenceForm::~ShopDisputeEvidenceForm() {
    // Skipped after close(), which has wiped the pictures already.
    if (m_open && m_deps.wipe) m_deps.wipe();
    m_open = false;
}

// Text of spaces only counts as nothing, and a missing pictures function as no pictures.
bool ShopDisputeEvidenceForm::empty() const {
    const int pictures = m_deps.pictures ? m_deps.pictures() : 0;
    return m_text.text()().trimmed().isEmpty() && pictures == 0 && m_messages().isEmpty();
}

void ShopDisputeEvidenceForm::close() {
    if (!m_open) return;
    // Cleared before the rest, so a probe or pick still under way drops its answer; a second
    // close() returns above.
    m_open = false;
    if (m_deps.wipe) m_deps.wipe();
    m_messages.set({});
}

QCoro::Task<> ShopDisputeEvidenceForm::probe() {
    if (!chatOffered() || !m_deps.evidence) co_return;
    QPointer<ShopDisputeEvidenceForm> guard = this;
    const auto ready = m_deps.evidence->identityReady;
    bool ok = false;
    try {
        ok = co_await ready(m_params.mySn);
    } catch (...) {
    }
    if (!guard || !m_open) co_return;
    m_imReady.set(ok);
    // Set last, so whoever sees the probe finished finds its answer in place.
    m_imProbed.set(true);
}

QCoro::Task<> ShopDisputeEvidenceForm::pickIm() {
    if (!chatOffered() || m_busy() || !m_deps.pick) co_return;
    QPointer<ShopDisputeEvidenceForm> guard = this;
    const auto pick = m_deps.pick;
    std::optional<QList<ShopImMsg>> chosen;
    try {
        chosen = co_await pick(m_params.mySn, m_params.peerName, m_params.peerSn);
    } catch (...) {
    }
    // None, from the picker or through an exception, keeps the earlier messages, while an empty
    // list replaces them and so clears the choice.
    if (!guard || !m_open || !chosen) co_return;
    // build() refuses more than 50 messages, so of 60 chosen the first 50 are kept.
    m_messages.set(chosen->mid(0, ShopImEvidence::kMaxMsgs));
}

QCoro::Task<> ShopDisputeEvidenceForm::go() {
    if (m_busy()) co_return;
    if (empty()) {
        m_tried.set(true);
        co_return;
    }
    QPointer<ShopDisputeEvidenceForm> guard = this;
    const Params p = m_params;
    const Deps deps = m_deps;
    m_busy.set(true);
    m_error.set(QString());
    // Signed first, then uploaded, then posted: no picture leaves for a bundle that cannot be signed.
    std::optional<ShopImBundle> bundle;
    if (!m_messages().isEmpty()) {
        // The merchant is b and the other party a, whoever exports: if merchant "9" faces "5",
        // both sides' bundles name a = "5" and b = "9", and only the exporter differs.
        const QString aSn = p.merchant ? p.peerSn : p.mySn;
        const QString bSn = p.merchant ? p.mySn : p.peerSn;
        if (deps.evidence) {
            try {
                bundle = co_await deps.evidence->build(p.disputeid, aSn, bSn, p.mySn, m_messages());
            } catch (...) {
            }
        }
        if (!guard) co_return;
        // A missing signer object, an exception and a refused bundle all end here; nothing has
        // been uploaded or posted yet.
        if (!bundle) {
            m_busy.set(false);
            m_error.set(zk::tr(QStringLiteral("shopd_im_sign_failed")));
            co_return;
        }
    }
    QStringList files;
    if (deps.pictures && deps.pictures() > 0) {
        std::optional<QStringList> keys;
        if (deps.upload) {
            try {
                keys = co_await deps.upload();
            } catch (...) {
            }
        }
        if (!guard) co_return;
        // A failed upload stops the whole submission instead of posting it without its pictures;
        // text and messages stay for another try.
        if (!keys) {
            if (deps.warn) deps.warn(zk::tr(QStringLiteral("shopr_upload_failed")));
            m_busy.set(false);
            co_return;
        }
        files = *keys;
    }
    std::exception_ptr error;
    try {
        // The text is read only now, so edits made during signing or uploading are included. The
        // form still exists at this point, as the guard was tested after both waits.
        co_await deps.post(p.merchantid, p.disputeid, files, bundle, p.merchant, m_text.text()());
    } catch (...) {
        error = std::current_exception();
    }
    if (!guard) co_return;
    if (!error) {
        Q_EMIT done();
        co_return;
    }
    m_busy.set(false);
    try {
        std::rethrow_exception(error);
    } catch (const ShopOrderFailure& e) {
        // Only this key gets a text in the form; after other failures the form just becomes usable
        // again.
        if (e.key() == QLatin1String("shop.evidence_bad"))
            m_error.set(deps.badText ? deps.badText(e.why()) : shopEvidenceBadText(e.why()));
    } catch (...) {
    }
}

// ------------------------------------------------------------------- picker

ShopImEvidencePickerState::ShopImEvidencePickerState(ShopImEvidence* evidence, QString mySn, QString peerSn,
                                                     QString peerName, QObject* parent)
    : QObject(parent),
      m_evidence(evidence),
      m_mySn(std::move(mySn)),
      m_peerSn(std::move(peerSn)),
      m_peerName(std::move(peerName)) {}

QString ShopImEvidencePickerState::conv() const { return ShopImEvidence::convOf(m_peerSn); }

// Filters on each call and leaves the stored list whole, because load() needs the oldest message
// as its anchor even when that one may not be handed in.
QList<ChatMessage> ShopImEvidencePickerState::usable() const {
    QList<ChatMessage> out;
    for (const ChatMessage& m : m_messages())
        if (ShopImEvidence::usable(m, m_mySn, m_peerSn)) out << m;
    return out;
}

QCoro::Task<> ShopImEvidencePickerState::load(bool older) {
    // The newest load wins: a later load() or close() raises the counter, and the earlier answer
    // is dropped below.
    const int generation = ++m_generation;
    if (older) m_loadingOlder.set(true);
    // Pages run oldest first, so the first message is the oldest one loaded. With nothing loaded
    // the anchor is empty and the newest page is fetched.
    const QString anchor = older && !m_messages().isEmpty() ? m_messages().first().id : QString();
    QPointer<ShopImEvidencePickerState> guard = this;
    std::optional<QList<ChatMessage>> page;
    if (m_evidence) {
        const auto loader = m_evidence->loader;
        try {
            page = co_await loader(conv(), anchor);
        } catch (...) {
        }
    }
    // An outdated load leaves the flags alone too, since they now belong to the load that replaced
    // it.
    if (!guard || generation != m_generation) co_return;
    m_loading.set(false);
    m_loadingOlder.set(false);
    if (!page) {
        m_failed.set(true);
        co_return;
    }
    // Only an empty page marks the end; a short one does not, so reaching the start takes one more
    // request.
    m_exhausted.set(page->isEmpty());
    if (older) {
        // The older page goes in front, which keeps the list oldest first and the next anchor
        // right.
        QList<ChatMessage> all = *page;
        all += m_messages();
        m_messages.set(std::move(all));
    } else {
        m_messages.set(std::move(*page));
    }
}

// Starts over from the newest page, which replaces any older pages loaded before.
QCoro::Task<> ShopImEvidencePickerState::retry() {
    m_failed.set(false);
    m_loading.set(true);
    co_await load(false);
}

// The limit blocks adding only, so a ticked message can be removed when the selection is full. Ids
// are not checked here; done() leaves out those that do not fit.
void ShopImEvidencePickerState::toggle(const QString& msgid) {
    QStringList now = m_selected();
    if (now.contains(msgid))
        now.removeAll(msgid);
    else if (now.size() < kMaxSelected)
        now << msgid;
    else
        return;
    m_selected.set(std::move(now));
}

// Walks the loaded messages rather than the ticks, so the result is in conversation order: ticking
// the third and then the first gives first, third. Ticked ids that are not loaded or not usable
// drop out.
QList<ShopImMsg> ShopImEvidencePickerState::done() const {
    QList<ShopImMsg> out;
    const QSet<QString> ticked(m_selected().cbegin(), m_selected().cend());
    for (const ChatMessage& m : m_messages())
        if (ticked.contains(m.id) && ShopImEvidence::usable(m, m_mySn, m_peerSn))
            out << ShopImEvidence::exportOf(m, m_mySn);
    return out;
}

// Raising the counter makes a running load drop its page. Read done() before this, as it builds
// its result from the messages emptied here.
void ShopImEvidencePickerState::close() {
    ++m_generation;
    m_messages.set({});
}

}  // namespace zk
