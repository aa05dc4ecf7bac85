// The sending side against the test peer's IM socket, over a real local
// database, on manual time: an E2E layer and the "/im/" HTTP calls as fakes
// that record what they were asked.
#pragma once

#include "core/async_util.h"
#include "core/kv_box.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/local_ids.h"
#include "services/chat/im/im_burn.h"
#include "services/chat/im/fake_e2e.h"
#include "services/chat/im/im_open.h"
#include "services/chat/im/im_outbox.h"
#include "services/chat/im/im_receipts.h"
#include "services/chat/im/im_send_http.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/im_socket_fixture.h"
#include "services/chat/im/im_store.h"
#include "platform/db/sqlite_local_database.h"

#include <QFile>
#include <QTemporaryDir>

namespace zk::test {

// Wires the real sending parts (store, opener, sender, outbox) over a SQLite file in a temporary
// directory and a socket to the test peer. A test stores a local copy, sends it through the
// outbox, and reads the outcome from the store's rows and from the lists the signal handlers fill:
// acks, rejects and settledItems. SetUp() puts the key lists and the socket in place before
// build(), because build() hands raw pointers to them around and ends by waiting for the keys.
class FakeSendHttp : public ImSendHttp {
public:
    QList<ImHttpSend> sends;
    // Accepted with a server id unless a test replaces it, so an HTTP send ends as acknowledged by
    // default.
    ImSendReply sendReply{true, {}, QStringLiteral("9001")};
    QList<std::tuple<int, QString, qint64>> reads;
    QHash<QString, ImKeyList> keyLists;  // by sn; a missing sn fails
    int keyQueries = 0;

    // Set: a send is answered once it signals done.
    FlightSignal* holdSends = nullptr;

    QCoro::Task<ImSendReply> sendHttp(ImHttpSend message) override {
        sends << message;
        // The message is recorded before this wait, so a test can see the request while its answer
        // is held. sendReply is read after it, so a value set meanwhile is the one returned.
        if (holdSends) co_await qCoro(holdSends, &FlightSignal::done);
        co_return sendReply;
    }
    QCoro::Task<bool> convRead(int convType, QString id, qint64 seq) override {
        reads << std::make_tuple(convType, id, seq);
        co_return true;
    }
    QCoro::Task<std::optional<ImKeyList>> keysQuery(QString sn) override {
        ++keyQueries;
        if (!keyLists.contains(sn)) co_return std::nullopt;
        co_return keyLists.value(sn);
    }
    QCoro::Task<std::optional<GroupReadStat>> groupReadStat(QString, QString, qint64) override {
        co_return GroupReadStat{2, 3, {}, {}};
    }
};

class ImSendFixture : public ImSocketFixture {
protected:
    // The account number used in frames and key lists. It hides nothing of ChatMessage::kMe, the
    // different value that localCopy() writes as the sender.
    static constexpr const char* kMe = "1001";
    static constexpr const char* kPeer = "1002";

    void SetUp() override {
        // A fatal failure in the base SetUp() only leaves that function, so it is checked here to
        // stop this one too.
        ASSERT_NO_FATAL_FAILURE(ImSocketFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<SqliteLocalDatabase>(dir.path(), time.clock);
        db->initDb();
        // SQLite no longer waits for the disk on each commit. Only a system crash could cost rows,
        // and these live for one test.
        db->connection().exec("PRAGMA synchronous = OFF");
        ImStoreDeps storeDeps;
        storeDeps.database = [this] { return db.get(); };
        storeDeps.signedInSn = [] { return QString::fromLatin1(kMe); };
        storeDeps.log = [this](const QString& line) { logLines << line; };
        storeDeps.time = time.source();
        store = std::make_unique<ImStore>(storeDeps);
        // One device each for the peer and the own account; a sealed direct text names both, as in
        // "sealed:1001:dev-me,1002:d1|hello".
        api.keyLists.insert(QString::fromLatin1(kPeer), keyList({{"d1", "pk1"}}));
        api.keyLists.insert(QString::fromLatin1(kMe), keyList({{"dev-me", "pk-me"}}));
        socket = makeSocket(QStringLiteral("tok-a"));
        build(e2e.ports());
    }

    // The engine's sending parts over the given E2E layer (none: not filled).
    void build(ImE2EPorts port) {
        // Users go before what they point to: the outbox holds the sender, and the sender holds
        // the opener.
        outbox.reset();
        sender.reset();
        opener.reset();
        const auto mySn = [] { return QString::fromLatin1(kMe); };
        const auto logTo = [this](const QString& line) { logLines << line; };
        opener = std::make_unique<ImOpen>(ImOpenDeps{socket.get(), store.get(), &api, port, time.source(), mySn,
                                                     [] { return QStringLiteral("cannot open"); }, logTo});
        ImSenderDeps deps;
        deps.socket = socket.get();
        deps.store = store.get();
        deps.http = &api;
        deps.e2e = port;
        deps.keys = opener.get();
        deps.time = time.source();
        deps.mySn = mySn;
        deps.log = logTo;
        sender = std::make_unique<ImSender>(deps);
        outbox = std::make_unique<ImOutbox>(ImOutboxDeps{sender.get(), socket.get(), store.get(), time.source(), logTo});
        events = std::make_unique<QObject>();
        // Events go through the member, so they reach the sender of the latest build(); it must be
        // set whenever an event can arrive.
        socket->subscribeEvents(events.get(), [this](const Json& e) { sender->handleEvent(e); });
        QObject::connect(sender.get(), &ImSender::acked, events.get(), [this](const ImAck& a) { acks << a; });
        QObject::connect(sender.get(), &ImSender::rejected, events.get(), [this](const SendReject& r) { rejects << r; });
        QObject::connect(outbox.get(), &ImOutbox::settled, events.get(),
                         [this](const QString& id, bool sent) { settledItems << qMakePair(id, sent); });
        // Until the keys are ready a text is queued instead of sent, so a test's first send would
        // depend on timing without this wait.
        await(sender->ensureKeys());
    }

    // Signatures are made from the public keys: "pk1" gets "sig-pk1".
    static ImKeyList keyList(const QList<QPair<QString, QString>>& devices, const QString& identity = {}) {
        ImKeyList list;
        list.identityPub = identity;
        list.listValid = true;
        for (const auto& [id, pub] : devices) list.devices << ImDeviceKey{id, pub, QStringLiteral("sig-") + pub};
        return list;
    }

    // The local copy a chat room makes and stores before it sends.
    ChatMessage localCopy(const QString& convKey, const QString& text) {
        ChatMessage m;
        // This id travels as the frame's cid, which is how an ack or a refusal finds the row
        // again.
        m.id = ids.next();
        m.convkey = convKey;
        m.fromsn = QString::fromLatin1(ChatMessage::kMe);
        m.content = text;
        m.pending = true;
        m.createtime = QStringLiteral("2026-12-18 12:00:00.000");
        await(store->putMessage(convKey, m));
        return m;
    }

    // Reads the store anew on each call, so it can be polled. An acknowledged message is found
    // under its server id, no longer under its local one.
    std::optional<ChatMessage> stored(const QString& convKey, const QString& id) {
        const QList<ChatMessage> all = await(store->allMessages(convKey));
        for (const ChatMessage& m : all)
            if (m.id == id) return m;
        return std::nullopt;
    }

    QStringList storedIds(const QString& convKey) {
        QStringList out;
        for (const ChatMessage& m : await(store->allMessages(convKey))) out << m.id;
        return out;
    }

    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, since the assertion inside only leaves this
    // function.
    void goOnline() {
        await(socket->connect());
        ASSERT_TRUE(socket->isOnline());
    }

    // In write-ahead mode recent commits may still be in the log only, so a search for stored text
    // has to look in walBytes() as well. A file that cannot be opened reads as empty.
    QByteArray fileBytes() {
        QFile f(db->path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The write-ahead log beside the file.
    QByteArray walBytes() {
        QFile f(db->path() + QStringLiteral("-wal"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order, so the outbox, sender and opener go before the
    // socket, api, store and database they use, and the directory goes last.
    QTemporaryDir dir;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<ImStore> store;
    FakeE2e e2e;
    FakeSendHttp api;
    LocalIds ids{time.clock};
    std::unique_ptr<ImSocket> socket;
    std::unique_ptr<ImOpen> opener;
    std::unique_ptr<ImSender> sender;
    std::unique_ptr<ImOutbox> outbox;
    std::unique_ptr<QObject> events;
    QList<ImAck> acks;
    QList<SendReject> rejects;
    // True means handed over, with the ack still to come; false means given up.
    QList<QPair<QString, bool>> settledItems;
    QStringList logLines;
};

}  // namespace zk::test
