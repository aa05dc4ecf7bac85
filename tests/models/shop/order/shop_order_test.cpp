// The buyer order records read leniently: the list page drops cards without
// ids and clamps its counts; cards, lines, fulfilments, parcels, pickups,
// reviews and addresses read every value by its rule, a wrong-typed one as
// the default, and a track link only over https.
#include "models/shop/order/shop_order.h"

#include <gtest/gtest.h>

namespace zk::shop_order_test {

// Parsing throws on malformed text, so a typo in a literal fails its test. The leniency checked
// below concerns wrong types and values, not broken JSON.
Json parse(const char* text) { return Json::parse(text); }

TEST(ShopOrderTest, APageKeepsCardsWithBothIdsAndClampsItsCounts) {
    // Only the first and fourth items survive. The others have an empty id, an id with a leading
    // zero, no map at all, or an id one above the qint64 maximum.
    const ShopOrderPage page = ShopOrderPage::fromJson(parse(R"({
        "items": [
            {"orderid": "11", "merchantid": "7"},
            {"orderid": "", "merchantid": "7"},
            {"orderid": "12", "merchantid": "07"},
            {"orderid": 13, "merchantid": 7, "locationid": "abc"},
            "junk",
            {"orderid": "9223372036854775808", "merchantid": "7"}
        ],
        "cursor": 20,
        "counts": {"pay": "12", "ship": -3, "receive": 99999999999, "review": "0x10", "aftersale": null}
    })"));
    // The size is asserted because the lines below index into the list, which must not happen when
    // a card is missing.
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].orderid, "11");
    EXPECT_EQ(page.items[1].orderid, "13") << "numbers read as their text";
    // An unreadable location id falls back to 0 and does not cost the card its place, unlike a bad
    // order or merchant id.
    EXPECT_EQ(page.items[1].locationid, "0");
    EXPECT_EQ(page.cursor, "20");
    // Counts are held between 0 and 1073741824, which is 2^30: -3 rises to 0 and 99999999999 is
    // cut. Text is read as a number, hex included, so 0x10 gives 16. A null count keeps its key
    // with 0.
    const QMap<QString, qint64> want{{"pay", 12}, {"ship", 0}, {"receive", 1073741824}, {"review", 16}, {"aftersale", 0}};
    EXPECT_EQ(page.counts, want);

    // Input of the wrong shape, at the top or inside items and counts, gives an empty page instead
    // of an error.
    for (const Json& bad : {Json(), Json::array(), Json("x"), parse(R"({"items": {"a": 1}, "counts": [1]})")}) {
        const ShopOrderPage empty = ShopOrderPage::fromJson(bad);
        EXPECT_TRUE(empty.items.isEmpty());
        EXPECT_TRUE(empty.counts.isEmpty());
        EXPECT_TRUE(empty.cursor.isEmpty());
    }
}

TEST(ShopOrderTest, ACardReadsEachFieldByItsRule) {
    // Nearly every field carries an odd type or form on purpose, so one card shows which values
    // are converted and which fall back to a default.
    const ShopOrderCard card = ShopOrderCard::fromJson(parse(R"({
        "orderid": "501", "no": 20260001, "merchantid": "7", "locationid": 0, "checkoutid": "0",
        "sub": "crypto_short", "store": {"name": "Tea House"}, "buyer": "someone",
        "state": "0x1e", "method": 3.9, "more": "2", "deadline_ms": "1700000000000", "create_ms": true,
        "total": {"fiat": "MYR", "amount": "1250", "decimals": 2},
        "lines": [{"title": "Oolong", "spec": "500 g"}, {"title": "Cup", "qty": "2.5", "cover": {"k": "c1"}}, 5],
        "actions": ["pay", "", 5, "cancel"], "badges": "no_escrow"
    })"));
    EXPECT_EQ(card.orderid, "501");
    EXPECT_EQ(card.no, "20260001");
    // Here 0 is a valid value and stays, while the same 0 as a checkout id is turned into an empty
    // string.
    EXPECT_EQ(card.locationid, "0");
    EXPECT_EQ(card.checkoutid, "") << "0 is no id";
    EXPECT_EQ(card.store.name, "Tea House");
    EXPECT_FALSE(card.buyer.has_value()) << "a buyer that is no map";
    EXPECT_EQ(card.state, 30) << "0x integers";
    EXPECT_EQ(card.method, 3) << "a fraction cut toward zero";
    EXPECT_EQ(card.more, 2);
    EXPECT_EQ(card.deadlineMs, 1700000000000);
    // A boolean is not taken as a number, so true gives 0 and not 1.
    EXPECT_EQ(card.createMs, 0);
    ASSERT_TRUE(card.total.has_value());
    EXPECT_EQ(card.total->amount, "1250");
    ASSERT_EQ(card.lines.size(), 3);
    // A line without a quantity counts as one piece.
    EXPECT_EQ(card.lines[0].qty, "1");
    EXPECT_FALSE(card.lines[0].cover.has_value());
    EXPECT_EQ(card.lines[1].qty, "2.5");
    ASSERT_TRUE(card.lines[1].cover.has_value());
    EXPECT_EQ(card.lines[1].cover->k, "c1");
    EXPECT_EQ(card.lines[2].title, "") << "a line that is no map reads as defaults";
    // Only non-empty strings are kept as actions: the number 5 is dropped, not turned into text.
    EXPECT_EQ(card.actions, QStringList({"pay", "cancel"}));
    // A bare string is not read as a list with one entry, so this card has no badges.
    EXPECT_TRUE(card.badges.isEmpty());

    const ShopOrderCard buyer = ShopOrderCard::fromJson(parse(R"({"buyer": {"sn": "1001", "nick": "Mei"}})"));
    ASSERT_TRUE(buyer.buyer.has_value());
    EXPECT_EQ(buyer.buyer->sn, "1001");
    EXPECT_EQ(buyer.buyer->nick, "Mei");
}

TEST(ShopOrderTest, NoEscrowByBadgeOrByMethod) {
    // Methods 3, 4 and 5 answer true without any badge. For the other methods listed here only the
    // no_escrow badge does, and another badge such as official changes nothing.
    struct Case {
        int method;
        const char* badges;
        bool want;
    } cases[] = {{4, "[]", true}, {3, "[]", true}, {5, "[]", true}, {1, R"(["no_escrow"])", true},
                 {2, "[]", false}, {1, R"(["official"])", false}};
    for (const Case& c : cases) {
        Json v{{"method", c.method}, {"badges", parse(c.badges)}};
        EXPECT_EQ(ShopOrderCard::fromJson(v).noEscrow(), c.want) << c.method << " " << c.badges;
    }
}

TEST(ShopOrderTest, ADetailReadsItsPartsAndTheCloseReasonFallsBackToTheOrder) {
    const ShopOrderDetail o = ShopOrderDetail::fromJson(parse(R"({
        "order": {"orderid": "501", "merchantid": "7", "close_reason": 4},
        "lines": [{"lineid": "9001", "productid": "x", "picks_view": ["Large", "", null, 3],
                   "gift": 1, "unit": {"amount": "5"}, "pay_amt": "5"},
                  {"lineid": "9002", "gift": true}],
        "amounts": {"goods": {"amount": "10"}, "paid": 7},
        "pay": {"rows": [{"payid": "61", "method": 3}]},
        "timeline": [{"step": "created", "actor": "buyer", "operator": 1001, "at_ms": "0x10", "args": [1]},
                     {"step": "paid"}],
        "addr_hint": "Kuala Lumpur ***", "note": "ring twice", "invoice": {"state": "2"}
    })"));
    EXPECT_EQ(o.order.orderid, "501");
    ASSERT_EQ(o.lines.size(), 2);
    // A product id that is not a number reads as empty, and the line itself is kept.
    EXPECT_EQ(o.lines[0].productid, "");
    // Numbers become text here, so 3 is kept as a string, unlike in a card's actions. The empty
    // string and the null are dropped.
    EXPECT_EQ(o.lines[0].picksView, QStringList({"Large", "3"}));
    EXPECT_FALSE(o.lines[0].gift) << "1 is no gift";
    EXPECT_TRUE(o.lines[1].gift);
    ASSERT_TRUE(o.lines[0].unit.has_value());
    EXPECT_FALSE(o.lines[0].payAmt.has_value()) << "an amount that is no map";
    ASSERT_TRUE(o.amounts.goods.has_value());
    EXPECT_FALSE(o.amounts.paid.has_value());
    ASSERT_EQ(o.payRows.size(), 1);
    EXPECT_EQ(o.payRows[0].payid, "61");
    ASSERT_EQ(o.timeline.size(), 2);
    EXPECT_EQ(o.timeline[0].operatorSn, "1001");
    EXPECT_EQ(o.timeline[0].atMs, 16);
    // Arguments that are not a map become an empty object rather than null or the original list,
    // so readers can look up keys without checking the type first.
    EXPECT_TRUE(o.timeline[0].args.is_object() && o.timeline[0].args.empty());
    EXPECT_EQ(o.timeline[1].step, "paid");
    EXPECT_EQ(o.addrHint, "Kuala Lumpur ***");
    EXPECT_EQ(o.note, "ring twice");
    EXPECT_EQ(o.closeReason, 4) << "absent at the top: the order's";
    EXPECT_EQ(o.invoiceState, 2);

    // A reason of 0 at the top is present and wins over the order's 4. Null counts as absent, so
    // the next line falls back to 4.
    EXPECT_EQ(ShopOrderDetail::fromJson(parse(R"({"close_reason": 0, "order": {"close_reason": 4}})")).closeReason, 0);
    EXPECT_EQ(ShopOrderDetail::fromJson(parse(R"({"close_reason": null, "order": {"close_reason": 4}})")).closeReason, 4);
    // A detail of the wrong shape still yields a complete record with defaults, down to the
    // location id of the nested order.
    const ShopOrderDetail none = ShopOrderDetail::fromJson(Json::array());
    EXPECT_TRUE(none.order.orderid.isEmpty());
    EXPECT_EQ(none.order.locationid, "0");
    EXPECT_TRUE(none.payRows.isEmpty());
    EXPECT_FALSE(none.review.has_value());
}

TEST(ShopOrderTest, FulfilmentsParcelsAndPickups) {
    const ShopFulfil f = ShopFulfil::fromJson(parse(R"({
        "fulfilid": "77", "kind": "4", "state_key": "ready", "actions": ["pickup"], "eta_ms": 5,
        "courier": {"phone_mask": "12****678", "phone_cc": "60", "third_no": "L1"},
        "pickup": {"code": "12ab", "code_len": 3, "window_end_ms": 9},
        "parcels": [{"parcelid": "5", "track_url": "https://t.example/1", "lines": [
            {"lineid": "9001", "qty": "1.5"}, {"lineid": "9002", "qty": "1.2345"}, {"lineid": "9003", "qty": "-1"},
            {"lineid": "x", "qty": "1"}, {"lineid": "9004", "qty": 2}, {"lineid": "9001", "qty": "3"}]}]
    })"));
    EXPECT_EQ(f.fulfilid, "77");
    EXPECT_EQ(f.kind, ShopFulfil::kPickup);
    EXPECT_EQ(f.actions, QStringList({"pickup"}));
    ASSERT_TRUE(f.courier.has_value());
    EXPECT_EQ(f.courier->phoneText(), "+60 12****678");
    ASSERT_TRUE(f.pickup.has_value());
    // A code with letters in it is dropped whole; its leading digits are not kept. The window end
    // beside it is still read.
    EXPECT_EQ(f.pickup->code, "");
    EXPECT_EQ(f.pickup->codeLen, 6);
    EXPECT_EQ(f.pickup->windowEndMs, 9);
    ASSERT_EQ(f.parcels.size(), 1);
    const QMap<QString, QString> lines{{"9001", "3"}, {"9004", "2"}};
    EXPECT_EQ(f.parcels[0].lines, lines) << "bad ids and quantities dropped, the later entry of a line wins";

    // The range is 4 to 12 with both ends allowed; 3 and 13 become 6 instead of moving to the
    // nearest end.
    for (auto [len, want] : {std::pair{3, 6}, {13, 6}, {8, 8}, {4, 4}, {12, 12}})
        EXPECT_EQ(ShopFulfil::fromJson(Json{{"pickup", Json{{"code_len", len}}}}).pickup->codeLen, want) << len;
    // The code stays text, because reading it as a number would lose the leading zeros.
    EXPECT_EQ(ShopFulfil::fromJson(parse(R"({"pickup": {"code": "004512"}})")).pickup->code, "004512");
    EXPECT_FALSE(ShopFulfil::fromJson(parse(R"({"pickup": "1234", "courier": []})")).pickup.has_value());

    for (auto [url, want] : {std::pair{"https://track.example.com/JT1", "https://track.example.com/JT1"},
                             {"http://track.example.com/JT1", ""}, {"javascript:alert(1)", ""}, {"ftp://x/y", ""},
                             {"https://", ""}, {"track.example.com", ""}, {"", ""}}) {
        EXPECT_EQ(ShopParcel::fromJson(Json{{"track_url", url}}).trackUrl, want) << url;
    }

    // The plus sign and the space appear only when both parts are set. A mask or a country code
    // alone is shown as it is, and a courier with neither gives an empty text.
    ShopCourier c;
    EXPECT_EQ(c.phoneText(), "");
    c.phoneMask = "12****678";
    EXPECT_EQ(c.phoneText(), "12****678");
    c = ShopCourier{};
    c.phoneCc = "60";
    EXPECT_EQ(c.phoneText(), "60");
}

TEST(ShopOrderTest, AReviewNeedsAReferenceAndAKeptItem) {
    const std::optional<ShopOrderReview> r = ShopOrderReview::maybe(parse(R"({
        "source_ref": "o:7:501", "until_ms": 99, "items": [
            {"type": 17, "target": "7", "source_sub": "s", "lineid": "9001"},
            {"type": 19, "target": "88", "source_sub": "l1", "lineid": "9001"},
            {"type": 19, "target": "89"},
            {"type": 18, "target": "90", "source_sub": "x"},
            {"type": 17, "target": "0"}
        ]})"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->untilMs, 99);
    // An item of type 17 is kept with its sub reference and line id cleared, though the input had
    // both. Type 19 keeps them, and target 89, which has neither, is dropped. Type 18 and target 0
    // are dropped too.
    const QList<ShopOrderReviewItem> want{{17, "7", "", ""}, {19, "88", "l1", "9001"}};
    EXPECT_EQ(r->items, want);

    // Either condition alone is enough to refuse: the first input has a good item but no
    // reference, and the next two have a reference but no item that survives.
    for (const char* none : {R"({"source_ref": "", "items": [{"type": 17, "target": "7"}]})",
                             R"({"source_ref": "o:7:1", "items": [{"type": 18, "target": "7"}]})",
                             R"({"source_ref": "o:7:1", "items": [{"type": 19, "target": "7"}]})", R"("x")"})
        EXPECT_FALSE(ShopOrderReview::maybe(parse(none)).has_value()) << none;
}

TEST(ShopOrderTest, AnAddressJoinsItsSetParts) {
    // place joins region, detail and postcode with spaces and leaves the country out. text puts
    // name and phone on a first line and the place on a second, with a line break only when both
    // lines have content, so a lone phone gives just 0123.
    struct Case {
        const char* json;
        const char* place;
        const char* text;
    } cases[] = {
        {R"({"name": "Mei", "detail": "12 Jalan Ampang"})", "12 Jalan Ampang", "Mei\n12 Jalan Ampang"},
        {R"({"name": "Mei", "phone": "0123", "country": "MY", "region": "KL", "detail": "12 Jalan", "postcode": 50450})",
         "KL 12 Jalan 50450", "Mei 0123\nKL 12 Jalan 50450"},
        {R"({"phone": "0123"})", "", "0123"},
        {R"({"region": "KL"})", "KL", "KL"},
        {R"([])", "", ""},
    };
    for (const Case& c : cases) {
        const ShopOrderAddress a = ShopOrderAddress::fromJson(parse(c.json));
        EXPECT_EQ(a.place(), c.place) << c.json;
        EXPECT_EQ(a.text(), c.text) << c.json;
    }
    // The number 1 counts as true here, though a line's gift flag refuses it, while the string
    // true does not count.
    EXPECT_TRUE(ShopOrderAddress::fromJson(parse(R"({"masked": 1, "hint": "KL ***"})")).masked);
    EXPECT_FALSE(ShopOrderAddress::fromJson(parse(R"({"masked": "true"})")).masked);
}

}  // namespace zk::shop_order_test
