// The IM service against the test peer: its socket on the peer's IM socket,
// its repository through the real transport and sealing to the peer's "/im/"
// endpoints, its store on a real local database, its timers on manual time.
// Accounts are sessions of the peer's table; switching the account moves the
// session's epoch as the session service does.
#pragma once

#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/session_gateway.h"
#include "crypto/crypto_body_sealer.h"
#include "peer/im_http_peer.h"
#include "peer/im_peer.h"
#include "peer/test_peer.h"
#include "platform/db/sqlite_local_database.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace zk::test {

// A signed-in session the peer's table knows: token, key and sn as recorded there.
class PeerTableSession : public SessionGateway {
public:
    // Plain field reads here, so a test's change to the session shows at the next call.
    quint64 sessionEpoch() const override { return epoch; }
    // Judged by the sn alone: after wipeSession() the token is empty, yet this still returns true.
    bool isLoggedIn() const override { return !snValue.isEmpty(); }
    QString sn() const override { return snValue; }
    QString token() const override { return tokenValue; }
    // The same 32 bytes that addSession() records with the peer; change both together, or the two
    // sides hold different keys for one token.
    QByteArray sessionKey() const override { return QByteArray(32, 'k'); }
    int cryptoAlgoId() const override { return 1; }
    void wipeSession() override { tokenValue.clear(); }
    void setToken(const QString& token) override { tokenValue = token; }
    QCoro::Task<KexOutcome> keyExchange() override { co_return KexOutcome{}; }
    QCoro::Task<> logout(std::optional<ResponseCode>) override { co_return; }
    QCoro::Task<> reencryptSafe() override { co_return; }
    void requireSetup() override {}

    // signIn() adds one each time, so the sign-in in SetUp() leaves it at 2.
    quint64 epoch = 1;
    QString snValue;
    QString tokenValue;
};

// Every announced message, in order.
struct Announced {
    QString convKey;
    ChatMessage message;
};

// Members are destroyed in reverse order of declaration, so whatever another member points to is
// declared above it: session and sealer before provider, provider before repo, repo and store
// before service.
class ImServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(http.listen());
        im.install(http);
        imHttp.install(http);
        // The override is static and outlives the fixture, so TearDown() takes it back for the
        // next test.
        Constants::overrideServer(http.baseUrl());
        addSession(QStringLiteral("tok-a"), QStringLiteral("1001"));
        // A second token for sn 1001 lets a test change the session without changing the account.
        addSession(QStringLiteral("tok-a2"), QStringLiteral("1001"));
        addSession(QStringLiteral("tok-b"), QStringLiteral("1002"));
        addSession(QStringLiteral("tok-c"), QStringLiteral("1003"));
        signIn(QStringLiteral("tok-a"), QStringLiteral("1001"));

        db = std::make_unique<SqliteLocalDatabase>(dir.path(), dbClock);
        db->initDb();
        // SQLite then no longer waits for the disk on each write, which costs durability at a
        // power cut but nothing a temporary folder needs.
        db->connection().exec("PRAGMA synchronous = OFF");
        ImStoreDeps storeDeps;
        // The hooks read the fixture's members at each call, so signIn() reaches the store without
        // building it again.
        storeDeps.database = [this] { return db.get(); };
        storeDeps.signedInSn = [this] { return session.snValue; };
        storeDeps.log = [this](const QString& line) { logLines << line; };
        store = std::make_unique<ImStore>(storeDeps);

        provider = std::make_unique<HttpProvider>(HttpProvider::Collaborators{&session, &sealer});
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        repo = std::make_unique<ImRepository>(provider.get());
        service = makeService();
    }

    void TearDown() override {
        // The service goes first because its callbacks append to lists such as announced and
        // handedOver, which are declared after it and would otherwise be destroyed before it.
        service.reset();
        Constants::overrideServer({});
    }

    // Builds and initialises a service without keeping it; the caller owns the result. It shares
    // repo and store with any other service of the fixture, so both must exist by then.
    std::unique_ptr<ImService> makeService() {
        ImServiceDeps deps;
        deps.repo = repo.get();
        deps.store = store.get();
        deps.mySn = [this] { return session.snValue; };
        deps.token = [this] { return session.tokenValue; };
        deps.sessionEpoch = [this] { return session.epoch; };
        deps.time = time.source();
        deps.serverNowMs = [this] { return serverNow; };
        // No jitter, so delays can be checked to the millisecond on manual time.
        deps.jitterMs = [] { return 0; };
        // Taken as it is now: a test that replaces openHook has to build its service again, since
        // SetUp() has already made one.
        deps.open = openHook;
        // Makes a recorder that tags an event with the part it went to, as in "sender" followed by
        // the event's type. It keeps just the pointer to the tag, so pass string literals.
        auto handOver = [this](const char* part) {
            return [this, part](const Json& e) { handedOver << QString::fromLatin1(part) + QLatin1Char(' ') + jsonText(e["type"]); };
        };
        deps.sendEvent = handOver("sender");
        deps.receiptEvent = handOver("receipts");
        deps.keysStale = handOver("opener");
        deps.reportRead = [this](int convtype, const QString& id, qint64 seq) {
            handedOver << QStringLiteral("read %1:%2 %3").arg(convtype).arg(id).arg(seq);
        };
        deps.showResult = [this](const Result& r) { shown << r.key(); };
        deps.log = [this](const QString& line) { logLines << line; };
        auto s = std::make_unique<ImService>(std::move(deps));
        s->init();
        // The service is both sender and context, so the connection ends with it. It is made after
        // init(), so an announcement during init() would not be recorded.
        QObject::connect(s.get(), &ImService::messageAnnounced, s.get(),
                         [this](const QString& key, const ChatMessage& m) { announced.append({key, m}); });
        return s;
    }

    // Makes the token known to the peer but signs nobody in; that takes signIn().
    void addSession(const QString& token, const QString& sn) {
        peer::PeerSession s;
        s.token = token;
        s.key = QByteArray(32, 'k');
        s.sn = sn;
        http.sessions().record(s);
    }

    // The session service's view of an account change.
    void signIn(const QString& token, const QString& sn) {
        session.tokenValue = token;
        session.snValue = sn;
        // Raised after token and sn are in place, so a reader that sees the new epoch also sees
        // the new account. Signing in the same account again raises it too.
        ++session.epoch;
    }

    // A conversation as the server lists it; the name comes from the id, so conv(1, "1002") is
    // named "n1002".
    static Json conv(int type, const QString& id, const QString& lastmsgtime = {}, qint64 readseq = 0) {
        return Json{{"convtype", type}, {"id", toStd(id)}, {"name", toStd(QStringLiteral("n") + id)},
                    {"lastmsgtime", toStd(lastmsgtime)}, {"readseq", readseq}};
    }

    // Runs until the condition holds or the limit is reached; the result has to be asserted, or a
    // timeout passes unnoticed.
    [[nodiscard]] static bool settle(const std::function<bool()>& pred) { return test::spinUntil(pred, 10000); }
    static void drain() {
        // Several rounds, because handling one event may post another. This suits checks that
        // nothing more happens; to wait for an answer use settle().
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    std::optional<Conversation> convOf(const QString& key) const {
        for (const Conversation& c : service->conversations().get())
            if (c.key() == key) return c;
        return std::nullopt;
    }

    // Keys in the order the service lists them, so one comparison checks both membership and
    // sorting.
    QStringList keys() const {
        QStringList out;
        for (const Conversation& c : service->conversations().get()) out << c.key();
        return out;
    }

    // Opens every body as plain UTF-8 text (the encryption layer's stand-in).
    std::function<QCoro::Task<ChatMessage>(QString, ChatMessage)> openHook = [](QString, ChatMessage m) -> QCoro::Task<ChatMessage> {
        // A message without a cipher opens as empty text, not as a failure.
        co_return m.withContent(m.cipher ? QString::fromUtf8(*m.cipher) : QString());
    };

    // Declared first and so destroyed last: the database is gone before its folder is removed.
    QTemporaryDir dir;
    ManualTime time;
    ManualClock dbClock;
    qint64 serverNow = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC
    peer::TestPeer http;
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    PeerTableSession session;
    CryptoBodySealer sealer;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<ImStore> store;
    std::unique_ptr<HttpProvider> provider;
    std::unique_ptr<ImRepository> repo;
    std::unique_ptr<ImService> service;
    QList<Announced> announced;
    QStringList shown;
    QStringList logLines;
    QStringList handedOver;  // "<part> <type>" of the events the sending side took
};

}  // namespace zk::test
