// The wizard, the job page, its report and the job list against the test
// peer, in process, as the owner of the demo stores: both modes are checked
// and started; an option changed after the check disables the start; a start
// sent again keeps its key and gets the same job; the
// job page polls every 3 s only while the app is in front and the page on top,
// follows each step, cancels, retries and abandons through the step-up plan;
// the report filters by level; the drafts a clone left are published.
#include "features/shop/clone/shop_clone_list_controllers.h"
#include "page_parts/shop/clone/shop_clone_texts.h"

#include "features/shop/clone/clone_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zk::shop_clone_peer_test {

using ShopClonePeerTest = test::ShopCloneFixture;

// Takes the wizard, job page, report and job list through whole flows and checks both what the
// controllers show and what the peer received or made. Most flows begin with wizard() and
// checkAndStart(); the wizard then emits openJob, the fixture stores the id in opened, and the job
// page or report is built on that job. The peer's job moves by tick() while the page learns of it
// by polling on the manual clock, so a test ticks first, advances the time next and settles last.
// Peer counters such as statusPosts() and startBodies show whether a request was really sent.
TEST_F(ShopClonePeerTest, ANewStoreAndAnImportAreCheckedAndStarted) {
    auto fresh = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 1, QString()});
    ASSERT_TRUE(fresh->loaded());
    ASSERT_TRUE(fresh->form().preview.has_value()) << "a silent check follows the first load";
    ASSERT_TRUE(fresh->form().srcLocs.has_value());
    EXPECT_EQ(fresh->form().srcLocs->size(), 4) << "the owner's store has four places";
    // The name is still empty, so validation stops the check before a request: no result is stored
    // and the error stands under the field.
    test::await(fresh->runCheck());
    EXPECT_FALSE(fresh->form().checked.has_value()) << "an unnamed store is not sent";
    EXPECT_EQ(fresh->err("name"), zk::tr("shopm_err_name_required"));
    fillNewStore(*fresh, QStringLiteral("Kopi Two"));
    // A location that is to be built needs a place, so all are switched off to let the form pass
    // without addresses.
    for (const ShopCloneSrcLocation& l : *fresh->form().srcLocs) fresh->setLocBuild(l.id, false);
    ASSERT_NO_FATAL_FAILURE(checkAndStart(*fresh));
    ASSERT_EQ(opened.size(), 1);
    const peer::ClonePeer::Job* job = shop.clones.job(opened[0]);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->mode, 1);
    EXPECT_EQ(shop.clones.madeStores().size(), 1);
    EXPECT_EQ(job->target, shop.clones.madeStores().first());
    EXPECT_EQ(job->targetName, "Kopi Two");
    // One change is reported, without a store id; the import below reports the id of its target.
    EXPECT_EQ(changed, QStringList{QString()});
    EXPECT_FALSE(fresh->form().dirty);

    // This import starts with a target but no source, as when the wizard is opened from the
    // receiving store; the source is chosen afterwards.
    auto import = wizard(ShopCloneSetup{1, QString(), std::nullopt, 2, QStringLiteral("1002")});
    EXPECT_EQ(import->form().target, "1002");
    import->setSourceMine(QStringLiteral("1001"));
    settle();
    // The preview, the overwrite rows and the target's locations are read right after this, so the
    // reload for the new source is awaited first.
    test::await(import->sourceChanged());
    ASSERT_TRUE(import->form().preview.has_value());
    EXPECT_EQ(import->form().overwriteItems().size(), 7) << "an own store may overwrite its pictures too";
    import->setLocMap(QStringLiteral("1"), import->form().targetLocs.first().locationid);
    ASSERT_NO_FATAL_FAILURE(checkAndStart(*import));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(shop.clones.job(opened[1])->mode, 2);
    // An import has 16 steps, two fewer than the 18 of a new store.
    EXPECT_EQ(shop.clones.job(opened[1])->stepCodes.size(), 16);
    EXPECT_EQ(changed.last(), "1002");
    const Json sent = shop.clones.startBodies.last();
    // Comparing the dumped text also fixes the order of the keys and the types: the mode goes out
    // as a number, the id as a string.
    EXPECT_EQ(sent["target"].dump(), R"({"mode":2,"merchantid":"1002"})");
    EXPECT_EQ(sent["locations"][0]["to"], toStd(import->form().targetLocs.first().locationid));
}

TEST_F(ShopClonePeerTest, AnOptionChangedAfterTheCheckDisablesTheStartUntilCheckedAgain) {
    auto c = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 2, QStringLiteral("1003")});
    test::await(c->runCheck());
    ASSERT_TRUE(c->form().checkValid());
    // The options no longer match those that were checked, so startTask() below returns without
    // sending anything, as the empty startBodies shows.
    c->setPart(QStringLiteral("products"), false);
    EXPECT_FALSE(c->form().checkValid());
    test::await(c->startTask());
    EXPECT_TRUE(shop.clones.startBodies.isEmpty());
    test::await(c->runCheck());
    EXPECT_TRUE(c->form().checkValid());
    // A new target removes the stored check itself, while a changed part leaves it in the form and
    // makes it invalid.
    c->setTarget(QStringLiteral("1004"));
    EXPECT_FALSE(c->form().checked.has_value()) << "a new target drops the check";
}

TEST_F(ShopClonePeerTest, AStartSentAgainGetsTheSameJobAndNewOptionsANewKey) {
    auto c = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 2, QStringLiteral("1002")});
    test::await(c->runCheck());
    test::await(c->startTask());
    // Nothing changed between the two starts, so both requests are sent and both carry the same
    // key. The peer answers the second with the existing job, and the page opens again on the same
    // id.
    test::await(c->startTask());
    ASSERT_EQ(opened.size(), 2);
    ASSERT_EQ(shop.clones.startBodies.size(), 2);
    EXPECT_EQ(shop.clones.startBodies[0]["idem"], shop.clones.startBodies[1]["idem"]);
    EXPECT_EQ(opened[1], opened[0]) << "the same key answers the same job";

    // A changed part makes the check invalid, so it must run again before a start is sent at all;
    // the start then takes a new key.
    c->setPart(QStringLiteral("roles"), false);
    test::await(c->runCheck());
    test::await(c->startTask());
    ASSERT_EQ(opened.size(), 3);
    EXPECT_NE(shop.clones.startBodies.last()["idem"], shop.clones.startBodies.first()["idem"]);
    EXPECT_NE(opened[2], opened[0]) << "other options never get the job of the first";
}

TEST_F(ShopClonePeerTest, TheJobPagePollsWhileInFrontAndOnTopAndFollowsEachStep) {
    auto w = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 2, QStringLiteral("1002")});
    ASSERT_NO_FATAL_FAILURE(checkAndStart(*w));
    ASSERT_EQ(opened.size(), 1);
    ShopCloneJobController page(jobDeps(), opened[0]);
    // The first status request goes out at once and doesn't wait for the timer.
    page.start();
    settle();
    ASSERT_TRUE(page.state().get().job.has_value());
    EXPECT_EQ(statusPosts(), 1);
    EXPECT_EQ(page.state().get().job->state, 1);

    // The peer is already ahead, but the page can't know it until its next poll: nothing is sent
    // after 2999 ms, and the one millisecond more completes the 3000.
    shop.clones.tick();
    time.advance(2999);
    settle();
    EXPECT_EQ(statusPosts(), 1);
    time.advance(1);
    settle();
    EXPECT_EQ(statusPosts(), 2);
    EXPECT_EQ(page.state().get().job->state, 2);
    EXPECT_EQ(shopCloneStepEntries(*page.state().get().job).first().look, ShopCloneStepLook::current);

    // 9000 ms would be three polls; none is sent while another page lies on top.
    onTop = false;
    shop.clones.tick();
    time.advance(9000);
    settle();
    EXPECT_EQ(statusPosts(), 2) << "a covered page asks nothing";
    // On top again before the app is paused, so that the background alone holds the polling back
    // in this part.
    onTop = true;
    lifecycle.stateChange(AppLifecycle::State::paused);
    time.advance(9000);
    settle();
    EXPECT_EQ(statusPosts(), 2) << "nor does one in the background";
    // No time is advanced after this, so the third request comes from the return to the front and
    // not from the timer.
    lifecycle.stateChange(AppLifecycle::State::resumed);
    settle();
    EXPECT_EQ(statusPosts(), 3) << "back in front it asks at once";
    // The tick made while the page was covered becomes visible now. Step 15 is the second entry of
    // the timeline, so one entry is done and the next is current.
    EXPECT_EQ(page.state().get().job->step, 15);
    const QList<ShopCloneStepEntry> steps = shopCloneStepEntries(*page.state().get().job);
    EXPECT_EQ(steps[0].look, ShopCloneStepLook::done);
    EXPECT_EQ(steps[1].look, ShopCloneStepLook::current);

    runToEnd(opened[0]);
    // The job has ended at the peer; one more interval lets the page find out.
    time.advance(3000);
    settle();
    const int done = statusPosts();
    EXPECT_TRUE(page.state().get().job->finished());
    for (const ShopCloneStepEntry& e : shopCloneStepEntries(*page.state().get().job))
        EXPECT_EQ(e.look, ShopCloneStepLook::done);
    // Ten intervals pass without a request, since the page stopped polling once it saw the job
    // finished.
    time.advance(30000);
    settle();
    EXPECT_EQ(statusPosts(), done) << "a finished job is polled no more";
    page.refresh();
    settle();
    EXPECT_EQ(statusPosts(), done + 1) << "pulling still reloads it";
}

TEST_F(ShopClonePeerTest, AStoppedJobIsRetriedCancelledAndAbandonedThroughTheStepUp) {
    auto w = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 1, QString()});
    fillNewStore(*w, QStringLiteral("Kopi Three"));
    for (const ShopCloneSrcLocation& l : *w->form().srcLocs) w->setLocBuild(l.id, false);
    // Makes the job stop at step 60 in state 5. It has to be set before the start, since it
    // applies to the next job.
    shop.clones.stopNext = peer::ClonePeer::StopAt{60, 5};
    ASSERT_NO_FATAL_FAILURE(checkAndStart(*w));
    const QString jobid = opened.last();
    // The job reaches its stop before the page exists, so the page's first load already shows the
    // stopped state.
    for (int i = 0; i < 12; ++i) shop.clones.tick();
    ShopCloneJobController page(jobDeps(), jobid);
    // Set up before start(), so no close request can be missed.
    QSignalSpy closed(&page, &ShopCloneJobController::closeRequested);
    page.start();
    settle();
    ASSERT_EQ(page.state().get().job->state, 5);
    EXPECT_EQ(page.state().get().job->step, 60);
    EXPECT_TRUE(page.state().get().job->canRetry);
    EXPECT_TRUE(page.state().get().job->canAbandon);
    // The new state is there without a tick or any advance of the clock, so the page takes it up
    // as part of the retry; the cancel below works alike.
    test::await(page.retryTask());
    EXPECT_EQ(page.state().get().job->state, 2);
    test::await(page.cancelTask());
    EXPECT_EQ(page.state().get().job->state, 6);
    EXPECT_FALSE(page.state().get().job->canCancel);

    // Copied now, because the job is gone once it has been abandoned and the last checks still
    // need the store's id.
    const QString store = page.state().get().job->targetMerchantid;
    // The user closes the dialog: the first request is counted, but the job, its store and the
    // page all stay.
    leaveStepUp = true;
    test::await(page.abandonTask());
    EXPECT_EQ(stepUps, 1);
    EXPECT_EQ(closed.size(), 0) << "leaving the step-up abandons nothing";
    EXPECT_TRUE(shop.clones.madeStores().contains(store));
    leaveStepUp = false;
    // With the code given, the peer drops the job and the store it had made, the page asks to be
    // closed once, and the store is reported as changed.
    test::await(page.abandonTask());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(shop.clones.madeStores().contains(store));
    EXPECT_EQ(shop.clones.job(jobid), nullptr);
    EXPECT_EQ(changed.last(), store);
}

TEST_F(ShopClonePeerTest, TheReportFiltersByLevelAndTheDraftsArePublished) {
    auto w = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 2, QStringLiteral("1006")});
    ASSERT_NO_FATAL_FAILURE(checkAndStart(*w));
    const QString jobid = opened.last();
    // No page is needed for the job to run; its final state is then read with a single status
    // call.
    runToEnd(jobid);
    const ShopCloneJob job = test::await(api.status(jobid));
    ASSERT_TRUE(job.finished());
    // State 4 counts as finished just like state 3, but tells that something was left out.
    EXPECT_EQ(job.state, 4) << "points products are left out: a warning";
    ASSERT_GT(job.issuesN, 0);

    ShopCloneReportDeps d;
    d.issues = [this](QString id, QString cursor, qint64 level) {
        return api.issues(std::move(id), std::move(cursor), level);
    };
    ShopCloneReportController report(d, job);
    report.start();
    settle();
    ASSERT_EQ(report.state().get().items.size(), job.issuesN);
    report.setLevel(2);
    settle();
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(report.state().get().items.isEmpty());
    for (const ShopCloneIssue& i : report.state().get().items) EXPECT_EQ(i.level, 2);
    // The count is taken before the same level is set again, so any extra request would show as a
    // difference.
    const int asked = shop.clones.posts(QStringLiteral("/shop/clone/issues"));
    report.setLevel(2);
    settle();
    EXPECT_EQ(shop.clones.posts(QStringLiteral("/shop/clone/issues")), asked) << "the same level loads nothing";
    report.setLevel(3);
    settle();
    for (const ShopCloneIssue& i : report.state().get().items) EXPECT_EQ(i.level, 3);

    const ShopProductPage drafts = test::await(products.list(QStringLiteral("1006"), QStringLiteral("draft")));
    // Ids from 9500001 up mark the products that the clone made; drafts below that are the
    // target's own and are not published here.
    const auto cloned = std::count_if(drafts.items.begin(), drafts.items.end(),
                                      [](const ShopProductBrief& b) { return b.productid.toLongLong() >= 9500001; });
    ASSERT_GT(cloned, 0);
    QList<ShopProductVersion> publish;
    // Each product is sent with the version just read from the list, so the list must be loaded
    // before the batch.
    for (const ShopProductBrief& b : drafts.items)
        if (b.productid.toLongLong() >= 9500001) publish.append({b.productid, b.version});
    const Result r = test::await(products.stateBatch(QStringLiteral("1006"), publish, false));
    ASSERT_TRUE(r.isSuccess());
    // The batch can succeed as a whole while single items fail, so each item is checked on its
    // own.
    for (const ShopBatchItem& item : ShopProductApi::batchItems(r.value().value_or(Json::object())))
        EXPECT_FALSE(item.failed()) << item.productid.toStdString() << " " << item.key.toStdString();
    const QList<ShopSection> sections = test::await(products.sections(QStringLiteral("1006")));
    EXPECT_FALSE(sections.isEmpty()) << "the sections came along";
}

TEST_F(ShopClonePeerTest, TheJobListPagesTheUsersJobs) {
    auto w = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 2, QStringLiteral("1002")});
    ASSERT_NO_FATAL_FAILURE(checkAndStart(*w));
    ShopCloneListDeps d;
    d.list = [this](QString cursor) { return api.list(std::move(cursor)); };
    ShopCloneListController list(d);
    list.start();
    settle();
    ASSERT_EQ(list.state().get().items.size(), 1);
    EXPECT_EQ(list.state().get().items.first().jobid, opened.first());
    // One job fits on the first page, so there is no cursor for a second one.
    EXPECT_EQ(list.state().get().next, "");
}

}  // namespace zk::shop_clone_peer_test
