/*
 * Pins how a session's shared key, algorithm ids and account fields move in and out of the session
 * record. A record is written out with toMap and read back with update, while updateMy and
 * applyLoginTier merge server answers into it and adoptTransport takes the transport state over
 * from another record. Malformed bind flags become the full default list instead of an error. The
 * update runs step by step, so a failure part way leaves the earlier steps in place.
 */
#include "services/session/user_safe_store.h"

#include "crypto/cipher.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(UserBindsTest, ParseTable) {
    const QList<int> all = UserBinds::allBound();
    // Seven flags come from six or seven digits of 0 and 1. A six-digit text leaves the last flag
    // 0, so "101010" gives 1,0,1,0,1,0,0; five digits, a 2, letters or null give the whole
    // default, not a partial list.
    const std::vector<std::pair<Json, QList<int>>> cases = {
        {Json("101010"), {1, 0, 1, 0, 1, 0, 0}},
        {Json("0110011"), {0, 1, 1, 0, 0, 1, 1}},
        {Json("10101"), all},
        {Json("1012101"), all},
        {Json(nullptr), all},
        {Json("abcdef"), all},
        {Json(101010), {1, 0, 1, 0, 1, 0, 0}},  // a number's digits count as its text
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(UserBinds::parse(value), expected) << value.dump();
}

TEST(UserSafeStoreTest, NewRecordDefaultsAndMap) {
    UserSafeStore s;
    EXPECT_TRUE(s.hasDeviceSign() && s.hasPwd() && s.hasTrade() && s.hasEmail() && s.hasMobile() && s.hasTotp());
    EXPECT_FALSE(s.hasWalletLogin());
    const Json m = s.toMap();
    EXPECT_EQ(m["binds"], "1111110");
    EXPECT_EQ(m["shareSecret"], "");
    for (const char* id : {"kexAlgoId", "handshakeSignAlgoId", "cryptoAlgoId", "passAlgoId", "hashAlgoId"})
        EXPECT_EQ(m[id], 0) << id;
    // Compared by position, so Json must keep insertion order, and moving a field in toMap fails
    // here even when its value is right.
    std::vector<std::string> keys;
    for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> order = {
        "kexAlgoId", "handshakeSignAlgoId", "cryptoAlgoId", "passAlgoId", "hashAlgoId", "shareSecret", "token",
        "sn", "name", "remark", "invcode", "antiphish", "avatar", "rank", "type", "pro", "roles", "hasantiphish",
        "hasuname", "hasprofile", "haskyc", "setupdeadline", "binds"};
    EXPECT_EQ(keys, order);
    EXPECT_THROW(s.cipher(), UserSafeLateInit);
    EXPECT_NO_THROW(s.passHasher());  // made on first read
}

TEST(UserSafeStoreTest, MapRoundTripRestoresAllButTier) {
    UserSafeStore a;
    a.exchangerFor(1);
    test::await(a.handshakeSignerFor(102));
    a.cipherFor(2);
    a.passHasherFor(2);
    a.hasherFor(5);
    a.setShareSecret(QByteArray(32, '\x07'));
    a.token = QStringLiteral("tok");
    a.sn = QStringLiteral("S1");
    a.name = QStringLiteral("Ann");
    a.rank = 3;
    a.pro = 2;
    a.roles = {4, 5};
    a.setup.hasKyc = true;
    a.setupdeadline = 99;
    a.binds = {1, 0, 1, 0, 1, 0, 1};

    UserSafeStore b;
    EXPECT_TRUE(test::await(b.update(a.toMap())));
    EXPECT_EQ(b.shareSecret(), QByteArray(32, '\x07'));
    EXPECT_EQ(b.token, QStringLiteral("tok"));
    EXPECT_EQ(b.cryptoAlgoId, 2);
    EXPECT_EQ(b.cipher().id().value(0), 2);
    EXPECT_EQ(b.sn, QStringLiteral("S1"));
    EXPECT_EQ(b.rank, 3);
    EXPECT_TRUE(b.setup.hasKyc);
    EXPECT_EQ(b.setupdeadline, 99);
    EXPECT_EQ(b.binds, a.binds);
    // The map does carry pro and roles, but update leaves them alone, so b keeps its initial 0 and
    // empty list.
    EXPECT_EQ(b.pro, 0);
    EXPECT_TRUE(b.roles.isEmpty());
}

TEST(UserSafeStoreTest, UpdateFailures) {
    UserSafeStore s;
    s.token = QStringLiteral("old");
    // Cipher 0: fails before key and token are taken.
    Json bad = {{"kexAlgoId", 1}, {"shareSecret", "AAAA"}, {"token", "new"}};
    // The map has no cryptoAlgoId, which reads as 0; a plain EXPECT_THROW could not check the
    // message that names it.
    try {
        test::await(s.update(bad));
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unsupported crypto algorithm: 0");
    }
    EXPECT_EQ(s.token, QStringLiteral("old"));
    EXPECT_EQ(s.kexAlgoId, 1);  // set before the failure, kept

    Json wrongType = {{"cryptoAlgoId", 1}, {"token", 5}};
    EXPECT_THROW(test::await(s.update(wrongType)), UserSafeTypeError);

    Json textDeadline = {{"cryptoAlgoId", 1}, {"setupdeadline", "42"}, {"binds", "12"}};
    EXPECT_TRUE(test::await(s.update(textDeadline)));
    EXPECT_EQ(s.setupdeadline, 42);
    EXPECT_EQ(s.binds, UserBinds::allBound());
    // Unreadable text resets the deadline to 0 instead of keeping the 42 from the update before.
    Json junkDeadline = {{"cryptoAlgoId", 1}, {"setupdeadline", "soon"}};
    EXPECT_TRUE(test::await(s.update(junkDeadline)));
    EXPECT_EQ(s.setupdeadline, 0);
}

TEST(UserSafeStoreTest, ServerAnswersAndTier) {
    UserSafeStore s;
    s.sn = QStringLiteral("keep");
    s.invcode = QStringLiteral("INV");
    // Fields absent from the answer, here sn and invcode, keep their value. Roles take whole
    // numbers and numeric text, dropping "x" and the floating-point 3.0, and a setup flag needs a
    // real boolean, so the text "true" reads as false.
    s.updateMy(AccountRecord::fromJson(Json{{"name", "N"}, {"pro", 2}, {"roles", Json::array({1, "2", "x", 3.0})},
                                            {"binds", "000000"}, {"hasuname", true}, {"hasprofile", "true"}}));
    EXPECT_EQ(s.sn, QStringLiteral("keep"));
    EXPECT_EQ(s.invcode, QStringLiteral("INV"));
    EXPECT_EQ(s.roles, (QList<int>{1, 2}));
    EXPECT_TRUE(s.setup.hasUname);
    EXPECT_FALSE(s.setup.hasProfile);
    EXPECT_FALSE(s.hasPwd());

    s.rank = 7;
    s.applyLoginTier(Json{{"pro", 9}});
    EXPECT_EQ(s.pro, 9);
    EXPECT_EQ(s.rank, 7);
    EXPECT_EQ(s.roles, (QList<int>{1, 2}));
}

TEST(UserSafeStoreTest, KeysAreCopiedAndWiped) {
    UserSafeStore source;
    source.cipherFor(1);
    source.setShareSecret(QByteArray(32, '\x42'));
    // QByteArray shares its buffer on assignment, so equal bytes alone would not show a deep copy;
    // the address is noted before adoptTransport empties the source.
    const char* sourceBuffer = source.shareSecret().constData();
    UserSafeStore target;
    target.setShareSecret(QByteArray(32, '\x11'));
    target.adoptTransport(source, QStringLiteral("t2"));
    EXPECT_EQ(target.shareSecret(), QByteArray(32, '\x42'));
    EXPECT_NE(target.shareSecret().constData(), sourceBuffer);  // a copy, not shared
    EXPECT_TRUE(source.shareSecret().isEmpty());
    EXPECT_EQ(target.token, QStringLiteral("t2"));
    EXPECT_EQ(target.cryptoAlgoId, 1);

    target.init();
    EXPECT_TRUE(target.shareSecret().isEmpty());
    EXPECT_TRUE(target.token.isEmpty());
    EXPECT_EQ(target.binds, UserBinds::allBound());
}

}  // namespace
}  // namespace zk
