// The connect flow against the test peer's binding, with a dapp client played
// by the test: one-click sign-in with a CACAO, the plain session with
// personal_sign, the one-click refusal, the 300-second waits on manual time,
// cancel, an expired challenge signed again once, refusals, and reconnecting
// a bound address without a signature.
#include "core/uncaught_error.h"
#include "services/wallet/ext/ext_errors.h"

#include "ext_send_fixture.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_sign.h"
#include "services/wallet/ext/ext_connect_flow.h"
#include "services/wallet/ext/wc/wc_completer.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_connect_flow_test {

// Two fixed 32-byte private keys, so addresses and signatures are the same on each run. kKey
// belongs to the wallet that connects; kOther gives a signature that does not match the session's
// address, and an address that was not bound.
const QByteArray kKey = QByteArray::fromHex("4646464646464646464646464646464646464646464646464646464646464646");
const QByteArray kOther = QByteArray::fromHex("0101010101010101010101010101010101010101010101010101010101010101");

// The second argument asks for the uncompressed public key, the form an Ethereum address is hashed
// from.
QString addressOf(const QByteArray& key) {
    return wallet::walletEvmAddressOfPublicKey(wallet::secp256k1PublicKey(key, false));
}

// Signs as a wallet answers personal_sign: the EIP-191 digest of the UTF-8 text, then 65 bytes as
// 0x-prefixed hex. PairingDapp uses it both for its live answers and for the signature inside a
// CACAO.
QString personalSign(const QString& message, const QByteArray& key) {
    QByteArray sig = wallet::secp256k1SignRecoverable(wallet::eip191Digest(message.toUtf8()), key);
    // The last byte holds the recovery id, counted from 0. Ethereum signatures carry it as 27 or
    // 28, so an id of 1 becomes 28.
    sig[64] = char(27 + sig[64]);
    return QStringLiteral("0x") + QString::fromLatin1(sig.toHex());
}

// Undoes the hex form of a personal_sign message. The first two characters are cut off unread, so
// the input must start with 0x.
QString fromHex(const QString& hex) { return QString::fromUtf8(QByteArray::fromHex(hex.mid(2).toLatin1())); }

// A wallet behind the dapp port: pairings the test settles, personal_sign
// answered with the key (or held, or with a set answer), disconnects counted.
class PairingDapp : public test::FakeDapp {
public:
    // The key that personal_sign uses. It is independent of the address the session reports, so
    // setting it to kOther makes a wallet that claims one address and signs for another.
    QByteArray key = kKey;
    // While set, a personal_sign request stays open until the test completes held. It is looked at
    // before signAnswer, so a set answer has no effect during a hold.
    bool hold = false;
    // Sent back as it is in place of a real signature, which lets a test answer with an empty hex
    // string or with something that is not a string.
    std::optional<Json> signAnswer;
    int connects = 0;
    int authenticates = 0;
    int signs = 0;
    QStringList disconnected;
    // The latest one-click request. Tests build the CACAO from it, because the proof must carry
    // the nonce and domain of the challenge in use.
    ExtAuthAsk lastAsk;
    // The three completers are how a test plays the wallet: session settles a plain pairing,
    // outcome a one-click pairing and held a signature that is being waited for.
    WcCompleter<ExtSessionView> session;
    WcCompleter<ExtAuthOutcome> outcome;
    WcCompleter<Json> held;

    // Puts the knobs and counters back between the rounds of a looping test. The completers are
    // left alone, since connect, authenticate and a held request each start a new one. Clearing
    // disconnected matters beyond the count: topicsOf hides the topic while it is listed there.
    void reset(const QString& holder) {
        key = kKey;
        hold = false;
        signAnswer.reset();
        connects = authenticates = signs = 0;
        disconnected.clear();
        requests.clear();
        address = holder;
    }

    QCoro::Task<ExtPairing> connect(QList<qint64> chainIds) override {
        ++connects;
        // A completer settles one pairing, so a fresh one is put in place before its future is
        // handed out. A test must therefore wait for the pairing to be asked for before it
        // completes session, or it would settle the previous one.
        session = {};
        co_return ExtPairing{QStringLiteral("wc:plain@2?chains=") + QString::number(chainIds.size()), session.future()};
    }
    QCoro::Task<ExtAuthPairing> authenticate(ExtAuthAsk ask) override {
        ++authenticates;
        lastAsk = ask;
        outcome = {};
        co_return ExtAuthPairing{QStringLiteral("wc:auth@2"), outcome.future()};
    }
    // Builds the sign-in text for an issuer such as did:pkh:eip155:8453:0xabc. Split at the
    // colons, part 3 is the chain (8453) and the last part the address. cacaoFor signs the text
    // made here, so a change to the format changes the signed proof with it.
    QString formatAuthMessage(const QString& iss, const Json& payload) const override {
        const QString address = iss.split(QLatin1Char(':')).last();
        Json map = payload;
        // A CACAO payload as cacaoFor builds it has neither a version nor a chain list; both are
        // added here in the form of a challenge, the chain list holding just the issuer's chain.
        map["version"] = "1";
        map["chain_ids"] = Json::array({iss.split(QLatin1Char(':')).value(3).toLongLong()});
        return buildSiweMessage(ExtSiweFields::fromNonce(map, address, iss.split(QLatin1Char(':')).value(3).toLongLong()));
    }
    // Handles personal_sign and passes other methods to the base class. After the count and the
    // record of the call there are three ways out, in this order: wait for the test, give the set
    // answer, or sign the message with key.
    QCoro::Task<Json> request(QString topic_, qint64 chainId, QString method, Json params, qint64 id) override {
        if (method != QLatin1String("personal_sign")) {
            auto other = FakeDapp::request(topic_, chainId, method, params, id);
            co_return co_await other;
        }
        // Counted after the other methods have left, so signs tells how often the user would have
        // been asked for a signature in the wallet.
        ++signs;
        requests.append({method, params});
        if (hold) {
            held = {};
            auto waiting = held.future();
            co_return co_await waiting;
        }
        if (signAnswer) co_return std::as_const(*signAnswer);
        // personal_sign takes the hex message first and the address second. The address is not
        // compared with key here, which is what makes the wrong-key case possible.
        const QString message = fromHex(QString::fromStdString(params[0].get<std::string>()));
        co_return Json(toStd(personalSign(message, key)));
    }
    QCoro::Task<bool> disconnect(QString t) override {
        disconnected << t;
        co_return true;
    }
    // The wallet has a live topic for its address until that topic is disconnected. Letter case is
    // ignored, so a lower-case address finds the same session, and the chain plays no part.
    QStringList topicsOf(const QString& a, qint64) const override {
        return a.compare(address, Qt::CaseInsensitive) == 0 && !disconnected.contains(topic) ? QStringList{topic}
                                                                                            : QStringList{};
    }

    // A session as the wallet reports it after approval, with one account string per chain: for
    // chain 137 it is eip155:137: followed by the holder. The chain list lets a test offer chains
    // that the challenge does or does not name.
    ExtSessionView sessionOf(const QString& holder, QList<qint64> chains = {1, 8453}) const {
        ExtSessionView s;
        s.topic = topic;
        s.peerName = QStringLiteral("Lumen Wallet");
        for (qint64 c : chains) s.accounts << QStringLiteral("eip155:%1:%2").arg(c).arg(holder);
        return s;
    }
    // Makes the signed proof of a one-click sign-in. Domain, statement, uri and nonce come from
    // the request, while the two times are fixed. Issuer address and signature both derive from
    // signer, so they agree with each other.
    Json cacaoFor(const ExtAuthAsk& ask, const QByteArray& signer, qint64 chain = 1) const {
        const QString holder = addressOf(signer);
        Json p{{"iss", toStd(QStringLiteral("did:pkh:eip155:%1:%2").arg(chain).arg(holder))},
               {"domain", toStd(ask.domain)},
               {"statement", toStd(ask.statement)},
               {"uri", toStd(ask.uri)},
               {"nonce", toStd(ask.nonce)},
               {"issued_at", "2026-01-01T00:00:00Z"},
               {"expiration_time", "2099-01-01T00:10:00Z"}};
        // Signed over the finished payload: the text depends on the fields of p, so a field
        // altered after this point would no longer match the signature.
        const QString message = formatAuthMessage(QString::fromStdString(p["iss"].get<std::string>()), p);
        return Json{{"p", p}, {"s", {{"t", "eip191"}, {"s", toStd(personalSign(message, signer))}}}};
    }
};

// The binding sink, refusing the first submits with an expired challenge.
class ExpiringSink : public ExtBindSink {
public:
    using ExtBindSink::ExtBindSink;
    // The number of leading submits to refuse. With 1 the first submit fails and the second goes
    // on to the real sink; with 2 both attempts of a flow fail.
    int expireFirst = 0;
    int submits = 0;
    int nonces = 0;
    // Counts the challenges asked for and passes the call on, so a test can tell that a retry
    // fetched a new challenge and did not reuse the expired one.
    QCoro::Task<std::optional<ExtNonce>> nonce() override {
        ++nonces;
        auto asking = ExtBindSink::nonce();
        co_return co_await asking;
    }
    QCoro::Task<ExtSinkResult> submit(QString address, QString message, QString signature, QString walletId) override {
        // The counter goes up whether or not the submit is refused, so submits is the total number
        // of attempts.
        if (submits++ < expireFirst) co_return ExtSinkResult::failed(QStringLiteral("wallet.challenge_expired"), {});
        auto posting = ExtBindSink::submit(address, message, signature, walletId);
        co_return co_await posting;
    }
};

// A sink whose challenge the test writes.
class FixedSink : public ExtConnectSink {
public:
    Json challenge;
    QCoro::Task<std::optional<ExtNonce>> nonce() override { co_return ExtNonce(challenge); }
    // Refuses just an empty statement, so the challenge with a blank one fails here and the other
    // challenges pass this check.
    bool statementOk(const QString& s) const override { return !s.isEmpty(); }
    // Accepts whatever it is given. A flow that let a bad challenge through would end in success,
    // and the test's expected error would show the difference.
    QCoro::Task<ExtSinkResult> submit(QString, QString, QString, QString) override {
        co_return ExtSinkResult::success(Json::object());
    }
    bool binds() const override { return false; }
};

// Runs a connect flow over a service whose wallet is PairingDapp. A test starts the flow, waits
// for a state, settles one of the dapp's completers and waits for the next state. Each state is
// kept as text in states, and time moves only when the test advances it.
class ExtConnectFlowTest : public test::ExtSendFixture {
protected:
    void SetUp() override {
        // A failed assertion in the base SetUp returns from that function alone; this wrapper
        // stops here too, before a half-built fixture is used.
        ASSERT_NO_FATAL_FAILURE(ExtSendFixture::SetUp());
        // The fixture's host hands out its own dapp; this one pairs.
        service.reset();
        // The old service was released on the line before. Assigning alone would build the new one
        // while the old was still alive over the same repo, prefs and pending box.
        service = makePairingService();
        test::await(service->onAccountActive(kSn));
    }
    std::unique_ptr<ExtWalletService> makePairingService() {
        ExtWalletService::Deps d;
        d.prefs = &prefs;
        d.repo = repo.get();
        d.pendingBox = box.get();
        d.pendingChanges = &changes;
        // The spec is ignored and each host wraps the same pairing object, so its counters and
        // completers stay in reach of the test whichever host the service creates.
        d.hostFactory = [this](const ExtWcHostSpec&) { return std::make_unique<test::FakeHost>(&pairing); };
        d.vault = &vault;
        d.cleanup = runner.get();
        // The service and the flow share the fixture's manual clock, so one advance moves the
        // timers of both.
        d.timers = time.source().oneShot;
        return std::make_unique<ExtWalletService>(std::move(d));
    }
    // Replaces the current flow and starts an empty state list. Without a sink the flow is left to
    // its own default, and the tests that do so expect the address to be bound on the test peer.
    ExtConnectFlow& makeConnect(std::shared_ptr<ExtConnectSink> sink = {}) {
        // The old flow goes before the list is cleared, so nothing it still emits can end up among
        // the states of the new one.
        connectFlow.reset();
        states.clear();
        ExtConnectFlow::Deps d;
        d.service = service.get();
        d.repo = repo.get();
        d.sink = std::move(sink);
        d.timers = time.source().oneShot;
        d.log = [this](const QString& line) { logs << line; };
        connectFlow = std::make_unique<ExtConnectFlow>(std::move(d));
        // The flow is also the context object of the connection, so the recording stops when the
        // flow is destroyed.
        QObject::connect(connectFlow.get(), &ExtConnectFlow::stateChanged, connectFlow.get(),
                         [this](const ExtConnectState& s) { states << extConnectStateText(s); });
        return *connectFlow;
    }
    // Looks at the latest state only. A state that has already been replaced is missed, and one
    // that is already last is accepted at once, which is why loops clear states between rounds.
    // Tests that care about the whole path compare the list itself.
    [[nodiscard]] bool reaches(const QString& state) {
        return test::spinUntil([&] { return !states.isEmpty() && states.last() == state; }, 15000);
    }
    // The flow holds plain pointers to the service and the repo, so it has to go before the base
    // class takes those down.
    void TearDown() override {
        connectFlow.reset();
        ExtSendFixture::TearDown();
    }

    PairingDapp pairing;
    std::unique_ptr<ExtConnectFlow> connectFlow;
    QStringList states;
};

// The one-click path from start to bound address. The wallet returns a CACAO together with a
// session, and since that proof already covers the challenge, no ExtCWaitSign appears and no
// personal_sign is sent.
TEST_F(ExtConnectFlowTest, OneClickSignInBindsTheAddressFromTheCacao) {
    const QString holder = addressOf(kKey);
    pairing.address = holder;
    ExtConnectFlow& flow = makeConnect();
    // Started without waiting: startWc cannot finish until the test completes the pairing, so
    // awaiting it here would block for good.
    runDetached(flow.startWc(), QStringLiteral("test"));
    ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
    EXPECT_EQ(pairing.authenticates, 1);
    EXPECT_EQ(pairing.lastAsk.chainIds, (QList<qint64>{1, 8453}));
    EXPECT_EQ(pairing.lastAsk.domain, QStringLiteral("zemko.test"));
    EXPECT_EQ(pairing.lastAsk.methods.first(), QStringLiteral("personal_sign"));

    ExtAuthOutcome o;
    o.kind = ExtAuthOutcome::Kind::cacao;
    // Built after the pairing state was reached, because lastAsk is filled only when the flow
    // calls authenticate.
    o.cacao = pairing.cacaoFor(pairing.lastAsk, kKey);
    o.session = pairing.sessionOf(holder);
    pairing.outcome.complete(o);
    ASSERT_TRUE(reaches(QStringLiteral("ExtCDone")));
    // The whole list is compared, so an extra state in between, such as a signature prompt, would
    // fail the test.
    EXPECT_EQ(states, (QStringList{QStringLiteral("ExtCPairing(null)"), QStringLiteral("ExtCBinding"), QStringLiteral("ExtCDone")}));
    const auto& done = std::get<ExtCDone>(flow.last());
    EXPECT_EQ(done.address.address, holder);
    EXPECT_EQ(done.chainIds, (QList<qint64>{1, 8453}));
    EXPECT_EQ(done.walletName, QStringLiteral("Lumen Wallet")) << "the curated wallet matching the peer's name";
    EXPECT_EQ(pairing.signs, 0) << "the CACAO is the proof";
    EXPECT_TRUE(service->boundOf(holder).has_value());
    EXPECT_EQ(service->connOf(holder), ExtConn::connected);
    EXPECT_EQ(wallet.extBinds, 1);
    EXPECT_TRUE(logs.contains(QStringLiteral("ext: precheck SiwePrecheck.ok")));
    EXPECT_TRUE(pairing.disconnected.isEmpty());
}

// A wallet that approves the session but gives no proof. The flow then has to send the sign-in
// message as a personal_sign request over that session before it can bind.
TEST_F(ExtConnectFlowTest, APlainSessionSignsTheMessageWithPersonalSign) {
    const QString holder = addressOf(kKey);
    pairing.address = holder;
    ExtConnectFlow& flow = makeConnect();
    runDetached(flow.startWc(), QStringLiteral("test"));
    ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
    ExtAuthOutcome o;
    o.kind = ExtAuthOutcome::Kind::fallback;
    // Only the chain the challenge lists is picked.
    o.session = pairing.sessionOf(holder, {137, 8453});
    pairing.outcome.complete(o);
    ASSERT_TRUE(reaches(QStringLiteral("ExtCDone")));
    // The first entry, the pairing state already waited for, is left out. What remains differs
    // from the one-click path by the added ExtCWaitSign.
    EXPECT_EQ(states.mid(1), (QStringList{QStringLiteral("ExtCWaitSign"), QStringLiteral("ExtCBinding"), QStringLiteral("ExtCDone")}));
    ASSERT_EQ(pairing.signs, 1);
    const Json params = pairing.requests.last().second;
    const QString message = fromHex(QString::fromStdString(params[0].get<std::string>()));
    EXPECT_EQ(QString::fromStdString(params[1].get<std::string>()), holder);
    // The session offers 137 first, but the challenge lists 1 and 8453. The message must name
    // 8453, the one chain found on both sides.
    EXPECT_TRUE(message.contains(QStringLiteral("\nChain ID: 8453\n")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("zemko.test wants you to sign in with your Ethereum account:\n") + holder));
    // The newly bound address joins the one that the account already had.
    EXPECT_EQ(wallet.externalOf(kSn).size(), 2);
}

// An error from the one-click request can leave the flow open for another try. It stops in
// ExtCOcaRetry, and refreshQr on the same flow then pairs through connect, so the test must keep
// this flow object and not build a new one.
TEST_F(ExtConnectFlowTest, AOneClickRefusalFallsBackToAPlainConnection) {
    const QString holder = addressOf(kKey);
    pairing.address = holder;
    ExtConnectFlow& flow = makeConnect();
    runDetached(flow.startWc(), QStringLiteral("test"));
    ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
    ExtAuthOutcome o;
    o.error = std::make_exception_ptr(ExtWalletRpcError(11004, QStringLiteral("no one-click")));
    pairing.outcome.complete(o);
    ASSERT_TRUE(reaches(QStringLiteral("ExtCOcaRetry")));

    runDetached(flow.refreshQr(), QStringLiteral("test"));
    // Waits for connect itself, since that call puts the new session completer in place.
    // Completing it earlier would settle nothing the flow listens to.
    ASSERT_TRUE(test::spinUntil([&] { return pairing.connects == 1; }, 15000));
    EXPECT_EQ(pairing.authenticates, 1) << "later attempts of this flow pair plainly";
    ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
    pairing.session.complete(pairing.sessionOf(holder));
    ASSERT_TRUE(reaches(QStringLiteral("ExtCDone")));
    // A plain session brings no proof, so after the fallback the user signs once in the wallet.
    EXPECT_EQ(pairing.signs, 1);
}

// Each case shapes the wallet's answer and names the error the flow must end in. The address is
// left unbound in all of them.
TEST_F(ExtConnectFlowTest, WalletAnswersThatEndTheAttempt) {
    struct Case {
        const char* name;
        // Called after the pairing has begun and before the outcome is completed, so it can set
        // both the outcome and the way the dapp will answer personal_sign.
        std::function<void(PairingDapp&, ExtAuthOutcome&)> setUp;
        QString error;
        // Whether the session that came with the answer must be disconnected. A plain rejection
        // brings no session, so there is nothing to drop.
        bool dropped;
    };
    const QString holder = addressOf(kKey);
    const std::vector<Case> cases{
        {"rejected", [](PairingDapp&, ExtAuthOutcome& o) { o.error = std::make_exception_ptr(ExtWalletRpcError(5000, "no")); },
         QStringLiteral("wallet_ext_reject_connect"), false},
        {"no account on a challenge chain",
         [&](PairingDapp& p, ExtAuthOutcome& o) {
             o.kind = ExtAuthOutcome::Kind::fallback;
             // The challenge lists chains 1 and 8453. A session with 137 alone leaves no chain to
             // sign in on, so the flow ends without asking for a signature.
             o.session = p.sessionOf(holder, {137});
         },
         QStringLiteral("wallet_ext_unsupported"), true},
        {"bare 0x signature",
         [&](PairingDapp& p, ExtAuthOutcome& o) {
             o.kind = ExtAuthOutcome::Kind::fallback;
             o.session = p.sessionOf(holder);
             // Valid as a string but without a single signature byte after the prefix, so it must
             // count as a wallet error and not be submitted.
             p.signAnswer = Json("0x");
         },
         QStringLiteral("wallet_ext_wallet_error"), true},
        {"signature that is no text",
         [&](PairingDapp& p, ExtAuthOutcome& o) {
             o.kind = ExtAuthOutcome::Kind::fallback;
             o.session = p.sessionOf(holder);
             p.signAnswer = Json(12);
         },
         QStringLiteral("wallet_ext_wallet_error"), true},
        {"another key signed",
         [&](PairingDapp& p, ExtAuthOutcome& o) {
             o.kind = ExtAuthOutcome::Kind::fallback;
             o.session = p.sessionOf(holder);
             // The session reports the holder while the signature comes from kOther. The address
             // recovered from the signature differs from the one in the message, hence
             // siwe_invalid and not a wallet error.
             p.key = kOther;
         },
         QStringLiteral("wallet.siwe_invalid"), true},
        {"cacao issuer without an address",
         [&](PairingDapp& p, ExtAuthOutcome& o) {
             o.kind = ExtAuthOutcome::Kind::cacao;
             o.session = p.sessionOf(holder);
             // The last part of the issuer is not an address, so there is nobody to check the
             // signature against. This case expects the session to stay connected.
             o.cacao = Json{{"p", {{"iss", "did:pkh:eip155:1:nothing"}}}, {"s", {{"s", "0x00"}}}};
         },
         QStringLiteral("wallet.siwe_invalid"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the signAnswer or key that an earlier case set; without it the wrong key, for
        // example, would leak into the cases after it.
        pairing.reset(holder);
        states.clear();
        ExtConnectFlow& flow = makeConnect();
        runDetached(flow.startWc(), QStringLiteral("test"));
        ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
        ExtAuthOutcome o;
        c.setUp(pairing, o);
        pairing.outcome.complete(o);
        ASSERT_TRUE(reaches(QStringLiteral("ExtCError(") + c.error + QLatin1Char(')')));
        // The disconnect may follow the error state, so it is waited for. The other branch checks
        // at once that none was sent.
        if (c.dropped) EXPECT_TRUE(test::spinUntil([&] { return pairing.disconnected.size() == 1; }, 15000));
        else EXPECT_TRUE(pairing.disconnected.isEmpty());
        EXPECT_FALSE(service->boundOf(holder).has_value());
    }
}

// Both ways out of a waiting signature, on one flow object. The second round also shows that a
// flow that has timed out can be started again.
TEST_F(ExtConnectFlowTest, TheSignatureWaitEndsAfterFiveMinutesAndCancelEndsItAtOnce) {
    const QString holder = addressOf(kKey);
    pairing.address = holder;
    pairing.hold = true;
    ExtConnectFlow& flow = makeConnect();
    for (const bool viaCancel : {false, true}) {
        SCOPED_TRACE(viaCancel ? "cancel" : "time-out");
        states.clear();
        // Cleared for the second round, as the wait below looks for exactly one disconnect and the
        // dapp hides a topic that is still listed.
        pairing.disconnected.clear();
        runDetached(flow.startWc(), QStringLiteral("test"));
        ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
        ExtAuthOutcome o;
        o.kind = ExtAuthOutcome::Kind::fallback;
        o.session = pairing.sessionOf(holder);
        pairing.outcome.complete(o);
        ASSERT_TRUE(reaches(QStringLiteral("ExtCWaitSign")));
        if (viaCancel) {
            // The state is read straight after the call, without spinning the event loop: cancel
            // has to change it before it returns.
            flow.cancel();
            EXPECT_EQ(states.last(), QStringLiteral("ExtCIdle"));
        } else {
            // Checks both sides of the limit: one millisecond short of kWaitMs the flow still
            // waits, and the next millisecond ends it.
            time.advance(ExtConnectFlow::kWaitMs - 1);
            EXPECT_EQ(states.last(), QStringLiteral("ExtCWaitSign"));
            time.advance(1);
            EXPECT_EQ(states.last(), QStringLiteral("ExtCTimeout"));
        }
        ASSERT_TRUE(test::spinUntil([&] { return pairing.disconnected.size() == 1; }, 15000)) << "the unbound session goes";
        const int seen = states.size();
        // The text signed is of no importance. What counts is that the open request gets an answer
        // after the flow has given up on it, as when a user approves too late.
        pairing.held.complete(Json(toStd(personalSign(QStringLiteral("late"), kKey))));
        QCoreApplication::processEvents();
        EXPECT_EQ(states.size(), seen) << "a late signature emits nothing";
        EXPECT_EQ(wallet.extBinds, 0);
    }
}

// Expiry is retried once. A first refusal leads to a new challenge and a personal_sign; a second
// one ends the flow with the server's error. Both rounds therefore use two nonces and two submits,
// and they differ only in how the second submit ends.
TEST_F(ExtConnectFlowTest, AnExpiredChallengeIsSignedAgainOnce) {
    const QString holder = addressOf(kKey);
    // Refused twice first: the address is not bound yet, so its session is dropped.
    for (const int expiring : {2, 1}) {
        SCOPED_TRACE(expiring);
        pairing.reset(holder);
        states.clear();
        auto sink = std::make_shared<ExpiringSink>(repo.get());
        // With 1, submit 1 is refused and submit 2 binds. With 2 both are refused. The binding
        // round comes last, so the other one starts with the address still unbound.
        sink->expireFirst = expiring;
        ExtConnectFlow& flow = makeConnect(sink);
        runDetached(flow.startWc(), QStringLiteral("test"));
        ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
        ExtAuthOutcome o;
        o.kind = ExtAuthOutcome::Kind::cacao;
        o.cacao = pairing.cacaoFor(pairing.lastAsk, kKey);
        o.session = pairing.sessionOf(holder);
        pairing.outcome.complete(o);
        if (expiring == 1) {
            ASSERT_TRUE(reaches(QStringLiteral("ExtCDone")));
            EXPECT_EQ(pairing.signs, 1) << "the retry signs with personal_sign after a CACAO";
        } else {
            ASSERT_TRUE(reaches(QStringLiteral("ExtCError(wallet.challenge_expired)")));
            // One signature here as well: the first attempt used the CACAO, and no third attempt
            // follows the second refusal.
            EXPECT_EQ(pairing.signs, 1);
            EXPECT_TRUE(test::spinUntil([&] { return pairing.disconnected.size() == 1; }, 15000));
        }
        EXPECT_EQ(sink->nonces, 2);
        EXPECT_EQ(sink->submits, 2);
    }
}

// A challenge that lacks something the message needs must stop the flow before a QR code is
// offered, or the user would approve a connection that cannot be completed.
TEST_F(ExtConnectFlowTest, ChallengesThatCannotBeSignedFailBeforeAnyPairing) {
    const Json good = Json{{"version", "1"},
                           {"chain_ids", Json::array({1})},
                           {"domain", "zemko.test"},
                           {"statement", "Sign in."},
                           {"uri", "https://zemko.test"},
                           {"nonce", "abcdefgh1"},
                           {"issued_at", "2026-01-01T00:00:00Z"},
                           {"expiration_time", "2099-01-01T00:00:00Z"}};
    for (const char* broken : {"chain_ids", "statement"}) {
        SCOPED_TRACE(broken);
        states.clear();
        auto sink = std::make_shared<FixedSink>();
        sink->challenge = good;
        // Each round starts from the good challenge and spoils one field, so the error can only
        // come from that field. An empty chain list leaves no chain to choose, and an empty
        // statement is refused by the sink's statementOk.
        sink->challenge[broken] = std::string(broken) == "chain_ids" ? Json::array() : Json("");
        ExtConnectFlow& flow = makeConnect(sink);
        // Can be awaited directly, because the flow ends before it has anything to wait for from
        // the wallet.
        test::await(flow.startWc());
        EXPECT_EQ(states, QStringList{QStringLiteral("ExtCError(wallet.siwe_invalid)")});
        EXPECT_EQ(pairing.authenticates + pairing.connects, 0);
    }
}

// Given an address, startWc restores the connection of one that is already bound. It pairs plainly
// and asks for neither a challenge nor a signature, since ownership was proven when the address
// was bound.
TEST_F(ExtConnectFlowTest, ReconnectingABoundAddressNeedsNoSignature) {
    pairing.address = kPayer;
    ExtConnectFlow& flow = makeConnect();
    // Passed in lower case on purpose: the lookup must find the bound address all the same, and
    // the finished state below carries it in its stored spelling.
    runDetached(flow.startWc(kPayer.toLower()), QStringLiteral("test"));
    ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
    EXPECT_EQ(pairing.connects, 1);
    EXPECT_EQ(pairing.authenticates, 0);
    pairing.session.complete(pairing.sessionOf(kPayer));
    ASSERT_TRUE(reaches(QStringLiteral("ExtCDone")));
    EXPECT_EQ(pairing.signs, 0);
    // No signature was seen, and no challenge was fetched either, so nothing was prepared and then
    // thrown away.
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/ext/nonce")), 0);
    EXPECT_EQ(std::get<ExtCDone>(flow.last()).address.address, kPayer);
    EXPECT_EQ(service->connOf(kPayer), ExtConn::connected);

    // An address the server no longer lists: one reload, then gone.
    const int lists = wallet.count(QStringLiteral("/wallet/ext/list"));
    const QString other = addressOf(kOther);
    runDetached(flow.startWc(other), QStringLiteral("test"));
    ASSERT_TRUE(reaches(QStringLiteral("ExtCPairing(null)")));
    pairing.session.complete(pairing.sessionOf(other));
    ASSERT_TRUE(reaches(QStringLiteral("ExtCError(wallet_ext_gone)")));
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/ext/list")), lists + 1);
    EXPECT_TRUE(test::spinUntil([&] { return pairing.disconnected.size() == 1; }, 15000));

    // Text that is no address ends the flow without a pairing, so this call too can be awaited.
    test::await(flow.startWc(QStringLiteral("not an address")));
    EXPECT_EQ(states.last(), QStringLiteral("ExtCError(wallet_ext_gone)"));
}

}  // namespace ext_connect_flow_test
}  // namespace zk

#include "services/wallet/ext/ext_login_sink.h"

namespace zk {
namespace ext_connect_flow_test {

// The login sink collects a proof and binds nothing. It has to turn down the binding statement, or
// a signature given for logging in could equally serve to bind an address.
TEST(ExtLoginSinkTest, RefusesBindingStatementsAndKeepsTheFirstProof) {
    ExtLoginSink sink(Json::object(), true);
    const QString bind = extBindStatement();
    EXPECT_FALSE(sink.statementOk(QString()));
    EXPECT_FALSE(sink.statementOk(bind));
    // A longer statement that begins with the binding text is refused as well, so comparing for
    // equality would not be enough.
    EXPECT_FALSE(sink.statementOk(bind + QStringLiteral(" Sign in.")));
    EXPECT_TRUE(sink.statementOk(QStringLiteral("Sign in to Zem Ko.")));
    EXPECT_FALSE(sink.binds());
    EXPECT_FALSE(test::await(ExtLoginSink(Json::object(), false).nonce()).has_value()) << "no external wallets: no challenge";

    // A wallet id of 40 characters (one outside the basic plane) is cut to 32 code points.
    const QString id = QString::fromUcs4(U"\U0001F600") + QString(39, QLatin1Char('w'));
    test::await(sink.submit(QStringLiteral("0xA"), QStringLiteral("m1"), QStringLiteral("0x01"), id));
    // The second submit must not replace the first, and the proof below still shows 0xA and m1.
    test::await(sink.submit(QStringLiteral("0xB"), QStringLiteral("m2"), QStringLiteral("0x02"), QString()));
    const QString proof = test::await(sink.proof());
    // Compared as text and not as parsed JSON, so the order of the fields is fixed by this test
    // too.
    EXPECT_EQ(proof, QStringLiteral("{\"kind\":\"siwe\",\"address\":\"0xA\",\"message\":\"m1\",\"signature\":\"0x01\","
                                    "\"source\":2,\"wallet\":\"") +
                         QString::fromUcs4(U"\U0001F600") + QString(31, QLatin1Char('w')) + QStringLiteral("\"}"));
}

}  // namespace ext_connect_flow_test
}  // namespace zk
