// The card message text: its exact form as written, the lenient reading, the
// plain line and the preview key, and the forward that carries the present title.
#include "services/shop/kit/shop_peer_fixture.h"

#include "services/shop/kit/shop_card_batcher.h"
#include "services/shop/share/shop_card_msg.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace shop_card_msg_test {

// Ends in a slash, while the expected links have a single one between host and path, so build must
// not add a second.
const QString kWeb = QStringLiteral("https://shop.example.com/");

TEST(ShopCardMsgTest, BuildWritesTheMembersInOrder) {
    struct Case {
        int kind;
        const char* title;
        const char* productid;
        const char* locationid;
        QString setting;
        const char* text;
    };
    // Adjacent raw strings join into one text. The comparison is exact, so the order of members,
    // the missing blanks and the empty strings for absent values are all part of the format. A
    // base on the local machine, as in the third row, counts as no public base and gives no link.
    const Case cases[] = {
        // The title trimmed, one space, the link; no location given.
        {1, "  Kaya Toast ", "42", "", kWeb,
         R"({"text":"Kaya Toast https://shop.example.com/shop/product?merchantid=7&productid=42","t":"shop","kind":1,)"
         R"("merchantid":"7","productid":"42","locationid":"","url":"https://shop.example.com/shop/product?merchantid=7&productid=42"})"},
        // Without a public base: the title alone, no url.
        {1, "  Kaya Toast ", "42", "3", QString(),
         R"({"text":"Kaya Toast","t":"shop","kind":1,"merchantid":"7","productid":"42","locationid":"3","url":""})"},
        {1, "Kaya Toast", "42", "", QStringLiteral("http://127.0.0.1:18080"),
         R"({"text":"Kaya Toast","t":"shop","kind":1,"merchantid":"7","productid":"42","locationid":"","url":""})"},
        // A store drops the productid; an empty title leaves the link alone, or nothing.
        {2, "", "42", "", kWeb,
         R"({"text":"https://shop.example.com/shop/store?merchantid=7","t":"shop","kind":2,"merchantid":"7","productid":"",)"
         R"("locationid":"","url":"https://shop.example.com/shop/store?merchantid=7"})"},
        {2, " ", "42", "", QString(),
         R"({"text":"","t":"shop","kind":2,"merchantid":"7","productid":"","locationid":"","url":""})"},
        // Non-ASCII titles go as they are.
        {1, "肉骨茶 套餐", "42", "", QString(),
         R"({"text":"肉骨茶 套餐","t":"shop","kind":1,"merchantid":"7","productid":"42","locationid":"","url":""})"},
    };
    for (const Case& c : cases) {
        const QString built =
            ShopCardMsg::build(c.kind, QStringLiteral("7"), QString::fromUtf8(c.title), QString::fromUtf8(c.productid),
                               QString::fromUtf8(c.locationid), c.setting);
        EXPECT_EQ(built, QString::fromUtf8(c.text)) << c.text;
        // What is written reads back.
        const std::optional<ShopCardMsgData> card = ShopCardMsg::parse(built);
        ASSERT_TRUE(card) << c.text;
        EXPECT_EQ(card->kind, c.kind);
        // A store's productid was dropped on writing, so it reads back empty although "42" was
        // passed in.
        EXPECT_EQ(card->productid, c.kind == 1 ? QString::fromUtf8(c.productid) : QString());
    }
}

TEST(ShopCardMsgTest, ParseIsLenientOnlyWhereItMayBe) {
    struct Case {
        const char* text;
        std::optional<ShopCardMsgData> card;
    };
    // Expected cards for the table. A store's productid stays empty, as the parser must leave it.
    const auto store = [](const char* m, const char* l = "") {
        return ShopCardMsgData{2, QString::fromLatin1(m), QString(), QString::fromLatin1(l)};
    };
    const auto product = [](const char* m, const char* p, const char* l = "") {
        return ShopCardMsgData{1, QString::fromLatin1(m), QString::fromLatin1(p), QString::fromLatin1(l)};
    };
    // kind may be a whole number or a string with blanks around it, but not 2.0 or true.
    // merchantid must be a string holding a positive number that fits a signed 64-bit integer: "0"
    // and 9223372036854775808, one past the largest, are refused. A leading blank before the brace
    // is refused as well.
    const Case cases[] = {
        {R"({"t":"shop","kind":"2","merchantid":"7"})", store("7")},
        {R"({"t":"shop","kind":" 1 ","merchantid":"7","productid":"42","locationid":"9"})", product("7", "42", "9")},
        // A store's productid is ignored; a bad location is dropped, not the card.
        {R"({"t":"shop","kind":2,"merchantid":"7","productid":"x"})", store("7")},
        {R"({"t":"shop","kind":1,"merchantid":"7","productid":"42","locationid":"abc"})", product("7", "42")},
        {R"({"t":"shop","kind":1,"merchantid":"7","productid":"42","locationid":9})", product("7", "42")},
        {R"({"t":"shop","kind":3,"merchantid":"7"})", std::nullopt},
        {R"({"t":"shop","kind":2.0,"merchantid":"7"})", std::nullopt},
        {R"({"t":"shop","kind":true,"merchantid":"7"})", std::nullopt},
        {R"({"t":"news","kind":2,"merchantid":"7"})", std::nullopt},
        {R"({"kind":2,"merchantid":"7"})", std::nullopt},
        {R"({"t":"shop","kind":2,"merchantid":7})", std::nullopt},
        {R"({"t":"shop","kind":2,"merchantid":"0"})", std::nullopt},
        {R"({"t":"shop","kind":2,"merchantid":"9223372036854775808"})", std::nullopt},
        {R"({"t":"shop","kind":1,"merchantid":"7"})", std::nullopt},
        {R"( {"t":"shop","kind":2,"merchantid":"7"})", std::nullopt},
        {R"(["t","shop"])", std::nullopt},
        {R"({"t":"shop","kind":2,"merchantid":"7")", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopCardMsg::parse(QString::fromUtf8(c.text)), c.card) << c.text;
}

TEST(ShopCardMsgTest, ThePlainLineAndThePreviewKeyReadAnyText) {
    struct Case {
        const char* text;
        const char* line;
        const char* key;
    };
    // Neither function needs a valid card: the second row has no t and no merchantid, yet gives
    // its line and the store key. Anything unreadable gives an empty line and falls back to the
    // product key. The spaced row shows this, as its kind 2 goes unread because of the leading
    // blank.
    const Case cases[] = {
        {R"({"text":"Kaya Toast https://x","t":"shop","kind":1,"merchantid":"7","productid":"42"})",
         "Kaya Toast https://x", "msg_shop_card"},
        {R"({"text":"Tiong Bahru Bakery","kind":2})", "Tiong Bahru Bakery", "msg_shop_card_store"},
        {R"({"kind":"2"})", "", "msg_shop_card_store"},
        {R"({"text":5,"kind":1})", "", "msg_shop_card"},
        {R"( {"text":"spaced","kind":2})", "", "msg_shop_card"},
        {"just words", "", "msg_shop_card"},
        {R"({"kind":"two"})", "", "msg_shop_card"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShopCardMsg::textOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.line)) << c.text;
        EXPECT_EQ(shopCardPreviewKey(QString::fromUtf8(c.text)), QString::fromLatin1(c.key)) << c.text;
    }
    // copyable needs both a readable card and a base to build a link from, so the same card passes
    // with kWeb and fails with an empty setting.
    EXPECT_TRUE(ShopCardMsg::copyable(ShopCardMsg::build(2, QStringLiteral("7"), {}, {}, {}, kWeb), kWeb));
    EXPECT_FALSE(ShopCardMsg::copyable(ShopCardMsg::build(2, QStringLiteral("7"), {}, {}, {}, kWeb), QString()));
    EXPECT_FALSE(ShopCardMsg::copyable(QStringLiteral("{}"), kWeb));
}

// The batcher's turn runs at once: every get is answered by the demo peer.
class ShopCardForwardTest : public ShopPeerFixture {
protected:
    // Built on the base fixture's api and cache, so a card fetched once in a test may be answered
    // from the cache later. The test therefore takes a different product for each outcome.
    ShopCardBatcher batcher{&api, &cache, [](std::function<void()> fn) { fn(); }};
};

TEST_F(ShopCardForwardTest, AForwardCarriesThePresentTitleAndAGoneCardStops) {
    const auto& p = shop.products()[0];
    // An old title and a location: the forward keeps the ids and takes the title of now.
    const QString old =
        ShopCardMsg::build(1, p.merchantid, QStringLiteral("Old name"), p.productid, QStringLiteral("5"), kWeb);
    int gone = 0;
    const std::optional<QString> body = await(ShopCardMsg::forwardBody(
        &batcher, old, [&] { ++gone; }, kWeb));
    ASSERT_TRUE(body);
    // The expected body is built anew with the peer's current title, so the comparison covers the
    // replaced title, the rewritten link text and the kept location "5" in one go.
    EXPECT_EQ(*body, ShopCardMsg::build(1, p.merchantid, p.title.en, p.productid, QStringLiteral("5"), kWeb));
    EXPECT_EQ(gone, 0);

    const auto& store = shop.stores()[0];
    const std::optional<QString> storeBody =
        await(ShopCardMsg::forwardBody(&batcher, ShopCardMsg::build(2, store.merchantid, {}, {}, {}, kWeb), {}, kWeb));
    ASSERT_TRUE(storeBody);
    // The text is the name, a blank and the link. section from 0 to -2 drops the last word and
    // keeps blanks within the name: "Kaya Toast" plus a link gives "Kaya Toast".
    EXPECT_EQ(ShopCardMsg::textOf(*storeBody).section(QLatin1Char(' '), 0, -2), store.name);

    // Gone: said once, and an empty body (no message).
    const auto& q = shop.products()[1];
    // Done before this product is first fetched, so no earlier card for it can be in the cache.
    shop.makeGone(q.merchantid, q.productid);
    // An optional holding an empty string differs from nullopt: the first means the card is gone
    // and the callback has said so, the second that the forward failed.
    EXPECT_EQ(await(ShopCardMsg::forwardBody(&batcher, ShopCardMsg::build(1, q.merchantid, {}, q.productid),
                                             [&] { ++gone; })),
              std::optional<QString>(QString()));
    EXPECT_EQ(gone, 1);

    // No card, or no answer: the forward failed.
    EXPECT_EQ(await(ShopCardMsg::forwardBody(&batcher, QStringLiteral("plain"), {})), std::nullopt);
    // Comes last because it switches off the whole peer; a forward after this line gets no card
    // from it.
    shop.featureOff = true;
    // A product not asked for before, so the missing answer cannot be covered by a cached card.
    const auto& r = shop.products()[2];
    EXPECT_EQ(await(ShopCardMsg::forwardBody(&batcher, ShopCardMsg::build(1, r.merchantid, {}, r.productid), {})),
              std::nullopt);
}

}  // namespace shop_card_msg_test
}  // namespace zk::test
