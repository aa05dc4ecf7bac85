/*
 * Drives a WcHost and its WcDappClient through pairing, signing, sign-in, restarts and failures,
 * against a relay peer and a fake wallet that live in the test process. ClientRig joins them:
 * client and wallet share a pairing URI and otherwise talk through the relay, so the relay can
 * store, repeat, echo or refuse what passes. Sessions and history go to a vault in a temporary
 * directory whose keys are held in memory, which lets a second host pick up what the first one
 * left. A host has to be started before its client exists, and a disposed host is replaced by a
 * new one.
 */
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "platform/secure_store/secure_store.h"
#include "platform/wallet_core/wallet_evm.h"
#include "services/wallet/ext/wc/wc_dapp_client.h"
#include "services/wallet/ext/wc/wc_host.h"
#include "services/wallet/ext/wc/wc_personal_sign.h"
#include "services/wallet/ext/wc/wc_store.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "services/wallet/ext/wc/wc_wire.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace wc_client_test {

const QByteArray kWalletKey = QByteArray::fromHex("4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318");

// The order of the members matters: the vault's initialiser uses keys and dir, and the host is
// destroyed before the wallet, the relay and the vault it works with.
struct ClientRig {
    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore> keys = std::make_shared<MemorySecureStore>();
    std::shared_ptr<FileWcVault> vault =
        std::make_shared<FileWcVault>(std::make_shared<KeyringWcDekStore>(keys), dir.path());
    peer::WcRelayPeer relay;
    std::unique_ptr<peer::WcFakeWallet> wallet;
    std::unique_ptr<WcHost> host;
    // Borrowed from the host, which hands it out in start(). It is valid no longer than the host,
    // so stop() clears it.
    WcDappClient* dapp = nullptr;
    qint64 skew = 0;  // seconds the client's clock runs ahead

    // The relay listens first because the wallet is given its URL.
    ClientRig() {
        EXPECT_TRUE(relay.listen());
        wallet = std::make_unique<peer::WcFakeWallet>(relay.url(), kWalletKey);
    }
    WcHostConfig config() const {
        WcHostConfig c;
        c.metadata = {QStringLiteral("Zem Ko"), QStringLiteral("test"), QStringLiteral("https://zemko.test"), QString()};
        c.projectId = QStringLiteral("p1");
        c.hosts.relayUrl = relay.url();
        // No pause before a reconnect, so the tests that cut or refuse the link don't have to wait
        // for one.
        c.reconnectDelay = std::chrono::milliseconds(0);
        // Reads skew at every call, so a test can move the clock of a running host. The lambda
        // holds the rig's address, so the rig must stay in place while a host uses it.
        c.nowSecs = [this] { return QDateTime::currentSecsSinceEpoch() + skew; };
        return c;
    }
    // Builds a new host on the same vault each time, which is how a restart is played. An ASSERT
    // only leaves this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void start(bool forConnect = true) {
        host = std::make_unique<WcHost>(config(), QStringLiteral("U1"), vault);
        dapp = test::await(host->start(forConnect));
        ASSERT_TRUE(dapp);
        // start() can return before the relay link is open, so the link is waited for separately.
        ASSERT_TRUE(test::spinUntil([&] { return host->core()->relayOpen(); }));
    }
    // The session task ends once the wallet has answered, so the wallet must be given the URI
    // before the task is awaited; the other way round it would wait for an answer nobody was asked
    // for.
    WcSessionView pair() {
        WcPairing p = test::await(dapp->connect({1, 137}));
        EXPECT_TRUE(wcParsePairingUri(p.uri));
        wallet->pair(p.uri);
        return test::await(std::move(p.session));
    }
    // The dispose is awaited before the host is freed, so nothing of it is still running. A second
    // call finds no host and does nothing, which lets the destructor follow a stop() in the test.
    void stop() {
        if (host) test::await(host->dispose());
        host.reset();
        dapp = nullptr;
    }
    ~ClientRig() { stop(); }
};

// personal_sign carries its message as hex of the UTF-8 bytes: "hello" becomes 0x68656c6c6f.
QString hexOf(const QString& s) { return QStringLiteral("0x") + QString::fromLatin1(s.toUtf8().toHex()); }

TEST(WcClientTest, PairApprovePersonalSignAndDisconnect) {
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    const WcSessionView s = rig.pair();
    EXPECT_EQ(s.peerName, QStringLiteral("Fake Wallet"));
    ASSERT_EQ(s.accounts.size(), 2);
    EXPECT_EQ(s.accounts[0], QStringLiteral("eip155:1:") + rig.wallet->address());
    EXPECT_EQ(rig.dapp->sessions().size(), 1);
    EXPECT_TRUE(rig.dapp->registeredChains().contains(QStringLiteral("eip155:137")));

    // The caller makes the id before the request, so the answer can be looked up in the history by
    // it, even after a restart.
    const qint64 id = rig.dapp->newRequestId();
    // personal_sign takes the message first and the address second.
    Json params = Json::array({hexOf(QStringLiteral("hello")).toStdString(), rig.wallet->address().toStdString()});
    const Json sig = test::await(rig.dapp->request(1, QStringLiteral("personal_sign"), params, id, s.topic));
    ASSERT_TRUE(sig.is_string());
    const QByteArray raw = QByteArray::fromHex(QByteArray::fromStdString(sig.get<std::string>()).mid(2));
    // The digest is taken over the plain "hello". The recovered address matches only if the wallet
    // decoded the hex before signing, so this checks the message as well as the key.
    auto signer = wallet::recoverEvmAddress(wallet::eip191Digest("hello"), raw);
    ASSERT_TRUE(signer);
    EXPECT_EQ(signer->toLower(), rig.wallet->address().toLower());
    auto recorded = test::await(rig.dapp->history(id));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->result, sig);
    // The id is already in the history, so using it again is refused instead of asking the wallet
    // a second time.
    EXPECT_THROW(test::await(rig.dapp->request(1, QStringLiteral("personal_sign"), params, id, s.topic)), WcStateError);

    // The wallet's error answer reaches the caller with its code.
    rig.wallet->rejectNext(4001, QStringLiteral("User rejected the request."));
    try {
        test::await(rig.dapp->request(1, QStringLiteral("personal_sign"), params, rig.dapp->newRequestId(), s.topic));
        ADD_FAILURE();
    } catch (const WcJsonRpcError& e) {
        EXPECT_EQ(e.code(), 4001);
    }

    // Both spies are set before the disconnect, so that neither signal can be missed.
    QSignalSpy deleted(rig.wallet.get(), &peer::WcFakeWallet::deletedByDapp);
    QSignalSpy events(rig.dapp, &WcDappClient::event);
    test::await(rig.dapp->disconnect(s.topic));
    ASSERT_TRUE(test::spinUntil([&] { return deleted.count() == 1; }));
    EXPECT_TRUE(rig.dapp->sessions().isEmpty());
    // The client reports the end of a session to its own side too, once, although it asked for it
    // itself.
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events[0][0].value<WcDappEvent>().kind, WcDappEventKind::sessionDeleted);
}

// A request outlives the host that sent it: the session and the open request are in the vault, and
// the answer waits at the relay until a new host fetches it.
TEST(WcClientTest, SessionsAndHistorySurviveARestart) {
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    const WcSessionView s = rig.pair();
    rig.wallet->setSilent(true);
    const qint64 id = rig.dapp->newRequestId();
    QSignalSpy held(rig.wallet.get(), &peer::WcFakeWallet::requestHeld);
    auto pending = rig.dapp->request(1, QStringLiteral("eth_sendTransaction"), Json::array({Json::object()}), id, s.topic);
    // Stopping before the wallet has the request could mean that it never left, and there would be
    // no late answer to find.
    ASSERT_TRUE(test::spinUntil([&] { return held.count() == 1; }));
    rig.stop();  // the app goes away while the wallet thinks
    // The caller's task ends with an error instead of waiting for ever; the answer is then found
    // through the history.
    EXPECT_THROW(test::await(std::move(pending)), WcClientClosed);

    // The late answer waits at the relay and is recorded at the next start.
    rig.wallet->answerHeld();
    ASSERT_TRUE(test::spinUntil([&] { return rig.relay.stored() == 1; }));
    // Started without the intent to connect: the stored record alone brings the session back.
    ASSERT_NO_FATAL_FAILURE(rig.start(false));
    ASSERT_EQ(rig.dapp->sessions().size(), 1);
    EXPECT_EQ(rig.dapp->sessions()[0].topic, s.topic);
    std::optional<JsonRpcRecordView> answer;
    // The answer is delivered some time after the link opens, so the history is asked until it has
    // it.
    ASSERT_TRUE(test::spinUntil([&] {
        answer = test::await(rig.dapp->history(id));
        return answer.has_value();
    }));
    EXPECT_TRUE(answer->result.is_string());
    // Still one request at the wallet: the restart did not send the transaction again.
    EXPECT_EQ(rig.wallet->requests(QStringLiteral("eth_sendTransaction")), 1);
    rig.stop();
    // Without a running host the history is read straight from the vault.
    const auto read = test::await(wcReadHistory(rig.vault, QStringLiteral("U1"), {id, id + 1}));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.at(id).result, answer->result);
}

// authenticate() offers one-click sign-in and an ordinary session proposal under one pairing. Its
// outcome is cacao for the first, fallback for the second, or failed with the error that ended it.
TEST(WcClientTest, OneClickSignInAndTheProposalFallback) {
    WcAuthParams params;
    params.chainIds = {1, 137};
    params.domain = QStringLiteral("zemko.test");
    params.uri = QStringLiteral("https://zemko.test/login");
    params.statement = QStringLiteral("Bind this wallet");
    params.nonce = QStringLiteral("n0nce123");
    {
        ClientRig rig;
        ASSERT_NO_FATAL_FAILURE(rig.start());
        WcAuthPairing p = test::await(rig.dapp->authenticate(params));
        rig.wallet->pair(p.uri);
        const WcAuthOutcome o = test::await(std::move(p.outcome));
        ASSERT_EQ(o.kind, WcAuthKind::cacao);
        EXPECT_EQ(o.session.accounts.value(0), QStringLiteral("eip155:1:") + rig.wallet->address());
        // The signed text is not sent along, so it is rebuilt from the payload and its issuer.
        // Recovering the wallet's address from the signature shows that the rebuilt text equals
        // the signed one, byte for byte.
        const QString iss = QString::fromStdString(o.cacao["p"]["iss"].get<std::string>());
        const QString message = rig.dapp->formatAuthMessage(iss, o.cacao["p"]);
        EXPECT_TRUE(message.startsWith(QStringLiteral("zemko.test wants you to sign in with your Ethereum account:\n")));
        const QString sig = QString::fromStdString(o.cacao["s"]["s"].get<std::string>());
        auto signer = wallet::recoverEvmAddress(wallet::eip191Digest(message.toUtf8()),
                                                QByteArray::fromHex(sig.mid(2).toLatin1()));
        ASSERT_TRUE(signer);
        EXPECT_EQ(signer->toLower(), rig.wallet->address().toLower());
        // The one-click session carries requests like any other.
        const Json r = test::await(rig.dapp->request(
            1, QStringLiteral("personal_sign"),
            Json::array({hexOf(QStringLiteral("x")).toStdString(), rig.wallet->address().toStdString()}),
            rig.dapp->newRequestId(), o.session.topic));
        EXPECT_TRUE(r.is_string());
    }
    // The wallet does not know the sign-in method in either case, so its answer to the proposal
    // decides: an approval gives a fallback with a session, a refusal fails with the wallet's code
    // 5000.
    struct Case {
        peer::WcFakeWallet::Proposal proposal;
        WcAuthKind want;
    } cases[] = {{peer::WcFakeWallet::Proposal::approve, WcAuthKind::fallback},
                 {peer::WcFakeWallet::Proposal::reject, WcAuthKind::failed}};
    for (const auto& c : cases) {
        ClientRig rig;
        ASSERT_NO_FATAL_FAILURE(rig.start());
        rig.wallet->setAuthAnswer(peer::WcFakeWallet::Auth::methodNotFound);
        rig.wallet->setProposalAnswer(c.proposal);
        WcAuthPairing p = test::await(rig.dapp->authenticate(params));
        rig.wallet->pair(p.uri);
        const WcAuthOutcome o = test::await(std::move(p.outcome));
        EXPECT_EQ(o.kind, c.want);
        if (c.want == WcAuthKind::fallback) EXPECT_EQ(rig.dapp->sessions().size(), 1);
        if (c.want == WcAuthKind::failed) {
            try {
                std::rethrow_exception(o.error);
            } catch (const WcJsonRpcError& e) {
                EXPECT_EQ(e.code(), 5000);
            }
        }
    }
    // A wallet that never answers: dispose ends the race.
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    // With both requests ignored neither side of the race can end by itself, so the outcome has to
    // come from stop().
    rig.wallet->setAuthAnswer(peer::WcFakeWallet::Auth::ignore);
    rig.wallet->setProposalAnswer(peer::WcFakeWallet::Proposal::ignore);
    WcAuthPairing p = test::await(rig.dapp->authenticate(params));
    rig.stop();
    const WcAuthOutcome o = test::await(std::move(p.outcome));
    EXPECT_EQ(o.kind, WcAuthKind::failed);
    EXPECT_THROW(std::rethrow_exception(o.error), WcClientClosed);
}

// Repeated deliveries are dropped, requests survive a lost link, and a session ended by the wallet
// is reported.
TEST(WcClientTest, EventsDropsAndDuplicates) {
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    const WcSessionView s = rig.pair();
    QSignalSpy events(rig.dapp, &WcDappClient::event);
    rig.relay.setDuplicate(true);
    // The chain id may come with a prefix and in hex: eip155:0x89 is 8 × 16 + 9 = 137, the same
    // chain as the plain "137" below.
    rig.wallet->emitChainChanged(Json("eip155:0x89"), 1);
    rig.wallet->emitAccountsChanged({QStringLiteral("eip155:1:") + rig.wallet->address()}, 1);
    ASSERT_TRUE(test::spinUntil([&] { return events.count() >= 2; }));
    rig.wallet->emitChainChanged(Json("137"), 1);  // a third event proves the duplicates were seen and dropped
    ASSERT_TRUE(test::spinUntil([&] { return events.count() >= 3; }));
    ASSERT_EQ(events.count(), 3);
    EXPECT_EQ(events[0][0].value<WcDappEvent>().chainId, 137);
    EXPECT_EQ(events[1][0].value<WcDappEvent>().accounts.size(), 1);
    rig.relay.setDuplicate(false);

    // The relay drops everyone and refuses them for a while; a request made
    // while it is away goes out after the reconnect.
    QSignalSpy dropped(rig.host->core(), &ZemkoWcCore::relayDisconnected);
    QSignalSpy reconnected(rig.host->core(), &ZemkoWcCore::relayConnected);
    QSignalSpy refused(&rig.relay, &peer::WcRelayPeer::clientRefused);
    // Refusing starts before the links are cut. Since the client reconnects without a pause, the
    // other order could let it back in at once.
    rig.relay.setRefuseAll(true);
    rig.relay.dropAll();
    ASSERT_TRUE(test::spinUntil([&] { return dropped.count() >= 1 && refused.count() >= 1; }));
    // Kept as a task and not awaited yet: it can't finish until the relay takes connections again.
    auto answer = rig.dapp->request(137, QStringLiteral("wallet_switchEthereumChain"),
                                    Json::array({Json{{"chainId", "0x89"}}}), rig.dapp->newRequestId(), s.topic);
    rig.relay.setRefuseAll(false);
    EXPECT_TRUE(test::await(std::move(answer)).is_null());
    EXPECT_GE(reconnected.count(), 1);
    // Waiting out the break must not send the request twice.
    EXPECT_EQ(rig.wallet->requests(QStringLiteral("wallet_switchEthereumChain")), 1);

    // The wallet ends the session.
    rig.wallet->deleteSession();
    ASSERT_TRUE(test::spinUntil([&] {
        return events.count() >= 4 && events.last()[0].value<WcDappEvent>().kind == WcDappEventKind::sessionDeleted;
    }));
    EXPECT_TRUE(rig.dapp->sessions().isEmpty());
}

TEST(WcClientTest, PingsAndExpiry) {
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    const WcSessionView s = rig.pair();
    QSignalSpy pinged(rig.wallet.get(), &peer::WcFakeWallet::pinged);
    // Ends when the wallet's answer is back, so the wallet has counted the ping by then.
    test::await(rig.dapp->ping(s.topic));
    EXPECT_EQ(pinged.count(), 1);
    QSignalSpy events(rig.dapp, &WcDappClient::event);
    rig.dapp->checkExpiry();
    EXPECT_EQ(rig.dapp->sessions().size(), 1);  // a week left
    // Eight days is 691200 seconds, past the 604800 of a week, so the session is over for the
    // client's clock. Nothing happens until checkExpiry() looks at it.
    rig.skew = 8 * 86400;
    rig.dapp->checkExpiry();
    ASSERT_TRUE(test::spinUntil([&] { return events.count() == 1; }));
    EXPECT_EQ(events[0][0].value<WcDappEvent>().kind, WcDappEventKind::sessionExpired);
    EXPECT_TRUE(rig.dapp->sessions().isEmpty());
}

TEST(WcClientTest, ARefusedJwtKeepsTheRelayClosed) {
    ClientRig rig;
    rig.relay.setRefuseAll(true);
    // Built by hand because ClientRig::start() waits for an open relay, which can't come while it
    // refuses.
    rig.host = std::make_unique<WcHost>(rig.config(), QStringLiteral("U1"), rig.vault);
    QSignalSpy refused(&rig.relay, &peer::WcRelayPeer::clientRefused);
    rig.dapp = test::await(rig.host->start(true));
    ASSERT_TRUE(test::spinUntil([&] { return refused.count() >= 2; }));  // refused, and refused again on retry
    EXPECT_FALSE(rig.host->core()->relayOpen());
    rig.relay.setRefuseAll(false);
    ASSERT_TRUE(test::spinUntil([&] { return rig.host->core()->relayOpen(); }));
    // The relay saw the client's own did:key issuer.
    ASSERT_FALSE(rig.relay.acceptedIssuers().isEmpty());
    // z6Mk is how an Ed25519 public key begins in did:key form.
    EXPECT_TRUE(rig.relay.acceptedIssuers().last().startsWith(QStringLiteral("did:key:z6Mk")));
}

// The run lock lets one host per account work on the record. It is held by another process here,
// the flock tool, which keeps it until its shell command ends.
TEST(WcClientTest, AnotherProcessHoldingTheRunLockGivesOtherTab) {
    ClientRig rig;
    // No host has run yet, so the directory of the lock file has to be made first.
    QDir().mkpath(rig.dir.path() + QStringLiteral("/walletconnect"));
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("-n"), rig.dir.path() + QStringLiteral("/walletconnect/U1.dapp.run.lock"),
                  QStringLiteral("-c"), QStringLiteral("echo held; read line")});
    ASSERT_TRUE(holder.waitForStarted());
    // A started process need not have the lock yet; "held" is printed once flock has taken it.
    ASSERT_TRUE(test::spinUntil([&] { return holder.readAllStandardOutput().contains("held"); }, 30000));
    rig.host = std::make_unique<WcHost>(rig.config(), QStringLiteral("U1"), rig.vault);
    try {
        test::await(rig.host->start(true));
        ADD_FAILURE() << "started";
    } catch (...) {
        EXPECT_EQ(wcStartErrorKey(std::current_exception()), QStringLiteral("wallet_wc_other_tab"));
    }
    // Reading the history doesn't need the run lock. With no record there yet, the result is empty
    // rather than an error.
    EXPECT_TRUE(test::await(wcReadHistory(rig.vault, QStringLiteral("U1"), {1})).empty());
    // The newline ends the shell's read, the command exits and the lock is free. The next start
    // waits for that exit, as it could still meet the lock otherwise.
    holder.write("\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    rig.host = std::make_unique<WcHost>(rig.config(), QStringLiteral("U1"), rig.vault);
    EXPECT_TRUE(test::await(rig.host->start(true)));
}

// A keyring that doesn't answer is a passing failure. The start reports it and keeps the record,
// because treating it as missing or damaged would lose the session.
TEST(WcClientTest, ALockedKeyringFailsTheStartAndKeepsTheRecord) {
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    rig.pair();
    rig.stop();
    ASSERT_TRUE(test::await(rig.vault->exists(QStringLiteral("U1"), WcRole::dapp)));
    rig.keys->setFailing(true);
    rig.host = std::make_unique<WcHost>(rig.config(), QStringLiteral("U1"), rig.vault);
    try {
        test::await(rig.host->start(false));
        ADD_FAILURE() << "started";
    } catch (const WcVaultUnavailable& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("keyring"));
    }
    EXPECT_FALSE(rig.host->running());
    EXPECT_TRUE(test::await(rig.vault->exists(QStringLiteral("U1"), WcRole::dapp)));
    rig.keys->setFailing(false);
    // A new host on the same vault finds the session again once the keyring answers.
    rig.host = std::make_unique<WcHost>(rig.config(), QStringLiteral("U1"), rig.vault);
    rig.dapp = test::await(rig.host->start(false));
    EXPECT_EQ(rig.dapp->sessions().size(), 1);
}

// A host that can't save must not go on with a state that exists only in memory. The caller gets
// the error, and the host reports itself down and disposes itself.
TEST(WcClientTest, AStoreThatCannotWriteBringsTheHostDown) {
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    QSignalSpy down(rig.host.get(), &WcHost::down);
    rig.keys->setFailing(true);
    Json app = Json::object();
    app["k"] = 1;
    EXPECT_THROW(test::await(rig.host->setApp(app)), WcVaultUnavailable);
    ASSERT_TRUE(test::spinUntil([&] { return down.count() == 1; }));
    // The text names the failure that caused it inside the brackets.
    EXPECT_STREQ(down[0][0].value<WcHostDown>().what(), "WcHostDown(WcVaultUnavailable)");
    // The signal may come before the dispose has finished, so the end is waited for.
    ASSERT_TRUE(test::spinUntil([&] { return rig.host->disposed(); }));
    EXPECT_FALSE(rig.host->running());
}

// Walks a host through its states: before the start app() reads empty and setApp() throws, a
// second start throws, and after a dispose no start is possible.
TEST(WcClientTest, HostStatesAndPersonalSignHelper) {
    ClientRig rig;
    rig.host = std::make_unique<WcHost>(rig.config(), QStringLiteral("U1"), rig.vault);
    EXPECT_TRUE(rig.host->app().empty());
    EXPECT_THROW(test::await(rig.host->setApp(Json::object())), WcStateError);
    rig.dapp = test::await(rig.host->start(true));
    EXPECT_THROW(test::await(rig.host->start(true)), WcStateError);
    Json app = Json::object();
    app["topics"] = Json::object();
    test::await(rig.host->setApp(app));
    EXPECT_TRUE(rig.host->app().contains("topics"));
    // Claims the connection for a host that is already running, before the pairing asks for it.
    test::await(rig.host->claimForConnect());
    ASSERT_TRUE(test::spinUntil([&] { return rig.host->core()->relayOpen(); }));
    const WcSessionView s = rig.pair();
    const QString sig =
        test::await(wcPersonalSign(*rig.dapp, s.topic, 1, QStringLiteral("refund proof"), rig.wallet->address()));
    // A signature of 65 bytes is 130 hex digits, and 0x makes 132.
    EXPECT_EQ(sig.size(), 132);
    // The second dispose begins before the first has ended, and both must complete.
    auto d1 = rig.host->dispose();
    auto d2 = rig.host->dispose();
    test::await(std::move(d1));
    test::await(std::move(d2));
    EXPECT_THROW(test::await(rig.host->start(true)), WcStateError);
}

// A pairing asked for at once after the start, on a relay that hands every publish back to its
// sender: the proposal reaches the wallet once, the client never answers its own messages, and a
// personal_sign goes round.
TEST(WcClientTest, APairingAtOnceOnAnEchoingRelay) {
    ClientRig rig;
    rig.relay.setEcho(true);
    QList<int> tags;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&rig.relay, &peer::WcRelayPeer::published, &frame, [&](const QString&, int tag) { tags << tag; });
    // No wait for the open link here, unlike ClientRig::start(): the pairing has to cope with a
    // relay that is still connecting.
    rig.host = std::make_unique<WcHost>(rig.config(), QStringLiteral("U1"), rig.vault);
    rig.dapp = test::await(rig.host->start(true));
    ASSERT_TRUE(rig.dapp);
    const WcSessionView s = rig.pair();
    EXPECT_EQ(s.accounts.value(0), QStringLiteral("eip155:1:") + rig.wallet->address());
    // The count would be 2 if the proposal were sent once before the link opened and again after
    // it.
    EXPECT_EQ(tags.count(1100), 1) << "one proposal";
    EXPECT_FALSE(tags.contains(1109)) << "nobody answered a request with an error";

    const qint64 id = rig.dapp->newRequestId();
    const Json sig = test::await(rig.dapp->request(1, QStringLiteral("personal_sign"),
                                                   Json::array({hexOf(QStringLiteral("hi")).toStdString(),
                                                                rig.wallet->address().toStdString()}),
                                                   id, s.topic));
    EXPECT_TRUE(sig.is_string());
    EXPECT_EQ(rig.wallet->requests(QStringLiteral("personal_sign")), 1);
}

// A relay message over the cap closes the link with a clear error (the client
// connects again); one at the cap is read and dropped as no frame.
TEST(WcClientTest, ARelayMessageOverTheCapClosesTheLink) {
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    ZemkoWcCore* core = rig.host->core();
    QSignalSpy errors(core, &ZemkoWcCore::relayError);
    QSignalSpy dropped(core, &ZemkoWcCore::relayDisconnected);
    // The text is ASCII, so its length in characters is also its size in bytes and meets the cap
    // exactly.
    rig.relay.sendToAll(QString(ZemkoWcCore::kMaxRelayMessageBytes, QLatin1Char('x')));
    test::await(core->subscribe(QStringLiteral("t1")));  // answered after the message above was read
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_TRUE(core->relayOpen());

    rig.relay.sendToAll(QString(ZemkoWcCore::kMaxRelayMessageBytes + 1, QLatin1Char('x')));
    ASSERT_TRUE(test::spinUntil([&] { return dropped.count() == 1; }));
    // One error for the one message too long. The link then opens again without any call from the
    // test.
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), QStringLiteral("relay message over 1048576 bytes"));
    ASSERT_TRUE(test::spinUntil([&] { return core->relayOpen(); }));
}

// Messages stay seen in memory for the protocol's longest message lifetime,
// then are forgotten as new ones come.
TEST(WcClientTest, SeenMessagesAreForgottenAfterTheirLifetime) {
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.start());
    const WcSessionView s = rig.pair();
    ZemkoWcCore* core = rig.host->core();
    // The number held after the pairing depends on its messages, so the checks compare with it
    // instead of a fixed count.
    const qsizetype paired = core->seenHeld();
    ASSERT_GT(paired, 0);
    // A ping is one publish and one answer delivered: two more.
    rig.skew = ZemkoWcCore::kSeenLifetimeSecs - 60;
    test::await(rig.dapp->ping(s.topic));
    EXPECT_EQ(core->seenHeld(), paired + 2);
    // Now the messages of the pairing are older than the lifetime. Those of the first ping are
    // only 61 seconds old by this clock, so its two stay and the second ping adds two: 4.
    rig.skew = ZemkoWcCore::kSeenLifetimeSecs + 1;
    test::await(rig.dapp->ping(s.topic));
    EXPECT_EQ(core->seenHeld(), 4) << "those of the pairing are gone";
}

}  // namespace wc_client_test
}  // namespace zk
