// The peer's business licences by raw posts, in process: what the page hides
// it refuses too (staff submitting or withdrawing), and a submission's checks
// of kind, number, date and files (the caller's own committed licence
// photographs only).
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/shop_license_peer.h"
#include "peer/test_peer.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zk::peer::shop_license_peer_test {

const QString kOwner = QStringLiteral("61000001");
const QString kStaff = QStringLiteral("61000077");

// licenses keeps the addresses of owner and files, so both are members declared before it. The
// three file keys are filled in by the constructor and used by the tests as good and bad evidence.
struct Licences {
    TestPeer peer;
    ObjectStore objects;
    FilePeer files{peer, objects};
    QString owner = kOwner;
    ShopLicensePeer licenses{&owner, &files};
    QString mine, theirs, avatar;

    Licences() {
        licenses.install(peer);
        // Pins the clock to nine in the morning of a fixed day. The default expiry in submit is
        // the day after, so the cases can probe the border: the same day is refused, the next
        // accepted.
        licenses.now = [] { return QDateTime(QDate(2024, 5, 10), QTime(9, 0)).toMSecsSinceEpoch(); };
        // Makes kStaff a reader of the licences: it may list them, yet its submit and withdraw are
        // refused.
        licenses.readers.insert(kStaff);
        // Only mine meets both conditions on a file. theirs has the right sort but another
        // account, and avatar the right account but another sort, so each tests one condition.
        mine = files.seed(PeerFile::of(QStringLiteral("shop_license"), kOwner), "front");
        theirs = files.seed(PeerFile::of(QStringLiteral("shop_license"), kStaff), "other");
        avatar = files.seed(PeerFile::of(QStringLiteral("avatar"), kOwner, true), "face");
    }
    // Sets the merchant itself, replacing one already in the body, and returns the reply map. The
    // body is taken by value, so the caller's copy stays as it was.
    Json post(const char* what, Json body, const QString& sn = kOwner) {
        body["merchantid"] = "1001";
        SealedCall call;
        call.body = body;
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1/shop/license/") + QString::fromLatin1(what);
        return peer.sealedHandlerOf(call.request.path)(call).map;
    }
    Json submit(Json changes, const QString& sn = kOwner) {
        Json body{
            {"kind", "sign"}, {"files", Json::array({toStd(mine)})}, {"licno", "SB-1"}, {"expire_date", "2024-05-11"}};
        // Lays the changes over a valid body, whole members at a time, so a case states only what
        // it breaks. With {"licno": "  "} the kind, files and date stay good; an empty object
        // submits the valid body.
        for (auto it = changes.begin(); it != changes.end(); ++it) body[it.key()] = it.value();
        return post("submit", body, sn);
    }
};

std::string keyOf(const Json& reply) {
    return reply.value("key", std::string());
}

TEST(ShopLicensePeerTest, SubmissionsMeetEveryCheck) {
    Licences l;
    const std::string six5(65, 'x');
    struct Case {
        const char* why;
        Json changes;
        QString sn;
        const char* key;
    };
    // Has to come after l, because two rows put in the keys that its constructor seeded.
    const Case cases[] = {
        {"staff may only read", Json::object(), kStaff, "shop.owner_only"},
        {"an unknown kind", Json{{"kind", "boat"}}, kOwner, "shop.license_bad_kind"},
        {"a kind in review", Json{{"kind", "halal"}}, kOwner, "shop.license_pending"},
        {"no number", Json{{"licno", "  "}}, kOwner, "shop.license_bad_no"},
        {"65 characters", Json{{"licno", six5}}, kOwner, "shop.license_bad_no"},
        {"today", Json{{"expire_date", "2024-05-10"}}, kOwner, "shop.license_bad_date"},
        {"not a date", Json{{"expire_date", "2024-5-11"}}, kOwner, "shop.license_bad_date"},
        {"no files", Json{{"files", Json::array()}}, kOwner, "shop.license_bad_files"},
        {"five files", Json{{"files", Json::array({"a", "b", "c", "d", "e"})}}, kOwner, "shop.license_bad_files"},
        {"an unknown file", Json{{"files", Json::array({"shop_license/none"})}}, kOwner, "shop.license_bad_files"},
        {"another account's file", Json{{"files", Json::array({toStd(l.theirs)})}}, kOwner, "shop.license_bad_files"},
        {"a file of another sort", Json{{"files", Json::array({toStd(l.avatar)})}}, kOwner, "shop.license_bad_files"},
        {"the same file twice", Json{{"files", Json::array({toStd(l.mine), toStd(l.mine)})}}, kOwner,
         "shop.license_bad_files"},
    };
    // All rows run against one Licences, which works only as long as a refused submission leaves
    // nothing behind. The count after the loop confirms it: still the 3 licences it began with.
    for (const Case& c : cases) EXPECT_EQ(keyOf(l.submit(c.changes, c.sn)), c.key) << c.why;
    EXPECT_EQ(l.licenses.licenses(QStringLiteral("1001")).size(), 3) << "nothing kept";

    const Json ok = l.submit(Json::object());
    ASSERT_EQ(ok.value("state", 0), 1) << ok.dump();
    const Json listed = l.post("list", Json::object(), kStaff)["value"]["licenses"];
    // The accepted submission is the fourth, 3 + 1, and stands at the end, index 3. It is staff
    // who list it, which also shows that a reader sees it.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[3]["kind"], "sign");
    EXPECT_EQ(listed[3]["state"], 1);
    // The mask keeps the first two characters and the last one: SB-1 gives SB, three stars and 1.
    EXPECT_EQ(listed[3]["licno_mask"], "SB***1");
    EXPECT_EQ(listed[0]["licno_mask"], "MB***2");
    // The same body that was accepted a moment ago is now refused, because its kind already has a
    // licence waiting.
    EXPECT_EQ(keyOf(l.submit(Json::object())), "shop.license_pending");
}

TEST(ShopLicensePeerTest, OnlyTheOwnerWithdrawsAndOnlyWhatWaitsForReview) {
    Licences l;
    // Staff are refused on 4002, the licence the owner withdraws below, so the refusal is about
    // the caller and not about the licence's state.
    EXPECT_EQ(keyOf(l.post("withdraw", Json{{"licid", "4002"}}, kStaff)), "shop.owner_only");
    EXPECT_EQ(keyOf(l.post("withdraw", Json{{"licid", "4001"}})), "shop.license_not_pending");
    EXPECT_EQ(keyOf(l.post("withdraw", Json{{"licid", "9"}})), "shop.license_not_found");
    EXPECT_EQ(l.post("withdraw", Json{{"licid", "4002"}}).value("state", 0), 1);
    // A withdrawn licence stays in the list at its place with state 0; it is not removed.
    EXPECT_EQ(l.licenses.licenses(QStringLiteral("1001")).at(1).state, 0);
    // This account is neither the owner nor among the readers, so even the list is closed to it.
    EXPECT_EQ(keyOf(l.post("list", Json::object(), QStringLiteral("61000099"))), "shop.no_permission");
    // The approved licence's 12 days are calendar days on the peer's clock.
    const Json food = l.post("list", Json::object())["value"]["licenses"][0];
    // Day 10 plus 12 days is day 22. Comparing dates and not milliseconds leaves the time of day
    // out, and the pinned clock and this conversion both use local time.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(food["expire_ms"].get<qint64>()).date(), QDate(2024, 5, 22));
}

}  // namespace zk::peer::shop_license_peer_test
