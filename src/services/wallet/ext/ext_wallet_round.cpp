/*
 * Takes one payment from the user's confirmation to the wallet's answer. confirm stores a created
 * record, has ensureChain switch the wallet's network, marks the record requested and starts
 * request detached. The answer then reaches onHash, onWalletError or noAnswer, which apply it
 * under the ExtAttempt of that request and update the view if its key is still the one shown.
 * m_phase runs from idle through chain to wallet and back, and decides whether confirm may start
 * and what cancelWait does. The round can be deleted while a coroutine is suspended, so a QPointer
 * is checked after waits before members are used again.
 */
#include "services/wallet/ext/ext_wallet_round.h"

#include "core/caught.h"
#include "core/net/net_failure.h"
#include "core/uncaught_error.h"
#include "services/wallet/ext/ext_errors.h"

namespace zk {

namespace {

// How writing a new record failed.
enum class PutFail { none, occupied, corrupt, other };

}  // namespace

ExtWalletRound::ExtWalletRound(ExtSendRecord& record, QObject* parent) : QObject(parent), m_rec(record) {}

ExtWalletRound::~ExtWalletRound() { dispose(); }

// Stops the wait timer and tells a running ensureChain to give up. A request already at the wallet
// is left alone, and its answer is still written by settleAnswer.
void ExtWalletRound::dispose() {
    m_waitTimer.reset();
    if (m_abort) *m_abort = true;
}

// Used by request once the round is gone, so it works on the store and values handed in and
// touches no member. It returns the record only if one remains after the step; a refusal and a
// failed write both give nothing.
QCoro::Task<std::optional<ExtPendingTx>> ExtWalletRound::settleAnswer(ExtPendingStore store, ExtAttempt attempt,
                                                                      std::exception_ptr error, Json result, qint64 now) {
    std::optional<ExtEvent> event;
    if (!error) {
        // An answer that is not a text becomes an empty hash, which extTransition treats as a bad
        // one.
        event = ExtHash{result.is_string() ? toQString(result.get<std::string>()) : QString()};
    } else {
        // Only an error reported by the wallet becomes an event. Any other exception says nothing
        // about the payment, so the record stays as it is.
        try {
            std::rethrow_exception(error);
        } catch (const ExtWalletRpcError& e) {
            event = ExtWalletRejected{e.code().value_or(0)};
        } catch (...) {
        }
    }
    if (!event) co_return std::nullopt;
    try {
        auto applying = store.apply(attempt.key, *event, std::nullopt, now, attempt);
        const std::optional<ExtApplied> applied = co_await applying;
        if (applied && applied->step.next) co_return std::optional<ExtPendingTx>(*applied->step.next);
    } catch (...) {
        // A stale or unreadable record: the next resume reads the answer from the history.
    }
    co_return std::nullopt;
}

// Prefers the curated name, looked up by the service's wallet id or else by the payer's own wallet
// text, and falls back to that text.
QString ExtWalletRound::walletName(const ExtAddress& payer) const {
    ExtWalletService* service = m_rec.deps().service;
    QString id = service->walletIdOf(payer.address);
    if (id.isEmpty()) id = payer.wallet;
    if (const std::optional<CuratedWallet> w = service->curatedOf(id)) return w->name;
    return payer.wallet;
}

// Drops a record whose request never went out. True means the drop was written and the round still
// exists; on a failed write the user has already been shown the save error, so callers need not
// show another view.
QCoro::Task<bool> ExtWalletRound::notSent(ExtPendingTx record) {
    QPointer<ExtWalletRound> self(this);
    auto applying = m_rec.apply(record.key, ExtNotSent{}, std::nullopt, record);
    const std::optional<ExtApplied> done = co_await applying;
    if (!self) co_return false;
    // The live mark goes even if the write failed, because no flow is sending on this key any
    // more.
    m_rec.liveDel(record.key);
    if (!done) {
        m_rec.emitBack(QStringLiteral("wallet_state_save_failed"));
        co_return false;
    }
    co_return true;
}

// An empty result means there is no view to show, not that the switch worked: an aborted wait also
// ends that way. confirm therefore checks m_cancelled and the disposed state afterwards.
QCoro::Task<std::optional<ExtSendView>> ExtWalletRound::ensureChain(ExtDapp* client, QString topic, ExtSendIntent intent) {
    if (m_rec.deps().service->currentChainOf(topic) == intent.chainId) co_return std::nullopt;
    QPointer<ExtWalletRound> self(this);
    QPointer<ExtDapp> guard(client);
    const QString name = intent.networkName.isEmpty() ? intent.network : intent.networkName;
    // The flag is shared between this coroutine and m_abort, so the coroutine can still read it
    // after the member is reset or the round is deleted.
    auto abort = std::make_shared<bool>(false);
    m_abort = abort;
    try {
        auto switching = guard->request(topic, intent.chainId, QStringLiteral("wallet_switchEthereumChain"),
                                        Json::array({Json{{"chainId", toStd(hexQuantity(intent.chainId))}}}),
                                        guard->newRequestId());
        const Json answer = co_await switching;
        if (!self || *abort) co_return std::nullopt;
        // Null and true both count as success; false or any other value is taken as a refusal to
        // switch.
        if (!answer.is_null() && !(answer.is_boolean() && answer.get<bool>()))
            co_return ExtSendView::back(QStringLiteral("wallet_ext_wrong_chain"), {{QStringLiteral("network"), name}});
    } catch (const ExtWalletRpcError& e) {
        // Handled apart from the other codes because this text needs the network name.
        if (e.code() == 4902)
            co_return ExtSendView::back(QStringLiteral("wallet_ext_chain_missing"), {{QStringLiteral("network"), name}});
        // An error without a code is shown as a relay problem, not as the wallet's decision.
        const QString key = e.code() ? extErrorKey(*e.code(), ExtPhase::tx) : QStringLiteral("wallet_ext_relay_offline");
        co_return ExtSendView::back(key, {}, e.message());
    } catch (const ExtClientClosed&) {
        co_return ExtSendView::back(QStringLiteral("wallet_ext_session_gone"), {}, {});
    } catch (...) {
        co_return ExtSendView::back(QStringLiteral("wallet_ext_relay_offline"), {}, {});
    }
    co_return std::nullopt;
}

// The order matters: check the intent, start the client, store the created record, switch the
// chain, store requested, and only then ask the wallet. Each early exit comes before
// eth_sendTransaction.
QCoro::Task<> ExtWalletRound::confirm(ExtSendIntent intent, Json plan) {
    namespace d = ext_send_detail;
    // m_confirming blocks a second call while this coroutine runs; m_phase goes on blocking after
    // it returns, while the detached request waits for the wallet.
    if (m_rec.disposed() || m_confirming || m_phase != Phase::idle) co_return;
    QPointer<ExtWalletRound> self(this);
    m_confirming = true;
    const d::OnExit clear([self] {
        // This also runs when the coroutine ends after the round was deleted, hence the check.
        if (self) self->m_confirming = false;
    });
    const QString key = intent.key();
    auto reading = m_rec.get(key);
    const auto [ok, existing] = co_await reading;
    if (!self || m_rec.disposed() || !ok) co_return;
    // An open record for the same key is shown instead of sending the payment a second time.
    if (existing) {
        m_rec.attach(*existing);
        co_return;
    }
    if (!intent.payer.usableOn(intent.chainId)) co_return m_rec.emitBack(QStringLiteral("wallet_ext_unsupported"));
    ExtTx tx;
    try {
        tx = buildExtTx(intent.amount, intent.chainId, intent.contract, intent.payer.address, intent.to);
    } catch (...) {
        co_return m_rec.emitBack(QStringLiteral("wallet_send_bad_reply"));
    }
    // The plan must agree with the transaction built here. data that is missing or not a text
    // counts as empty, which is what a native payment expects.
    const Json data = plan.is_object() ? plan.value("data", Json()) : Json();
    const QString dataText = data.is_string() ? toQString(data.get<std::string>()) : QString();
    const Json nonce = plan.is_object() ? plan.value("nonce", Json()) : Json();
    if (dataText != tx.data.value_or(QString()) || !plan.is_object() || plan.value("chain_id", Json()) != Json(intent.chainId) ||
        !d::isNatural(nonce))
        co_return m_rec.emitBack(QStringLiteral("wallet_send_mismatch"));
    if (intent.payer.source == 2) co_return m_rec.emitBack(QStringLiteral("wallet_ext_injected_gone"));
    ExtWalletService* service = m_rec.deps().service;
    ExtDapp* client = nullptr;
    try {
        auto starting = service->ensureStarted(false);
        client = co_await starting;
    } catch (const ExtUnavailable&) {
        if (self) m_rec.emitView(ExtSendView::of(ExtSendView::Kind::unavailable));
        co_return;
    } catch (const ExtVaultBusy&) {
        if (self) m_rec.emitBack(QStringLiteral("wallet_wc_other_tab"));
        co_return;
    } catch (...) {
        if (self) {
            m_rec.log(QStringLiteral("ext send: client start failed ") + d::typeOf(std::current_exception()));
            m_rec.emitBack(QStringLiteral("wallet_ext_relay_offline"));
        }
        co_return;
    }
    if (!self || m_rec.disposed()) co_return;
    QPointer<ExtDapp> guard(client);
    const QString topic = service->topicFor(intent.payer.address, intent.chainId);
    if (!client || topic.isEmpty()) {
        // The payer is connected but no session covers this chain, so the message names the
        // network instead of reporting a lost session.
        if (service->connOf(intent.payer.address) == ExtConn::connected)
            co_return m_rec.emitBack(QStringLiteral("wallet_ext_wrong_chain"),
                                     {{QStringLiteral("network"), intent.networkName.isEmpty() ? intent.network : intent.networkName}});
        co_return m_rec.emitBack(QStringLiteral("wallet_ext_session_gone"));
    }
    // Drawn before the record is written, since via must hold the same id that request later sends
    // with.
    const qint64 requestId = client->newRequestId();
    auto curated = service->curatedWallets();
    co_await curated;
    if (!self || m_rec.disposed()) co_return;
    ExtPendingTx r;
    r.key = key;
    r.net = intent.net;
    r.network = intent.network;
    r.chainId = intent.chainId;
    r.from = intent.payer.address;
    r.kind = intent.payer.kind;
    r.to = extNormAddress(intent.to).value_or(intent.to);
    // With a contract, tx.to is that contract in its EIP-55 form, so the record holds the checked
    // address and not the text of the intent.
    r.contract = intent.contract.isEmpty() ? QString() : tx.to;
    r.amount = intent.amount;
    r.symbol = intent.symbol;
    r.decimals = intent.decimals;
    r.txTo = tx.to;
    r.value = tx.value;
    r.data = tx.data.value_or(QString());
    r.nonce = nonce.get<qint64>();
    // Topic "abc" and id 42 give "wc:abc:42". Together with key and sentAt this identifies the
    // attempt.
    r.via = QStringLiteral("wc:") + topic + QLatin1Char(':') + QString::number(requestId);
    r.state = ExtPendingState::created;
    r.sentAt = m_rec.now();
    r.source = intent.source;
    r.peer = intent.peer;
    // Marked live before the write, so that the stored record is never without its mark and a
    // resume does not take it for an abandoned one.
    m_rec.liveAdd(key);
    m_rec.track(key);
    // co_await is not allowed in a catch handler, so the handlers only note the kind of failure
    // and the work follows below.
    PutFail failed = PutFail::none;
    try {
        ExtPendingStore store = m_rec.store();
        auto putting = store.put(r);
        co_await putting;
    } catch (const ExtPendingOccupied&) {
        failed = PutFail::occupied;
    } catch (const ExtStoreCorrupt&) {
        failed = PutFail::corrupt;
    } catch (...) {
        failed = PutFail::other;
        if (self) m_rec.log(QStringLiteral("ext send: persist failed ") + d::typeOf(std::current_exception()));
    }
    if (!self) co_return;
    if (failed != PutFail::none) {
        // Takes back the live mark and the tracking set just before the write.
        m_rec.liveDel(key);
        m_rec.untrack();
        if (failed == PutFail::occupied) {
            // Another flow stored a record for this key after the first read; it is read again and
            // shown in place of this one.
            auto again = m_rec.get(key);
            const auto [read, other] = co_await again;
            if (!self) co_return;
            if (read && other) m_rec.attach(*other);
            else m_rec.emitBack(QStringLiteral("wallet_send_save_failed"));
        } else if (failed == PutFail::corrupt) {
            m_rec.emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
        } else {
            m_rec.emitBack(QStringLiteral("wallet_send_save_failed"));
        }
        co_return;
    }
    m_rec.show(key, r);
    m_rec.restart(key);
    // The page closed during the write. Nothing has gone out, so the created record can be
    // dropped.
    if (m_rec.disposed()) {
        auto dropping = notSent(r);
        co_await dropping;
        co_return;
    }
    m_phase = Phase::chain;
    // Reset here so that a cancel from an earlier round does not stop this one.
    m_cancelled = false;
    ExtSendView waiting;
    waiting.kind = ExtSendView::Kind::awaitWallet;
    waiting.walletName = walletName(intent.payer);
    m_rec.emitView(waiting);
    if (!guard) co_return m_rec.emitBack(QStringLiteral("wallet_ext_session_gone"));
    auto switching = ensureChain(guard.data(), topic, intent);
    const std::optional<ExtSendView> back = co_await switching;
    if (!self) co_return;
    m_abort.reset();
    // The user may have cancelled, the page closed or the client gone during the switch, and
    // ensureChain reports none of these through its result.
    if (!back && !m_cancelled && !m_rec.disposed() && guard) {
        // Stored as requested before the wallet is asked. If the program stopped after sending
        // with the record still created, the payment would look as if it had never gone out.
        auto requesting = m_rec.apply(key, ExtRequested{r.via}, std::nullopt, r);
        const std::optional<ExtApplied> applied = co_await requesting;
        if (!self) co_return;
        if (applied && applied->step.next && applied->step.next->state == ExtPendingState::requested) {
            const ExtAttempt attempt = ExtAttempt::of(*applied->step.next);
            m_attempt = attempt;
            // The cancel came while the requested state was being written. ExtNotSent is illegal
            // in that state, so a rejection with code -1 drops the record, without a tombstone.
            if (m_rec.disposed() || m_cancelled) {
                m_phase = Phase::idle;
                auto rejecting = m_rec.apply(key, ExtWalletRejected{-1}, attempt, std::nullopt);
                const bool rejected = bool(co_await rejecting);
                if (!self) co_return;
                if (rejected) m_rec.liveDel(key);
                m_rec.emitView(ExtSendView::of(ExtSendView::Kind::idle));
                co_return;
            }
            m_phase = Phase::wallet;
            // The timer starts before the request, so the wait is limited even if the client never
            // returns.
            startWait(attempt);
            // The request's continuation does not depend on the page: its answer is applied when it comes.
            runDetached(request(guard, topic, intent.chainId, Json::array({tx.toRequest()}), requestId, attempt),
                        QStringLiteral("ext send request"));
            co_return;
        }
        // The requested state was not stored, so the wallet is not asked and the record is given
        // up.
        m_phase = Phase::idle;
        auto dropping = notSent(r);
        co_await dropping;
        if (self) m_rec.emitBack(QStringLiteral("wallet_send_save_failed"));
        co_return;
    }
    // Reached when the switch failed, the user cancelled, the page closed or the client went away;
    // the wallet was not asked to pay in any of these cases.
    m_phase = Phase::idle;
    auto dropping = notSent(r);
    const bool dropped = co_await dropping;
    if (!self || !dropped) co_return;
    if (back) m_rec.emitView(*back);
    else m_rec.emitView(ExtSendView::of(ExtSendView::Kind::idle));
}

void ExtWalletRound::startWait(ExtAttempt attempt) {
    QPointer<ExtWalletRound> self(this);
    // The callback may fire after the round is gone, and it carries its own attempt because
    // m_attempt can belong to a later payment by then.
    m_waitTimer = m_rec.deps().time.oneShot(kWalletWaitMs, [self, attempt] {
        if (self) runDetached(self->noAnswer(attempt), QStringLiteral("ext send wait"));
    });
}

// Sends the transaction and passes on the outcome. What is needed after the wait is copied
// beforehand: the store, clock and callback for the case that the round is gone, and the payer
// because another record may be current by then.
QCoro::Task<> ExtWalletRound::request(QPointer<ExtDapp> client, QString topic, qint64 chainId, Json params, qint64 id,
                                      ExtAttempt attempt) {
    QPointer<ExtWalletRound> self(this);
    const QString payer = m_rec.current() ? m_rec.current()->from : QString();
    // The answer is written also when the page (and this flow) went meanwhile.
    ExtPendingStore store = m_rec.store();
    const TimeSource time = m_rec.deps().time;
    const std::function<void(const ExtPendingTx&)> hashed = m_rec.deps().onHash;
    // Without a client no answer can come, so the record goes to unknown as after a timeout.
    if (!client) {
        if (self) {
            auto none = noAnswer(attempt);
            co_await none;
        }
        co_return;
    }
    // caught turns an exception into a value, so success and failure continue on one path below.
    auto sending = caught(
        [&] { return client->request(topic, chainId, QStringLiteral("eth_sendTransaction"), std::move(params), id); });
    Caught<Json> sent = co_await sending;
    const std::exception_ptr error = sent.error;
    Json result = std::move(sent.value).value_or(Json());
    if (!self) {
        auto settling = settleAnswer(store, attempt, error, result, time.clock->nowMs());
        const std::optional<ExtPendingTx> written = co_await settling;
        // onHash runs only for a stored, well-formed hash; a bad answer leaves the record unknown
        // and is not announced.
        if (written && written->state == ExtPendingState::submitted && hashed) {
            try {
                hashed(*written);
            } catch (...) {
            }
        }
        co_return;
    }
    if (error) {
        auto handling = onWalletError(attempt, error, payer);
        co_await handling;
    } else {
        auto handling = onHash(attempt, result);
        co_await handling;
    }
}

// Applies the wallet's answer. If the record no longer accepts this attempt, the user may have
// cleared it, so lateForCleared looks for its tombstone.
QCoro::Task<> ExtWalletRound::onHash(ExtAttempt attempt, Json result) {
    QPointer<ExtWalletRound> self(this);
    const QString hash = result.is_string() ? toQString(result.get<std::string>()) : QString();
    auto applying = m_rec.apply(attempt.key, ExtHash{hash}, attempt, std::nullopt);
    const std::optional<ExtApplied> applied = co_await applying;
    if (!self) co_return;
    if (!applied) {
        auto late = lateForCleared(attempt, hash);
        co_await late;
        co_return;
    }
    // next can be read without a check because extTransition keeps the record on each ExtHash it
    // accepts, even a malformed one.
    const ExtPendingTx next = *applied->step.next;
    m_waitTimer.reset();
    if (next.state == ExtPendingState::submitted) {
        m_rec.setHash(attempt.key, next.txid);
        if (m_rec.deps().onHash) {
            try {
                m_rec.deps().onHash(next);
            } catch (...) {
                m_rec.log(QStringLiteral("ext send: onHash failed ") + ext_send_detail::typeOf(std::current_exception()));
            }
        }
    }
    // If another payment is on display, the result is stored and announced, but phase and view
    // stay with that other payment.
    if (attempt.key == m_rec.key()) {
        m_phase = Phase::idle;
        m_rec.emitView(ExtSendView::result(next, applied->step.message));
        if (next.state == ExtPendingState::submitted) m_rec.wantPoll();
    }
}

// Sorts the error into three outcomes: the wallet refused, the request never left, or nobody can
// tell. The first two drop the record; the last goes to noAnswer, which keeps it as unknown.
QCoro::Task<> ExtWalletRound::onWalletError(ExtAttempt attempt, std::exception_ptr error, QString payer) {
    namespace d = ext_send_detail;
    QPointer<ExtWalletRound> self(this);
    int code = -1;
    QString message;
    bool codeless = false;
    bool unanswered = false;
    try {
        std::rethrow_exception(error);
    } catch (const ExtWalletRpcError& e) {
        // A missing code becomes 0, which leads to the general wallet error.
        code = e.code().value_or(0);
        message = e.message();
    } catch (const ExtClientClosed&) {
        unanswered = true;
    } catch (const StateError& e) {
        const QString what = QString::fromUtf8(e.what());
        // Raised by the client before anything went out.
        if (what == QLatin1String("wc: client closed") || what == QLatin1String("wc: duplicate request id")) {
            m_rec.log(QStringLiteral("ext send: not delivered ") + d::typeOf(error));
            // Nothing was sent, so the record is dropped as a rejection with code -1, but the user
            // is told of a relay problem and not of a refusal.
            codeless = true;
        } else {
            m_rec.log(QStringLiteral("ext send: unclear local error ") + d::typeOf(error));
            // The transaction may have gone out before this error, so dropping the record could
            // invite a second payment.
            unanswered = true;
        }
    } catch (...) {
        m_rec.log(QStringLiteral("ext send: unclear local error ") + d::typeOf(error));
        unanswered = true;
    }
    if (unanswered) {
        auto none = noAnswer(attempt);
        co_await none;
        co_return;
    }
    if (!self) co_return;
    auto applying = m_rec.apply(attempt.key, ExtWalletRejected{code}, attempt, std::nullopt);
    const std::optional<ExtApplied> applied = co_await applying;
    if (!self || !applied) co_return;
    // Stopped only once the rejection is stored; if that fails, the timer can still move the
    // record to unknown.
    m_waitTimer.reset();
    m_rec.liveDel(attempt.key);
    // These codes say the session no longer serves this account, so the payer noted before sending
    // is marked as disconnected.
    if (code == 4100 || code == 4900 || code == 4901) m_rec.deps().service->markDisconnected(payer);
    if (attempt.key == m_rec.key()) {
        m_phase = Phase::idle;
        if (codeless) {
            m_rec.emitBack(QStringLiteral("wallet_ext_relay_offline"));
        } else {
            const QString key = extErrorKey(code, ExtPhase::tx);
            QMap<QString, QString> params;
            // The wallet's own words are shown only for the general error, and only after
            // sanitizeWalletMessage.
            if (key == QLatin1String("wallet_ext_wallet_error")) params.insert(QStringLiteral("reason"), sanitizeWalletMessage(message));
            m_rec.emitBack(key, params);
        }
    }
}

// Shared by the timer, a cancel, a missing client and unclear errors. The request itself is not
// withdrawn: a hash that arrives later still moves the record from unknown to submitted.
QCoro::Task<> ExtWalletRound::noAnswer(ExtAttempt attempt) {
    QPointer<ExtWalletRound> self(this);
    auto applying = m_rec.apply(attempt.key, ExtNoAnswer{}, attempt, std::nullopt);
    const std::optional<ExtApplied> applied = co_await applying;
    if (!self || !applied) co_return;
    m_waitTimer.reset();
    if (attempt.key == m_rec.key()) {
        m_phase = Phase::idle;
        m_rec.emitView(ExtSendView::result(applied->step.next, applied->step.message));
    }
}

void ExtWalletRound::cancelWait() {
    if (m_rec.key().isEmpty() || m_rec.disposed()) return;
    // A request at the wallet cannot be called back, so cancelling only ends the wait and leaves
    // the record unknown.
    if (m_phase == Phase::wallet && m_attempt && m_attempt->key == m_rec.key()) {
        runDetached(noAnswer(*m_attempt), QStringLiteral("ext send cancel"));
    } else if (m_phase == Phase::chain) {
        // Nothing has been sent in this phase. m_abort makes ensureChain ignore its answer, and
        // m_cancelled makes confirm drop the record.
        m_cancelled = true;
        if (m_abort) *m_abort = true;
    }
}

// The wallet sent a payment the user had already cleared. Its tombstone is turned back into a
// submitted record, so that the payment is followed again.
QCoro::Task<> ExtWalletRound::lateForCleared(ExtAttempt attempt, QString hash) {
    if (!extIsHash(hash)) {
        m_rec.log(QStringLiteral("ext send: late answer is not a hash"));
        co_return;
    }
    QPointer<ExtWalletRound> self(this);
    // Paired with endApply, which must also run when revive throws; that is why the exception is
    // only logged and not passed on.
    m_rec.beginApply();
    std::optional<ExtRevived> revived;
    try {
        ExtPendingStore store = m_rec.store();
        auto reviving = store.revive(attempt, hash, m_rec.now());
        revived = co_await reviving;
    } catch (...) {
        if (self) m_rec.log(QStringLiteral("ext send: revive failed ") + ext_send_detail::typeOf(std::current_exception()));
    }
    if (!self) co_return;
    m_rec.endApply();
    if (!revived || !revived->record) co_return;
    m_rec.forgetHash(attempt.key);
    // The record is already back in the store. It is brought into view only if the page is open
    // and no other round is running.
    if (m_rec.disposed() || !idle()) co_return;
    m_rec.track(attempt.key);
    m_rec.show(attempt.key, revived->record);
    m_rec.emitView(ExtSendView::result(revived->record, QStringLiteral("wallet_ext_cleared_sent")));
    m_rec.wantPoll();
}

}  // namespace zk
