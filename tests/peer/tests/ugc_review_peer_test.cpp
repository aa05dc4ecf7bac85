// The review calls of the content peer by raw posts: an order line takes one
// review however the request names it, and a review whose area is gone is
// refused rather than read.
#include "peer/ugc_peer.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::peer::ugc_review_peer_test {

// Signs each call made below and is also the author of the post placed by hand in the last test,
// so a refusal there cannot come from a foreign author.
const QString kBuyer = QStringLiteral("61000002");

class UgcReviewPeerTest : public ::testing::Test {
protected:
    // The clock stands still, and order 7001 is the one delivered order. Its two lines share the
    // first id and differ in the second, which a request names as target, and in the third, which
    // it may name as "l:70011".
    UgcReviewPeerTest() {
        ugc.nowMs = [] { return qint64(1'790'000'000'000); };
        ugc.deliveredLines = [](const QString&, const QString& ref) -> std::optional<QList<UgcPeer::OrderLine>> {
            if (ref != QLatin1String("7001")) return std::nullopt;
            return QList<UgcPeer::OrderLine>{{"1001", "1001001", "70011"}, {"1001", "1001002", "70012"}};
        };
    }
    Json call(const char* path, const Json& body) {
        SealedCall c;
        c.body = body;
        c.request.path = QStringLiteral("/api/v1") + QString::fromLatin1(path);
        c.session.sn = kBuyer;
        return ugc.answer(QString::fromLatin1(path), c).map;
    }
    // The keys of the batch's failures, "" for an item posted.
    QStringList batch(const Json& items) {
        const Json reply = call("/ugc/post/batch", Json{{"source_ref", "7001"}, {"items", items}});
        EXPECT_EQ(reply.value("state", 0), 1) << reply.dump();
        const Json& value = reply.value("value", Json::object());
        // One slot per entry of postids, so a failure's index points straight at its item: three
        // entries with failures at 0 and 2 give a key, "", a key.
        QStringList out(int(value.value("postids", Json::array()).size()));
        for (const Json& f : value.value("failed", Json::array()))
            out[f.value("index", 0)] = QString::fromStdString(f.value("key", std::string()));
        return out;
    }
    // Without sub the item has no source_sub at all, and the peer has to find the order line from
    // the target alone.
    static Json product(const char* productid, const char* sub = nullptr) {
        Json item{{"type", UgcPeer::kProductType}, {"target", productid}, {"stars", 5}, {"content", "good"}};
        if (sub) item["source_sub"] = sub;
        return item;
    }

    UgcPeer ugc;
};

TEST_F(UgcReviewPeerTest, AnOrderLineTakesOneReviewWithOrWithoutItsReference) {
    EXPECT_EQ(batch(Json::array({product("1001001")})), QStringList({""}));
    // The first item names by reference the line already reviewed without one. The second is new,
    // and the third meets the review made just before it in the same batch.
    EXPECT_EQ(batch(Json::array({product("1001001", "l:70011"), product("1001002", "l:70012"), product("1001002")})),
              QStringList({"ugc.already_posted", "", "ugc.already_posted"}));
    const Json reviewed = call("/ugc/reviewed", Json{{"source_refs", Json::array({"7001"})}});
    for (const Json& item : reviewed["value"]["items"]["7001"])
        if (item.value("type", 0) == UgcPeer::kProductType) EXPECT_TRUE(item.value("reviewed", false)) << item.dump();
    int reviews = 0;
    // Four items were sent and two were taken, so exactly two posts of the review form may exist.
    for (const UgcPeer::Post& p : ugc.posts) reviews += p.form == 3 ? 1 : 0;
    EXPECT_EQ(reviews, 2);
}

TEST_F(UgcReviewPeerTest, AReviewWhoseAreaIsGoneIsRefused) {
    UgcPeer::Post p;
    p.postid = QStringLiteral("990001");
    p.type = 5;  // a type that has no area
    p.target = QStringLiteral("x");
    p.form = 3;
    p.authorSn = kBuyer;
    p.content = QStringLiteral("old");
    p.createMs = 1'790'000'000'000;
    // Placed straight into the list, past the checks a posting call would make.
    ugc.posts.append(p);
    EXPECT_EQ(call("/ugc/edit", Json{{"postid", "990001"}, {"content", "new"}}).value("key", std::string()), "ugc.not_found");
    EXPECT_EQ(call("/ugc/followup", Json{{"root", "990001"}, {"content", "later"}}).value("key", std::string()),
              "ugc.not_found");
    // The old text shows that the refusal came before anything was written.
    EXPECT_EQ(ugc.posts.first().content, "old");
}

}  // namespace zk::peer::ugc_review_peer_test
