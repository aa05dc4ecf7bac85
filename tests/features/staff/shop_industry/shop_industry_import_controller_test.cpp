// The import from a store against the templates' test server on manual
// time: the form's checks, the job read at once and every 3 s, none while
// the app is in the background or the page is covered and at once on
// return, and no more reads once the job ended.
#include "features/staff/shop_industry/shop_industry_import_controller.h"

#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_industry_peer.h"
#include "peer/shop_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/staff/shop_admin/shop_library_client.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_industry_import_controller_test_detail {

// Each test drives a real import controller whose sealed requests reach an in-process template
// server, so it can check both what the controller reports and what the server received. Two
// clocks are kept apart: `time` fires the controller's polling, while `serverMs` is the server's
// present and decides how far a job has come. To show progress a test moves the server clock first
// and then lets controller time pass, so that the next read finds the new state. The dependency
// callbacks record their calls in `asked`, `opened` and `left`.
const QString kStaff = QStringLiteral("100000000000000021");

class ShopIndustryImportControllerTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        server.nowMs = [this] { return serverMs; };
        for (const char* p : {"/admin/shop/industry/import_store", "/admin/shop/industry/import_status"}) {
            const QString path = QString::fromLatin1(p);
            // The handler unseals the body with the fake session's key, answers as kStaff and
            // seals the reply again. It captures `path` by value because the loop variable is gone
            // by the time a request arrives.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                peer::PeerSession s;
                s.sn = kStaff;
                Json reply = server.answer(path, body, s).map;
                // Only status replies whose value is an object are reworded, so the reply that
                // starts the import passes through unchanged.
                if (reword && path.endsWith(QLatin1String("import_status")) && reply["value"].is_object())
                    reword(reply["value"]);
                return sealedJsonReply(reply);
            });
        }
        shop.manage.store(QStringLiteral("1001"));
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        api = std::make_shared<ShopLibraryAdminApi>(shopLibraryAdminApiOver(sysadmin.get(), nullptr));
        make();
    }
    // May be called again within a test: the controller is replaced, while the server, the clock
    // and the recorded values carry on as they were.
    void make() {
        ShopIndustryImportDeps d;
        d.api = api;
        d.time = time.source();
        // `confirm` is read when the question is asked, so a test can change the answer between
        // two submits.
        d.confirmStart = [this](QString) -> QCoro::Task<bool> {
            ++asked;
            co_return confirm;
        };
        d.openTemplate = [this](QString id) { opened = id; };
        d.done = [this](bool started) { left = started; };
        importer = std::make_unique<ShopIndustryImportController>(std::move(d));
        importer->onInit();
    }
    void TearDown() override {
        // The controller goes before the api it uses, and the api before the repository, which it
        // was built over by raw pointer.
        importer.reset();
        api.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // The server keeps the bodies it received by path. A path not asked yet gives an empty list
    // and so a count of 0.
    int reads() const { return server.bodies.value(QStringLiteral("/admin/shop/industry/import_status")).size(); }
    // Lets time pass and waits for any read it started to come back.
    void pass(qint64 ms) {
        // If no read falls due, the condition already holds and the wait ends at once.
        time.advance(ms);
        ASSERT_TRUE(spinUntil([&] { return !importer->reading(); }));
    }
    // The count must be exactly n: one read too many fails just as one too few does.
    [[nodiscard]] bool readsReach(int n) {
        return spinUntil([&] { return reads() == n && !importer->reading(); }) && reads() == n;
    }
    // The id is typed with spaces around it and must still start a job. Reads are counted from
    // `before` because the server's list keeps growing when one test starts several jobs. A failed
    // assertion leaves only this helper, so callers check HasFatalFailure afterwards.
    void started() {
        const int before = reads();
        importer->setMerchant(QStringLiteral(" 1001 "));
        await(importer->submit());
        ASSERT_FALSE(importer->jobid().isEmpty());
        ASSERT_TRUE(readsReach(before + 1));
    }

    qint64 serverMs = 5'000'000;
    ManualTime time;
    peer::ShopPeer shop;
    peer::AdminPeer staff;
    // Holds pointers to the peers above, so it is declared after them and destroyed before them.
    peer::ShopIndustryPeer server{&staff, nullptr, &shop, &shop.clones};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::shared_ptr<ShopLibraryAdminApi> api;
    std::unique_ptr<ShopIndustryImportController> importer;
    bool confirm = true;
    int asked = 0;
    QString opened;
    // Empty until `done` is called, which tells a page not yet left from one left without a job.
    std::optional<bool> left;
    // Rewords each job status the server sends.
    std::function<void(Json& job)> reword;
};

TEST_F(ShopIndustryImportControllerTest, TheFormRefusesBadIdsAndNoPartsBeforeAsking) {
    // A leading zero, twenty digits, nothing, and a letter. The twenty-digit number is about
    // 1.23e19, above the signed 64-bit limit of about 9.22e18; the nineteen-digit id further down
    // stays below it.
    for (const char* typed : {"0123", "12345678901234567890", "", "12a"}) {
        importer->setMerchant(typed);
        await(importer->submit());
        EXPECT_EQ(importer->formError(), "shoplib_import_err_id") << typed;
    }
    importer->setMerchant(QStringLiteral("1234567890123456789"));
    for (const QString& p : ShopIndustryImportController::parts()) importer->setPart(p, false);
    await(importer->submit());
    EXPECT_EQ(importer->formError(), "shoplib_import_err_parts");
    // Five refused submits so far and no question: the form's checks come before the confirmation.
    EXPECT_EQ(asked, 0);

    importer->setPart(QStringLiteral("products"), true);
    // Declining counts as asked but sends no request, and it must also end the submitting state.
    confirm = false;
    await(importer->submit());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(importer->submitting());
    EXPECT_TRUE(server.bodies.value(QStringLiteral("/admin/shop/industry/import_store")).isEmpty());

    confirm = true;
    shop.manage.store(QStringLiteral("1001"))->kind = 3;
    // The controller still holds the nineteen-digit id, so the store whose kind was just changed
    // has to be entered again.
    importer->setMerchant(QStringLiteral("1001"));
    await(importer->submit());
    EXPECT_EQ(importer->formError(), "shoplib_import_err_official");
    EXPECT_TRUE(importer->jobid().isEmpty());
    importer->leave();
    EXPECT_EQ(left, false);
}

TEST_F(ShopIndustryImportControllerTest, PollsEveryThreeSecondsOnlyInFrontAndUncoveredUntilTheJobEnds) {
    started();
    if (HasFatalFailure()) return;
    // One read was made at the start. At 2999 ms the count is still 1, and the next millisecond
    // completes the 3000 ms interval and brings the second.
    ASSERT_NO_FATAL_FAILURE(pass(2999));
    EXPECT_EQ(reads(), 1);
    ASSERT_NO_FATAL_FAILURE(pass(1));
    ASSERT_TRUE(readsReach(2));

    importer->setActive(false);
    ASSERT_NO_FATAL_FAILURE(pass(9000));
    EXPECT_EQ(reads(), 2);
    importer->setActive(true);  // read at once on return
    ASSERT_TRUE(readsReach(3));

    importer->setCovered(true);
    ASSERT_NO_FATAL_FAILURE(pass(6000));
    EXPECT_EQ(reads(), 3);
    importer->setCovered(false);
    ASSERT_TRUE(readsReach(4));
    EXPECT_TRUE(importer->running());

    // The server derives progress from elapsed time, so one step length times the number of steps
    // brings the job to its end before the fifth read.
    serverMs += peer::ShopIndustryPeer::kStepMs * peer::ClonePeer::steps().size();
    ASSERT_NO_FATAL_FAILURE(pass(3000));
    ASSERT_TRUE(readsReach(5));
    EXPECT_TRUE(importer->finished());
    EXPECT_FALSE(importer->polling());
    // Ten intervals pass, then the app goes to the background and returns, which caused a read at
    // once while the job ran. The count must stay at 5.
    ASSERT_NO_FATAL_FAILURE(pass(30000));
    importer->setActive(false);
    importer->setActive(true);
    EXPECT_EQ(reads(), 5);

    importer->openTemplate();
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened, importer->job()->industryid);
    EXPECT_NE(server.staffed(opened), nullptr);
    importer->leave();
    EXPECT_EQ(left, true);
}

TEST_F(ShopIndustryImportControllerTest, AFailedJobStopsThePollingAndOpensNothing) {
    // Set before the start because it applies to the next import. Three steps of server time
    // later, the second read finds the job failed.
    server.failNextImportAt = 2;
    started();
    if (HasFatalFailure()) return;
    serverMs += peer::ShopIndustryPeer::kStepMs * 3;
    ASSERT_NO_FATAL_FAILURE(pass(3000));
    ASSERT_TRUE(readsReach(2));
    EXPECT_TRUE(importer->failed());
    EXPECT_FALSE(importer->polling());
    EXPECT_FALSE(importer->job()->lastError.isEmpty());
    importer->openTemplate();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ShopIndustryImportControllerTest, OnlyTheJobsIndustryIdNamesTheTemplateToOpen) {
    struct Case {
        const char* name;
        const char* job;  // merged into the finished job the server sends
        const char* opens;
    };
    // Both a missing id and "0" mean that no template is named. The target merchant 1001 is
    // present in each case and must not be opened in its place.
    const Case cases[] = {
        {"its template", R"({"state": 3, "industryid": "77", "target": {"merchantid": "1001"}})", "77"},
        {"none named, a target merchant", R"({"state": 3, "industryid": null, "target": {"merchantid": "1001"}})", ""},
        {"none named, partly done", R"({"state": 4, "industryid": "0", "target": {"merchantid": "1001"}})", ""},
    };
    for (const Case& c : cases) {
        make();
        opened.clear();
        // In a JSON merge patch null removes the key, so the second case sends a job with no
        // industryid at all. The reply is already finished at the first read, so no time has to
        // pass.
        reword = [&c](Json& job) { job.merge_patch(Json::parse(c.job)); };
        started();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(importer->finished()) << c.name;
        EXPECT_EQ(importer->templateId(), c.opens) << c.name;
        importer->openTemplate();
        EXPECT_EQ(opened, c.opens) << c.name;
    }
}

}  // namespace shop_industry_import_controller_test_detail

}  // namespace zk::test
