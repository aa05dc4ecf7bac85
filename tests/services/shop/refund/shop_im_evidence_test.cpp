// Chat evidence: the bundle's JSON and its tolerant reading, the canonical
// signed text, send times from 20-digit ids, which chat messages may be
// exported, the 50-message limit and a signature of a fixed seed checked by
// libsodium directly.
#include "services/shop/refund/shop_im_evidence.h"

#include "crypto/crypto_primitives.h"
#include "platform/keys/key_bytes.h"
#include "platform/secure_store/secure_store.h"
#include "services/chat/im/im_e2e_keys.h"
#include "support/test_util.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace zk::test {

namespace shop_im_evidence_test_detail {

// Takes the send time from the id, so the two agree. An id that is none gives -1 as its time.
ShopImMsg msg(const QString& id, const QString& from, const QString& text) {
    return ShopImMsg{id, from, text, ShopImEvidence::sentMsOf(id), 1};
}

// Sets only id, sender and text. The remaining defaults describe a plain sent text, which the
// first case of the usable table confirms.
ChatMessage chat(const QString& id, const QString& from, const QString& text) {
    ChatMessage m;
    m.id = id;
    m.fromsn = from;
    m.content = text;
    return m;
}

// Small hex digits over the UTF-8 bytes, the same form in which the canonical text carries a
// digest.
QString sha(const QString& text) { return QString::fromLatin1(primitives::sha256(text.toUtf8()).toHex()); }

}  // namespace shop_im_evidence_test_detail

using namespace shop_im_evidence_test_detail;

TEST(ShopImEvidenceTest, SendTimesComeFromIdsOfUpToTwentyDigits) {
    const qint64 e = ShopImEvidence::kEpochMs;
    // The time is the epoch plus the id divided by 2^21 and rounded down, so ids below 2097152
    // give the epoch itself. Twenty digits go past 64 bits: 2^64 / 2^21 is 2^43 ms, which a 64-bit
    // parse of the id could not reach. -1 marks text that is no id: zero, empty, a leading zero, a
    // sign, a letter or 21 digits.
    const struct {
        QString id;
        qint64 sent;
    } cases[] = {
        {"2097152", e + 1},           // 1 << 21
        {"2097151", e},               // below one millisecond
        {"1", e},
        {"18446744073709551616", e + (qint64(1) << 43)},  // 2^64: past 64 bits
        {"99999999999999999999", e + 47683715820312},       // floor((10^20 - 1) / 2^21)
        {"0", -1},
        {"", -1},
        {"012", -1},
        {"12a", -1},
        {"-5", -1},
        {"100000000000000000000", -1},  // 21 digits
    };
    for (const auto& c : cases) EXPECT_EQ(ShopImEvidence::sentMsOf(c.id), c.sent) << c.id.toStdString();

    // Account numbers follow the same shape as ids, and nothing is trimmed: a leading space is
    // enough to refuse one.
    const struct {
        QString sn;
        bool ok;
    } sns[] = {{"1", true}, {"99999999999999999999", true}, {"0", false}, {"01", false}, {"", false},
               {"100000000000000000000", false}, {" 1", false}};
    for (const auto& c : sns) EXPECT_EQ(shopImSnOk(c.sn), c.ok) << c.sn.toStdString();
}

TEST(ShopImEvidenceTest, OneMessageCanonHasElevenPartsAndOnlyTheTextsDigest) {
    const ShopImBundle b{"61000002", "61000009", "61000002", {msg("2097152", "61000009", "a|b\nc")}, {}};
    const QString text = ShopImEvidence::canonText("77", b);
    EXPECT_EQ(text, "shopev1|77|61000002|61000002|61000009|1|2097152|61000009|1735689600001|1|" + sha("a|b\nc"));
    // Six parts come first: the tag, the dispute, three accounts and the message count. Each
    // message adds five: id, sender, time, type and digest. One message makes 6 + 5 = 11. The
    // separator inside the text would make it twelve if the text were written out.
    EXPECT_EQ(text.split(u'|').size(), 11);
    EXPECT_FALSE(text.contains(u'\n'));
    // The awaited form must give the same text as the direct one.
    EXPECT_EQ(await(ShopImEvidence::canon("77", b)), text);

    // The same text under two ids: records differ in id and time, never in digest.
    const ShopImBundle two{"1", "2", "1", {msg("4194304", "1", "same"), msg("6291456", "2", "same")}, {}};
    const QStringList parts = ShopImEvidence::canonText("9", two).split(u'|');
    ASSERT_EQ(parts.size(), 16);
    // Skips the six leading parts to reach the first record; the second starts five further on.
    // 4194304 is 2 * 2^21, hence a time of epoch + 2.
    EXPECT_EQ(parts.mid(6, 5), (QStringList{"4194304", "1", "1735689600002", "1", sha("same")}));
    EXPECT_EQ(parts.mid(11, 5), (QStringList{"6291456", "2", "1735689600003", "1", sha("same")}));
    // An empty bundle still has a canonical text, ending in the count 0. It is build that refuses
    // an empty list.
    EXPECT_TRUE(ShopImEvidence::canonText("9", ShopImBundle{"1", "2", "1", {}, {}}).endsWith("|0"));
}

TEST(ShopImEvidenceTest, BundleJsonKeepsKeyOrderAndMessagesReadTolerantly) {
    const ShopImBundle b{"1", "2", "1", {msg("2097152", "2", "hi |\n")}, "c2ln"};
    // Here the text is written in full, separator and line break included, because the receiver
    // needs it to compute the digest. The version v is added on writing and is no field of the
    // bundle.
    EXPECT_EQ(b.toJson().dump(),
              R"({"v":1,"a_sn":"1","b_sn":"2","exporter_sn":"1","msgs":[{"msgid":"2097152","from_sn":"2",)"
              R"("sent_ms":1735689600001,"type":1,"text":"hi |\n"}],"sig":"c2ln"})");

    // Reading converts where it can and does not throw: the number 5 becomes "5", "40" becomes 40
    // and 1.9 is cut to 1. What is absent or unreadable becomes empty or 0, and a value that is no
    // object gives an empty message. Judging the result is left to others.
    const struct {
        Json in;
        ShopImMsg out;
    } cases[] = {
        {Json{{"msgid", 5}, {"text", 12}, {"sent_ms", "40"}, {"type", 1.9}}, {"5", "", "12", 40, 1}},
        {Json{{"sent_ms", "x"}, {"from_sn", "3"}}, {"", "3", "", 0, 0}},
        {Json::array({1, 2}), {"", "", "", 0, 0}},
        {Json("text"), {"", "", "", 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShopImMsg::fromJson(c.in), c.out) << c.in.dump();
}

TEST(ShopImEvidenceTest, OnlyPlainSentTextsOfTheTwoPartiesAreUsable) {
    const QString me = "61000002", peer = "61000009";
    // Starts from a usable message and changes one thing, so a false result can only come from
    // that change.
    const auto with = [&](std::function<void(ChatMessage&)> change) {
        ChatMessage m = chat("2097152", peer, "hello");
        change(m);
        return m;
    };
    // The length limit counts code points and includes 2000 itself. The id 1 is usable because its
    // time is the epoch, a real time, while a local id such as l-17 yields none.
    const struct {
        const char* what;
        ChatMessage m;
        bool usable;
    } cases[] = {
        {"peer text", with([](ChatMessage&) {}), true},
        {"own text as me", with([](ChatMessage& m) { m.fromsn = ChatMessage::kMe; }), true},
        {"own text by sn", with([&](ChatMessage& m) { m.fromsn = me; }), true},
        {"third person", with([](ChatMessage& m) { m.fromsn = "61000010"; }), false},
        {"picture", with([](ChatMessage& m) { m.kind = MsgKind::image; }), false},
        {"recalled", with([](ChatMessage& m) { m.state = MsgState::recalled; }), false},
        {"pending", with([](ChatMessage& m) { m.pending = true; }), false},
        {"failed", with([](ChatMessage& m) { m.failed = true; }), false},
        {"undecryptable", with([](ChatMessage& m) { m.undecryptable = true; }), false},
        {"burning", with([](ChatMessage& m) { m.extra = R"({"burn":10})"; }), false},
        {"empty", with([](ChatMessage& m) { m.content.clear(); }), false},
        {"2000 code points", with([](ChatMessage& m) { m.content = QString(2000, u'x'); }), true},
        {"2001 code points", with([](ChatMessage& m) { m.content = QString(2001, u'x'); }), false},
        // 2000 emoji are 4000 UTF-16 units but 2000 code points.
        {"2000 emoji", with([](ChatMessage& m) { m.content = QString::fromUcs4(std::u32string(2000, U'\U0001F600').data(), 2000); }), true},
        {"local id", with([](ChatMessage& m) { m.id = "l-17"; }), false},
        {"id 1 (time 0 ms)", with([](ChatMessage& m) { m.id = "1"; }), true},
    };
    for (const auto& c : cases) EXPECT_EQ(ShopImEvidence::usable(c.m, me, peer), c.usable) << c.what;

    // The marker for the own side is replaced by the account number, which the bundle's parties
    // are given as. The spaces stay, since the digest covers the text exactly as it was sent.
    const ShopImMsg own = ShopImEvidence::exportOf(chat("2097152", ChatMessage::kMe, " x "), me);
    EXPECT_EQ(own, (ShopImMsg{"2097152", me, " x ", ShopImEvidence::kEpochMs + 1, 1}));
}

TEST(ShopImEvidenceTest, FiftyMessagesAreSignedAndFiftyOneRefusedWithoutTheSigner) {
    ShopImEvidence ev;
    QStringList asked;
    // Replaces the signing step and notes who was asked to sign what, so the test needs no
    // identity.
    ev.signer = [&](QString sn, QString text) -> QCoro::Task<QString> {
        asked << sn + "=" + text;
        co_return QStringLiteral("sig");
    };
    QList<ShopImMsg> msgs;
    for (int i = 1; i <= 51; ++i) msgs << msg(QString::number(qint64(i) << 21), "2", QString::number(i));

    // Both too many and none at all are refused before anything is signed; the empty list of
    // requests proves it.
    EXPECT_FALSE(await(ev.build("9", "1", "2", "1", msgs)));
    EXPECT_FALSE(await(ev.build("9", "1", "2", "1", {})));
    EXPECT_TRUE(asked.isEmpty());

    const std::optional<ShopImBundle> b = await(ev.build("9", "1", "2", "1", msgs.mid(0, 50)));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->sig, "sig");
    EXPECT_EQ(b->msgs, msgs.mid(0, 50));
    ASSERT_EQ(asked.size(), 1);
    // The text that was signed equals the canonical text of the finished bundle, although that
    // bundle now has a signature: sig is not part of what is signed.
    EXPECT_EQ(asked[0], "1=" + ShopImEvidence::canonText("9", *b));

    // An empty signature means that signing failed, and build then returns nothing instead of an
    // unsigned bundle.
    ev.signer = [](QString, QString) -> QCoro::Task<QString> { co_return QString(); };
    EXPECT_FALSE(await(ev.build("9", "1", "2", "1", msgs.mid(0, 1))));
}

TEST(ShopImEvidenceTest, TheDefaultSignerSignsWithTheStoredIdentityAndLibsodiumVerifies) {
    // libsodium returns 1 when it was already initialised and -1 on failure, so 0 and 1 both pass.
    ASSERT_GE(sodium_init(), 0);
    const QString sn = "61000002";
    QByteArray seed(32, '\0');
    for (int i = 0; i < 32; ++i) seed[i] = char(i + 1);
    // Shared with the identity, so the key written further down is seen by the objects made here.
    // The evidence builder takes the identity's address, so the identity has to outlive it.
    auto store = std::make_shared<MemorySecureStore>();
    E2eAccountIdentity identity(store, {});
    ShopImEvidence ev(&identity, nullptr);

    // No identity on this device: nothing is signed.
    EXPECT_FALSE(await(ev.identityReady(sn)));
    EXPECT_FALSE(await(ev.build("77", sn, "61000009", sn, {msg("2097152", sn, "hi")})));

    await(store->write(E2eAccountIdentity::storeKey(sn), keybytes::toBase64(seed)));
    // The same objects that found no key before find it now: the earlier miss is not remembered.
    EXPECT_TRUE(await(ev.identityReady(sn)));
    const std::optional<ShopImBundle> b =
        await(ev.build("77", sn, "61000009", sn, {msg("2097152", sn, "hi")}));
    ASSERT_TRUE(b);
    const QByteArray text = ShopImEvidence::canonText("77", *b).toUtf8();
    // Written out in full, with the SHA-256 of "hi" as its last part, so a change to the format
    // shows here even if the helper functions changed with it.
    EXPECT_EQ(text, "shopev1|77|61000002|61000002|61000009|1|2097152|61000002|1735689600001|1|"
                    "8f434346648f6b96df89dda901c5176b10a6d83961dd3c1ac88b59b2dc327aa4");

    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    // The key pair comes from the seed through libsodium alone, so the check does not lean on the
    // app's own signing code.
    crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char*>(seed.constData()));
    const QByteArray sig = keybytes::fromBase64(b->sig);
    // The verify call takes no signature length and reads 64 bytes, so a shorter one must stop the
    // test here.
    ASSERT_EQ(sig.size(), 64);
    const auto verifies = [&](const QByteArray& signedText) {
        return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                           reinterpret_cast<const unsigned char*>(signedText.constData()),
                                           quint64(signedText.size()), pk) == 0;
    };
    EXPECT_TRUE(verifies(text));
    // A changed message text changes its digest, so the signature no longer holds.
    ShopImBundle changed = *b;
    changed.msgs[0].text = "hi!";
    EXPECT_FALSE(verifies(ShopImEvidence::canonText("77", changed).toUtf8()));
}

}  // namespace zk::test
