// The store's libraries against the test peer, through every route the peer
// installs: the demo walkthrough (a new group "Sugar" attached to a product and
// published is offered on the storefront page), in-use counts and the
// re-review count of a change to a group in use, the blocked word's path, and
// a second staff member's save met as a conflict.
#include "core/text/shop_money.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "services/shop/product/shop_product_api.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_library_peer_test_detail {

ShopLabels enText(const QString& text) { return ShopLabels({{QStringLiteral("en"), text}}); }

class ShopLibraryPeerTest : public ::testing::Test {
protected:
    // The routes have to be in place before the first post, which looks its handler up by path.
    ShopLibraryPeerTest() { shop.install(routes); }

    // Takes the place of the network: it builds the call as the store's owner and runs the peer's
    // handler directly, so a finished result comes back without waiting. The parameters are taken
    // by value because a coroutine keeps its own copies in its frame.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = shop.merchant.ownerSn;
        call.request.path = QStringLiteral("/api/v1") + path;
        // The language header makes the peer answer names as one English text, which is why the
        // storefront checks compare with "Sugar" and not with a map of languages.
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const peer::SealedCallHandler handler = routes.sealedHandlerOf(call.request.path);
        // A path the peer did not install becomes an error whose key names the path, so a failed
        // expectation shows which route is lacking.
        if (!handler) co_return Result::fromError(QStringLiteral("no route ") + path);
        co_return Result::fromMap(handler(call).map);
    }

    ShopOptGroup sugar() {
        ShopOptGroup g;
        g.name = enText(QStringLiteral("Sugar"));
        for (const char* name : {"Less", "Normal"}) {
            // The options draw their local ids from the fixture's shared counter, so two new
            // options of one group can be told apart before the server gives them ids.
            g.options.append(ShopOption2::make(numbers));
            g.options.last().name = enText(QString::fromLatin1(name));
        }
        return g;
    }

    // A published coffee at 9.90 that attaches the groups.
    QString publishWith(const QStringList& ogids) {
        // The limits and capabilities come from the store first, because the product is
        // constructed with them.
        const ShopProductMeta meta = await(api.meta(QStringLiteral("1001"), QString()));
        ShopProductEdit p(QStringLiteral("1001"), meta.limits, meta.caps);
        p.title = enText(QStringLiteral("Kopi"));
        p.category = QStringLiteral("111");
        // Category 111 requires the roast attribute, and without it the publish would be refused.
        p.attrs = Json{{"roast", 2}};
        p.media = {ShopMedia::fromJson(Json{{"k", "shop_priv/1001/a.jpg"}, {"t", 1}, {"w", 800}, {"h", 800}})};
        if (p.skus.isEmpty()) p.skus.append(ShopSku{});
        // The price is kept in minor units as text: 9.90 MYR becomes 990.
        p.skus[0].price = *ShopMoney::parse(QStringLiteral("9.90"), QStringLiteral("MYR"));
        for (const QString& ogid : ogids) p.optgroups.append(Json{{"ogid", toStd(ogid)}, {"skus", Json::array()}});
        const Result r = await(api.save(p, QStringLiteral("publish")));
        EXPECT_TRUE(r.isSuccess()) << r.key().toStdString();
        // The expectation above does not stop the function, so a failed save still gets here;
        // value_or avoids reading a result that has no value.
        return ShopSaveResult::fromJson(r.value().value_or(Json())).productid;
    }

    // The order of the members matters. The routes are destroyed before the shop that answers
    // them, and the client comes last because it uses the counter and posts through the routes.
    peer::ShopPeer shop;
    peer::TestPeer routes;
    ShopLocalNumbers numbers;
    // The last callback receives failures meant for the user. It does nothing here, as the tests
    // look at the returned results.
    ShopProductApi api{[this](QString path, Json body) { return post(std::move(path), std::move(body)); }, &numbers,
                       [](const Result&) {}};
};

}  // namespace shop_library_peer_test_detail

using shop_library_peer_test_detail::enText;
using shop_library_peer_test_detail::ShopLibraryPeerTest;

TEST_F(ShopLibraryPeerTest, ANewGroupAttachedAndPublishedIsOfferedOnTheStorefront) {
    const Result saved = await(api.saveOptGroup(QStringLiteral("1001"), sugar()));
    ASSERT_TRUE(saved.isSuccess());
    const QString ogid = QString::fromStdString(saved.value()->value("ogid", ""));
    // No product can use a group that was just created, so none goes back to review.
    EXPECT_EQ(ShopProductApi::rereviewOf(saved), 0);
    const QString productid = publishWith({ogid});
    ASSERT_FALSE(productid.isEmpty());

    const Result detail = await(post(QStringLiteral("/shop/product/detail"),
                                     Json{{"merchantid", "1001"}, {"productid", toStd(productid)}}));
    ASSERT_TRUE(detail.isSuccess()) << detail.key().toStdString();
    const Json groups = detail.value()->value("optgroups", Json::array());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]["name"], "Sugar");
    ASSERT_EQ(groups[0]["options"].size(), 2u);
    EXPECT_EQ(groups[0]["options"][0]["name"], "Less");
    EXPECT_EQ(groups[0]["options"][1]["name"], "Normal");
    // The default "0" makes an absent id fail in the same way as an unsaved one.
    EXPECT_FALSE(groups[0]["options"][0].value("optid", "0") == "0") << "the saved options have ids";
}

TEST_F(ShopLibraryPeerTest, AChangeToAGroupInUseSendsItsPublishedProductsBackToReview) {
    // Group 401 is among the peer's own data. The exact count of 2 below also shows that no
    // product used it before these two.
    publishWith({QStringLiteral("401")});
    publishWith({QStringLiteral("401")});
    QList<ShopOptGroup> groups = await(api.optGroups(QStringLiteral("1001")));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].inUse, 2);
    const QList<ShopCField> fields = await(api.cfields(QStringLiteral("1001")));
    ASSERT_EQ(fields.size(), 2);
    EXPECT_GE(fields[0].inUse, 2) << "a field for every product, these two among them";

    // The group is sent back as it was read. Even so, the save sends both published products to
    // review and moves the group's version on.
    const Result r = await(api.saveOptGroup(QStringLiteral("1001"), groups[0]));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(ShopProductApi::rereviewOf(r), 2);
    // groups[0] still carries the version read before the first save, so a second save from the
    // same copy is refused, and the delete below is refused for the same reason.
    EXPECT_EQ(await(api.saveOptGroup(QStringLiteral("1001"), groups[0])).key(), "shop.conflict") << "an old version";
    EXPECT_EQ(await(api.deleteOptGroup(QStringLiteral("1001"), groups[0])).key(), "shop.conflict");
}

TEST_F(ShopLibraryPeerTest, BlockedWordsNameTheirInputAndAnotherStaffSaveConflicts) {
    ShopOptGroup g = sugar();
    g.options[1].name = enText(QStringLiteral("BlockedWord sweet"));
    const Result blocked = await(api.saveOptGroup(QStringLiteral("1001"), g));
    EXPECT_EQ(blocked.key(), "shop.text_blocked");
    const std::optional<Json> args = ShopProductApi::shopErrArgs(blocked);
    ASSERT_TRUE(args);
    // The path counts from zero, so options[1] is the second option, whose name was replaced
    // above.
    EXPECT_EQ((*args)["field"], "options[1].name");

    QList<ShopCField> fields = await(api.cfields(QStringLiteral("1001")));
    ShopCField note = fields[0];
    // The word is in lower case here and in mixed case above; both are caught, so case does not
    // matter to the match.
    note.label = enText(QStringLiteral("blockedword note"));
    EXPECT_EQ((*ShopProductApi::shopErrArgs(await(api.saveCField(QStringLiteral("1001"), note))))["field"], "label");

    // The peer changes the stored field behind this client's back, so the copy in fields is out of
    // date from here on.
    ASSERT_TRUE(shop.libraries.otherStaffSavesField(fields[0].cfid, [](Json& f) { f["required"] = true; }));
    EXPECT_EQ(await(api.saveCField(QStringLiteral("1001"), fields[0])).key(), "shop.conflict");
    // Reading again is what makes the next save possible, since it brings the version that the
    // colleague's save produced.
    fields = await(api.cfields(QStringLiteral("1001")));
    EXPECT_TRUE(fields[0].required);
    EXPECT_EQ(fields[0].version, "2");
    EXPECT_TRUE(await(api.saveCField(QStringLiteral("1001"), fields[0])).isSuccess());
    // fields[1] was not touched by the saves of the other field, so the version read with it is
    // still good for a delete.
    EXPECT_TRUE(await(api.deleteCField(QStringLiteral("1001"), fields[1])).isSuccess());
}

}  // namespace zk::test
