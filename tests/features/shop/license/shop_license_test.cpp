// The licence client over a scripted poster, the page's rules (notices,
// required badges, blocks, kind choices, form checks) and both controllers:
// the page's owner-only actions and the submission form, whose second of
// three photographs failing stops there and resumes there.
#include "features/shop/license/shop_license_controller.h"
#include "features/shop/license/shop_license_rules.h"
#include "features/shop/license/shop_license_submit_controller.h"
#include "repositories/shop/common/shop_license_api.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_license_test {

// A fixed zone gives the same calendar days on any machine. Day counts and printed dates in these
// tests depend on it.
const QTimeZone kZone("Asia/Kuala_Lumpur");
// Hour 10 by default, which is the time of day the tests use as now.
QDateTime at(int y, int m, int d, int h = 10) {
    return QDateTime(QDate(y, m, d), QTime(h, 0), kZone);
}
// Noon by default, two hours later in the day than at(), so an expiry on today's date still lies
// ahead of now.
qint64 ms(int y, int m, int d, int h = 12) {
    return at(y, m, d, h).toMSecsSinceEpoch();
}

// An expireMs of 0 stands for a licence without an expiry, and a reject of 0 for one without a
// reason.
ShopLicense licence(const QString& id, const QString& kind, qint64 state, qint64 expireMs = 0, qint64 reject = 0) {
    ShopLicense l;
    l.licid = id;
    l.kind = kind;
    l.state = state;
    l.expireMs = expireMs;
    l.rejectCode = reject;
    return l;
}

// The kinds go through the same fromJson as a server's answer, so a test gives them as raw JSON
// with code and name.
ShopLicenseList listOf(QStringList required, QList<ShopLicense> licences, Json kinds = Json::array()) {
    ShopLicenseList l;
    l.required = std::move(required);
    l.licenses = std::move(licences);
    l.kinds = ShopLicenseKinds::fromJson(kinds);
    return l;
}

TEST(ShopLicenseApiTest, CallsTheirPathsAndBodiesAndReadsFailLoudly) {
    QList<std::tuple<QString, Json, bool>> posts;
    // The poster answers with whatever next holds at the time of the call. The test changes it
    // between calls to script the following answers.
    Result next = Result::fromMap(Json{{"state", 1}, {"value", {{"my", {{"rel", "1"}}}}}});
    ShopLicenseApi api([&](QString path, Json body, bool silent) -> QCoro::Task<Result> {
        posts.append({path, body, silent});
        co_return next;
    });
    // The standing may come as text or as a number: "1" makes an owner here, and the number 2
    // below does not.
    EXPECT_TRUE(test::await(api.owner("5")));
    next = Result::fromMap(Json{{"state", 1}, {"value", {{"my", {{"rel", 2}}}}}});
    EXPECT_FALSE(test::await(api.owner("5")));
    // Spaces around the number are cut but the one inside stays, so "  AB 12 " is sent as "AB 12".
    // The date goes out as year, month and day with leading zeros.
    test::await(api.submit("5", "food", {"k1", "k2"}, "  AB 12 ", QDate(2027, 3, 5)));
    test::await(api.withdraw("5", "L1"));
    // Stops the test before the indexing below if a call is missing. Entries 0 and 1 are the two
    // owner calls, 2 is the submission and 3 the withdrawal.
    ASSERT_EQ(posts.size(), 4);
    EXPECT_EQ(std::get<0>(posts[0]), "/shop/manage/get");
    // The third value is the silent flag: reads ask the transport to keep quiet because the caller
    // gets an exception to show, while writes leave the message to the transport.
    EXPECT_TRUE(std::get<2>(posts[0]));
    EXPECT_EQ(std::get<0>(posts[2]), "/shop/license/submit");
    // Comparing the dumped text pins the order of the fields as well as their values.
    EXPECT_EQ(std::get<1>(posts[2]).dump(),
              R"({"merchantid":"5","kind":"food","files":["k1","k2"],"licno":"AB 12","expire_date":"2027-03-05"})");
    EXPECT_FALSE(std::get<2>(posts[2])) << "the transport toasts a failed write";
    EXPECT_EQ(std::get<1>(posts[3]).dump(), R"({"merchantid":"5","licid":"L1"})");

    // One failure brings its own message and the other an empty one, which covers both sources of
    // the error's text.
    for (const Result& failed :
         {Result::fromErrorCode("shop.denied", "No"), Result::fromErrorCode("feature.off", "")}) {
        next = failed;
        // Caught by hand because the text is checked too. The message "No" is shown as it came,
        // and an empty one is replaced by the general loading text.
        try {
            test::await(api.list("5"));
            FAIL() << "no error";
        } catch (const ShopLicenseError& e) {
            EXPECT_EQ(e.text(), failed.message().isEmpty() ? zk::tr("msg_load_failed") : failed.message());
        }
        // A failed read has to throw here as well. Returning false would make a failed request
        // look like a staff member's standing.
        EXPECT_THROW(test::await(api.owner("5")), ShopLicenseError);
    }
}

TEST(ShopLicenseRulesTest, NoticesAndRequiredBadges) {
    const QDateTime now = at(2024, 5, 10);
    const Json kinds =
        Json::array({Json{{"code", "food"}, {"name", "Food"}}, Json{{"code", "fire"}, {"name", "Fire"}}});
    struct Case {
        const char* why;
        ShopLicenseList list;
        QStringList missing;
        bool expiring;
    };
    // Each case gives a list, the required kinds still missing and whether the expiry notice
    // shows. Counted from 10 May, 22 May is 12 days off and warns, while 10 June is 31 days off
    // and does not. A date in the past keeps warning, and a pending licence stays quiet even one
    // day before its expiry.
    const Case cases[] = {
        {"nothing required", listOf({}, {}), {}, false},
        {"an approved one covers", listOf({"food", "fire"}, {licence("1", "food", 2)}, kinds), {"fire"}, false},
        {"state 0 counts for nothing", listOf({"food"}, {licence("1", "food", 0)}), {"food"}, false},
        {"12 days left", listOf({}, {licence("1", "food", 2, ms(2024, 5, 22))}), {}, true},
        {"expired yesterday still warns", listOf({}, {licence("1", "food", 2, ms(2024, 5, 9))}), {}, true},
        {"31 days left", listOf({}, {licence("1", "food", 2, ms(2024, 6, 10))}), {}, false},
        {"no expiry", listOf({}, {licence("1", "food", 2)}), {}, false},
        {"a pending one never warns", listOf({}, {licence("1", "food", 1, ms(2024, 5, 11))}), {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopLicenseMissing(c.list), c.missing) << c.why;
        EXPECT_EQ(shopLicenseExpiringNotice(c.list, now), c.expiring) << c.why;
    }
    // Food has a pending and an approved licence, with the pending one first, so the badge cannot
    // simply take the first match. Halal has just a state 3 licence and reads as having none.
    const ShopLicenseList both =
        listOf({"food", "fire", "halal"}, {licence("1", "food", 1), licence("2", "food", 2), licence("3", "fire", 1),
                                           licence("4", "halal", 3), licence("5", "x", 0)});
    EXPECT_EQ(shopLicenseRequiredBadge(both, "food").tone, BadgeTone::success) << "approved wins over pending";
    EXPECT_EQ(shopLicenseRequiredBadge(both, "fire").text, zk::tr("shoplic_state_1"));
    EXPECT_EQ(shopLicenseRequiredBadge(both, "halal").text, zk::tr("shoplic_none"));
    // Five licences go in and four are listed; the fifth is the one in state 0.
    EXPECT_EQ(shopLicenseListed(both).size(), 4);
}

TEST(ShopLicenseRulesTest, BlocksShowBadgesLinesAndTheOwnersWithdraw) {
    const QDateTime now = at(2024, 5, 10);
    // Food is the one kind with a name, so that the halal licence further down has to fall back to
    // its code.
    const ShopLicenseKinds kinds = ShopLicenseKinds::fromJson(Json::array({Json{{"code", "food"}, {"name", "Food"}}}));
    struct Case {
        ShopLicense l;
        bool owner;
        bool expired;
        QString expiring;
        bool withdraw;
    };
    // The expiry text counts calendar days. Case b expires at 23:00 on the same day and reads as
    // today, not as 0 days; case c expired the day before and gets the badge instead of the text.
    // Cases e and f are both pending: the owner may withdraw, anyone else may not.
    const Case cases[] = {
        {licence("a", "food", 2, ms(2024, 5, 22)), true, false, zk::tr("shoplic_expire_in", {{"n", "12"}}), false},
        {licence("b", "food", 2, ms(2024, 5, 10, 23)), true, false, zk::tr("shoplic_expire_today"), false},
        {licence("c", "food", 2, ms(2024, 5, 9)), true, true, {}, false},
        {licence("d", "food", 2, ms(2024, 6, 10)), true, false, {}, false},
        {licence("e", "food", 1, ms(2024, 5, 11)), true, false, {}, true},
        {licence("f", "food", 1), false, false, {}, false},
    };
    for (const Case& c : cases) {
        const ShopLicenseBlock b = shopLicenseBlock(c.l, kinds, now, c.owner);
        EXPECT_EQ(b.name, "Food");
        EXPECT_EQ(b.expiredBadge, c.expired) << c.l.licid.toStdString();
        // An absent expiring line is compared as an empty text, which is how the cases write it.
        EXPECT_EQ(b.expiring ? b.expiring->text : QString(), c.expiring) << c.l.licid.toStdString();
        EXPECT_EQ(b.withdraw, c.withdraw) << c.l.licid.toStdString();
    }
    // A refused licence with reason 2, a masked number and an expiry in the next year fills the
    // remaining lines of the block.
    ShopLicense refused = licence("r", "halal", 3, ms(2025, 1, 2), 2);
    refused.licnoMask = "12**9";
    const ShopLicenseBlock r = shopLicenseBlock(refused, kinds, now, true);
    EXPECT_EQ(r.name, "halal");
    EXPECT_EQ(r.state.tone, BadgeTone::critical);
    EXPECT_EQ(r.number, zk::tr("shoplic_no") + "  12**9");
    EXPECT_EQ(r.expire, zk::tr("shoplic_expire") + "  2025-01-02");
    // The reason code picks the text: 2 leads to the key shoplic_reject_2.
    EXPECT_EQ(r.reject, zk::tr("shoplic_reject_reason") + "  " + zk::tr("shoplic_reject_2"));
    // An expiry of 0 leaves the line empty. Formatted as a date it would read as a day in 1970.
    EXPECT_TRUE(shopLicenseBlock(licence("n", "food", 2), kinds, now, true).expire.isEmpty());
}

TEST(ShopLicenseRulesTest, KindChoicesAndFormChecks) {
    // "odd" is required but has no entry among the kinds, and "halal" comes first among the kinds
    // but is pending. These two show that choices are not just a copy of the kinds.
    const ShopLicenseList list =
        listOf({"fire", "food", "odd"}, {licence("1", "food", 2), licence("2", "halal", 1)},
               Json::array({Json{{"code", "halal"}, {"name", "Halal"}}, Json{{"code", "food"}, {"name", "Food"}},
                            Json{{"code", "alcohol"}, {"name", "Alcohol"}}}));
    QStringList codes;
    // A star marks a required choice. Required codes come first in the order of the required list,
    // then the remaining kinds in their own order, which leaves alcohol at the end.
    for (const ShopLicenseKindChoice& c : shopLicenseKindChoices(list)) codes << c.code + (c.required ? "*" : "");
    EXPECT_EQ(codes, (QStringList{"fire*", "food*", "odd*", "alcohol"}))
        << "approved food is still offered, pending halal is not";

    const QDate today(2024, 5, 10);
    // No kind, no photo, a number of blanks and no date: four mistakes at once, and each field
    // reports its own.
    const ShopLicenseFormErrors none = shopLicenseFormErrors(std::nullopt, 0, " ", std::nullopt, today);
    EXPECT_FALSE(none.kind.isEmpty() || none.images.isEmpty() || none.licno.isEmpty() || none.expire.isEmpty());
    EXPECT_FALSE(shopLicenseFormErrors(QString("food"), 1, "A1", today.addDays(1), today).any());
    // The expiry must lie after today. Today itself is refused, and tomorrow passed just above.
    EXPECT_EQ(shopLicenseFormErrors(QString("food"), 1, "A1", today, today).expire, zk::tr("shoplic_err_expire"));
    // This character takes one UTF-16 unit, so 64 of them are 64 by either way of counting and sit
    // exactly on the limit.
    EXPECT_FALSE(shopLicenseFormErrors(QString("food"), 1, QString(64, QChar(0x4E00)), today.addDays(1), today).any());
    // 64 code points of a supplementary plane are 128 UTF-16 units, still allowed; 65 are not.
    const QString grin = QString::fromUcs4(U"\U0001F600");
    EXPECT_FALSE(shopLicenseFormErrors(QString("food"), 1, grin.repeated(64), today.addDays(1), today).any());
    EXPECT_EQ(shopLicenseFormErrors(QString("food"), 1, grin.repeated(65), today.addDays(1), today).licno,
              zk::tr("shoplic_err_no"));
}

// Runs the submission form against scripted ports for posting, picking, uploading, dates and
// questions. What passes through them is recorded in the members below, and a test changes the
// answers through submitOk, failOnce and pickedDate.
class ShopLicenseFormTest : public ::testing::Test {
protected:
    // Replaces api on each call while the controller keeps a plain pointer to it, so a controller
    // from an earlier open() must not be driven after the next one.
    std::unique_ptr<ShopLicenseSubmitController> open() {
        api = std::make_unique<ShopLicenseApi>(
            [this](QString path, Json body, bool) -> QCoro::Task<Result> {
                posts.append({path, body});
                co_return Result::fromMap(Json{{"state", submitOk ? 1 : 0}});
            },
            [this]() -> QCoro::Task<std::optional<ShopLicenseImage>> {
                // The running number gives the photos the contents img1, img2 and so on, so the
                // upload log tells which photo was sent and in what order.
                co_return ShopLicenseImage{QByteArray("img") + QByteArray::number(++picks), QStringLiteral("p.jpg")};
            },
            [this](ShopLicenseImage image) -> QCoro::Task<std::optional<QString>> {
                // Logged before the outcome is decided, so failed attempts are counted too.
                uploads << QString::fromLatin1(image.bytes);
                // removeOne both finds the entry and uses it up: the named photo fails on its
                // first upload and goes through on the next.
                if (failOnce.removeOne(QString::fromLatin1(image.bytes))) co_return std::nullopt;
                co_return QStringLiteral("key-") + QString::fromLatin1(image.bytes);
            });
        ShopLicenseSubmitPorts ports;
        ports.pickDate = [this](QString, QDate initial, QDate minimum) -> QCoro::Task<std::optional<QDate>> {
            // Keeps the proposed date and the earliest one the form allowed, for the test to
            // compare.
            wheel = {initial, minimum};
            co_return pickedDate;
        };
        ports.confirm = [this](ConfirmDialogArgs) -> QCoro::Task<bool> {
            // The answer is yes each time; the tests look at whether the question was asked.
            ++asks;
            co_return true;
        };
        ports.fail = [this](const QString& text) { fails << text; };
        // Now is 10 May 2024, so the default pickedDate of 11 May is the first day the form
        // accepts.
        return std::make_unique<ShopLicenseSubmitController>(api.get(), "1001", listOf({"food"}, {}), at(2024, 5, 10),
                                                             std::move(ports));
    }

    std::unique_ptr<ShopLicenseApi> api;
    QList<std::pair<QString, Json>> posts;
    QStringList uploads;
    QStringList failOnce;
    QStringList fails;
    bool submitOk = true;
    int picks = 0;
    int asks = 0;
    std::optional<QDate> pickedDate = QDate(2024, 5, 11);
    std::pair<QDate, QDate> wheel;
};

TEST_F(ShopLicenseFormTest, ASecondPhotoThatFailsStopsThereAndTheNextAttemptResumesThere) {
    auto c = open();
    // Submitted while the form is still empty: the checks must stop it before a photo or a post
    // goes out.
    test::await(c->submitTask());
    EXPECT_TRUE(c->errors().any());
    EXPECT_FALSE(c->errors().kind.isEmpty() || c->errors().images.isEmpty() || c->errors().licno.isEmpty() ||
                 c->errors().expire.isEmpty())
        << "all four at once";
    EXPECT_TRUE(posts.isEmpty() && uploads.isEmpty());

    c->setKind("food");
    // The spaces are typed on purpose and must be gone in the posted body.
    c->number().setText(" SSM-88 ");
    test::await(c->chooseDateTask());
    EXPECT_EQ(wheel.first, QDate(2024, 5, 11)) << "tomorrow when nothing was chosen";
    EXPECT_EQ(wheel.second, QDate(2024, 5, 11));
    // Adding a photo just picks it. The upload log checked below starts with the submission, so
    // nothing was sent while picking.
    for (int i = 0; i < 3; ++i) test::await(c->addPhotoTask());
    failOnce << "img2";
    test::await(c->submitTask());
    EXPECT_EQ(uploads, (QStringList{"img1", "img2"})) << "the third is not attempted";
    EXPECT_EQ(fails, QStringList{zk::tr("shoplic_upload_failed")});
    const QList<ShopLicensePhoto> photos = c->state().get().photos;
    // The three photos show the three outcomes after a stop: uploaded with a key, failed and
    // marked, and not yet tried.
    EXPECT_EQ(photos[0].fileKey, "key-img1");
    EXPECT_TRUE(photos[1].failed);
    EXPECT_TRUE(photos[2].fileKey.isEmpty());
    EXPECT_FALSE(c->state().get().submitting);
    // The post needs a key for each photo, so it must not go out after a partial upload.
    EXPECT_TRUE(posts.isEmpty());

    // Set up before the second attempt, as a spy records just the signals sent after it was made.
    QSignalSpy closed(c.get(), &ShopLicenseSubmitController::closeWith);
    test::await(c->submitTask());
    // img1 already has its key and is skipped; img2 is sent again and img3 for the first time.
    EXPECT_EQ(uploads, (QStringList{"img1", "img2", "img2", "img3"})) << "resumed at the one that failed";
    EXPECT_FALSE(c->state().get().photos[1].failed);
    ASSERT_EQ(posts.size(), 1);
    // The keys are listed in the order of the photos, not in the order of the upload attempts.
    EXPECT_EQ(posts[0].second.dump(),
              R"({"merchantid":"1001","kind":"food","files":["key-img1","key-img2","key-img3"],"licno":"SSM-88",)"
              R"("expire_date":"2024-05-11"})");
    ASSERT_EQ(closed.size(), 1);
    // The form closes with true, which tells the page that something was submitted.
    EXPECT_EQ(closed.at(0).at(0).value<std::optional<bool>>(), true);
}

TEST_F(ShopLicenseFormTest, AFailedSubmissionKeepsTheKeysAndPhotosCapAtFour) {
    auto c = open();
    // Five attempts for four places: the fifth must leave the list as it is.
    for (int i = 0; i < 5; ++i) test::await(c->addPhotoTask());
    EXPECT_EQ(c->state().get().photos.size(), 4);
    EXPECT_FALSE(c->canAdd());
    // The index counts from zero, so this takes the fourth photo away and leaves three.
    c->removePhoto(3);
    EXPECT_TRUE(c->canAdd());
    c->setKind("food");
    c->number().setText("X");
    test::await(c->chooseDateTask());
    // The photos go up but the post is answered with state 0. The second attempt then has to use
    // the keys it already holds, which gives three uploads and two posts.
    submitOk = false;
    test::await(c->submitTask());
    submitOk = true;
    test::await(c->submitTask());
    EXPECT_EQ(uploads.size(), 3) << "no photo went twice";
    EXPECT_EQ(posts.size(), 2);
}

TEST_F(ShopLicenseFormTest, BackAsksOnlyAfterAChange) {
    auto c = open();
    QSignalSpy closed(c.get(), &ShopLicenseSubmitController::closeWith);
    test::await(c->leaveTask());
    // An untouched form closes at once, without a question.
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(closed.size(), 1);
    auto typed = open();
    // A single typed character is enough to count as a change.
    typed->number().setText("1");
    test::await(typed->leaveTask());
    EXPECT_EQ(asks, 1);
}

class ShopLicensePageTest : public ::testing::Test {
protected:
    // Returns after the first load has ended, so paths then holds exactly the two requests of that
    // load. The same rule as in the form test applies: a new open() replaces the api of the
    // earlier controller.
    std::unique_ptr<ShopLicenseController> open() {
        api = std::make_unique<ShopLicenseApi>([this](QString path, Json, bool) -> QCoro::Task<Result> {
            paths << path;
            // Evaluated for each request, so owner has to be set before open() to take effect in
            // that load.
            if (path == QLatin1String("/shop/manage/get"))
                co_return Result::fromMap(Json{{"state", 1}, {"value", {{"my", {{"rel", owner ? 1 : 2}}}}}});
            if (path == QLatin1String("/shop/license/list"))
                co_return Result::fromMap(
                    Json{{"state", 1}, {"value", {{"licenses", {{{"licid", "L1"}, {"kind", "food"}, {"state", 1}}}}}}});
            co_return Result::fromMap(Json{{"state", 1}});
        });
        ShopLicenseDeps d;
        d.api = api.get();
        d.now = [] { return at(2024, 5, 10); };
        d.confirm = [this](ConfirmDialogArgs a) -> QCoro::Task<bool> {
            asked << a.title;
            co_return true;
        };
        d.openSubmit = [this](ShopLicenseApi*, QString mid, ShopLicenseList list, QDateTime) -> QCoro::Task<bool> {
            // Noted as store id and number of licences, so "1001:1" shows that the form was handed
            // the loaded list.
            submitFor << mid + ":" + QString::number(list.licenses.size());
            // True means that something was submitted, and the page then loads again.
            co_return true;
        };
        auto c = std::make_unique<ShopLicenseController>(std::move(d), "1001");
        c->start();
        EXPECT_TRUE(test::spinUntil([&] { return !c->state().get().loading; }));
        return c;
    }

    std::unique_ptr<ShopLicenseApi> api;
    bool owner = true;
    QStringList paths;
    QStringList asked;
    QStringList submitFor;
};

TEST_F(ShopLicensePageTest, OwnersWithdrawAndSubmitAndEachReloadsStaffOnlyRead) {
    auto c = open();
    EXPECT_EQ(paths, (QStringList{"/shop/manage/get", "/shop/license/list"}));
    test::await(c->withdrawTask("L1"));
    EXPECT_EQ(asked, QStringList{zk::tr("shoplic_withdraw_title")});
    // The first two paths belong to opening the page. The withdrawal goes out after the
    // confirmation, and the standing and the list are then read again in the same order.
    EXPECT_EQ(paths.mid(2), (QStringList{"/shop/license/withdraw", "/shop/manage/get", "/shop/license/list"}));
    test::await(c->submitTask());
    EXPECT_EQ(submitFor, QStringList{"1001:1"});
    // Five paths so far and two more from the reload. The form is replaced by the openSubmit port,
    // so the submission itself adds no path.
    EXPECT_EQ(paths.size(), 7);

    owner = false;
    // Cleared so that the count below covers the staff member's page alone.
    paths.clear();
    auto staff = open();
    test::await(staff->withdrawTask("L1"));
    test::await(staff->submitTask());
    EXPECT_EQ(paths.size(), 2) << "nothing but the load";
    // Still the one entry from the owner: the staff member's call did not open the form.
    EXPECT_EQ(submitFor.size(), 1);
}

}  // namespace zk::shop_license_test
