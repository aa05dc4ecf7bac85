// The dispute and credit records: a dispute needs its id; caps and amounts that
// may be absent; the buyer's serial number; rounds left per party; evidence
// whose chat items carry their statement and messages as a JSON object; the
// verdict only of a map; credit penalties and log entries of any element.
#include "models/shop/refund/shop_dispute.h"

#include <gtest/gtest.h>

namespace zk::shop_dispute_test {

Json parse(const char* text) { return Json::parse(text); }

// Builds a dispute for the tests that look at other fields. The argument is a copy, so writing the
// id leaves the caller's value alone; it must be a map, because a list can't take a text key.
ShopDispute disputeOf(Json v) {
    v["disputeid"] = "9";
    std::optional<ShopDispute> d = ShopDispute::fromJson(v);
    // EXPECT and not ASSERT, since ASSERT works only in functions that return nothing. The default
    // dispute on the next line lets the caller go on without reading an empty optional.
    EXPECT_TRUE(d);
    return d.value_or(ShopDispute{});
}

TEST(ShopDisputeTest, ADisputeNeedsItsIdAndReadsItsFields) {
    EXPECT_FALSE(ShopDispute::fromJson(parse(R"({"disputeid": "abc"})")));
    EXPECT_FALSE(ShopDispute::fromJson(parse(R"([])")));

    // Absent and unreadable are kept apart. A missing or empty cap stays "", while a present but
    // invalid one, such as 12.5 or "-1", becomes "0". The null value in the table stands for a
    // field that is not sent.
    struct Cap {
        Json value;
        const char* want;
    } caps[] = {{Json(), ""}, {Json(12.5), "0"}, {Json(300), "300"}, {Json(""), ""}, {Json("-1"), "0"}};
    for (const Cap& c : caps) {
        Json v = Json::object();
        if (!c.value.is_null()) v["refund_cap"] = c.value;
        // The same value goes through the verdict's refund_amount, which shows that both fields
        // follow one rule. In the null case no verdict is written, hence the condition around the
        // last check.
        if (!c.value.is_null()) v["verdict"] = Json{{"refund_amount", c.value}};
        const ShopDispute d = disputeOf(v);
        EXPECT_EQ(d.refundCap, c.want) << c.value.dump();
        if (d.verdict) EXPECT_EQ(d.verdict->refundAmount, c.want) << c.value.dump();
    }

    // A serial number is text of up to 20 digits, which is more than a signed 64-bit number can
    // always hold. 21 digits or a letter empty it, and a JSON number is turned into text.
    struct Sn {
        Json value;
        const char* want;
    } sns[] = {{Json("12345678901234567890"), "12345678901234567890"}, {Json("123456789012345678901"), ""},
               {Json("12a"), ""}, {Json(42), "42"}};
    for (const Sn& s : sns) EXPECT_EQ(disputeOf(Json{{"buyer_sn", s.value}}).buyerSn, s.want) << s.value.dump();

    // Mixes an embedded refund, a verdict of the wrong type and a list of actions, so that a bad
    // part is seen to leave its neighbours readable.
    const ShopDispute d = disputeOf(parse(R"({"refund": {"refundid": "4", "now_ms": 5}, "verdict": ["full"],
                                              "actions": ["evidence", ""], "opener": 1})"));
    ASSERT_TRUE(d.refund);
    EXPECT_EQ(d.refund->refundid, "4");
    EXPECT_EQ(d.refund->clockOffset, 0) << "an embedded refund has no receive time";
    EXPECT_FALSE(d.verdict) << "a list is no verdict";
    EXPECT_TRUE(d.allows("evidence"));
    EXPECT_FALSE(disputeOf(parse(R"({"verdict": "full"})")).verdict);
}

TEST(ShopDisputeTest, RoundsLeftPerParty) {
    // What is left is the maximum less the rounds used, kept between 0 and the maximum: 3 - 1
    // gives 2, and 3 - 5 gives 0. A maximum of 0 or less, given or not, yields -1 for both
    // parties. A count that is missing, unreadable or negative is taken as no rounds used;
    // subtracting the huge negative ones as they stand would overflow a signed 64-bit number.
    struct Case {
        const char* json;
        qint64 buyer, store;
    } cases[] = {
        {R"({"rounds_max": 3, "rounds": {"b": 1, "s": 5}})", 2, 0},
        {R"({"rounds_max": 0, "rounds": {"b": 1}})", -1, -1},
        {R"({"rounds_max": -2})", -1, -1},
        {R"({"rounds_max": "3", "rounds": {"b": "2", "s": "two"}})", 1, 3},
        {R"({"rounds_max": 3, "rounds": {"b": -4}})", 3, 3},
        {R"({"rounds_max": 3, "rounds": {"b": -9223372036854775807}})", 3, 3},
        {R"({"rounds_max": 9223372036854775807, "rounds": {"s": -9223372036854775807}})", 9223372036854775807LL,
         9223372036854775807LL},
        {R"({"rounds_max": 2, "rounds": "b"})", 2, 2},
    };
    for (const Case& c : cases) {
        const ShopDispute d = disputeOf(parse(c.json));
        EXPECT_EQ(d.leftOf("b"), c.buyer) << c.json;
        EXPECT_EQ(d.leftOf("s"), c.store) << c.json;
    }
}

TEST(ShopDisputeTest, ChatEvidenceCarriesItsStatementAndMessages) {
    // The message fields have loose types on purpose: a serial number as a number, a time as text,
    // a type with a fraction. The second entry is no map at all.
    const Json chat = Json{{"text", "he agreed"},
                           {"msgs", Json::array({Json{{"msgid", "2097152"}, {"from_sn", 10001}, {"text", "ok"},
                                                      {"sent_ms", "1735689600001"}, {"type", 1.7}},
                                                 "junk"})}};
    // The chat is dumped to text, as the JSON sits inside the item's text field and has to be
    // parsed a second time. Items 1 and 2 carry the same text and differ in kind. The braces
    // around "f1" and "" make a JSON list, since those elements are plain strings and not pairs.
    const ShopDispute d = disputeOf(Json{
        {"evidence", Json::array({Json{{"evid", "1"}, {"kind", 2}, {"text", chat.dump()}, {"files", {"f1", ""}}},
                                  Json{{"evid", "2"}, {"kind", 1}, {"text", chat.dump()}},
                                  Json{{"evid", "3"}, {"kind", 2}, {"text", "{not json"}},
                                  Json{{"evid", "4"}, {"kind", "2"}, {"text", "[1]"}},
                                  Json{{"evid", "5"}, {"kind", 2}, {"text", R"({"text": "only"})"}},
                                  Json{{"kind", 1}, {"text", "no id"}}})}});
    ASSERT_EQ(d.evidence.size(), 5) << "an item without an id is left out";
    EXPECT_EQ(d.evidence[0].text, "he agreed");
    ASSERT_EQ(d.evidence[0].msgs.size(), 2);
    // The time text becomes a number, the type 1.7 is cut to 1 and the sender's number becomes
    // text.
    EXPECT_EQ(d.evidence[0].msgs[0], (ShopImMsg{"2097152", "10001", "ok", 1735689600001, 1}));
    EXPECT_EQ(d.evidence[0].msgs[1], (ShopImMsg{"", "", "", 0, 0})) << "a non-map message reads as empty";
    EXPECT_EQ(d.evidence[0].files, QStringList({"f1"}));
    EXPECT_EQ(d.evidence[1].text, QString::fromStdString(chat.dump())) << "only chat items decode their text";
    EXPECT_TRUE(d.evidence[1].msgs.isEmpty());
    // Text that doesn't parse, or parses to something other than a map like "[1]" in the next
    // item, is shown as it came, so nothing a party wrote is lost.
    EXPECT_EQ(d.evidence[2].text, "{not json");
    EXPECT_EQ(d.evidence[3].text, "[1]");
    // A map without messages is still unwrapped: the statement replaces the raw JSON and the
    // message list stays empty.
    EXPECT_EQ(d.evidence[4].text, "only");
    EXPECT_TRUE(d.evidence[4].msgs.isEmpty());
}

TEST(ShopDisputeTest, CreditQueueAndVerdict) {
    const ShopCredit c = ShopCredit::fromJson(parse(R"({"score": "88", "tier": 2.5,
        "penalties": [7, {"kind": 3, "end_ms": 99, "penaltyid": "12", "start_ms": 1}, {"penaltyid": "01"}],
        "log": [{"delta": -5, "code": 21, "create_ms": 3}, null]})"));
    EXPECT_EQ(c.score, 88);
    EXPECT_EQ(c.tier, 2);
    // Unlike evidence, penalties and log entries are kept whatever they are, so 7, the invalid id
    // "01" and the null log entry each still take a place, filled with defaults.
    ASSERT_EQ(c.penalties.size(), 3);
    EXPECT_EQ(c.penalties[0].kind, 0);
    EXPECT_EQ(c.penalties[0].penaltyid, "");
    EXPECT_EQ(c.penalties[1].penaltyid, "12");
    EXPECT_EQ(c.penalties[1].endMs, 99);
    EXPECT_EQ(c.penalties[2].penaltyid, "");
    ASSERT_EQ(c.log.size(), 2);
    EXPECT_EQ(c.log[0].delta, -5);
    EXPECT_EQ(c.log[1].code, 0);
    EXPECT_EQ(ShopCredit::fromJson(Json("x")).penalties.size(), 0);

    // The id sent as a number and the state sent as text both end up in the type of their field.
    const ShopDisputeQueueItem q =
        ShopDisputeQueueItem::fromJson(parse(R"({"disputeid": 4, "merchantid": "3", "assignee": "", "state": "20", "due_ms": 7})"));
    EXPECT_EQ(q.disputeid, "4");
    EXPECT_EQ(q.assignee, "");
    EXPECT_EQ(q.state, 20);

    // The verdict has no refund_amount, and its penalty_code comes as text.
    const std::optional<ShopVerdict> v = ShopVerdict::maybe(
        parse(R"({"result": "partial", "liable": "both", "penalty_code": "2", "at": 5, "judge": "x"})"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->refundAmount, "") << "absent stays absent, not 0";
    EXPECT_EQ(v->penaltyCode, 2);
}

TEST(ShopDisputeTest, ChatRecordsWriteTheirKeysInOrder) {
    ShopImBundle b;
    b.aSn = "1";
    b.bSn = "2";
    b.exporterSn = "1";
    b.msgs = {ShopImMsg{"2097152", "1", "hi|\n", 1735689600001, 1}};
    // Compares the exact text, so a changed key order, a number turned into text or a dropped
    // empty sig makes this fail. The time and type are written as numbers, the ids as texts. In
    // the raw literal the \n is a backslash and an n, the JSON escape of the line break in the
    // message.
    EXPECT_EQ(b.toJson().dump(),
              R"({"v":1,"a_sn":"1","b_sn":"2","exporter_sn":"1","msgs":[{"msgid":"2097152","from_sn":"1","sent_ms":1735689600001,"type":1,"text":"hi|\n"}],"sig":""})");
    // The signature comes back on a separate bundle, whose messages must equal those of the one it
    // was made from.
    const ShopImBundle s = b.withSig("c2ln");
    EXPECT_EQ(s.sig, "c2ln");
    EXPECT_EQ(s.msgs, b.msgs);
    // Reading back what toJson wrote gives an equal message, so no field is lost on the way.
    EXPECT_EQ(ShopImMsg::fromJson(s.toJson()["msgs"][0]), b.msgs[0]);
}

}  // namespace zk::shop_dispute_test
