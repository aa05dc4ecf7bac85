// The seeded crowd as the client's sync reads it: paged "/im/conv/list" and
// "/im/friend/list" followed cursor by cursor carry one conversation and one
// contact row per contact, newest first by time and server id; each
// conversation's message is listed by "/im/msg/list", plain until the account
// has a device and then sealed for it; a push comes with the next sync as
// that one conversation, changed.
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/im_seed_peer.h"
#include "peer/test_peer.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::peer::im_seed_peer_test {

const QString kSn = QStringLiteral("20001");
constexpr int kCount = 30;

class ImSeedPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        http.install(peer);
        keys.install(peer);
        http.playedMessages = [this](const QString& sn, const QString& id) { return seed.messages(sn, id); };
        seed.setCount(kCount);
        seed.seed(kSn);
    }
    SealedReply call(const QString& path, const Json& body, const QString& sn = kSn) {
        SealedCall c;
        c.body = body;
        c.session.sn = sn;
        c.request.path = QStringLiteral("/api/v1") + path;
        const SealedCallHandler handler = peer.sealedHandlerOf(c.request.path);
        EXPECT_TRUE(handler) << path.toStdString();
        return handler ? handler(c) : SealedReply();
    }
    // Every page from since, as the client follows "next"; the cursor left in since.
    QList<Json> sync(const QString& path, QString& since) {
        QList<Json> rows;
        for (int pages = 0; pages < 100; ++pages) {
            const Json value = call(path, Json{{"since", toStd(since)}}).map.value("value", Json::object());
            const Json list = value.value("list", Json::array());
            for (const Json& row : list) rows << row;
            const QString next = jsonText(value.value("next", Json("")));
            if (list.empty() || next == since) break;
            since = next;
        }
        return rows;
    }
    static QString text(const Json& row, const char* key) { return jsonText(row.value(key, Json(""))); }
    // Server ids: the longer is newer, ids of one length compare as texts.
    static bool newer(const QString& a, const QString& b) { return a.size() != b.size() ? a.size() > b.size() : a > b; }

    qint64 clock = QDateTime(QDate(2026, 12, 20), QTime(12, 0), QTimeZone(0)).toMSecsSinceEpoch();
    TestPeer peer;
    ImPeer im;
    ImHttpPeer http;
    ImKeysPeer keys;
    ImSeedPeer seed{im, http, keys, [this] { return clock; }};
};

TEST_F(ImSeedPeerTest, TheSyncListsOneConversationAndOneContactPerSeededContactNewestFirst) {
    QString convCursor, friendCursor;
    const QList<Json> convs = sync(QStringLiteral("/im/conv/list"), convCursor);
    const QList<Json> friends = sync(QStringLiteral("/im/friend/list"), friendCursor);
    ASSERT_EQ(convs.size(), kCount) << "pages of " << http.pageSize << " followed to the end";
    ASSERT_EQ(friends.size(), kCount);

    QSet<QString> ids;
    int unread = 0;
    QList<Json> byTime = convs;
    std::sort(byTime.begin(), byTime.end(),
              [](const Json& a, const Json& b) { return text(a, "lastmsgtime") > text(b, "lastmsgtime"); });
    for (int i = 0; i < kCount; ++i) {
        const Json& c = byTime[i];
        // The newest is contact 0's, then each contact a minute older, with an older server id.
        EXPECT_EQ(text(c, "id"), ImSeedPeer::contactSn(i));
        EXPECT_EQ(text(c, "name"), ImSeedPeer::contactName(i));
        EXPECT_EQ(c.value("convtype", 0), 1);
        EXPECT_EQ(c.value("seq", 0), 1);
        EXPECT_FALSE(text(c, "lastmsgid").isEmpty());
        if (i > 0) EXPECT_TRUE(newer(text(byTime[i - 1], "lastmsgid"), text(c, "lastmsgid"))) << i;
        ids << text(c, "id");
        unread += c.value("unread", 0);
    }
    EXPECT_EQ(ids.size(), kCount) << "one conversation per contact";
    EXPECT_GT(unread, 0);
    EXPECT_LT(unread, kCount) << "some are read, some not";
    EXPECT_EQ(text(byTime[0], "lastmsgtime"), "2026-12-20 19:59:00.000") << "the server's zone, a minute before now";
    for (const Json& f : friends) EXPECT_TRUE(ids.contains(text(f, "sn"))) << text(f, "sn").toStdString();

    // Nothing new: the next sync is empty; seeding again adds nothing; a contact is not seeded itself.
    EXPECT_TRUE(sync(QStringLiteral("/im/conv/list"), convCursor).isEmpty());
    seed.seed(kSn);
    seed.seed(ImSeedPeer::contactSn(3));
    EXPECT_TRUE(sync(QStringLiteral("/im/conv/list"), convCursor).isEmpty());
    EXPECT_FALSE(seed.isSeeded(ImSeedPeer::contactSn(3)));
}

TEST_F(ImSeedPeerTest, AConversationsMessageIsPlainWithoutADeviceAndSealedForTheAccountsDevice) {
    const auto history = [&](const QString& with) {
        return call(QStringLiteral("/im/msg/list"), Json{{"convtype", 1}, {"id", toStd(with)}});
    };
    SealedReply plain = history(ImSeedPeer::contactSn(5));
    const Json list = plain.map["value"]["list"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(text(list[0], "fromsn"), ImSeedPeer::contactSn(5));
    EXPECT_EQ(list[0].value("seq", 0), 1);
    ASSERT_EQ(plain.blobs.size(), 1);
    EXPECT_FALSE(plain.blobs[0].isEmpty());
    EXPECT_NE(plain.blobs[0][0], '\x02') << "a text body while the account lists no device";

    // With a device, the body is an envelope from the contact's device naming the account's.
    const ImKeysPeer::Device device = keys.addHeldDevice(kSn);
    const SealedReply sealed = history(ImSeedPeer::contactSn(5));
    ASSERT_EQ(sealed.blobs.size(), 1);
    EXPECT_TRUE(sealed.blobs[0].startsWith(QByteArray("\x02\x01", 2)));
    EXPECT_TRUE(sealed.blobs[0].contains((kSn + u':' + device.id).toUtf8()));
    EXPECT_FALSE(keys.devices(ImSeedPeer::contactSn(5)).isEmpty()) << "the contact's device made on first use";
    EXPECT_TRUE(keys.devices(ImSeedPeer::contactSn(6)).isEmpty()) << "no other contact's";
    EXPECT_EQ(history(ImSeedPeer::contactSn(5)).blobs, sealed.blobs) << "sealed once, then kept";

    // No message of the account's own in an unseeded or foreign conversation.
    for (const QString& other : {ImSeedPeer::contactSn(kCount), QStringLiteral("900001")})
        EXPECT_TRUE(history(other).map["value"]["list"].empty()) << other.toStdString();
    EXPECT_TRUE(call(QStringLiteral("/im/msg/list"), Json{{"convtype", 1}, {"id", toStd(ImSeedPeer::contactSn(1))}},
                     QStringLiteral("20002"))
                    .map["value"]["list"]
                    .empty())
        << "another account has no seeded conversations";
}

TEST_F(ImSeedPeerTest, APushComesWithTheNextSyncAsItsConversationChanged) {
    QString cursor;
    ASSERT_EQ(sync(QStringLiteral("/im/conv/list"), cursor).size(), kCount);
    keys.addHeldDevice(kSn);
    clock += 5000;
    const QString id = seed.push(kSn, 17, QStringLiteral("Are you there?"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(seed.push(QStringLiteral("20002")).isEmpty()) << "an account that was not seeded";

    const QList<Json> changed = sync(QStringLiteral("/im/conv/list"), cursor);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(text(changed[0], "id"), ImSeedPeer::contactSn(17));
    EXPECT_EQ(text(changed[0], "lastmsgid"), id);
    EXPECT_EQ(changed[0].value("seq", 0), 2);
    EXPECT_EQ(text(changed[0], "lastmsgtime"), "2026-12-20 20:00:05.000");
    EXPECT_GE(changed[0].value("unread", 0), 1);
    const SealedReply history =
        call(QStringLiteral("/im/msg/list"), Json{{"convtype", 1}, {"id", toStd(ImSeedPeer::contactSn(17))}});
    ASSERT_EQ(history.blobs.size(), 2);
    EXPECT_EQ(text(history.map["value"]["list"][1], "id"), id);
    EXPECT_TRUE(history.blobs[1].startsWith(QByteArray("\x02\x01", 2))) << "sealed as relayed";
}

}  // namespace zk::peer::im_seed_peer_test
