/*
 * Pins down how a chat message and the bodies inside it are decoded, stored and shown. Server JSON
 * enters through ChatMessage::fromJson, which converts loosely typed fields, while local rows pass
 * through toRow and fromRow, which also carry flags that server JSON cannot set. The other tests
 * cover what is worked out from a message: its burn time, its preview in the conversation list,
 * the text limit, and the location and system bodies parsed from JSON. Each test builds its own
 * values, so no test depends on another having run.
 */
#include "models/chat/im/chat_message.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/location_body.h"
#include "models/chat/im/sys_message.h"

#include <gtest/gtest.h>

namespace zk {
namespace chat_message_test {

TEST(ChatMessageTest, ReadsServerJsonByTheLenientRules) {
    // Loose types are converted, not refused: the number 123 becomes the id "123", the string "2"
    // becomes kind 2, null content reads as empty text and state 2.9 is cut to 2.
    const Json map = parseJsonOrThrow(R"({"id":123,"fromsn":1001,"kind":"2","content":null,"state":2.9,
        "createtime":"2026-01-02 03:04:05","cid":"local:x-1","seq":7,"read":1,"pending":1,"extra":{"a":1}})");
    // The conversation key and the cipher come from the caller as arguments; the JSON supplies
    // neither.
    const ChatMessage m = ChatMessage::fromJson(map, QStringLiteral("1:1001"), QByteArray("sealed"));
    EXPECT_EQ(m.id, QStringLiteral("123"));
    EXPECT_EQ(m.fromsn, QStringLiteral("1001"));
    EXPECT_EQ(m.kind, 2);
    EXPECT_EQ(m.content, QString());
    EXPECT_EQ(m.state, 2);
    // An object in extra is kept as compact JSON text, the form that burnSecs and extraMap parse
    // later.
    EXPECT_EQ(m.extra, QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(m.convkey, QStringLiteral("1:1001"));
    EXPECT_EQ(m.cipher, QByteArray("sealed"));
    // Row-only members are not read from server JSON.
    EXPECT_EQ(m.seq, 0);
    EXPECT_FALSE(m.readByPeer);
    EXPECT_FALSE(m.pending);

    // Null, or text that is no number, gives the default 1 for both kind and state.
    const ChatMessage nulls = ChatMessage::fromJson(parseJsonOrThrow(R"({"kind":null,"state":"x"})"), {});
    EXPECT_EQ(nulls.kind, 1);
    EXPECT_EQ(nulls.state, 1);
    // Spaces around a number in a string are ignored.
    EXPECT_EQ(ChatMessage::fromJson(parseJsonOrThrow(R"({"kind":" 4 "})"), {}).kind, 4);
    EXPECT_EQ(ChatMessage::fromJson(parseJsonOrThrow(R"({"kind":true})"), {}).kind, 1);
    // 1e30 does not fit an int, so the default is used where a plain cast would be undefined.
    EXPECT_EQ(ChatMessage::fromJson(parseJsonOrThrow(R"({"kind":1e30})"), {}).kind, 1);
}

TEST(ChatMessageTest, RowRoundTripKeepsEveryStoredFieldAndDropsTheRest) {
    ChatMessage m;
    m.id = QStringLiteral("900");
    m.cipher = QByteArray("c");
    m.convkey = QStringLiteral("2:7");
    m.fromsn = QStringLiteral("me");
    m.kind = 5;
    m.content = QStringLiteral("{\"filekey\":\"k\"}");
    m.extra = QStringLiteral("{\"burn\":30}");
    m.replyto = QStringLiteral("899");
    m.state = 1;
    m.createtime = QStringLiteral("2026-01-01 00:00:00.000");
    m.at = {QStringLiteral("5")};
    m.atAll = true;
    m.seq = 41;
    m.pending = true;
    m.failed = true;
    m.undecryptable = true;
    m.senderKey = QStringLiteral("key");
    m.fromUnverified = true;
    m.deliveredToPeer = true;
    m.readByPeer = true;
    m.cid = QStringLiteral("local:a-1");

    const Json row = m.toRow();
    EXPECT_EQ(row.size(), 19u);  // the seventeen and the mentions of this unsent text
    // Flags are written as the integer 1. A JSON true would be lost on the way back, as the read
    // flag shows further down.
    EXPECT_EQ(row["read"], 1);
    EXPECT_TRUE(row["pending"].is_number_integer());
    ChatMessage back = ChatMessage::fromRow(row);
    ChatMessage expected = m;
    // The cipher and the sender key are not part of a row, so the expected copy must lose them
    // before the two messages are compared whole.
    expected.cipher.reset();
    expected.senderKey.clear();
    EXPECT_EQ(back, expected);
    // The message is still pending here; only its mentions go, which takes the row from 19 keys to
    // 17.
    ChatMessage plain = m;
    plain.at.clear();
    plain.atAll = false;
    EXPECT_EQ(plain.toRow().size(), 17u);  // no mentions: no keys for them

    // Flags are set only by the integer 1.
    Json odd = row;
    odd["read"] = true;
    odd["dlv"] = 2;
    odd["unv"] = "1";
    const ChatMessage o = ChatMessage::fromRow(odd);
    EXPECT_FALSE(o.readByPeer);
    EXPECT_FALSE(o.deliveredToPeer);
    EXPECT_TRUE(o.fromUnverified);
}

TEST(ChatMessageTest, BurnSecondsComeOnlyFromAPositiveIntegerInTheExtra) {
    // Only a JSON integer above zero counts. Strings, fractions, zero, negatives, other keys and
    // broken text all give 0, and large values stop at 604800. The last case is the largest
    // unsigned 64-bit number: it must hit the cap too, not wrap round to a negative and read as 0.
    const struct {
        const char* extra;
        int secs;
    } cases[] = {
        {R"({"burn":30})", 30},      {R"({"burn":999999})", 604800}, {R"({"burn":"30"})", 0},
        {R"({"burn":30.5})", 0},     {R"({"other":1})", 0},          {"not json", 0},
        {R"({"burn":0})", 0},        {R"({"burn":-5})", 0},          {"", 0},
        {R"({"burn":18446744073709551615})", 604800},
    };
    for (const auto& c : cases) {
        ChatMessage m;
        m.extra = QString::fromUtf8(c.extra);
        EXPECT_EQ(m.burnSecs(), c.secs) << c.extra;
    }
    const QString stamped = withBurn(QString(), 10);
    EXPECT_EQ(parseJsonOrThrow(stamped.toUtf8()), Json({{"burn", 10}}));
    // Zero seconds removes the burn key. When that leaves nothing, the result is empty text and
    // not "{}"; the next line shows that other keys survive.
    EXPECT_EQ(withBurn(stamped, 0), QString());
    EXPECT_EQ(parseJsonOrThrow(withBurn(QStringLiteral(R"({"size":5})"), 0).toUtf8()), Json({{"size", 5}}));
    // Extra text that is not an object gives an empty map. So does a valid object with a space
    // before its brace, so callers should pass the text untouched.
    EXPECT_TRUE(extraMap(QStringLiteral("[1]")).empty());
    EXPECT_TRUE(extraMap(QStringLiteral(" {\"a\":1}")).empty());
}

TEST(ChatMessageTest, CopiesForOpenedAndUnopenedBodiesDropTheCipher) {
    ChatMessage m;
    m.cipher = QByteArray("sealed");
    m.at = {QStringLiteral("7")};
    // withContent and cantOpen return changed copies and leave m as it was, which is why m can
    // still be asked for its mentions below.
    const ChatMessage opened = m.withContent(QStringLiteral("hi"));
    EXPECT_EQ(opened.content, QStringLiteral("hi"));
    EXPECT_FALSE(opened.cipher.has_value());
    const ChatMessage closed = m.cantOpen(QStringLiteral("[sealed]"));
    EXPECT_TRUE(closed.undecryptable);
    EXPECT_FALSE(closed.cipher.has_value());
    EXPECT_TRUE(m.mentions(QStringLiteral("7")));
    // An empty serial number matches no mention, so an account whose number is not yet known is
    // not taken as mentioned.
    EXPECT_FALSE(m.mentions(QString()));
    m.fromsn = QStringLiteral("me");
    // The sender "me" marks an own message even when the account's number is empty. Any other
    // sender has to equal the number passed in.
    EXPECT_TRUE(m.isOwn(QString()));
    m.fromsn = QStringLiteral("42");
    EXPECT_TRUE(m.isOwn(QStringLiteral("42")));
    EXPECT_FALSE(m.isOwn(QStringLiteral("43")));
}

TEST(ChatMessageTest, PreviewFollowsStateThenKind) {
    // State is looked at before kind: the image with state 2 reads as recalled, and the text with
    // state 4 must not show "secret". Kind 9 depends on the conversation key, 2:55 giving
    // msg_system and 1:55 msg_notice. Kind 11 looks inside its content, where 2 or "2" selects the
    // store card and unreadable content falls back to the plain card. An unlisted kind such as 42
    // shows its content.
    const struct {
        int kind;
        int state;
        const char* convKey;
        const char* content;
        const char* preview;
    } cases[] = {
        {2, 2, "1:5", "", "chat_recalled"},
        {1, 4, "1:5", "secret", "chat_burned"},
        {1, 1, "1:5", "hello", "hello"},
        {2, 1, "1:5", "", "msg_image"},
        {3, 1, "1:5", "", "msg_voice"},
        {4, 1, "1:5", "", "msg_video"},
        {5, 1, "1:5", "", "msg_file"},
        {6, 1, "1:5", "", "msg_location"},
        {7, 1, "1:5", "", "msg_card"},
        {8, 1, "1:5", "", "msg_redpack"},
        {9, 1, "2:55", "", "msg_system"},
        {9, 1, "1:55", "", "msg_notice"},
        {10, 1, "1:5", "", "msg_wallet_transfer"},
        {11, 1, "1:5", R"({"kind":2})", "msg_shop_card_store"},
        {11, 1, "1:5", R"({"kind":"2"})", "msg_shop_card_store"},
        {11, 1, "1:5", R"({"kind":1})", "msg_shop_card"},
        {11, 1, "1:5", "not json", "msg_shop_card"},
        {42, 1, "1:5", "future kind", "future kind"},
    };
    for (const auto& c : cases) {
        ChatMessage m;
        m.kind = c.kind;
        m.state = c.state;
        m.convkey = QString::fromLatin1(c.convKey);
        m.content = QString::fromUtf8(c.content);
        // Without a translator the keys stand for themselves.
        EXPECT_EQ(Conversation::previewOf(m), QString::fromUtf8(c.preview)) << c.kind << " " << c.state;
    }
}

TEST(ChatMessageTest, TextLimitCountsCodePoints) {
    // The limit is inclusive: 3000 passes and 3001 does not.
    EXPECT_FALSE(ImLimits::textTooLong(QString(3000, QLatin1Char('a'))));
    EXPECT_TRUE(ImLimits::textTooLong(QString(3001, QLatin1Char('a'))));
    QString emoji;
    for (int i = 0; i < 3000; ++i) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two units
    // 3000 emoji take 6000 UTF-16 units and still pass, so a check on QString::size() would refuse
    // them wrongly. One more letter makes 3001 code points.
    EXPECT_EQ(emoji.size(), 6000);
    EXPECT_FALSE(ImLimits::textTooLong(emoji));
    EXPECT_TRUE(ImLimits::textTooLong(emoji + QLatin1Char('a')));
}

TEST(LocationBodyTest, AddressesAreSanitisedBothWays) {
    // The escaped characters vanish without leaving a gap, and each run of spaces, tabs and
    // newlines becomes one space.
    const QString messy = QString::fromUtf8("Main\xE2\x80\x8E Street\n\n  12\t\tNorth\xE2\x80\xAE");
    EXPECT_EQ(sanitizeAddress(messy), QStringLiteral("Main Street 12 North"));
    EXPECT_EQ(sanitizeAddress(QString(200, QLatin1Char('x'))), QString(120, QLatin1Char('x')));
    // When cleaning leaves nothing, the result is no value instead of an empty string, and a JSON
    // value that is not a string gives the same.
    EXPECT_FALSE(sanitizeAddress(QStringLiteral("\x01\x02\n\t")).has_value());
    EXPECT_FALSE(sanitizeAddress(Json(5)).has_value());
    // Clusters count once; the 480 units stop a long run of combined characters.
    QString combined;
    for (int i = 0; i < 200; ++i) combined += QString::fromUtf8("e\xCC\x81\xCC\x81\xCC\x81");  // 4 units each
    // 120 clusters of 4 units come to exactly 480 units, so both limits meet at this length.
    EXPECT_EQ(sanitizeAddress(combined)->size(), 480);

    const auto body = LocationBody::parse(parseJsonOrThrow(R"({"lat":1,"lng":2})"));
    ASSERT_TRUE(body.has_value());
    EXPECT_DOUBLE_EQ(body->lat, 1.0);
    EXPECT_DOUBLE_EQ(body->lng, 2.0);
    EXPECT_EQ(body->acc, 0);
    EXPECT_FALSE(body->addr.has_value());
    // Coordinates are strict, unlike the fields of a message: a number inside a string rejects the
    // whole body.
    EXPECT_FALSE(LocationBody::parse(parseJsonOrThrow(R"({"lat":"1","lng":2})")).has_value());

    const auto osm = LocationBody::parse(parseJsonOrThrow(R"({"lat":1.5,"lng":-2.25,"acc":12.7,"addr":" A\nB ","src":"osm"})"));
    ASSERT_TRUE(osm.has_value());
    EXPECT_EQ(osm->acc, 12);
    EXPECT_EQ(osm->addr, QStringLiteral("A B"));
    EXPECT_TRUE(osm->fromOsm);
    const Json encoded = osm->encode();
    // Comparing the dumped text fixes the order of the keys as well as their values.
    EXPECT_EQ(encoded.dump(), R"({"lat":1.5,"lng":-2.25,"acc":12,"addr":"A B","src":"osm"})");
    EXPECT_EQ(LocationBody::parse(encoded), osm);
    // The source mark is tied to the address. With an address that cleans to nothing, encode
    // leaves out both addr and src although fromOsm is still set, and parse likewise ignores src
    // when there is no addr.
    LocationBody noAddr = *osm;
    noAddr.addr = QStringLiteral("\n");
    EXPECT_EQ(noAddr.encode().dump(), R"({"lat":1.5,"lng":-2.25,"acc":12})");
    EXPECT_FALSE(LocationBody::parse(parseJsonOrThrow(R"({"lat":1,"lng":2,"src":"osm"})"))->fromOsm);
}

TEST(SysMessageTest, ParsesEventsAndNamesTheirKeys) {
    // An empty event name, an array at the root, broken JSON and empty text all give no message.
    EXPECT_FALSE(SysMessage::parse(QStringLiteral(R"({"ev":""})")).has_value());
    EXPECT_FALSE(SysMessage::parse(QStringLiteral(R"([{"ev":"join"}])")).has_value());
    EXPECT_FALSE(SysMessage::parse(QStringLiteral("{broken")).has_value());
    EXPECT_FALSE(SysMessage::parse(QString()).has_value());

    const auto on = SysMessage::parse(QStringLiteral(R"({"ev":"admin","on":true,"by":7,"who":[1,"2"],"flags":3.9})"));
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->i18nKey(), QStringLiteral("sys_admin_on"));
    EXPECT_EQ(on->by, QStringLiteral("7"));
    EXPECT_EQ(on->who, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(on->flags, 3);
    EXPECT_TRUE(on->touchesGroupInfo());
    // Only a JSON true switches the event on; the string "true" counts as off.
    EXPECT_EQ(SysMessage::parse(QStringLiteral(R"({"ev":"admin","on":"true"})"))->i18nKey(), QStringLiteral("sys_admin_off"));

    // A missing "on" also means off, hence sys_muteall_off. An unknown event still parses but has
    // an empty key, so callers must be ready for a message without a text.
    const struct {
        const char* ev;
        const char* key;
        bool touches;
    } cases[] = {
        {"join", "sys_join", true},          {"leave", "sys_leave", true},   {"kick", "sys_kick", true},
        {"name", "sys_name", true},          {"notice", "sys_notice", true}, {"owner", "sys_owner", true},
        {"create", "sys_create", false},     {"disband", "sys_disband", true}, {"muteall", "sys_muteall_off", true},
        {"flags", "sys_flags", true},        {"avatar", "sys_avatar", true},
        {"chatcleared", "msg_sys_chat_cleared", false}, {"shot", "msg_sys_screenshot", false},
        {"unknown", "", false},
    };
    for (const auto& c : cases) {
        const auto m = SysMessage::parse(QStringLiteral(R"({"ev":"%1"})").arg(QLatin1String(c.ev)));
        ASSERT_TRUE(m.has_value()) << c.ev;
        EXPECT_EQ(m->i18nKey(), QString::fromLatin1(c.key)) << c.ev;
        EXPECT_EQ(m->touchesGroupInfo(), c.touches) << c.ev;
    }
}

}  // namespace chat_message_test
}  // namespace zk
