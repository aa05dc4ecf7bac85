/*
 * Carries one payment through an external wallet, from the plan to the final receipt. prepare
 * checks the server's plan against a transaction built here; confirm stores a record, has the
 * wallet switch chain and then asks it to send. Answers, refusals and time-outs move that record
 * through apply, and poll follows a submitted one until it is dropped. resume, checkSent and the
 * sweep bring stored records up to date without a live request. The flow may be destroyed during
 * an await, so its coroutines hold a QPointer to it and test that before touching members again.
 */
#include "services/wallet_ext/ext_send_flow.h"

#include "core/net/net_failure.h"
#include "core/text/big_int.h"
#include "core/uncaught_error.h"
#include "models/wallet/wallet_amount.h"
#include "repositories/wallet/wallet_repository.h"
#include "services/wallet_ext/ext_errors.h"

#include <QDebug>

namespace zk {

namespace ext_send_flow_detail {

// Gives the type's name and not what(), so the log lines built from it carry no message text. The
// pointer must not be null, as rethrowing a null one is undefined.
QString typeOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromLatin1(typeid(x).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// The request id at the end of "wc:<topic>:<id>"; none without one.
std::optional<qint64> requestIdOf(const QString& via) {
    if (!via.startsWith(QLatin1String("wc:"))) return std::nullopt;
    // "wc:ab:17" gives 17. In "wc:17" the last colon is the one of the prefix, at index 2, so
    // there is no id.
    const qsizetype colon = via.lastIndexOf(QLatin1Char(':'));
    if (colon <= 2) return std::nullopt;
    bool ok = false;
    const qint64 id = via.mid(colon + 1).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Anything but "testnet", an empty text included, is read as mainnet.
QString netOf(const QString& net) { return net == QLatin1String("testnet") ? net : QStringLiteral("mainnet"); }

// The receipt's state when the reply names one of the six.
std::optional<QString> receiptState(const Result& r) {
    // A failed reply, one of another shape or an unlisted word gives none, and the callers then
    // leave the record as it is.
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) return std::nullopt;
    const auto it = r.value()->find("state");
    if (it == r.value()->end() || !it->is_string()) return std::nullopt;
    const QString s = toQString(it->get<std::string>());
    static const QStringList six = {"pending", "confirmed", "failed", "mismatch", "unknown", "uncertain"};
    return six.contains(s) ? std::optional<QString>(s) : std::nullopt;
}

std::optional<QString> blockOf(const Result& r) {
    // Singles out the failures that asking again soon will not cure. poll stops on "network_gone"
    // but keeps asking on "unbound"; other failures give none and are simply retried.
    if (r.isSuccess()) return std::nullopt;
    if (r.key() == QLatin1String("wallet.no_address")) return QStringLiteral("unbound");
    if (r.key() == QLatin1String("wallet.invalid_network") || r.key() == QLatin1String("wallet.network_gone"))
        return QStringLiteral("network_gone");
    return std::nullopt;
}

// An exception becomes a failed Result, so poll and the sweep have one kind of failure to handle.
// The record is taken by value so that the coroutine owns it across the await.
QCoro::Task<Result> receipt(WalletRepository* repo, ExtPendingTx r) {
    try {
        auto asking = repo->extReceipt(r.network, r.txid, r.from, r.txTo, r.value, r.data, extNetOf(netOf(r.net)));
        co_return co_await asking;
    } catch (...) {
        co_return Result::fromMap(Json{{"state", -1}, {"key", "net.failed"}});
    }
}

// Accepts only a JSON integer that is not negative: 7 passes, while -7, 7.0 and the string "7"
// give none.
std::optional<BigInt> natural(const Json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) return BigInt(v.get<quint64>());
        return v.get<qint64>() >= 0 ? std::optional<BigInt>(BigInt(v.get<qint64>())) : std::nullopt;
    }
    return std::nullopt;
}

// How writing a new record failed.
enum class PutFail { none, occupied, corrupt, other };

// Runs its function when it goes out of scope.
class OnExit {
public:
    explicit OnExit(std::function<void()> fn) : m_fn(std::move(fn)) {}
    ~OnExit() { m_fn(); }
    // A copy would run the function a second time, so copying is ruled out.
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    std::function<void()> m_fn;
};

// A wallet's answer that came after its flow went: a hash or a refusal moves the
// record; anything else leaves it "requested" for the next resume.
// The record the answer made, when it was written.
QCoro::Task<std::optional<ExtPendingTx>> settleAnswer(ExtPendingStore store, ExtAttempt attempt, std::exception_ptr error,
                                                      Json result, qint64 now) {
    // Stays unset for an error that is not the wallet's own, because such an error does not tell
    // whether the payment went out.
    std::optional<ExtEvent> event;
    if (!error) {
        event = ExtHash{result.is_string() ? toQString(result.get<std::string>()) : QString()};
    } else {
        try {
            std::rethrow_exception(error);
        } catch (const ExtWalletRpcError& e) {
            // A refusal without a code is stored as code 0.
            event = ExtWalletRejected{e.code().value_or(0)};
        } catch (...) {
        }
    }
    if (!event) co_return std::nullopt;
    try {
        // Needs nothing of the flow: the store and the attempt are copies held by this coroutine,
        // so the answer can be written after the page has gone.
        auto applying = store.apply(attempt.key, *event, std::nullopt, now, attempt);
        const std::optional<ExtApplied> applied = co_await applying;
        if (applied && applied->step.next) co_return std::optional<ExtPendingTx>(*applied->step.next);
    } catch (...) {
        // A stale or unreadable record: the next resume reads the answer from the history.
    }
    co_return std::nullopt;
}

}  // namespace ext_send_flow_detail

ExtSendFlow::ExtSendFlow(Deps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_store(m_deps.service->pendingStore(m_deps.sn)) {
    if (!m_deps.service || !m_deps.repo || !m_deps.tracking || !m_deps.onSent)
        throw std::logic_error("the external payment flow needs its service, repository, tracking and callback");
    // Listens for changes made to the stored records elsewhere, such as in another window.
    if (ExtPendingChanges* changes = m_deps.service->pendingChanges()) {
        connect(changes, &ExtPendingChanges::changed, this, [this](const QString& sn, const QString& key) {
            // An empty changed key stands for any record, so it passes the filter; a change for
            // another sn or another key does not.
            if (m_disposed || sn != m_deps.sn || m_key.isEmpty() || (!key.isEmpty() && key != m_key)) return;
            // Ignored while this flow is itself in the middle of a step or a write, since that
            // step reads or writes the record and shows the outcome.
            if (m_phase != Phase::idle || m_confirming || m_checking || m_polling || m_applying > 0) return;
            pollSoon(0);
        });
    }
}

ExtSendFlow::~ExtSendFlow() { dispose(); }

void ExtSendFlow::emitView(ExtSendView v) {
    if (m_disposed) return;
    // The reason polling is blocked is filled in here, so code that builds a result view need not
    // look it up and no such view loses it.
    if (v.kind == ExtSendView::Kind::result && v.blocked.isEmpty() && v.record)
        v.blocked = m_blocked.value(v.record->key);
    m_last = v;
    Q_EMIT view(v);
}

void ExtSendFlow::emitBack(const QString& key, QMap<QString, QString> params, QString message) {
    ExtSendView v;
    v.kind = ExtSendView::Kind::back;
    v.key = key;
    v.params = std::move(params);
    v.message = std::move(message);
    emitView(v);
}

void ExtSendFlow::liveAdd(const QString& key) {
    // The shared tracking counts flows, not calls. Two flows on one key count 2, and when one
    // leaves 1 remains; without this guard a repeated call would leave a count that liveDel never
    // takes back.
    if (m_live.contains(key)) return;
    m_live.insert(key);
    ++m_deps.tracking->live[trackKey(key)];
}

void ExtSendFlow::liveDel(const QString& key) {
    if (!m_live.remove(key)) return;
    const QString k = trackKey(key);
    // The entry is removed at zero because resume tests with contains(): a key left there with
    // count 0 would still look live.
    if (--m_deps.tracking->live[k] <= 0) m_deps.tracking->live.remove(k);
}

void ExtSendFlow::track(const QString& key) {
    // A flow tracks one key at a time, so taking a new one releases the old. The receipt sweep
    // skips tracked keys, which keeps it from asking about a record that a flow is already
    // following.
    if (m_tracked == key) return;
    untrack();
    m_tracked = key;
    ++m_deps.tracking->tracked[trackKey(key)];
}

void ExtSendFlow::untrack() {
    if (m_tracked.isEmpty()) return;
    const QString k = trackKey(m_tracked);
    if (--m_deps.tracking->tracked[k] <= 0) m_deps.tracking->tracked.remove(k);
    m_tracked.clear();
}

// The first of the pair tells whether the read worked: true with no record means that nothing is
// stored. On false the failure has already been shown, or the flow has gone, so callers just
// return.
QCoro::Task<std::pair<bool, std::optional<ExtPendingTx>>> ExtSendFlow::get(QString key) {
    QPointer<ExtSendFlow> self(this);
    try {
        auto reading = m_store.get(key);
        std::optional<ExtPendingTx> r = co_await reading;
        if (!self) co_return std::pair<bool, std::optional<ExtPendingTx>>{false, std::nullopt};
        // The flow may have moved to another payment during the read, and its current record must
        // not be overwritten with this one.
        if (key == m_key) m_record = r;
        co_return std::pair<bool, std::optional<ExtPendingTx>>{true, r};
    } catch (const ExtStoreCorrupt&) {
        if (self) emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
    } catch (...) {
        if (self) {
            m_deps.log(QStringLiteral("ext send: store read failed ") + ext_send_flow_detail::typeOf(std::current_exception()));
            emitBack(QStringLiteral("wallet_ext_store_unavailable"));
        }
    }
    co_return std::pair<bool, std::optional<ExtPendingTx>>{false, std::nullopt};
}

// The flow's one route for moving a record. A write that failed or was dropped gives none. Stale
// events are only logged, damage to the store is shown, and any other failure shows the last known
// record with a save notice.
QCoro::Task<std::optional<ExtApplied>> ExtSendFlow::apply(QString key, ExtEvent event, std::optional<ExtAttempt> attempt,
                                                          std::optional<ExtPendingTx> expect) {
    namespace d = ext_send_flow_detail;
    QPointer<ExtSendFlow> self(this);
    // Counted up for the length of the write so that the change listener does not answer it with a
    // poll. It is a count and not a flag because writes can overlap.
    ++m_applying;
    std::optional<ExtApplied> out;
    try {
        auto applying = m_store.apply(key, event, expect, now(), attempt);
        out = co_await applying;
    } catch (const ExtIllegalTransition&) {
        if (self) m_deps.log(QStringLiteral("ext send: stale event ") + extEventName(event) + QStringLiteral(" dropped"));
    } catch (const ExtPendingStale&) {
        if (self) m_deps.log(QStringLiteral("ext send: stale record, ") + extEventName(event) + QStringLiteral(" dropped"));
    } catch (const ExtStoreCorrupt&) {
        if (self) emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
    } catch (...) {
        if (self) {
            m_deps.log(QStringLiteral("ext send: write failed ") + d::typeOf(std::current_exception()));
            if (key == m_key && m_record) {
                ExtSendView v;
                v.kind = ExtSendView::Kind::result;
                v.record = m_record;
                v.notice = QStringLiteral("wallet_state_save_failed");
                emitView(v);
            }
        }
    }
    // With the flow gone, its counter must not be touched, and callers get none just as for a
    // failed write.
    if (!self) co_return std::nullopt;
    --m_applying;
    // Mirrors what the store now holds: nothing after a drop, the new record after a move, and the
    // earlier one when the event changed nothing.
    if (out && key == m_key) m_record = out->step.drop ? std::nullopt : (out->step.next ? out->step.next : out->before);
    co_return out;
}

// Makes a stored record the current one and shows it. Only a submitted record has a hash to ask
// about, so only that state starts polling.
void ExtSendFlow::attach(const ExtPendingTx& record) {
    track(record.key);
    m_key = record.key;
    m_record = record;
    ExtSendView v;
    v.kind = ExtSendView::Kind::result;
    v.record = record;
    emitView(v);
    if (record.state == ExtPendingState::submitted) pollSoon(0);
}

QString ExtSendFlow::walletName(const ExtAddress& payer) const {
    QString id = m_deps.service->walletIdOf(payer.address);
    if (id.isEmpty()) id = payer.wallet;
    if (const std::optional<CuratedWallet> w = m_deps.service->curatedOf(id)) return w->name;
    return payer.wallet;
}

// Gives the server's plan with four added fields, or none once a view has told the page why.
// Nothing is stored and the wallet is not asked here.
QCoro::Task<std::optional<Json>> ExtSendFlow::prepare(ExtSendIntent intent) {
    if (m_disposed) co_return std::nullopt;
    QPointer<ExtSendFlow> self(this);
    auto reading = get(intent.key());
    const auto [ok, existing] = co_await reading;
    if (!self || m_disposed || !ok) co_return std::nullopt;
    // A record already stored for the same intent is shown in place of a new plan, which keeps one
    // payment from being started twice.
    if (existing) {
        attach(*existing);
        co_return std::nullopt;
    }
    if (!intent.payer.usableOn(intent.chainId)) {
        emitBack(QStringLiteral("wallet_ext_unsupported"));
        co_return std::nullopt;
    }
    auto asking = m_deps.repo->extPrepare(intent.network, intent.payer.address, intent.to, intent.contract, intent.amount,
                                          extNetOf(intent.net));
    const Result r = co_await asking;
    if (!self || m_disposed) co_return std::nullopt;
    if (r.isFailure()) {
        if (r.key() == QLatin1String("wallet.unavailable")) emitView(ExtSendView::of(ExtSendView::Kind::unavailable));
        else emitBack(r.key(), {}, r.message());
        co_return std::nullopt;
    }
    ExtTx tx;
    try {
        // Built from the intent alone, so that the server's plan can be compared with it below.
        tx = buildExtTx(intent.amount, intent.chainId, intent.contract, intent.payer.address, intent.to);
    } catch (...) {
        emitBack(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    const Json value = r.value().value_or(Json());
    const auto nonce = value.is_object() ? value.find("nonce") : Json::const_iterator();
    const auto fee = value.is_object() ? value.find("estimated_fee") : Json::const_iterator();
    // is_object() has to come first: for any other reply nonce and fee are default iterators,
    // which must not be compared or read.
    if (!value.is_object() || nonce == value.end() || !ext_send_flow_detail::natural(*nonce) || fee == value.end() ||
        !fee->is_string()) {
        emitBack(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    const std::optional<BigInt> feeValue = parseBigInt(toQString(fee->get<std::string>()));
    const Json data = value.value("data", Json());
    const QString dataText = data.is_string() ? toQString(data.get<std::string>()) : QString();
    // The plan must name the intent's chain and carry exactly the data built here. Missing data
    // counts as empty text, which matches a transaction that has none.
    if (!feeValue || *feeValue < 0 || value.value("chain_id", Json()) != Json(intent.chainId) ||
        dataText != tx.data.value_or(QString())) {
        emitBack(QStringLiteral("wallet_send_mismatch"));
        co_return std::nullopt;
    }
    // Balances: a failed read counts as missing, and missing counts as not enough.
    auto balances = m_deps.repo->balance(intent.network, extNetOf(intent.net), intent.payer.address);
    const Reply<QList<WalletBalance>> b = co_await balances;
    if (!self || m_disposed) co_return std::nullopt;
    std::optional<BigInt> native, asset;
    if (b.value) {
        for (const WalletBalance& wb : *b.value) {
            // The first entry wins for the native coin and for the token. Contracts are compared
            // in lower case, since the same address may be written in either.
            if (wb.contract.isEmpty() && !native) native = parseBigInt(wb.amount);
            if (!intent.contract.isEmpty() && wb.contract.toLower() == intent.contract.toLower() && !asset)
                asset = parseBigInt(wb.amount);
        }
        // When the coin itself is sent, one balance has to cover both the amount and the fee.
        if (intent.contract.isEmpty()) asset = native;
    }
    const BigInt amount = *parseBigInt(intent.amount);
    bool insufficient = false, feeWarnOnly = false;
    const bool unknown = !b.value || !native || !asset;
    if (!unknown) {
        if (*asset < amount) insufficient = true;
        else {
            // With an amount of 100 and a fee of 5, sending the coin needs 105 of it, while
            // sending a token needs 100 of the token and 5 of the coin.
            const BigInt need = intent.contract.isEmpty() ? amount + *feeValue : *feeValue;
            if (*native < need) {
                // For payer kinds 2 and 3 a coin balance too small for the fee is only a warning.
                // Too little of the asset itself is still insufficient for them, as that was
                // decided above.
                if (intent.payer.kind == 2 || intent.payer.kind == 3) feeWarnOnly = true;
                else insufficient = true;
            }
        }
    }
    // Both flags are set for a balance that could not be read, so the page can tell "not known"
    // from "too little" by balanceUnknown.
    if (unknown) insufficient = true;
    qint64 sameRecentAt = 0;
    try {
        auto tombs = m_store.tombstones();
        const QList<ExtTombstone> list = co_await tombs;
        if (!self) co_return std::nullopt;
        // Stays 0 unless a matching payment was cleared recently. A failure to read the store ends
        // the preparation instead of leaving this warning out.
        if (auto t = extSameRecent(list, intent.amount, intent.contract, now(), intent.symbol, intent.to)) sameRecentAt = t->clearedAt;
    } catch (const ExtStoreCorrupt&) {
        if (self) emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
        co_return std::nullopt;
    } catch (...) {
        if (self) {
            m_deps.log(QStringLiteral("ext send: store read failed ") + ext_send_flow_detail::typeOf(std::current_exception()));
            emitBack(QStringLiteral("wallet_ext_store_unavailable"));
        }
        co_return std::nullopt;
    }
    // The reply's own fields stay in the plan, because confirm reads data, chain_id and nonce from
    // it and checks them again.
    Json out = value;
    out["insufficient"] = insufficient;
    out["feeWarnOnly"] = feeWarnOnly;
    out["balanceUnknown"] = unknown;
    out["sameRecentAt"] = sameRecentAt;
    co_return out;
}

// Takes back a record whose payment was never asked of the wallet. The record is passed as the
// expected one, so a copy changed meanwhile is not dropped. False means that it may still be
// stored.
QCoro::Task<bool> ExtSendFlow::notSent(ExtPendingTx record) {
    QPointer<ExtSendFlow> self(this);
    auto applying = apply(record.key, ExtNotSent{}, std::nullopt, record);
    const std::optional<ExtApplied> done = co_await applying;
    if (!self) co_return false;
    // The live mark goes even if the write failed: no answer is awaited, and a later resume has to
    // be able to pick the record up.
    liveDel(record.key);
    if (!done) {
        emitBack(QStringLiteral("wallet_state_save_failed"));
        co_return false;
    }
    co_return true;
}

// None means either that the wallet is on the chain or that the wait was aborted, so the caller
// has to test for cancelling as well. A view means that the payment must not go on.
QCoro::Task<std::optional<ExtSendView>> ExtSendFlow::ensureChain(ExtDapp* client, QString topic, ExtSendIntent intent) {
    if (m_deps.service->currentChainOf(topic) == intent.chainId) co_return std::nullopt;
    QPointer<ExtSendFlow> self(this);
    QPointer<ExtDapp> guard(client);
    const QString name = intent.networkName.isEmpty() ? intent.network : intent.networkName;
    // Shared between this coroutine and m_abort: cancelWait and dispose set it through the member,
    // and the local pointer keeps it readable after the member is reset.
    auto abort = std::make_shared<bool>(false);
    m_abort = abort;
    try {
        auto switching = guard->request(topic, intent.chainId, QStringLiteral("wallet_switchEthereumChain"),
                                        Json::array({Json{{"chainId", toStd(hexQuantity(intent.chainId))}}}),
                                        guard->newRequestId());
        const Json answer = co_await switching;
        if (!self || *abort) co_return std::nullopt;
        // Null is the standard's sign of success and a plain true is taken too; any other answer
        // is read as the switch not having happened.
        if (!answer.is_null() && !(answer.is_boolean() && answer.get<bool>()))
            co_return ExtSendView::back(QStringLiteral("wallet_ext_wrong_chain"), {{QStringLiteral("network"), name}});
    } catch (const ExtWalletRpcError& e) {
        // 4902 is the usual wallet code for a chain it does not know, which the user has to add
        // first, hence a text of its own.
        if (e.code() == 4902)
            co_return ExtSendView::back(QStringLiteral("wallet_ext_chain_missing"), {{QStringLiteral("network"), name}});
        const QString key = e.code() ? extErrorKey(*e.code(), ExtPhase::tx) : QStringLiteral("wallet_ext_relay_offline");
        co_return ExtSendView::back(key, {}, e.message());
    } catch (const ExtClientClosed&) {
        co_return ExtSendView::back(QStringLiteral("wallet_ext_session_gone"), {}, {});
    } catch (...) {
        co_return ExtSendView::back(QStringLiteral("wallet_ext_relay_offline"), {}, {});
    }
    co_return std::nullopt;
}

// The record is stored before the wallet hears of the payment, then moved to "requested", and only
// then is the request sent. That order lets resume know, after a break at any point, whether the
// wallet may have been asked.
QCoro::Task<> ExtSendFlow::confirm(ExtSendIntent intent, Json plan) {
    namespace d = ext_send_flow_detail;
    // A second press during the awaits below returns here, so one flow cannot start two requests.
    if (m_disposed || m_confirming || m_phase != Phase::idle) co_return;
    QPointer<ExtSendFlow> self(this);
    m_confirming = true;
    // Clears the flag on each of the many exits below. It goes through the QPointer because the
    // flow may be gone when the coroutine ends.
    const ext_send_flow_detail::OnExit clear([self] {
        if (self) self->m_confirming = false;
    });
    const QString key = intent.key();
    // Read again although prepare did so, since another window may have stored a record while the
    // user was looking at the plan.
    auto reading = get(key);
    const auto [ok, existing] = co_await reading;
    if (!self || m_disposed || !ok) co_return;
    if (existing) {
        attach(*existing);
        co_return;
    }
    if (!intent.payer.usableOn(intent.chainId)) co_return emitBack(QStringLiteral("wallet_ext_unsupported"));
    ExtTx tx;
    try {
        tx = buildExtTx(intent.amount, intent.chainId, intent.contract, intent.payer.address, intent.to);
    } catch (...) {
        co_return emitBack(QStringLiteral("wallet_send_bad_reply"));
    }
    const Json data = plan.is_object() ? plan.value("data", Json()) : Json();
    const QString dataText = data.is_string() ? toQString(data.get<std::string>()) : QString();
    const Json nonce = plan.is_object() ? plan.value("nonce", Json()) : Json();
    // The plan has been with the page since prepare, so it is compared with a freshly built
    // transaction. The nonce is needed as well: it goes into the record and checkSent later
    // searches with it.
    if (dataText != tx.data.value_or(QString()) || !plan.is_object() || plan.value("chain_id", Json()) != Json(intent.chainId) ||
        !d::natural(nonce))
        co_return emitBack(QStringLiteral("wallet_send_mismatch"));
    if (intent.payer.source == 2) co_return emitBack(QStringLiteral("wallet_ext_injected_gone"));
    ExtDapp* client = nullptr;
    try {
        auto starting = m_deps.service->ensureStarted(false);
        client = co_await starting;
    } catch (const ExtUnavailable&) {
        if (self) emitView(ExtSendView::of(ExtSendView::Kind::unavailable));
        co_return;
    } catch (const ExtVaultBusy&) {
        if (self) emitBack(QStringLiteral("wallet_wc_other_tab"));
        co_return;
    } catch (...) {
        if (self) {
            m_deps.log(QStringLiteral("ext send: client start failed ") + d::typeOf(std::current_exception()));
            emitBack(QStringLiteral("wallet_ext_relay_offline"));
        }
        co_return;
    }
    if (!self || m_disposed) co_return;
    QPointer<ExtDapp> guard(client);
    const QString topic = m_deps.service->topicFor(intent.payer.address, intent.chainId);
    if (!client || topic.isEmpty()) {
        // A connected address without a topic for this chain means the wrong chain; one that is
        // not connected means that the session is gone.
        if (m_deps.service->connOf(intent.payer.address) == ExtConn::connected)
            co_return emitBack(QStringLiteral("wallet_ext_wrong_chain"),
                               {{QStringLiteral("network"), intent.networkName.isEmpty() ? intent.network : intent.networkName}});
        co_return emitBack(QStringLiteral("wallet_ext_session_gone"));
    }
    // Taken before the record is written so that it can be part of via. After a restart resume
    // reads it from there and looks for the wallet's answer in the history.
    const qint64 requestId = client->newRequestId();
    auto curated = m_deps.service->curatedWallets();
    co_await curated;
    if (!self || m_disposed) co_return;
    ExtPendingTx r;
    r.key = key;
    r.net = intent.net;
    r.network = intent.network;
    r.chainId = intent.chainId;
    r.from = intent.payer.address;
    r.kind = intent.payer.kind;
    // The recipient is kept in normal form where it has one. For a token it differs from txTo,
    // which is then the contract.
    r.to = extNormAddress(intent.to).value_or(intent.to);
    r.contract = intent.contract.isEmpty() ? QString() : tx.to;
    r.amount = intent.amount;
    r.symbol = intent.symbol;
    r.decimals = intent.decimals;
    r.txTo = tx.to;
    r.value = tx.value;
    r.data = tx.data.value_or(QString());
    r.nonce = nonce.get<qint64>();
    r.via = QStringLiteral("wc:") + topic + QLatin1Char(':') + QString::number(requestId);
    r.state = ExtPendingState::created;
    r.sentAt = now();
    r.source = intent.source;
    r.peer = intent.peer;
    // Marked before the write, so that a resume running meanwhile does not take the new record for
    // one left behind by an earlier run.
    liveAdd(key);
    track(key);
    using PutFail = ext_send_flow_detail::PutFail;
    // co_await is not allowed inside a catch block, so the handlers only note what happened and
    // the follow-up is done after them.
    PutFail failed = PutFail::none;
    try {
        auto putting = m_store.put(r);
        co_await putting;
    } catch (const ExtPendingOccupied&) {
        failed = PutFail::occupied;
    } catch (const ExtStoreCorrupt&) {
        failed = PutFail::corrupt;
    } catch (...) {
        failed = PutFail::other;
        if (self) m_deps.log(QStringLiteral("ext send: persist failed ") + d::typeOf(std::current_exception()));
    }
    if (!self) co_return;
    // Nothing was stored, so the marks are taken back before anything is shown. If another record
    // holds the key, that record is shown instead.
    if (failed != PutFail::none) {
        liveDel(key);
        untrack();
        if (failed == PutFail::occupied) {
            auto again = get(key);
            const auto [read, other] = co_await again;
            if (!self) co_return;
            if (read && other) attach(*other);
            else emitBack(QStringLiteral("wallet_send_save_failed"));
        } else if (failed == PutFail::corrupt) {
            emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
        } else {
            emitBack(QStringLiteral("wallet_send_save_failed"));
        }
        co_return;
    }
    if (!self) co_return;
    m_key = key;
    m_record = r;
    // What an earlier payment under the same key left behind is cleared; otherwise the new one
    // would count as reported already and onSent would not be called for it.
    m_hashes.remove(key);
    m_reported.remove(key);
    // The flow was closed during the write. The wallet has not been asked yet, so the record can
    // be dropped again.
    if (m_disposed) {
        auto dropping = notSent(r);
        co_await dropping;
        co_return;
    }
    // From here until the wallet phase cancelWait works by setting flags, which are tested after
    // the chain switch.
    m_phase = Phase::chain;
    m_cancelled = false;
    ExtSendView waiting;
    waiting.kind = ExtSendView::Kind::awaitWallet;
    waiting.walletName = walletName(intent.payer);
    emitView(waiting);
    if (!guard) co_return emitBack(QStringLiteral("wallet_ext_session_gone"));
    auto switching = ensureChain(guard.data(), topic, intent);
    const std::optional<ExtSendView> back = co_await switching;
    if (!self) co_return;
    m_abort.reset();
    if (!back && !m_cancelled && !m_disposed && guard) {
        // Written before the send request goes out, so a record still in "created" is one for
        // which the wallet was not asked to send.
        auto requesting = apply(key, ExtRequested{r.via}, std::nullopt, r);
        const std::optional<ExtApplied> applied = co_await requesting;
        if (!self) co_return;
        if (applied && applied->step.next && applied->step.next->state == ExtPendingState::requested) {
            const ExtAttempt attempt = ExtAttempt::of(*applied->step.next);
            m_attempt = attempt;
            // Cancelled during that write. The request has not gone out, so the record is closed
            // as rejected, with -1 as the code, and the live mark goes only if that was written.
            if (m_disposed || m_cancelled) {
                m_phase = Phase::idle;
                auto rejecting = apply(key, ExtWalletRejected{-1}, attempt, std::nullopt);
                if (co_await rejecting) liveDel(key);
                if (self) emitView(ExtSendView::of(ExtSendView::Kind::idle));
                co_return;
            }
            m_phase = Phase::wallet;
            // The timer is set before the request starts, so a quick answer finds it in
            // m_waitTimer and can stop it. Set afterwards, it would run on past the answer.
            startWait(attempt);
            // The request's continuation does not depend on the page: its answer is applied when it comes.
            runDetached(request(guard, topic, intent.chainId, Json::array({tx.toRequest()}), requestId, attempt),
                        QStringLiteral("ext send request"));
            co_return;
        }
        // The move to "requested" was not written. Sending now would leave a payment whose record
        // says it was never asked for, so the attempt ends here.
        m_phase = Phase::idle;
        auto dropping = notSent(r);
        co_await dropping;
        if (self) emitBack(QStringLiteral("wallet_send_save_failed"));
        co_return;
    }
    m_phase = Phase::idle;
    auto dropping = notSent(r);
    // If the record could not be dropped, notSent has already shown that failure, and the view
    // below would cover it.
    const bool dropped = co_await dropping;
    if (!self || !dropped) co_return;
    if (back) emitView(*back);
    else emitView(ExtSendView::of(ExtSendView::Kind::idle));
}

// When the time runs out the attempt is marked as unanswered, but the request itself stays open,
// so a hash that comes later can still be applied.
void ExtSendFlow::startWait(ExtAttempt attempt) {
    QPointer<ExtSendFlow> self(this);
    m_waitTimer = m_deps.time.oneShot(kWalletWaitMs, [self, attempt] {
        if (self) runDetached(self->noAnswer(attempt), QStringLiteral("ext send wait"));
    });
}

QCoro::Task<> ExtSendFlow::request(QPointer<ExtDapp> client, QString topic, qint64 chainId, Json params, qint64 id,
                                   ExtAttempt attempt) {
    QPointer<ExtSendFlow> self(this);
    // Read now, because by the time the wallet answers m_record may belong to another payment.
    const QString payer = m_record ? m_record->from : QString();
    // The answer is written also when the page (and this flow) went meanwhile.
    ExtPendingStore store = m_store;
    // The store, clock and callback are copied before the await, since the members are gone if the
    // flow is destroyed while the wallet is thinking.
    const TimeSource time = m_deps.time;
    const std::function<void(const ExtPendingTx&)> hashed = m_deps.onHash;
    if (!client) {
        if (self) {
            auto none = noAnswer(attempt);
            co_await none;
        }
        co_return;
    }
    std::exception_ptr error;
    Json result;
    try {
        auto sending = client->request(topic, chainId, QStringLiteral("eth_sendTransaction"), std::move(params), id);
        result = co_await sending;
    } catch (...) {
        error = std::current_exception();
    }
    // Without the flow there is no view to update. The answer is still written, and a submitted
    // payment still reaches the hash callback, whose exceptions are swallowed because nobody is
    // left to handle them.
    if (!self) {
        auto settling = ext_send_flow_detail::settleAnswer(store, attempt, error, result, time.clock->nowMs());
        const std::optional<ExtPendingTx> written = co_await settling;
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

// Records the wallet's answer and shows it if the page is still on that payment. An answer that is
// not a string goes on as an empty hash for the store to judge.
QCoro::Task<> ExtSendFlow::onHash(ExtAttempt attempt, Json result) {
    QPointer<ExtSendFlow> self(this);
    const QString hash = result.is_string() ? toQString(result.get<std::string>()) : QString();
    auto applying = apply(attempt.key, ExtHash{hash}, attempt, std::nullopt);
    const std::optional<ExtApplied> applied = co_await applying;
    if (!self) co_return;
    // One cause is that the user cleared the record while the wallet was still open, so the hash
    // is offered to the cleared copy.
    if (!applied) {
        auto late = lateForCleared(attempt, hash);
        co_await late;
        co_return;
    }
    const ExtPendingTx next = *applied->step.next;
    m_waitTimer.reset();
    if (next.state == ExtPendingState::submitted) {
        // Remembers that this flow itself got the hash from the wallet. maybeOnSent compares it
        // and reports nothing without it.
        m_hashes.insert(attempt.key, next.txid);
        if (m_deps.onHash) {
            try {
                m_deps.onHash(next);
            } catch (...) {
                // A failing callback is logged and goes no further, so the user still sees the
                // result.
                m_deps.log(QStringLiteral("ext send: onHash failed ") + ext_send_flow_detail::typeOf(std::current_exception()));
            }
        }
    }
    // The flow may show another payment by now. The record and the callback above are dealt with
    // either way; only the view depends on it.
    if (attempt.key == m_key) {
        m_phase = Phase::idle;
        ExtSendView v;
        v.kind = ExtSendView::Kind::result;
        v.record = next;
        v.notice = applied->step.message;
        emitView(v);
        if (next.state == ExtPendingState::submitted) pollSoon(0);
    }
}

// Sorts an error into a refusal, a request that never left, or no clear answer. The last is not
// treated as a refusal, because the wallet may have sent the payment and a retry could pay twice.
QCoro::Task<> ExtSendFlow::onWalletError(ExtAttempt attempt, std::exception_ptr error, QString payer) {
    namespace d = ext_send_flow_detail;
    QPointer<ExtSendFlow> self(this);
    int code = -1;
    QString message;
    bool codeless = false;
    bool unanswered = false;
    try {
        std::rethrow_exception(error);
    } catch (const ExtWalletRpcError& e) {
        code = e.code().value_or(0);
        message = e.message();
    } catch (const ExtClientClosed&) {
        unanswered = true;
    } catch (const StateError& e) {
        const QString what = QString::fromUtf8(e.what());
        // Raised by the client before anything went out.
        if (what == QLatin1String("wc: client closed") || what == QLatin1String("wc: duplicate request id")) {
            m_deps.log(QStringLiteral("ext send: not delivered ") + d::typeOf(error));
            codeless = true;
        } else {
            m_deps.log(QStringLiteral("ext send: unclear local error ") + d::typeOf(error));
            unanswered = true;
        }
    } catch (...) {
        m_deps.log(QStringLiteral("ext send: unclear local error ") + d::typeOf(error));
        unanswered = true;
    }
    if (unanswered) {
        auto none = noAnswer(attempt);
        co_await none;
        co_return;
    }
    if (!self) co_return;
    // A request that never left is stored as a refusal with code -1, since the payment did not
    // happen in that case either.
    auto applying = apply(attempt.key, ExtWalletRejected{code}, attempt, std::nullopt);
    const std::optional<ExtApplied> applied = co_await applying;
    if (!self || !applied) co_return;
    m_waitTimer.reset();
    // Done only once the refusal is stored. After a failed write the live mark stays, and resume
    // passes over live keys.
    liveDel(attempt.key);
    // In the Ethereum provider standard these mean unauthorised, disconnected and chain
    // disconnected, so the session is no longer shown as usable.
    if (code == 4100 || code == 4900 || code == 4901) m_deps.service->markDisconnected(payer);
    if (attempt.key == m_key) {
        m_phase = Phase::idle;
        if (codeless) {
            emitBack(QStringLiteral("wallet_ext_relay_offline"));
        } else {
            const QString key = extErrorKey(code, ExtPhase::tx);
            QMap<QString, QString> params;
            // The wallet's own words are shown only for the general error key, and pass through
            // sanitizeWalletMessage first.
            if (key == QLatin1String("wallet_ext_wallet_error")) params.insert(QStringLiteral("reason"), sanitizeWalletMessage(message));
            emitBack(key, params);
        }
    }
}

// Shared by the time-out, cancelling and a lost client. Unlike a refusal it keeps the live mark,
// as an answer may still come. If one was stored first, apply gives none and nothing changes here.
QCoro::Task<> ExtSendFlow::noAnswer(ExtAttempt attempt) {
    QPointer<ExtSendFlow> self(this);
    auto applying = apply(attempt.key, ExtNoAnswer{}, attempt, std::nullopt);
    const std::optional<ExtApplied> applied = co_await applying;
    if (!self || !applied) co_return;
    m_waitTimer.reset();
    if (attempt.key == m_key) {
        m_phase = Phase::idle;
        ExtSendView v;
        v.kind = ExtSendView::Kind::result;
        v.record = applied->step.next;
        v.notice = applied->step.message;
        emitView(v);
    }
}

void ExtSendFlow::cancelWait() {
    if (m_key.isEmpty() || m_disposed) return;
    // Once the wallet has been asked, cancelling only ends the waiting: nothing is sent to the
    // wallet, and the record goes on as unanswered. Before that, the flags make confirm drop the
    // record.
    if (m_phase == Phase::wallet && m_attempt && m_attempt->key == m_key) {
        runDetached(noAnswer(*m_attempt), QStringLiteral("ext send cancel"));
    } else if (m_phase == Phase::chain) {
        m_cancelled = true;
        if (m_abort) *m_abort = true;
    }
}

// Brings back a payment that the user cleared and the wallet then sent after all. Only a
// well-formed hash is proof enough for that.
QCoro::Task<> ExtSendFlow::lateForCleared(ExtAttempt attempt, QString hash) {
    if (!extIsHash(hash)) {
        m_deps.log(QStringLiteral("ext send: late answer is not a hash"));
        co_return;
    }
    QPointer<ExtSendFlow> self(this);
    ++m_applying;
    std::optional<ExtRevived> revived;
    try {
        auto reviving = m_store.revive(attempt, hash, now());
        revived = co_await reviving;
    } catch (...) {
        if (self) m_deps.log(QStringLiteral("ext send: revive failed ") + ext_send_flow_detail::typeOf(std::current_exception()));
    }
    if (!self) co_return;
    --m_applying;
    if (!revived || !revived->record) co_return;
    // With no hash remembered, maybeOnSent stays silent for this payment.
    m_hashes.remove(attempt.key);
    // The record has been restored in the store either way. It is brought to the front only if no
    // other payment is under way on the page.
    if (m_disposed || m_phase != Phase::idle || m_confirming) co_return;
    track(attempt.key);
    m_key = attempt.key;
    m_record = revived->record;
    ExtSendView v;
    v.kind = ExtSendView::Kind::result;
    v.record = revived->record;
    v.notice = QStringLiteral("wallet_ext_cleared_sent");
    emitView(v);
    pollSoon(0);
}

void ExtSendFlow::setVisible(bool visible) {
    if (m_disposed || visible == m_visible) return;
    m_visible = visible;
    // Becoming visible polls at once, so the page does not show an old state. Hiding it stops the
    // waiting timer, but a request already sent runs to its end.
    if (visible) pollSoon(0);
    else m_pollTimer.reset();
}

void ExtSendFlow::pollSoon(qint64 delayMs) {
    // Dropping the old timer first means that at most one poll is waiting, however often this is
    // called.
    m_pollTimer.reset();
    if (m_disposed || !m_visible || m_key.isEmpty()) return;
    if (delayMs == 0) {
        runDetached(poll(), QStringLiteral("ext send poll"));
        return;
    }
    QPointer<ExtSendFlow> self(this);
    m_pollTimer = m_deps.time.oneShot(delayMs, [self] {
        if (self) runDetached(self->poll(), QStringLiteral("ext send poll"));
    });
}

void ExtSendFlow::maybeOnSent(const QString& key, const ExtPendingTx& record) {
    // Reported once per key, and only by the flow that received this hash from the wallet.
    if (m_disposed || record.txid.isEmpty() || m_hashes.value(key) != record.txid || m_reported.contains(key)) return;
    // Marked before the callback runs, so one that throws is not called again for the same
    // payment.
    m_reported.insert(key);
    ExtSentOutcome o{record.net, QStringLiteral("evm"), record.network, record.symbol, int(record.decimals),
                     record.amount, record.contract, record.txid, record.to};
    try {
        m_deps.onSent(o);
    } catch (...) {
        m_deps.log(QStringLiteral("ext send: onSent failed ") + ext_send_flow_detail::typeOf(std::current_exception()));
    }
}

QCoro::Task<> ExtSendFlow::poll() {
    namespace d = ext_send_flow_detail;
    // Only one poll runs at a time. Each way out after m_polling is set has to clear it, or the
    // flow would never poll again.
    if (m_key.isEmpty() || m_disposed || !m_visible || m_polling) co_return;
    QPointer<ExtSendFlow> self(this);
    m_polling = true;
    const QString key = m_key;
    // Copied before get(), which replaces m_record; the comparisons below need what the page was
    // showing.
    const std::optional<ExtPendingTx> before = m_record;
    auto reading = get(key);
    const auto [ok, record] = co_await reading;
    if (!self) co_return;
    if (!ok || m_disposed || key != m_key) {
        m_polling = false;
        co_return;
    }
    if (!record || record->state != ExtPendingState::submitted || !extIsLowerHash(record->txid)) {
        m_polling = false;
        if (record) {
            // Shown only if it differs, as another poll of the same settled record would otherwise
            // repeat the view.
            if (!before || !before->sameAs(*record)) attach(*record);
        } else if (before) {
            // Another window settled or cleared it.
            m_record.reset();
            m_pollTimer.reset();
            untrack();
            liveDel(key);
            emitView(ExtSendView::of(ExtSendView::Kind::idle));
        }
        co_return;
    }
    auto asking = d::receipt(m_deps.repo, *record);
    const Result reply = co_await asking;
    if (!self) co_return;
    m_polling = false;
    if (m_disposed || key != m_key) co_return;
    // Something else changed the record since it was last shown, so it is shown before the receipt
    // is looked at.
    if (before && !before->sameAs(*record)) {
        ExtSendView v;
        v.kind = ExtSendView::Kind::result;
        v.record = record;
        emitView(v);
    }
    if (const std::optional<QString> blocked = d::blockOf(reply)) {
        // The view is repeated only when the reason changes, not on every poll.
        if (m_blocked.value(key) != *blocked) {
            m_blocked.insert(key, *blocked);
            ExtSendView v;
            v.kind = ExtSendView::Kind::result;
            v.record = record;
            emitView(v);
        }
        // Returning here skips the timer at the end, so polling stops. An "unbound" address goes
        // on to it and is asked about again.
        if (*blocked == QLatin1String("network_gone")) co_return;
    }
    if (const std::optional<QString> state = d::receiptState(reply)) {
        m_blocked.remove(key);
        // The record is passed as the expected one, so the receipt is not applied to a record that
        // changed while the server was being asked.
        auto applying = apply(key, ExtReceipt{*state}, std::nullopt, record);
        const std::optional<ExtApplied> applied = co_await applying;
        if (!self || m_disposed || key != m_key) co_return;
        if (applied) {
            // The payment is reported at its first sighting, however long after the hash.
            if (applied->step.firstSighting) maybeOnSent(key, applied->before);
            // A drop means that the payment is finished. The store no longer has the record, so
            // the closing view is built from the one before the step.
            if (applied->step.drop) {
                liveDel(key);
                m_hashes.remove(key);
                untrack();
                ExtSendView v;
                v.kind = ExtSendView::Kind::done;
                v.record = applied->before;
                v.txid = applied->before.txid;
                v.outcome = *state == QLatin1String("confirmed") ? QStringLiteral("confirmed") : QStringLiteral("failed");
                emitView(v);
                co_return;
            }
            const ExtPendingTx next = *applied->step.next;
            if (next.state != ExtPendingState::submitted) {
                ExtSendView v;
                v.kind = ExtSendView::Kind::result;
                v.record = next;
                v.notice = applied->step.message;
                emitView(v);
                co_return;
            }
            if (!next.sameAs(*record)) {
                ExtSendView v;
                v.kind = ExtSendView::Kind::result;
                v.record = next;
                emitView(v);
            }
        }
    }
    if (m_record && m_record->state == ExtPendingState::submitted) {
        // Polls less often as the payment ages, counted from the later of sending and hash: every
        // 5 seconds for two minutes, every 15 up to ten minutes, then every minute. Three minutes
        // after the hash the delay is 15 seconds. Failed requests come here too and are retried in
        // the same way.
        const qint64 since = now() - std::max(m_record->sentAt, m_record->hashAt);
        pollSoon(since <= 120000 ? 5000 : since <= 600000 ? 15000 : 60000);
    }
}

// Catches up after a restart in three steps: stored records are settled from the wallet's recorded
// answers, cleared payments with a late hash are revived, and then the record under the given key
// is shown. Without a key only the store is brought up to date.
QCoro::Task<> ExtSendFlow::resume(std::optional<QString> key) {
    namespace d = ext_send_flow_detail;
    if (m_disposed) co_return;
    QPointer<ExtSendFlow> self(this);
    QList<ExtPendingTx> records;
    try {
        auto reading = m_store.pending();
        records = co_await reading;
    } catch (const ExtStoreCorrupt&) {
        if (self) emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
        co_return;
    } catch (...) {
        if (self) {
            m_deps.log(QStringLiteral("ext send: store read failed ") + d::typeOf(std::current_exception()));
            emitBack(QStringLiteral("wallet_ext_store_unavailable"));
        }
        co_return;
    }
    if (!self || m_disposed) co_return;
    // An unreadable list is left empty here. It costs only the reviving of cleared payments, so
    // the pending records are still handled.
    QList<ExtTombstone> tombs;
    try {
        auto t = m_store.tombstones();
        tombs = co_await t;
    } catch (...) {
    }
    if (!self || m_disposed) co_return;
    QList<ExtPendingTx> revivable;
    // Candidates were cleared within the last kExtDayMs, have not been revived yet and carry a
    // request id, without which no answer could be found.
    for (const ExtTombstone& t : tombs)
        if (t.cleared && !t.revived && now() - t.clearedAt <= kExtDayMs && d::requestIdOf(t.cleared->via)) revivable.append(*t.cleared);
    QList<qint64> ids;
    // Submitted and mismatched records are left out, as the wallet's answer is of no more use to
    // them.
    for (const ExtPendingTx& r : records)
        if (r.state != ExtPendingState::submitted && r.state != ExtPendingState::mismatch)
            if (auto id = d::requestIdOf(r.via)) ids.append(*id);
    for (const ExtPendingTx& r : revivable) ids.append(*d::requestIdOf(r.via));
    // Answers: the running client's history, else the recorded history read once.
    std::optional<QMap<qint64, ExtRecordedAnswer>> answers;
    ExtDapp* client = m_deps.service->dapp();
    // The client is started only if there is an answer to look for. If it cannot start, the
    // recorded history is read instead where one was given.
    if (!client && !ids.isEmpty()) {
        try {
            auto starting = m_deps.service->ensureStarted(false);
            client = co_await starting;
        } catch (...) {
            if (self) m_deps.log(QStringLiteral("ext send: resume without client ") + d::typeOf(std::current_exception()));
        }
        if (!self || m_disposed) co_return;
    }
    if (!ids.isEmpty()) {
        try {
            if (client) {
                QPointer<ExtDapp> guard(client);
                auto asking = guard->history(ids);
                answers = co_await asking;
            } else if (m_deps.history) {
                auto asking = m_deps.history(ids);
                answers = co_await asking;
            }
        } catch (...) {
            // A history that cannot be read counts as one without answers, so a "requested" record
            // below becomes unanswered instead of staying stuck.
            answers = QMap<qint64, ExtRecordedAnswer>{};
        }
        if (!self || m_disposed) co_return;
    }
    const QMap<qint64, ExtRecordedAnswer> map = answers.value_or(QMap<qint64, ExtRecordedAnswer>{});
    for (ExtPendingTx r : records) {
        // A live key belongs to a flow in this process that may still be waiting for the wallet,
        // and settling it here would get in that flow's way.
        if (m_deps.tracking->live.contains(trackKey(r.key))) continue;
        if (r.state == ExtPendingState::created) {
            // The step's own record is carried on below, because the next write has to expect what
            // the store holds now.
            auto resuming = apply(r.key, ExtResumed{}, std::nullopt, r);
            const std::optional<ExtApplied> applied = co_await resuming;
            if (!self || m_disposed) co_return;
            if (!applied || !applied->step.next) continue;
            r = *applied->step.next;
        }
        if (r.state != ExtPendingState::requested && r.state != ExtPendingState::unknown) continue;
        const std::optional<qint64> id = d::requestIdOf(r.via);
        const std::optional<ExtRecordedAnswer> answer = id && map.contains(*id) ? std::optional(map.value(*id)) : std::nullopt;
        // Tested again, since a flow may have taken the key during the await above.
        if (m_deps.tracking->live.contains(trackKey(r.key))) continue;
        std::optional<ExtEvent> event;
        if (r.state == ExtPendingState::requested) {
            // No answer, a refusal and a result each become the event that a live request would
            // have produced, so the record moves in the same way.
            if (!answer) event = ExtNoAnswer{};
            else if (answer->errorCode) event = ExtWalletRejected{*answer->errorCode};
            else event = ExtHash{answer->result && answer->result->is_string() ? toQString(answer->result->get<std::string>()) : QString()};
        } else if (answer && answer->result && answer->result->is_string()) {
            const QString h = toQString(answer->result->get<std::string>());
            // An "unknown" record is moved only by a proper hash that it does not have yet; a
            // recorded refusal leaves it alone.
            if (extIsHash(h) && h.toLower() != r.txid) event = ExtHash{h};
        }
        if (!event) continue;
        auto applying = apply(r.key, *event, std::nullopt, r);
        co_await applying;
        if (!self || m_disposed) co_return;
    }
    QSet<QString> revivedKeys;
    for (const ExtPendingTx& c : revivable) {
        const std::optional<qint64> id = d::requestIdOf(c.via);
        if (!map.contains(*id)) continue;
        const ExtRecordedAnswer a = map.value(*id);
        if (!a.result || !a.result->is_string()) continue;
        const QString h = toQString(a.result->get<std::string>());
        // A hash that the cleared record already had is no news, so it does not bring the payment
        // back.
        if (!extIsHash(h) || h.toLower() == c.txid) continue;
        try {
            auto reviving = m_store.revive(ExtAttempt::of(c), h, now());
            const std::optional<ExtRevived> back = co_await reviving;
            if (!self) co_return;
            // Remembered so that the record asked for can be shown with the notice that a cleared
            // payment was sent after all.
            if (back && back->record) revivedKeys.insert(c.key);
        } catch (...) {
            if (!self) co_return;
            m_deps.log(QStringLiteral("ext send: revive failed ") + d::typeOf(std::current_exception()));
        }
    }
    if (!key || m_disposed) co_return;
    auto reading = get(*key);
    const auto [ok, record] = co_await reading;
    if (!self || !ok || !record) co_return;
    if (revivedKeys.contains(*key)) {
        // The hash came from the history and not to this flow, so an older remembered one must not
        // let maybeOnSent report it.
        m_hashes.remove(*key);
        track(*key);
        m_key = *key;
        m_record = record;
        ExtSendView v;
        v.kind = ExtSendView::Kind::result;
        v.record = record;
        v.notice = QStringLiteral("wallet_ext_cleared_sent");
        emitView(v);
        if (record->state == ExtPendingState::submitted) pollSoon(0);
        co_return;
    }
    // A remembered hash stays only while it is the record's own; one from an earlier attempt would
    // be wrong for it.
    if (m_hashes.value(*key) != record->txid) m_hashes.remove(*key);
    attach(*record);
}

bool ExtSendFlow::canClear() const {
    if (!m_record || m_checking) return false;
    const ExtPendingTx& r = *m_record;
    const bool unverifiable = m_blocked.value(r.key) == QLatin1String("network_gone") &&
                              (r.state == ExtPendingState::unknown || r.state == ExtPendingState::submitted);
    // The network can no longer be asked, so the wait of ten minutes runs from the later of the
    // two times: sent at minute 0 with a hash at minute 5, the record can be cleared from minute
    // 15.
    if (unverifiable) return now() - std::max(r.sentAt, r.hashAt) >= 600000;
    if (r.state == ExtPendingState::mismatch) return true;
    // An unknown payment can be cleared only after a look-up has been made and ten minutes have
    // passed since sending, so that a slow payment is not forgotten too soon.
    if (r.state == ExtPendingState::unknown && r.looked) return now() - r.sentAt >= 600000;
    return false;
}

// Throws StateError when clearing is not allowed, so the page has to offer it only while
// canClear() is true.
QCoro::Task<> ExtSendFlow::clearAfterConfirm() {
    if (m_key.isEmpty() || m_disposed) co_return;
    if (m_checking) throw StateError("ext send: clear not allowed");
    QPointer<ExtSendFlow> self(this);
    const QString key = m_key;
    auto reading = get(key);
    const auto [ok, record] = co_await reading;
    if (!self || !ok) co_return;
    // Judged again after the read: get() has refreshed m_record, so a payment that moved on while
    // the user was confirming is not cleared.
    if (!record || !canClear()) throw StateError("ext send: clear not allowed");
    const bool unverifiable = m_blocked.value(key) == QLatin1String("network_gone");
    // The store is told which of the two grounds applies, as each has an event of its own.
    auto applying = unverifiable ? apply(key, ExtUserClearUnverifiable{}, std::nullopt, record)
                                 : apply(key, ExtUserClear{}, std::nullopt, record);
    const std::optional<ExtApplied> applied = co_await applying;
    if (!self || !applied || !applied->step.drop) co_return;
    m_pollTimer.reset();
    m_blocked.remove(key);
    m_hashes.remove(key);
    liveDel(key);
    untrack();
    emitView(ExtSendView::of(ExtSendView::Kind::idle));
}

// Asks the server whether a payment without a known hash reached the chain. Records in another
// state are only shown, since they need no search.
QCoro::Task<> ExtSendFlow::checkSent() {
    if (m_key.isEmpty() || m_disposed || m_checking) co_return;
    QPointer<ExtSendFlow> self(this);
    const QString key = m_key;
    auto reading = get(key);
    const auto [ok, record] = co_await reading;
    if (!self || !ok) co_return;
    if (!record) co_return emitView(ExtSendView::of(ExtSendView::Kind::idle));
    if (record->state != ExtPendingState::unknown) co_return attach(*record);
    // Set before the view goes out. While it is set canClear() is false, clearAfterConfirm throws
    // and a second check returns at once.
    m_checking = true;
    ExtSendView checking;
    checking.kind = ExtSendView::Kind::result;
    checking.record = record;
    emitView(checking);
    // If this list cannot be read it stays empty and the search goes ahead without exclusions.
    QStringList exclude;
    try {
        auto excluding = m_store.lookupExclude(*record, now());
        exclude = co_await excluding;
    } catch (...) {
        if (self) m_deps.log(QStringLiteral("ext send: exclude read failed ") + ext_send_flow_detail::typeOf(std::current_exception()));
    }
    if (!self) co_return;
    Result reply;
    try {
        auto asking = m_deps.repo->extLookup(record->network, record->from, record->nonce, record->txTo, record->value,
                                             record->data, record->sentAt / 1000, exclude,
                                             extNetOf(ext_send_flow_detail::netOf(record->net)));
        reply = co_await asking;
    } catch (...) {
        reply = Result::fromMap(Json{{"state", -1}, {"key", "net.failed"}});
    }
    if (!self) co_return;
    m_checking = false;
    QString state, txid;
    if (reply.isSuccess() && reply.value() && reply.value()->is_object()) {
        const Json& v = *reply.value();
        if (v.contains("state") && v["state"].is_string()) state = toQString(v["state"].get<std::string>());
        if (v.contains("txid") && v["txid"].is_string()) txid = toQString(v["txid"].get<std::string>());
    } else if (reply.isFailure() && reply.key() == QLatin1String("verify.invalid_params")) {
        // The server could not search with these values, which says nothing about the payment, so
        // it counts as "uncertain" and not as a failed check.
        state = QStringLiteral("uncertain");
    }
    // Only these replies move the record. A "found" without a proper hash is handled below as a
    // bad reply.
    if (state == QLatin1String("none") || state == QLatin1String("uncertain") ||
        (state == QLatin1String("found") && extIsHash(txid))) {
        m_blocked.remove(key);
        auto applying = apply(key, ExtLookup{state, txid}, std::nullopt, record);
        const std::optional<ExtApplied> applied = co_await applying;
        if (!self) co_return;
        // The step was not written, perhaps because the record changed during the search, so
        // whatever the store holds now is shown.
        if (!applied || !applied->step.next) {
            auto again = get(key);
            const auto [read, now] = co_await again;
            if (self && read && now && key == m_key) attach(*now);
            co_return;
        }
        const ExtPendingTx next = *applied->step.next;
        if (key != m_key) co_return;
        ExtSendView v;
        v.kind = ExtSendView::Kind::result;
        v.record = next;
        if (next.state == ExtPendingState::submitted) {
            // This hash was found by the search and not received from the wallet, so maybeOnSent
            // must not report the payment on the strength of an older one.
            m_hashes.remove(key);
            v.notice = applied->step.message;
            emitView(v);
            pollSoon(0);
        } else {
            v.note = applied->step.message;
            emitView(v);
        }
        co_return;
    }
    // No verdict was reached, so the record stays as it is. The view shows either the reason for
    // the block or an error text, not both.
    const std::optional<QString> blocked = ext_send_flow_detail::blockOf(reply);
    if (blocked) m_blocked.insert(key, *blocked);
    auto again = get(key);
    const auto [read, now] = co_await again;
    if (!self || !read) co_return;
    if (!now) co_return emitView(ExtSendView::of(ExtSendView::Kind::idle));
    ExtSendView v;
    v.kind = ExtSendView::Kind::result;
    v.record = now;
    if (!blocked) v.error = reply.isFailure() ? reply.message() : extText(QStringLiteral("wallet_send_bad_reply"));
    emitView(v);
}

// Removes only what cannot be read, so that intact records survive. Pending records and tombstones
// are checked separately, as either can be damaged alone.
QCoro::Task<> ExtSendFlow::recoverCorrupt() {
    QPointer<ExtSendFlow> self(this);
    try {
        std::optional<QStringList> damaged;  // the unreadable keys; empty: the whole section
        try {
            auto reading = m_store.pending();
            co_await reading;
        } catch (const ExtStoreCorrupt& e) {
            damaged = e.bad();
        }
        if (!self) co_return;
        // An unset list means that the records were readable and nothing is removed; an empty one
        // means that single records cannot be told apart, so the whole section is reset.
        if (damaged && damaged->isEmpty()) {
            auto resetting = m_store.resetPending();
            co_await resetting;
            if (!self) co_return;
        } else if (damaged) {
            auto listing = m_store.unreadable();
            const QStringList keys = co_await listing;
            for (const QString& k : keys) {
                if (!self) co_return;
                auto removing = m_store.remove(k);
                co_await removing;
            }
            if (!self) co_return;
        }
        bool tombsDamaged = false;
        try {
            auto reading = m_store.tombstones();
            co_await reading;
        } catch (const ExtStoreCorrupt&) {
            tombsDamaged = true;
        }
        if (!self) co_return;
        if (tombsDamaged) {
            auto resetting = m_store.resetTombstones();
            co_await resetting;
        }
    } catch (...) {
        if (self) {
            m_deps.log(QStringLiteral("ext send: recover failed ") + ext_send_flow_detail::typeOf(std::current_exception()));
            emitBack(QStringLiteral("wallet_ext_store_unavailable"));
        }
        co_return;
    }
    if (self) emitView(ExtSendView::of(ExtSendView::Kind::idle));
}

// Ends the flow's timers, marks and views but leaves the stored record alone. A request already
// with the wallet goes on, and its answer is still written. Calling it twice is harmless, so the
// destructor can call it too.
void ExtSendFlow::dispose() {
    if (m_disposed) return;
    m_disposed = true;
    m_waitTimer.reset();
    m_pollTimer.reset();
    if (m_abort) *m_abort = true;
    // Goes over a copy, because liveDel removes from m_live during the loop.
    for (const QString& k : QSet<QString>(m_live)) liveDel(k);
    untrack();
}

// Asks once for the receipt of every submitted record that no flow is following, with no page
// needed. The result counts the requests made, not the records that changed, and is 0 if the store
// cannot be read.
QCoro::Task<int> ExtSendFlow::extReceiptSweep(ExtPendingStore store, WalletRepository* repo, ExtSendTracking* tracking,
                                              std::function<void(const ExtPendingTx&)> onSeen, qint64 nowMs) {
    namespace d = ext_send_flow_detail;
    QList<ExtPendingTx> records;
    try {
        auto reading = store.pending();
        records = co_await reading;
    } catch (...) {
        co_return 0;
    }
    int requests = 0;
    for (const ExtPendingTx& r : records) {
        // Has to have the same form as the keys that the flows put into the shared tracking, or
        // the skip below would not find them.
        const QString tk = store.sn() + QLatin1Char('|') + r.key;
        if (r.state != ExtPendingState::submitted || !extIsLowerHash(r.txid) || tracking->tracked.contains(tk)) continue;
        ++requests;
        auto asking = d::receipt(repo, r);
        const Result reply = co_await asking;
        const std::optional<QString> state = d::receiptState(reply);
        // Tested again after the request, since a page may have opened the record meanwhile and
        // its flow now does the polling.
        if (!state || tracking->tracked.contains(tk)) continue;
        std::optional<ExtApplied> applied;
        try {
            auto applying = store.apply(r.key, ExtReceipt{*state}, r, nowMs);
            applied = co_await applying;
        } catch (...) {
            continue;
        }
        if (!applied || !onSeen) continue;
        // True for the first sighting only: seenAt was 0, and the step either set it or dropped
        // the record without a message. A record with a seenAt from an earlier sweep is not
        // reported again.
        const bool seenNow = r.seenAt == 0 && ((applied->step.next && applied->step.next->seenAt != 0) ||
                                               (applied->step.drop && applied->step.message.isEmpty()));
        if (seenNow) {
            try {
                onSeen(r);
            } catch (...) {
            }
        }
    }
    co_return requests;
}

QCoro::Task<int> ExtReceiptSweep::run(QString sn, std::function<void(const ExtPendingTx&)> onSeen) {
    if (!m_service || sn.isEmpty() || !m_repo || !m_tracking) co_return 0;
    if (m_onSeen) {
        // Joins the caller's callback with the permanent one. An exception from the caller's is
        // swallowed, so that the permanent one still runs for each payment seen.
        onSeen = [always = m_onSeen, caller = std::move(onSeen), sn](const ExtPendingTx& r) {
            if (caller) {
                try {
                    caller(r);
                } catch (...) {
                }
            }
            always(sn, r);
        };
    }
    auto sweeping = ExtSendFlow::extReceiptSweep(m_service->pendingStore(sn), m_repo, m_tracking, std::move(onSeen),
                                                 m_time.clock->nowMs());
    co_return co_await sweeping;
}

}  // namespace zk
