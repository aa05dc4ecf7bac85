/*
 * Checks the table of registered media partitions, the rules a partition must meet and the row
 * type that describes one stored media item. Most partition cases copy a registered entry, change
 * it and compare the exact error text, so a reworded message breaks these tests. The row tests
 * send one value through its JSON form and its index form and expect an equal value back.
 */
#include "platform/media/media_partition.h"

#include <gtest/gtest.h>

namespace zk {

TEST(MediaPartitionTest, RegisteredTableIsConsistent) {
    // The size is fixed here, so adding or removing a partition means changing this number too.
    ASSERT_EQ(MediaPartitions::all().size(), 13);
    for (const auto& p : MediaPartitions::all()) EXPECT_NO_THROW(p.check()) << p.name.toStdString();
    EXPECT_EQ(MediaPartitions::im().capSteps.last(), 53687091200LL);
    EXPECT_EQ(MediaPartitions::byName("avatar")->capKey(), "media.avatar.cap_bytes");
    EXPECT_FALSE(MediaPartitions::byName("photos").has_value());
}

TEST(MediaPartitionTest, ChecksNameSettingsAndRegistration) {
    // A check that passes gives a null string, which differs from the expected messages, so a
    // missing error fails the comparison. Other exception types are not caught and fail the test.
    const auto stateError = [](const MediaPartition& p) {
        try {
            p.check();
        } catch (const MediaStateError& e) {
            return e.message();
        }
        return QString();
    };
    MediaPartition im = MediaPartitions::im();
    im.scope = MediaScope::device;
    EXPECT_EQ(stateError(im), "media partition im: im must be account + sealed");

    MediaPartition avatar = *MediaPartitions::byName("avatar");
    // The name stays a registered one; changing the default cap alone is enough to make the copy
    // count as not registered.
    avatar.defaultCap = 209715200;
    EXPECT_EQ(stateError(avatar), "media partition avatar: not registered");
    MediaPartition photos = *MediaPartitions::byName("news");
    photos.name = "photos";
    EXPECT_EQ(stateError(photos), "media partition photos: not registered");

    struct Case {
        const char* what;
        std::function<void(MediaPartition&)> edit;
        const char* problem;
    };
    // Each edit leaves the other step rules intact, so the expected text can come from one rule
    // only. {1, default} ascends and holds the default, but 1 is below the minimum; {2 * default,
    // default} holds the default but descends; {2 * default} ascends but lacks the default.
    const QList<Case> cases = {
        {"upper-case name", [](MediaPartition& p) { p.name = "News"; }, "bad name"},
        {"zero min cap", [](MediaPartition& p) { p.minCap = 0; }, "bad cap"},
        {"default above 100 GiB", [](MediaPartition& p) { p.defaultCap = kMediaMaxCap + 1; }, "bad cap"},
        {"step below min", [](MediaPartition& p) { p.capSteps = {1, p.defaultCap}; }, "bad cap step"},
        {"steps descending", [](MediaPartition& p) { p.capSteps = {p.defaultCap * 2, p.defaultCap}; },
         "cap steps not ascending"},
        {"steps miss default", [](MediaPartition& p) { p.capSteps = {p.defaultCap * 2}; }, "cap steps miss default"},
        {"max age on sealed", [](MediaPartition& p) {
             p.form = MediaForm::sealed;
             p.maxAge = std::chrono::seconds(5);
         }, "bad maxAge"},
        {"zero max age", [](MediaPartition& p) { p.maxAge = std::chrono::seconds(0); }, "bad maxAge"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one edit from leaking into the next.
        MediaPartition p = *MediaPartitions::byName("news");
        c.edit(p);
        EXPECT_EQ(p.problem().value_or("none"), c.problem) << c.what;
    }
}

TEST(MediaPartitionTest, CapsScopesAndKeepSets) {
    const auto& im = MediaPartitions::im();
    // 5368709120 (5 GiB) is accepted as it stands. 3000000000 is not, and gives the same
    // 2147483648 (2 GiB) as having no value at all.
    EXPECT_EQ(im.capOf(5368709120LL), 5368709120LL);
    EXPECT_EQ(im.capOf(3000000000LL), 2147483648LL);
    EXPECT_EQ(im.capOf(std::nullopt), 2147483648LL);
    // The 5 GiB that im accepts is refused for news, which answers with 209715200 (200 MiB).
    EXPECT_EQ(MediaPartitions::byName("news")->capOf(5368709120LL), 209715200);

    // avatar needs an account and news must not have one; a wrong pairing is an argument error,
    // while an unknown partition name is a state error.
    EXPECT_THROW(mediaCheckScopeOf("avatar", ""), MediaArgumentError);
    EXPECT_THROW(mediaCheckScopeOf("news", "10001"), MediaArgumentError);
    EXPECT_NO_THROW(mediaCheckScopeOf("news", ""));
    EXPECT_NO_THROW(mediaCheckScopeOf("avatar", "10001"));
    EXPECT_THROW(mediaCheckScopeOf("photos", ""), MediaStateError);

    // The list is built from the table itself, so it stays complete when partitions are added.
    QStringList all;
    for (const auto& p : MediaPartitions::all()) all << p.name;
    EXPECT_NO_THROW(mediaCheckKeep(all));
    const auto keepError = [](const QStringList& keep) {
        try {
            mediaCheckKeep(keep);
        } catch (const MediaArgumentError& e) {
            return e.message();
        }
        return QString();
    };
    QStringList noShopAcct = all;
    noShopAcct.removeAll("shop_acct");
    EXPECT_EQ(keepError(noShopAcct), "keep misses registered partitions: [shop_acct]");
    QStringList noImAvatar = all;
    noImAvatar.removeAll("avatar");
    noImAvatar.removeAll("im");
    EXPECT_EQ(keepError(noImAvatar), "keep misses registered partitions: [im, avatar]");
    EXPECT_EQ(keepError({}), "keep must not be empty");
}

TEST(MediaPartitionTest, RowsConvertBothWays) {
    // Only ns, key, size and the two times are given; the other columns must fall back to zero,
    // false or empty text.
    const Json sparse = Json::parse(R"({"ns":"news","key":"k1","size":10,"created_at":5,"last_access":6})");
    const MediaRow r = MediaRow::fromRow(sparse);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.origin, 0);
    EXPECT_EQ(r.sn, "");
    EXPECT_EQ(r.grp, "");
    EXPECT_EQ(r.item, "");
    EXPECT_FALSE(r.thumb);

    // The values are positional and follow the order of the fields, so reordering the members of
    // MediaRow would shift them.
    const MediaRow full{"im", "10001", "m/1", "1:42", "msg9", 4, true, 2048, 0, 1, 100, 200};
    EXPECT_EQ(full.toRow().dump(),
              R"({"ns":"im","sn":"10001","key":"m/1","grp":"1:42","item":"msg9","kind":4,"thumb":1,"size":2048,)"
              R"("state":0,"origin":1,"created_at":100,"last_access":200})");
    EXPECT_EQ(MediaRow::fromRow(full.toRow()), full);
    EXPECT_EQ(MediaRow::fromIndexRow(full.toIndexRow()), full);
    EXPECT_EQ(full.toString(), "MediaRow(im, kind: 4, thumb: true, size: 2048, state: 0, origin: 1)");

    Json bad = full.toRow();
    bad["size"] = "big";
    EXPECT_THROW(MediaRow::fromRow(bad), MediaArgumentError);
    // None of these fits a signed 64-bit size: two are doubles far out of range and the last is
    // 2^64 - 1, which would turn into -1 in a plain cast. They must be refused, not converted.
    for (const Json& huge : {Json(1e300), Json(-1e19), Json(18446744073709551615ULL)}) {
        bad = full.toRow();
        bad["size"] = huge;
        EXPECT_THROW(MediaRow::fromRow(bad), MediaArgumentError) << huge.dump();
    }
    bad = full.toRow();
    // Unlike the columns left out of the sparse row, key has no default.
    bad.erase("key");
    EXPECT_THROW(MediaRow::fromRow(bad), MediaArgumentError);

    // The validator object must give the same error types as the free functions above.
    MediaPartitionValidator v;
    EXPECT_THROW(v.checkScopeOf("avatar", ""), MediaArgumentError);
    EXPECT_THROW(v.checkPartition("photos"), MediaStateError);
}

}  // namespace zk
