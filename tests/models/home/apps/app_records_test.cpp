/*
 * JSON is read into the app, service and notice records and written back, and the tests check that
 * the second reading equals the first. They also fix which odd values are converted, which fall
 * back to a default and which throw ModelTypeError. The read mark gets extra checks, because its
 * equality and hash must not depend on the order of its ids.
 */
#include "models/home/apps/public_app.h"
#include "models/common/json_read.h"
#include "models/content/notice/notice_item.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(AppRecordsTest, PublicAppReadsByTheSharedRulesAndWritesBack) {
    // Three values have an unexpected type on purpose: 12.9 is cut to 12, the number 7 becomes the
    // text "7", and null becomes an empty string.
    const Json full = Json::parse(
        R"({"id":12.9,"name":"Maps","icon":7,"remark":null,"categoryid":3,"category":"tools","verified":true,
            "clicks":100,"avg":4.25,"count":8,"rank":1})");
    const PublicApp a = PublicApp::fromMap(full);
    EXPECT_EQ(a.id, 12);
    EXPECT_EQ(a.icon, QStringLiteral("7"));
    EXPECT_EQ(a.remark, QString());
    EXPECT_TRUE(a.verified);
    EXPECT_DOUBLE_EQ(a.avg, 4.25);
    EXPECT_EQ(PublicApp::fromMap(a.toMap()), a);
    // The sample has eleven keys, and the null remark is written back too.
    EXPECT_EQ(a.toMap().size(), 11u);

    const PublicApp sparse = PublicApp::fromMap(Json::parse(R"({"verified":"true"})"));
    EXPECT_EQ(sparse.avg, 0);
    EXPECT_FALSE(sparse.verified);
    // Text in a number field throws even when it looks numeric, whereas text in the boolean field
    // above just reads as false.
    EXPECT_THROW(PublicApp::fromMap(Json::parse(R"({"id":"12"})")), ModelTypeError);
    EXPECT_THROW(PublicApp::fromMap(Json::parse(R"({"avg":"4"})")), ModelTypeError);

    const MiniApp m = MiniApp::fromPublic(a);
    EXPECT_EQ(m.id, 12);
    EXPECT_EQ(m.name, QStringLiteral("Maps"));
    EXPECT_TRUE(m.url.isEmpty());
    EXPECT_TRUE(m.isPublic);
    // A public app carries no state or url of its own, so the conversion sets state 2 and leaves
    // the url empty.
    EXPECT_EQ(m.state, 2);
    EXPECT_FALSE(m.mine);
    const MiniApp own = MiniApp::fromMap(Json::parse(R"({"id":5,"url":"https://x","public":1,"mine":true,"state":3})"));
    // The number 1 is not a JSON boolean, so "public" reads as false.
    EXPECT_FALSE(own.isPublic);
    EXPECT_TRUE(own.mine);
    EXPECT_EQ(own.state, 3);
}

TEST(AppRecordsTest, ServiceSortsKeepTheirEntries) {
    const ServiceSort empty = ServiceSort::fromMap(Json::parse(R"({"id":1,"name":"Pay","seq":2,"fixed":true})"));
    EXPECT_TRUE(empty.services.isEmpty());
    // An empty list is still written as [], which keeps the key count at five.
    EXPECT_EQ(empty.toMap()["services"], Json::array());
    EXPECT_EQ(empty.toMap().size(), 5u);

    const ServiceSort s = ServiceSort::fromMap(Json::parse(
        R"({"id":1,"services":[{"id":9,"name":"Top up","route":"/topup","minbuild":200,"seq":1},{"id":8}]})"));
    ASSERT_EQ(s.services.size(), 2);
    EXPECT_EQ(s.services[0].minbuild, 200);
    EXPECT_EQ(s.services[0].toMap().size(), 6u);
    EXPECT_EQ(ServiceSort::fromMap(s.toMap()), s);
    // Neither a non-map entry nor a map in place of the list is skipped; both throw.
    EXPECT_THROW(ServiceSort::fromMap(Json::parse(R"({"services":[1]})")), ModelTypeError);
    EXPECT_THROW(ServiceSort::fromMap(Json::parse(R"({"services":{}})")), ModelTypeError);
}

TEST(AppRecordsTest, NoticesAndReadMarks) {
    const NoticeItem n = NoticeItem::fromMap(
        Json::parse(R"({"id":4,"level":2,"title":"T","content":"C","at":1700000000,"exp":0,"lang":"en_US"})"));
    EXPECT_EQ(NoticeItem::fromMap(n.toMap()), n);
    EXPECT_EQ(n.toMap().size(), 7u);
    EXPECT_THROW(NoticeItem::fromMap(Json::parse(R"({"at":"yesterday"})")), ModelTypeError);

    // Ids up to 10 count as read, and above that just the listed ones: 3 and 10 pass by the bound,
    // 15 by the list, and 11 by neither.
    const NoticeMark mark(10, {15});
    for (qint64 id : {3, 10, 15}) EXPECT_TRUE(mark.isRead(id)) << id;
    EXPECT_FALSE(mark.isRead(11));

    const NoticeMark added(0, {9, 4, 7});
    // The ids come out sorted, 9,4,7 as 4,7,9, so marks built in a different order compare equal
    // and hash alike.
    EXPECT_EQ(added.toMap().dump(), R"({"readmax":0,"readids":[4,7,9]})");
    EXPECT_EQ(NoticeMark::fromMap(added.toMap()), added);
    EXPECT_EQ(NoticeMark(3, {7, 9}), NoticeMark(3, {9, 7}));
    EXPECT_NE(NoticeMark(3, {7}), NoticeMark(4, {7}));
    EXPECT_EQ(qHash(NoticeMark(3, {7, 9})), qHash(NoticeMark(3, {9, 7})));
    // A fractional id is cut to 5, but the text "5" throws further down.
    EXPECT_EQ(NoticeMark::fromMap(Json::parse(R"({"readids":[5.7]})")).readIds(), QList<qint64>{5});
    EXPECT_EQ(NoticeMark::fromMap(Json::object()), NoticeMark::empty());
    EXPECT_THROW(NoticeMark::fromMap(Json::parse(R"({"readids":["5"]})")), ModelTypeError);
}

}  // namespace
}  // namespace zk
