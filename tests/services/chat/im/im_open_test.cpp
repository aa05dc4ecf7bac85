// Opening received messages and the key bookkeeping: plain, direct and group
// bodies, refresh requests once a minute per sender and chat, unverified
// devices, pinned fingerprints and the safety code.
#include "services/chat/im/im_send_fixture.h"

namespace zk {
namespace im_open_test {

using test::await;

// Adds two helpers to the sending fixture, which supplies the opener, the fake encryption, the key
// lists, the store and the test peer.
class ImOpenTest : public test::ImSendFixture {
protected:
    // A received message in the direct chat with 1002 unless told otherwise. In the fake format
    // used here, "sealed:" is followed by the account:device pairs that can open it, then "|" and
    // the text, while "group:" is followed by a key id.
    static ChatMessage sealed(const QByteArray& cipher, const QString& from = QStringLiteral("1002"),
                              const QString& convKey = QStringLiteral("1:1002")) {
        ChatMessage m;
        m.id = QStringLiteral("700");
        m.convkey = convKey;
        m.fromsn = from;
        m.cipher = cipher;
        return m;
    }
    // Counts the refresh requests that reached the test peer for one account and one group. A
    // frame without group_id reads as an empty string, so leaving out the group counts only the
    // direct requests and not those of a group.
    int staleFramesTo(const QString& to, const QString& group = {}) {
        int n = 0;
        for (const auto& f : im.received())
            if (f.eventType() == QLatin1String("keys_stale") && f.map.value("to", "") == to.toStdString() &&
                f.map.value("group_id", "") == group.toStdString())
                ++n;
        return n;
    }
};

// Each row is one path through decrypt. The cipher is gone from the result in all of them, even
// when opening failed, so callers look at undecryptable and not at the cipher.
TEST_F(ImOpenTest, MessagesOpenByTheirKind) {
    const struct {
        const char* name;
        // Empty means the message carries no cipher at all, which differs from an empty cipher.
        // The loop then resets the field and expects the stored content to come back unchanged.
        std::optional<QByteArray> cipher;
        QString content;
        bool undecryptable;
    } cases[] = {
        {"nothing sealed", std::nullopt, QStringLiteral("as stored"), false},
        {"plain bytes, malformed ones replaced", QByteArray("plain \xff text"), QStringLiteral("plain \uFFFD text"), false},
        {"for this device", QByteArray("sealed:1001:dev-me,1002:d1|hello"), QStringLiteral("hello"), false},
        {"group key", QByteArray("group:k1-77|to all"), QStringLiteral("to all"), false},
        {"not for this device", QByteArray("sealed:1001:other|hello"), QStringLiteral("cannot open"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatMessage m = sealed(c.cipher.value_or(QByteArray()));
        if (!c.cipher) {
            m.cipher.reset();
            m.content = QStringLiteral("as stored");
        }
        const ChatMessage out = await(opener->decrypt(m));
        EXPECT_EQ(out.content, c.content);
        EXPECT_EQ(out.undecryptable, c.undecryptable);
        EXPECT_FALSE(out.cipher.has_value());
    }
    // Of the five rows only the envelope without this device leaves a note, so plain text and
    // bodies that open are not reported as failures.
    EXPECT_EQ(e2e.notes, QStringList{QStringLiteral("direct:not_in_envelope")});
}

// Before the encryption layer is filled, plain bodies still read as text and
// only real envelopes count as sealed.
TEST_F(ImOpenTest, WithoutTheEncryptionLayerPlainBodiesStayText) {
    // Rebuilds the opener with empty ports, so nothing can be opened and the decision rests on the
    // shape of the bytes alone.
    build(ImE2EPorts{});
    // The length is given because these bodies contain zero bytes in places. Built from a bare
    // literal, the array would end at the first zero and no longer have the shape of an envelope.
    QByteArray direct("\x02\x01", 2);
    direct += QByteArray(32, 'k') + QByteArray("\x00\x00", 2) + QByteArray("sealed body");
    const QByteArray group = QByteArray("\x02\x02\x02k1", 5) + QByteArray("sealed body");
    const struct {
        const char* name;
        QByteArray cipher;
        QString content;
        bool undecryptable;
    } cases[] = {
        {"plain text", QByteArray("hello from a friend"), QStringLiteral("hello from a friend"), false},
        {"a direct envelope", direct, QStringLiteral("cannot open"), true},
        {"a group envelope", group, QStringLiteral("cannot open"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChatMessage out = await(opener->decrypt(sealed(c.cipher)));
        EXPECT_EQ(out.content, c.content);
        EXPECT_EQ(out.undecryptable, c.undecryptable);
        EXPECT_FALSE(out.cipher.has_value());
    }
}

// Follows the limit through three chats' worth of requests, then the reports coming in from a
// peer. The limit counts for each sender and chat, so a request in the direct chat does not use up
// the one for group 77.
TEST_F(ImOpenTest, ASenderIsAskedToRefreshAtMostOnceAMinutePerChat) {
    ASSERT_NO_FATAL_FAILURE(goOnline());
    const QByteArray notForUs("sealed:1001:other|x");
    // Without the group key the group body cannot be opened either, which makes it ask 1002 with
    // the group's id.
    e2e.groupKey = false;
    await(opener->decrypt(sealed(notForUs)));
    await(opener->decrypt(sealed(notForUs)));
    await(opener->decrypt(sealed("group:k9|x", QStringLiteral("1002"), QStringLiteral("2:77"))));
    ASSERT_TRUE(settle([&] { return staleFramesTo(QStringLiteral("1002"), QStringLiteral("77")) == 1; }));
    // Two failed bodies in the direct chat gave one request. The group's request is not in this
    // count because it carries a group_id.
    EXPECT_EQ(staleFramesTo(QStringLiteral("1002")), 1);
    socket->close();  // the heartbeat is not what this test is about
    // Exactly the limit later a request is allowed again, so the end of the minute already belongs
    // to the next one.
    time.advance(ImOpen::kRefreshAskTtlMs);
    ASSERT_NO_FATAL_FAILURE(goOnline());
    await(opener->decrypt(sealed(notForUs)));
    ASSERT_TRUE(settle([&] { return staleFramesTo(QStringLiteral("1002")) == 2; }));
    // Never the own account.
    await(opener->decrypt(sealed(notForUs, QStringLiteral("1001"))));
    // Lets anything on its way arrive first. Without it the check for zero frames could pass only
    // because it looked too early.
    drain();
    EXPECT_EQ(staleFramesTo(QStringLiteral("1001")), 0);

    // A peer's report drops the group key or the device list.
    opener->handleKeysStale(parseJsonOrThrow(R"({"type":"keys_stale","from":"1002","group_id":"77"})"));
    // A report with a group id drops that group's key and nothing else.
    EXPECT_EQ(e2e.invalidated, QStringList{QStringLiteral("77")});
    await(opener->peerKeys(QStringLiteral("1002")));
    // The bodies opened above may already have queried keys, so the checks compare with this
    // number and not with zero.
    const int queries = api.keyQueries;
    await(opener->peerKeys(QStringLiteral("1002")));
    EXPECT_EQ(api.keyQueries, queries);  // cached
    opener->handleKeysStale(parseJsonOrThrow(R"({"type":"keys_stale","from":"1002"})"));
    await(opener->peerKeys(QStringLiteral("1002")));
    // A report without a group id makes the cached device list stale. The report and the call
    // after it cost one query together, not two.
    EXPECT_EQ(api.keyQueries, queries + 1);
}

// An unsigned device still gets messages, since leaving it out would cut off a real device, but
// what it sends is marked.
TEST_F(ImOpenTest, DevicesTheAccountDidNotSignAreSealedForButMarked) {
    ImKeyList list;
    list.identityPub = QStringLiteral("acct-1002");
    list.listValid = true;
    // d1 is well signed, d2 has a bad signature, and d3 is well signed but has no public key. The
    // result holds d1 and d2: a signature does not decide who is sealed for, but without a key
    // there is nothing to seal to.
    list.devices = {{QStringLiteral("d1"), QStringLiteral("pk1"), QStringLiteral("good")},
                    {QStringLiteral("d2"), QStringLiteral("pk2"), QStringLiteral("bad")},
                    {QStringLiteral("d3"), QString(), QStringLiteral("good")}};
    api.keyLists.insert(QStringLiteral("1002"), list);
    e2e.goodSigs = {QStringLiteral("good")};
    const QMap<QString, QString> keys = await(opener->peerKeys(QStringLiteral("1002")));
    EXPECT_EQ(keys, (QMap<QString, QString>{{"d1", "pk1"}, {"d2", "pk2"}}));
    EXPECT_TRUE(opener->isVerifiedSender(QStringLiteral("1002"), QStringLiteral("pk1")));
    EXPECT_FALSE(opener->isVerifiedSender(QStringLiteral("1002"), QStringLiteral("pk2")));
    // The part after "#" in the fake envelope names the sender's key. decrypt looks it up in the
    // sender's list and finds pk2, whose signature is bad, so the text opens and is marked.
    const ChatMessage out = await(opener->decrypt(sealed("sealed:1001:dev-me|hi#pk2")));
    EXPECT_EQ(out.content, QStringLiteral("hi"));
    EXPECT_TRUE(out.fromUnverified);
    EXPECT_EQ(out.senderKey, QStringLiteral("pk2"));
    // Without an account identity nothing can be signed: not marked.
    api.keyLists.insert(QStringLiteral("1003"), keyList({{"d9", "pk9"}}));
    EXPECT_FALSE(await(opener->decrypt(sealed("sealed:1001:dev-me|hi#pk9", QStringLiteral("1003")))).fromUnverified);
}

// A text from another device of the own account, before this device sent
// anything: the account's list is fetched and its signatures checked too.
TEST_F(ImOpenTest, TextsFromTheOwnAccountsOtherDevicesAreCheckedLikeAnyPeers) {
    ImKeyList own = keyList({{"dev-me", "pk-me"}, {"dev-2", "pk-2"}, {"dev-3", "pk-3"}}, QStringLiteral("acct-me"));
    // keyList signs each device as "sig-" and its key. Clearing the second one leaves dev-2 in the
    // list without a signature, while dev-3 stays verified.
    own.devices[1].sig.clear();
    api.keyLists.insert(QStringLiteral("1001"), own);
    e2e.goodSigs = {QStringLiteral("sig-pk-me"), QStringLiteral("sig-pk-3")};
    const ChatMessage unsigned_ = await(opener->decrypt(sealed("sealed:1001:dev-me|from my laptop#pk-2", QStringLiteral("1001"))));
    EXPECT_EQ(unsigned_.content, QStringLiteral("from my laptop"));
    EXPECT_TRUE(unsigned_.fromUnverified);
    // The list was not known before, so decrypt itself had to fetch it to judge the sender.
    EXPECT_EQ(api.keyQueries, 1);
    EXPECT_FALSE(await(opener->decrypt(sealed("sealed:1001:dev-me|from my phone#pk-3", QStringLiteral("1001")))).fromUnverified);
    EXPECT_FALSE(opener->isVerifiedSender(QStringLiteral("1001"), QStringLiteral("pk-2")));
    EXPECT_EQ(api.keyQueries, 1);  // cached
    drain();
    // An own device without a signature marks its messages but does not raise the key change
    // warning, which is for peers only.
    EXPECT_TRUE(opener->keyChangedPeers().get().isEmpty());
}

// Walks one peer through pinning, change, restart and acknowledgement. The pin lives in the store
// and the warning set in memory, and the pin moves on only when the user acknowledges.
TEST_F(ImOpenTest, TheFirstFingerprintIsPinnedAndAChangeRaisesTheWarning) {
    const QString peer = QStringLiteral("1002");
    await(opener->peerKeys(peer));
    // The pin is written in the background, so it must have time to land before the store is read.
    drain();
    EXPECT_EQ(await(store->pinnedFingerprint(peer)), QStringLiteral("pk1"));
    EXPECT_TRUE(opener->keyChangedPeers().get().isEmpty());
    api.keyLists.insert(peer, keyList({{"d1", "pk1"}, {"d2", "pk2"}}));
    // The cached list would be served otherwise, and the change on the server would go unnoticed.
    opener->forgetPeerKeys(peer);
    await(opener->peerKeys(peer));
    ASSERT_TRUE(settle([&] { return opener->keyChangedPeers().get().contains(peer); }));
    // Not accepted until the user has seen it: a restart raises it again.
    EXPECT_EQ(await(store->pinnedFingerprint(peer)), QStringLiteral("pk1"));
    // The new opener starts with an empty warning set but over the same store. It still finds pk1
    // pinned, so the next fetch of pk1 and pk2 raises the warning again.
    build(e2e.ports());
    EXPECT_TRUE(opener->keyChangedPeers().get().isEmpty());
    await(opener->peerKeys(peer));
    ASSERT_TRUE(settle([&] { return opener->keyChangedPeers().get().contains(peer); }));
    opener->acknowledgeKeyChange(peer);
    EXPECT_TRUE(opener->keyChangedPeers().get().isEmpty());
    // The set empties at once but the pin follows later, hence the wait. The new pin covers both
    // keys: "pk1+pk2".
    ASSERT_TRUE(settle([&] { return await(store->pinnedFingerprint(peer)) == QLatin1String("pk1+pk2"); }));
    // Seen keys stay quiet; a further change raises it once more.
    opener->forgetPeerKeys(peer);
    await(opener->peerKeys(peer));
    drain();
    EXPECT_TRUE(opener->keyChangedPeers().get().isEmpty());
    // A device that disappears changes the fingerprint too, from "pk1+pk2" to "pk2", and must warn
    // like an added one.
    api.keyLists.insert(peer, keyList({{"d2", "pk2"}}));
    opener->handleKeysStale(parseJsonOrThrow(R"({"type":"keys_stale","from":"1002"})"));  // fetched at once
    ASSERT_TRUE(settle([&] { return opener->keyChangedPeers().get().contains(peer); }));
    opener->acknowledgeKeyChange(peer);
    // The own account never enters the set.
    await(opener->peerKeys(QStringLiteral("1001")));
    // The own key is replaced outright, a change that would raise the warning for a peer.
    api.keyLists.insert(QStringLiteral("1001"), keyList({{"dev-me", "pk-other"}}));
    opener->forgetPeerKeys(QStringLiteral("1001"));
    await(opener->peerKeys(QStringLiteral("1001")));
    drain();
    EXPECT_TRUE(opener->keyChangedPeers().get().isEmpty());
}

// A change seen by one account is not the next one's: it checks its own pins,
// and its look at the change pins nothing the first account saw.
TEST_F(ImOpenTest, AKeyChangeSeenBeforeAStopIsNotTheNextAccounts) {
    const QString peer = QStringLiteral("1002");
    await(opener->peerKeys(peer));
    drain();
    api.keyLists.insert(peer, keyList({{"d1", "pk1"}, {"d2", "pk2"}}));
    opener->forgetPeerKeys(peer);
    await(opener->peerKeys(peer));
    ASSERT_TRUE(settle([&] { return opener->keyChangedPeers().get().contains(peer); }));

    // Stopping empties the set and also forgets the fingerprint seen with it. The acknowledgement
    // that follows has nothing to accept, so the pin stays pk1 and does not become "pk1+pk2".
    opener->stop();
    EXPECT_TRUE(opener->keyChangedPeers().get().isEmpty());
    opener->acknowledgeKeyChange(peer);
    drain();
    EXPECT_EQ(await(store->pinnedFingerprint(peer)), QStringLiteral("pk1"));
}

// A safety code needs an identity on both sides, and an empty string means there is none to show
// yet. The fake joins the two, own first.
TEST_F(ImOpenTest, SafetyCodeAndUnverifiedOwnDevices) {
    EXPECT_EQ(await(opener->safetyCode(QStringLiteral("1002"))), QString());  // no own identity
    e2e.accountIdentity = QStringLiteral("acct-me");
    EXPECT_EQ(await(opener->safetyCode(QStringLiteral("1002"))), QString());  // the peer has none
    api.keyLists.insert(QStringLiteral("1002"), keyList({{"d1", "pk1"}}, QStringLiteral("acct-1002")));
    EXPECT_EQ(await(opener->safetyCode(QStringLiteral("1002"))), QStringLiteral("acct-me/acct-1002"));

    EXPECT_EQ(await(opener->myUnverifiedDevices()), 0);  // no identity in the own list
    ImKeyList own = keyList({{"dev-me", "pk-me"}, {"dev-2", "pk-2"}, {"dev-3", "pk-3"}}, QStringLiteral("acct-me"));
    own.devices[1].sig.clear();
    e2e.goodSigs = {QStringLiteral("sig-pk-me")};
    api.keyLists.insert(QStringLiteral("1001"), own);
    // dev-2 has no signature and dev-3 has one that is not in goodSigs. Both count, while dev-me
    // is properly signed and does not.
    EXPECT_EQ(await(opener->myUnverifiedDevices()), 2);
}

}  // namespace im_open_test
}  // namespace zk
