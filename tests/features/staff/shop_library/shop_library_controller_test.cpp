// The library page's panes and a clone job's page against the library's test
// server over the demo market: a "more" started before a reset never appends,
// a typed barcode searches by barcode, a whole category loaded page by page
// becomes sortable and its dragged order is what merchants then see, a drag
// made while the order save is out stays to be saved, the
// submissions' fixed source never counts as a filter, the clone search reads
// "m" as a merchant, a job is retried and cancelled only when asked, and the
// import from a store reloads the templates and opens the one it made.
#include "features/staff/shop_library/shop_library_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "features/staff/shop_library/shop_lib_clone_job_controller.h"
#include "features/staff/shop_library/ui/shop_library_views.h"
#include "peer/admin_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_peer.h"
#include "services/account/step_up/step_up_rules.h"
#include "support/test_util.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/tap_target.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_library_controller_test_detail {

// Drives the library page's controllers and views against an in-process server that shares its
// catalogue and clone jobs with the shop peer. The API sends plain calls through one callback and
// stepped-up writes through another, and both end in server.answer under this staff number.
// One-shot flags on the fixture hold the next call, close the next step-up or lose the next
// answer. Calls run as coroutines, so a test waits with spinUntil or await before it reads a
// result. Checks look at both ends: what the pane or view shows, and what the server recorded or
// stored.
const QString kStaff = QStringLiteral("100000000000000021");
// The tests move seeded entries in here and count on finding just those, so no seeded entry may
// already be in this category.
const QString kBigCategory = QStringLiteral("991");

class ShopLibraryControllerTest : public ::testing::Test {
protected:
    // A clone of store 1001 into 1002 under idem, failed at its second step (state 5).
    void failedCloneJob(const char* idem, QString& failing) {
        const Json body{{"idem", idem},
                        {"source", Json{{"kind", 1}, {"merchantid", "1001"}}},
                        {"target", Json{{"mode", 2}, {"merchantid", "1002"}}},
                        {"parts", Json{{"products", false}}}};
        // The stop is set before the job is started, so the ticks below run into it at the second
        // step and leave the job in state 5.
        shop.clones.stopNext = peer::ClonePeer::StopAt{peer::ClonePeer::steps().at(1), 5};
        failing = shop.clones.startFor(shop.merchant.ownerSn, body);
        ASSERT_FALSE(failing.isEmpty());
        // At most 64 ticks, so a job that does not fail ends in the assertion below and not in an
        // endless loop. The id goes out by reference because the ASSERT macros need a function
        // returning void.
        for (int i = 0; i < 64 && shop.clones.job(failing)->state != 5; ++i) shop.clones.tick();
        ASSERT_EQ(shop.clones.job(failing)->state, 5);
    }
    void SetUp() override {
        staff.setStaff(kStaff, {});
        // A lambda coroutine reads its captures from the closure, which may be gone when it
        // resumes after the co_await; keepCaptures is there to keep them alive until then.
        auto post = keepCaptures([this](QString path, Json body, bool) -> QCoro::Task<Result> {
            co_await holdIfAsked();
            peer::PeerSession s;
            s.sn = kStaff;
            co_return Result::fromMap(server.answer(path, body, s).map);
        });
        // The order of the checks gives each flag its meaning. A closed step-up returns before the
        // server is asked, so nothing is written, yet it has been counted in stepUps. A lost
        // answer is reported only after the server has done its work.
        auto step = keepCaptures([this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            co_await holdIfAsked();
            ++stepUps;
            if (std::exchange(cancelNextStep, false)) co_return WriteOutcome<Json>::left();
            peer::PeerSession s;
            s.sn = kStaff;
            const Result r = Result::fromMap(server.answer(path, body, s).map);
            // Checked before the refusal, so a lost answer hides whether the server accepted or
            // refused the write.
            if (std::exchange(loseNextAnswer, false)) co_return WriteOutcome<Json>::unknown(notKnownOutcome());
            if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
            // A success without a value is passed on as an empty object, so the caller always gets
            // JSON to read.
            co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
        });
        api = std::make_shared<ShopLibraryAdminApi>(post, step);
    }

    // The next call, read or write, waits until held answers.
    QCoro::Task<> holdIfAsked() {
        // The flag is cleared before the wait, so calls made while this one is held go straight
        // through. The tests need that to let a later request overtake an earlier one.
        const bool hold = holdNext;
        holdNext = false;
        if (!hold) co_return;
        auto* gate = new FlightSignal;
        held = gate;
        co_await qCoro(gate, &FlightSignal::done);
        // The coroutine is resumed from inside the gate's own signal, so the gate must not be
        // deleted on the spot; deleteLater leaves that to the event loop.
        gate->deleteLater();
        ++heldAnswered;
    }

    std::unique_ptr<ShopLibraryController> page(ShopLibraryDeps deps = {}) {
        // The fixture's api replaces whatever the caller put there, so tests fill in only the
        // openers they need. The page comes back with its first load perhaps still running;
        // callers wait for loaded().
        deps.api = api;
        auto c = std::make_unique<ShopLibraryController>(std::move(deps));
        c->onInit();
        return c;
    }
    // The catalogue list bodies sent so far.
    const QList<Json>& listBodies() { return server.bodies[QStringLiteral("/admin/shop/catalog/list")]; }
    // Moves n of the seeded entries into one category of their own.
    QStringList fillCategory(int n) {
        QStringList ids;
        // Stops quietly when fewer than n entries are seeded, so a caller that depends on the
        // number compares the size of the result. Only the category field is changed, which leaves
        // the list being walked intact.
        for (const peer::CatalogPeer::Entry& e : shop.catalog.entries()) {
            if (ids.size() == n) break;
            shop.catalog.entry(e.catalogid)->category = kBigCategory;
            ids << e.catalogid;
        }
        return ids;
    }
    QStringList idsOf(const ShopLibCatalogPane& pane) {
        QStringList ids;
        for (const AdminCatalogRow& r : pane.rows()) ids << r.item.catalogid;
        return ids;
    }

    peer::ShopPeer shop;
    peer::AdminPeer staff;
    // Built from the addresses of shop's and staff's parts, so it is declared after both: members
    // are made in order of declaration and destroyed in reverse.
    peer::ShopLibraryAdminPeer server{&staff, nullptr, &shop.catalog, &shop.clones, &shop.media};
    std::shared_ptr<ShopLibraryAdminApi> api;
    bool holdNext = false;
    int heldAnswered = 0;
    int stepUps = 0;
    bool cancelNextStep = false;  // the staff member closes the next step-up
    bool loseNextAnswer = false;  // the next write is made, but its answer never comes back
    // Goes null by itself once the gate is deleted, so a test cannot signal a gate that is gone.
    QPointer<FlightSignal> held;
};

TEST_F(ShopLibraryControllerTest, TabsAreMadeOnFirstChoiceAndKeepTheirState) {
    auto c = page();
    EXPECT_TRUE(c->opened(0));
    EXPECT_FALSE(c->opened(3));
    ShopLibCatalogPane* catalog = c->catalog();
    ASSERT_TRUE(spinUntil([&] { return catalog->loaded(); }));
    // load(false) asks for the following page and appends it, which is why the row count must pass
    // kPageSize. These extra rows are what would be lost if the tab were made again.
    catalog->launch(catalog->load(false));
    ASSERT_TRUE(spinUntil([&] { return !catalog->loading() && catalog->rows().size() > ShopLibraryAdminApi::kPageSize; }));
    const qsizetype shownRows = catalog->rows().size();
    const int sent = int(listBodies().size());

    c->select(3);
    ASSERT_TRUE(spinUntil([&] { return c->clones()->loaded(); }));
    c->select(0);
    EXPECT_EQ(c->catalog(), catalog);  // the same pane, its pages kept, nothing loaded again
    EXPECT_EQ(catalog->rows().size(), shownRows);
    EXPECT_EQ(int(listBodies().size()), sent);
    c->onClose();
}

TEST_F(ShopLibraryControllerTest, AMoreStartedBeforeAResetNeverAppends) {
    auto c = page();
    ShopLibCatalogPane* p = c->catalog();
    ASSERT_TRUE(spinUntil([&] { return p->loaded(); }));
    ASSERT_TRUE(p->hasMore());
    // Its barcode must belong to this entry alone, since the search below is expected to leave
    // exactly one row.
    const peer::CatalogPeer::Entry& probe = shop.catalog.entries().at(3);

    holdNext = true;
    p->launch(p->load(false));
    // The task runs at once up to its first real wait, so the gate already exists when launch
    // returns.
    ASSERT_TRUE(held);
    // The search resets the list while the older request is still held. Its own request passes,
    // because holdNext was cleared when the first one took it.
    p->search(probe.skus.first().barcode);
    ASSERT_TRUE(spinUntil([&] { return !p->loading(); }));
    ASSERT_EQ(idsOf(*p), QStringList{probe.catalogid});
    Q_EMIT held->done();  // the old page's answer comes last
    ASSERT_TRUE(spinUntil([&] { return heldAnswered == 1; }));
    // heldAnswered goes up before the held call even asks the server, so the events are run once
    // more to let the late answer reach the pane; checking earlier would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(idsOf(*p), QStringList{probe.catalogid});
    EXPECT_FALSE(p->hasMore());
    c->onClose();
}

TEST_F(ShopLibraryControllerTest, OnlyEightToThirtyTwoDigitsSearchByBarcode) {
    auto c = page();
    ShopLibCatalogPane* p = c->catalog();
    ASSERT_TRUE(spinUntil([&] { return p->loaded(); }));
    // The cases sit on both sides of each limit: 8 and 32 digits count as a barcode, 7 and 33 do
    // not. The 32 digits are typed with a space at each end, so the length has to be taken after
    // trimming. One letter among the digits makes it a keyword.
    const struct {
        QString typed;
        bool barcode;
    } cases[] = {
        {QStringLiteral("12345678"), true},
        {QStringLiteral(" 12345678901234567890123456789012 "), true},
        {QStringLiteral("1234567"), false},
        {QStringLiteral("1234567a"), false},
        {QStringLiteral("123456789012345678901234567890123"), false},
        {QStringLiteral("lychee"), false},
    };
    for (const auto& k : cases) {
        p->search(k.typed);
        ASSERT_TRUE(spinUntil([&] { return !p->loading(); }));
        const Json& sent = listBodies().last();
        const std::string text = k.typed.trimmed().toStdString();
        // An absent field reads as empty here, so the body may leave the unused field out or send
        // it blank. What matters is that the text goes into one of the two and not into both.
        EXPECT_EQ(sent.value("barcode", std::string()), k.barcode ? text : std::string()) << text;
        EXPECT_EQ(sent.value("keyword", std::string()), k.barcode ? std::string() : text) << text;
    }
    c->onClose();
}

TEST_F(ShopLibraryControllerTest, AWholeCategoryLoadedIsSortableAndMerchantsSeeItsDraggedOrder) {
    const QStringList ids = fillCategory(ShopLibraryAdminApi::kPageSize + 8);
    ASSERT_EQ(ids.size(), ShopLibraryAdminApi::kPageSize + 8);
    auto c = page();
    ShopLibCatalogPane* p = c->catalog();
    // The fourth argument of copy is the category; an empty optional leaves that field as it was.
    p->setFilter(AdminCatalogFilter{}.copy(std::nullopt, std::nullopt, std::nullopt, kBigCategory));
    ASSERT_TRUE(spinUntil([&] { return p->loaded() && !p->loading(); }));
    // Two separate conditions: sortDomain says that the filter allows an order, sortable also
    // wants every row of it loaded. With eight rows beyond the first page the first holds and the
    // second does not.
    EXPECT_TRUE(p->sortDomain());
    EXPECT_FALSE(p->sortable());  // a further page is still out
    await(p->loadAll());
    ASSERT_EQ(p->rows().size(), ids.size());
    ASSERT_TRUE(p->sortable());

    QList<std::pair<int, int>> moves;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(p, &ShopLibCatalogPane::moved, &frame, [&](int from, int to) { moves.append({from, to}); });
    const QString last = p->rows().last().item.catalogid;
    // Takes the last row, index kPageSize + 7, to the top. The signal must report that one move,
    // so a view can shift one row and keep the others.
    p->move(int(p->rows().size()) - 1, 0);
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{int(ids.size()) - 1, 0}}));
    EXPECT_TRUE(p->orderChanged());
    const QStringList order = idsOf(*p);
    EXPECT_EQ(order.first(), last);
    await(p->saveOrder());
    EXPECT_FALSE(p->orderChanged());
    QStringList seen;
    // Asks the catalogue itself and not the pane, which shows that the new order was stored and
    // not merely drawn.
    for (const peer::CatalogPeer::Entry* e : shop.catalog.find(Json{{"category", toStd(kBigCategory)}})) seen << e->catalogid;
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), last);

    // A keyword narrows it: no longer sortable, and saving does nothing.
    p->search(QStringLiteral("a"));
    ASSERT_TRUE(spinUntil([&] { return !p->loading(); }));
    EXPECT_FALSE(p->sortable());
    // Counted before the save and compared after it, because the earlier save in this test has
    // already left a body under this path.
    const int sorts = int(server.bodies.value(QStringLiteral("/admin/shop/catalog/sort")).size());
    await(p->saveOrder());
    EXPECT_EQ(int(server.bodies.value(QStringLiteral("/admin/shop/catalog/sort")).size()), sorts);
    c->onClose();
}

// A drag made while the order save is out stays marked, and the next save sends it.
TEST_F(ShopLibraryControllerTest, ADragMadeWhileTheOrderSaveIsOutStaysToBeSaved) {
    fillCategory(5);
    // The script below moves the row at index 2, so the templates need at least three rows.
    for (const char* id : {"71", "72", "73"}) {
        peer::ClonePeer::Template t;
        t.industryid = QString::fromLatin1(id);
        t.name = QStringLiteral("Template ") + t.industryid;
        shop.clones.templates.append(t);
    }
    auto c = page();
    ShopLibCatalogPane* catalog = c->catalog();
    catalog->setFilter(AdminCatalogFilter{}.copy(std::nullopt, std::nullopt, std::nullopt, kBigCategory));
    ASSERT_TRUE(spinUntil([&] { return catalog->loaded() && !catalog->loading(); }));
    ASSERT_TRUE(catalog->sortable());
    c->select(2);
    ShopLibIndustryPane* industry = c->industry();
    ASSERT_TRUE(spinUntil([&] { return industry->loaded(); }));
    ASSERT_GE(industry->rows().size(), 3);

    auto industryIds = [&] {
        QStringList ids;
        for (const AdminIndustryRow& r : industry->rows()) ids << r.brief.industryid;
        return ids;
    };
    // Both panes keep an order of their own, so the same script runs over each through these
    // callbacks, and sortPath tells whose save body to read.
    struct Case {
        const char* name;
        QString sortPath;
        std::function<void(int, int)> move;
        std::function<QCoro::Task<>()> save;
        std::function<bool()> changed;
        std::function<QStringList()> ids;
    };
    for (const Case& k :
         {Case{"catalogue", QStringLiteral("/admin/shop/catalog/sort"), [&](int a, int b) { catalog->move(a, b); },
               [&] { return catalog->saveOrder(); }, [&] { return catalog->orderChanged(); }, [&] { return idsOf(*catalog); }},
          Case{"templates", QStringLiteral("/admin/shop/industry/sort"), [&](int a, int b) { industry->move(a, b); },
               [&] { return industry->saveOrder(); }, [&] { return industry->orderChanged(); }, industryIds}}) {
        SCOPED_TRACE(k.name);
        const QList<Json>& sent = server.bodies[k.sortPath];
        // With rows a b c d e this gives c a b d e, the order the first save carries. The second
        // drag then makes it c b a d e, which only the second save can send.
        k.move(2, 0);
        // The gate of the round before may still be waiting for its deletion; without this the
        // wait below could end on that old gate.
        held = nullptr;
        holdNext = true;
        bool saved = false;
        // Wrapped in a coroutine of its own so that saved is set only after the whole save has
        // ended, including what it does once the answer is in.
        auto first = keepCaptures([&]() -> QCoro::Task<> {
            co_await k.save();
            saved = true;
        });
        catalog->launch(first());
        ASSERT_TRUE(spinUntil([&] { return !held.isNull(); }));
        k.move(2, 1);  // dragged while the first save is out
        const QStringList dragged = k.ids();
        Q_EMIT held->done();
        ASSERT_TRUE(spinUntil([&] { return saved; }));
        // The first save succeeded, but with an older order. Had it cleared the mark, the second
        // drag would be shown on the page and never offered for saving.
        EXPECT_TRUE(k.changed());

        // No flag is set now, so this save runs through. Its ids must equal the order read right
        // after the second drag.
        await(k.save());
        EXPECT_FALSE(k.changed());
        ASSERT_FALSE(sent.isEmpty());
        QStringList last;
        for (const Json& id : sent.last().value("ids", Json::array())) last << jsonText(id);
        EXPECT_EQ(last, dragged);
    }
    c->onClose();
}

TEST_F(ShopLibraryControllerTest, TheSubmissionsKeepTheirSourceWhichNeverCounts) {
    auto c = page();
    c->select(1);
    ShopLibCatalogPane* p = c->submissions();
    ASSERT_TRUE(spinUntil([&] { return p->loaded(); }));
    EXPECT_EQ(p->filterCount(), 0);
    // The source goes out with the first request although filterCount() is 0: it is part of the
    // pane and not something the staff member chose.
    EXPECT_EQ(listBodies().last().value("source", Json()), Json(2));
    EXPECT_EQ(ShopLibCatalogPane::startFilter(true).source, 2);  // the sheet's reset
    // Sets the first field of the filter on top of the fixed source. The count goes from 0 to 1,
    // so it is this field that counts, and the rows must still all have source 2.
    p->setFilter(p->filter().copy(4));
    ASSERT_TRUE(spinUntil([&] { return !p->loading(); }));
    EXPECT_EQ(p->filterCount(), 1);
    for (const AdminCatalogRow& r : p->rows()) EXPECT_EQ(r.source, 2);
    EXPECT_FALSE(p->sortDomain());
    c->onClose();
}

TEST_F(ShopLibraryControllerTest, TheCloneSearchReadsAnMAsAMerchant) {
    auto c = page();
    c->select(3);
    ShopLibClonePane* p = c->clones();
    ASSERT_TRUE(spinUntil([&] { return p->loaded(); }));
    // An "m" before the number is cut off and the rest is sent as merchantid, so "m1002" gives
    // "1002". Other text is trimmed and sent whole as user_sn, "x1002" included. Only the merchant
    // raises the filter count, and an empty search clears both.
    const struct {
        QString typed;
        std::string sn;
        std::string merchant;
        int count;
    } cases[] = {
        {QStringLiteral("m1002"), "", "1002", 1},
        {QStringLiteral(" 10001 "), "10001", "", 0},
        {QStringLiteral("x1002"), "x1002", "", 0},
        {QString(), "", "", 0},
    };
    const QList<Json>& sent = server.bodies[QStringLiteral("/admin/shop/clone/list")];
    for (const auto& k : cases) {
        p->search(k.typed);
        ASSERT_TRUE(spinUntil([&] { return !p->loading(); }));
        EXPECT_EQ(sent.last().value("user_sn", std::string()), k.sn) << k.typed.toStdString();
        EXPECT_EQ(sent.last().value("merchantid", std::string()), k.merchant) << k.typed.toStdString();
        EXPECT_EQ(p->filter().count(), k.count);
    }
    c->onClose();
}

TEST_F(ShopLibraryControllerTest, AJobIsCancelledOnlyWhenConfirmedAndRetriedThroughTheStepUp) {
    QString failing;
    ASSERT_NO_FATAL_FAILURE(failedCloneJob("0123456789abcdef0123456789abcdef", failing));

    // The confirm callback reads this by reference, so the same controller can be told no first
    // and yes later in the test.
    bool answer = false;
    int asked = 0;
    int changes = 0;
    ShopLibCloneJobDeps deps;
    deps.api = api;
    deps.jobid = failing;
    deps.confirmCancel = [&]() -> QCoro::Task<bool> {
        ++asked;
        co_return answer;
    };
    deps.onChanged = [&] { ++changes; };
    ShopLibCloneJobController job(std::move(deps));
    job.onInit();
    ASSERT_TRUE(spinUntil([&] { return job.job().has_value(); }));
    EXPECT_TRUE(job.job()->canRetry());
    EXPECT_TRUE(job.job()->canCancel());

    await(job.cancel());  // declined: nothing sent
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stepUps, 0);
    EXPECT_FALSE(job.changed());

    // The failed job goes from state 5 to 2. One retry means one step-up, one call of onChanged
    // and one fresh read of the job, and busy must be off again at the end.
    await(job.retry());
    EXPECT_EQ(stepUps, 1);
    EXPECT_TRUE(job.changed());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(job.job()->job.state, 2);  // reloaded after it went through
    EXPECT_FALSE(job.busy().get());

    await(job.retry());  // running now: the server refuses, nothing else changes
    EXPECT_EQ(stepUps, 2);
    EXPECT_EQ(changes, 1);

    answer = true;
    // Now confirmed, the cancel brings the job to state 6. The state is read on the server and in
    // the controller, so a change that was stored but not shown would be noticed.
    await(job.cancel());
    EXPECT_EQ(shop.clones.job(failing)->state, 6);
    EXPECT_EQ(job.job()->job.state, 6);
    EXPECT_EQ(changes, 2);
    job.onClose();
}

// A retry or cancel whose answer is lost may have gone through: the job read
// again shows where it stands, and the opener hears it may have changed.
TEST_F(ShopLibraryControllerTest, AJobActionWithoutAnAnswerReadsTheJobAgain) {
    const struct {
        bool retry;
        qint64 state;  // the job's state read back
    } cases[] = {{false, 6}, {true, 2}};  // the cancelled job takes no ticks of the next one
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retry ? "retry" : "cancel");
        QString failing;
        // Both rounds use the same server, so each job gets its own idem. The helper's assertions
        // leave only the helper, so this macro is needed to stop the test when it fails.
        ASSERT_NO_FATAL_FAILURE(
            failedCloneJob(c.retry ? "0123456789abcdef0123456789abcdef" : "fedcba9876543210fedcba9876543210", failing));
        int changes = 0;
        ShopLibCloneJobDeps deps;
        deps.api = api;
        deps.jobid = failing;
        deps.confirmCancel = []() -> QCoro::Task<bool> { co_return true; };
        deps.onChanged = [&] { ++changes; };
        ShopLibCloneJobController job(std::move(deps));
        job.onInit();
        ASSERT_TRUE(spinUntil([&] { return job.job().has_value(); }));
        // Only the stepped-up callback looks at this flag, so the write loses its answer while the
        // read that follows it still gets one.
        loseNextAnswer = true;
        await(c.retry ? job.retry() : job.cancel());
        // The write did reach the server, so its job has already moved on. The next line then asks
        // that the controller shows the same state, which it can know only by reading the job
        // again.
        EXPECT_EQ(shop.clones.job(failing)->state, c.state);
        EXPECT_EQ(job.job()->job.state, c.state) << "the job as it was is shown";
        EXPECT_TRUE(job.changed());
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(job.busy().get());
        job.onClose();
    }
}

TEST_F(ShopLibraryControllerTest, TheOrderNoticeOffersLoadAllThenSaveAndRowsOpenOnlyWithAnEditor) {
    // Three rows more than a page, so the view starts with the blocked notice and its button to
    // load the rest.
    const QStringList ids = fillCategory(ShopLibraryAdminApi::kPageSize + 3);
    ShopLibraryDeps deps;
    QStringList opened;
    deps.openCatalog = [&](QString id) -> QCoro::Task<bool> {
        opened << id;
        co_return false;
    };
    auto c = page(std::move(deps));
    ShopLibCatalogPane* p = c->catalog();
    p->setFilter(AdminCatalogFilter{}.copy(std::nullopt, std::nullopt, std::nullopt, kBigCategory));
    ASSERT_TRUE(spinUntil([&] { return p->loaded() && !p->loading(); }));
    ShopLibCatalogPaneView view(p);
    view.resize(480, 900);
    view.show();
    auto find = [&](const QString& name) { return view.findChild<QWidget*>(name); };
    EXPECT_NE(find(QStringLiteral("shoplib_catalog_sort_blocked")), nullptr);
    auto* loadAll = view.findChild<QPushButton*>(QStringLiteral("shoplib_catalog_load_all"));
    ASSERT_NE(loadAll, nullptr);
    loadAll->click();
    ASSERT_TRUE(spinUntil([&] { return p->sortable(); }));
    // Widgets given to deleteLater are still children of the view until this event is delivered,
    // and findChild would go on finding the replaced ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(view.reorderList(), nullptr);
    EXPECT_NE(find(QStringLiteral("shoplib_catalog_sort_notice")), nullptr);
    EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("shoplib_catalog_sort_save")), nullptr);  // nothing moved yet

    const QString last = p->rows().last().item.catalogid;
    p->move(int(p->rows().size()) - 1, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Moved in place: the row is first (made now that it is in view) and the handles are renumbered.
    EXPECT_EQ(view.reorderList()->handles().first()->objectName(), QStringLiteral("shoplib_catalog_drag_0"));
    EXPECT_EQ(view.reorderList()->handles().first()->parentWidget()->objectName(), QStringLiteral("shoplib_catalog_row_") + last);
    auto* save = view.findChild<QPushButton*>(QStringLiteral("shoplib_catalog_sort_save"));
    ASSERT_NE(save, nullptr);
    save->click();
    // Waits for the order to be unmarked and for the save to have ended, since the checks below
    // read a settled view.
    ASSERT_TRUE(spinUntil([&] { return !p->orderChanged() && !p->orderSaving(); }));

    auto* row = find(QStringLiteral("shoplib_catalog_row_") + ids.first());
    ASSERT_NE(row, nullptr);
    EXPECT_NE(qobject_cast<TapTarget*>(row), nullptr);
    c->onClose();

    // Without an editor to open, the rows do not tap.
    auto bare = page();
    // This page is made with default dependencies, so openCatalog is empty and the row is a plain
    // widget in place of a TapTarget.
    ASSERT_TRUE(spinUntil([&] { return bare->catalog()->loaded(); }));
    ShopLibCatalogPaneView plainView(bare->catalog());
    QWidget* plainRow = plainView.findChild<QWidget*>(QStringLiteral("shoplib_catalog_row_") + bare->catalog()->rows().first().item.catalogid);
    ASSERT_NE(plainRow, nullptr);
    EXPECT_EQ(qobject_cast<TapTarget*>(plainRow), nullptr);
    bare->onClose();
}

TEST_F(ShopLibraryControllerTest, EachPageOfLoadAllAddsItsRowsAndKeepsTheRowsAlreadyDrawn) {
    fillCategory(ShopLibraryAdminApi::kPageSize + 9);
    ShopLibraryDeps deps;
    deps.openCatalog = [](QString) -> QCoro::Task<bool> { co_return false; };
    auto c = page(std::move(deps));
    ShopLibCatalogPane* p = c->catalog();
    const AdminCatalogFilter category = AdminCatalogFilter{}.copy(std::nullopt, std::nullopt, std::nullopt, kBigCategory);
    p->setFilter(category);
    ASSERT_TRUE(spinUntil([&] { return p->loaded() && !p->loading(); }));
    ShopLibCatalogPaneView view(p);
    view.resize(480, 900);
    view.show();
    auto idAt = [&](int i) { return p->rows().at(i).item.catalogid; };
    // Looks the row up by its entry's id and not by its place, so it follows the entry through a
    // drag. It is null for a row that is not made at the moment.
    auto rowOf = [&](int i) { return view.findChild<QWidget*>(QStringLiteral("shoplib_catalog_row_") + idAt(i)); };
    auto holderOf = [&](int i, const QString& kind) {
        return view.findChild<AppLazyRow*>(QStringLiteral("shoplib_catalog_") + kind + idAt(i));
    };
    // Counts the rows really built, found by the prefix of their names; the holders use other
    // names and do not count.
    auto rowsMade = [&] {
        int n = 0;
        for (QWidget* w : view.findChildren<QWidget*>())
            if (w->objectName().startsWith(QLatin1String("shoplib_catalog_row_"))) ++n;
        return n;
    };
    // First the layout and the queued work, then the deletions these led to. After it, a lookup by
    // name sees only widgets that are still in use.
    auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    settle();
    // Every row has its holder; only those near the view are made.
    QList<QPointer<AppLazyRow>> holders;
    for (int i = 0; i < p->rows().size(); ++i) holders << holderOf(i, QStringLiteral("slot_"));
    ASSERT_EQ(holders.size(), ShopLibraryAdminApi::kPageSize);
    ASSERT_FALSE(holders.contains(nullptr));
    // A QPointer turns null when its widget dies, so the test can tell a row that was kept from
    // one that was made again under the same name.
    QPointer<QWidget> top = rowOf(0);
    ASSERT_NE(top, nullptr);
    EXPECT_LT(rowsMade(), ShopLibraryAdminApi::kPageSize);

    // The rest by "load all": the holders and the rows made are the same widgets, the new page's holders join them.
    view.findChild<QPushButton*>(QStringLiteral("shoplib_catalog_load_all"))->click();
    ASSERT_TRUE(spinUntil([&] { return p->sortable(); }));
    settle();
    ASSERT_EQ(p->rows().size(), ShopLibraryAdminApi::kPageSize + 9);
    // Compares addresses and not names: a rebuilt list would have the same names on new widgets,
    // and the reader's place and focus would be lost with the old ones.
    for (int i = 0; i < holders.size(); ++i) ASSERT_EQ(holderOf(i, QStringLiteral("slot_")), holders.at(i).data()) << "holder " << i;
    EXPECT_EQ(rowOf(0), top.data()) << "the top row was made again";
    EXPECT_EQ(top->parentWidget()->objectName(), QStringLiteral("shoplib_catalog_item_") + idAt(0));

    // Sortable now: each row made carries one handle named by its place, no chevrons left.
    ASSERT_NE(view.reorderList(), nullptr);
    const QList<QWidget*> handles = view.reorderList()->handles();
    // Handles exist only for rows that are made, so there are fewer of them than entries.
    ASSERT_EQ(handles.size(), rowsMade());
    EXPECT_LT(handles.size(), p->rows().size());
    EXPECT_EQ(handles.first()->parentWidget(), top.data());
    for (int i = 0; i < handles.size(); ++i) EXPECT_EQ(handles.at(i)->objectName(), QStringLiteral("shoplib_catalog_drag_") + QString::number(i));
    EXPECT_TRUE(view.findChildren<QWidget*>(QStringLiteral("shoplib_row_chevron")).isEmpty());

    // The first row's handle, pressed and let go over the third row's lower half, puts it third.
    const QString first = idAt(0);
    AppReorderList* list = view.reorderList();
    QWidget* third = rowOf(2);
    ASSERT_NE(third, nullptr);
    QTest::mousePress(handles.first(), Qt::LeftButton);
    // Three quarters down the row is past its middle: in a row 80 high the drop is at 60, below
    // 40, and so counts as after the third row and not before it.
    const QPoint drop = third->mapToGlobal(QPoint(10, third->height() * 3 / 4));
    // Built by hand because the event goes to the handle that was pressed while its global
    // position lies over another row; the two points do not belong together as they would in a
    // plain click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(drop), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handles.first(), &release);
    settle();
    // From a b c the drop makes b c a: once a is taken out, the place after c is index 2.
    EXPECT_EQ(idAt(2), first);
    EXPECT_TRUE(p->orderChanged());
    // The holder itself has moved to index 2 of the column, and its handle is renamed to match its
    // new place.
    EXPECT_EQ(list->column()->indexOf(holders.first().data()), 2);
    EXPECT_EQ(handles.first()->objectName(), QStringLiteral("shoplib_catalog_drag_2"));
    QPointer<QWidget> nowTop = rowOf(0);  // the dragged row keeps the focus the press gave it, so it stays made
    ASSERT_NE(nowTop, nullptr);

    // Scrolled to the end: the last rows are made with their handles, the top ones dropped.
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("shoplib_catalog_scroll"));
    ASSERT_NE(scroll, nullptr);
    // Brings the last row near the view so that it is made, and takes the top far enough away for
    // its row to be dropped.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    const int last = int(p->rows().size()) - 1;
    ASSERT_NE(rowOf(last), nullptr);
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("shoplib_catalog_drag_") + QString::number(last)), nullptr);
    EXPECT_TRUE(nowTop.isNull());

    // A reload places the list anew.
    p->setFilter(category);
    // Choosing the same category again still reloads: the list goes back to one page, and the wait
    // is on that row count because loading() may not tell the old list from the new.
    ASSERT_TRUE(spinUntil([&] { return !p->loading() && p->rows().size() == ShopLibraryAdminApi::kPageSize; }));
    settle();
    EXPECT_TRUE(holders.first().isNull());
    c->onClose();
}

TEST_F(ShopLibraryControllerTest, TheImportReloadsTheTemplatesOnceAJobStartedAndOpensTheTemplateAskedFor) {
    // The answer has three meanings. No value means nothing was started, so no reload; an empty id
    // means a job was started and the page left, so one reload; "42" means one reload and then
    // that template's editor.
    struct Case {
        const char* name;
        std::optional<QString> answer;  // what the import page answers
        QStringList opened;             // the templates' editors opened after it
        int reloads;
    };
    const QString made = QStringLiteral("42");
    for (const Case& k : {Case{"nothing started", std::nullopt, {}, 0}, Case{"started and left", QString(), {}, 1},
                          Case{"open asked for", made, {made}, 1}}) {
        SCOPED_TRACE(k.name);
        ShopLibraryDeps deps;
        QStringList opened;
        int imports = 0;
        const std::optional<QString> answer = k.answer;
        deps.openImport = [&imports, answer]() -> QCoro::Task<std::optional<QString>> {
            ++imports;
            co_return answer;
        };
        deps.openIndustry = [&opened](QString id) -> QCoro::Task<bool> {
            opened << id;
            co_return false;
        };
        auto c = page(std::move(deps));
        c->select(2);
        ShopLibIndustryPane* pane = c->industry();
        ASSERT_TRUE(spinUntil([&] { return pane->loaded(); }));
        // Taken after the first load and before the click, so the difference at the end counts
        // only the reloads the import caused. The server keeps its bodies from one case to the
        // next.
        const int listed = int(server.bodies[QStringLiteral("/admin/shop/industry/list")].size());
        ShopLibIndustryPaneView view(pane);
        auto* import = view.findChild<QPushButton*>(QStringLiteral("shoplib_industry_import"));
        ASSERT_NE(import, nullptr);
        ASSERT_TRUE(import->isEnabled());
        import->click();
        ASSERT_TRUE(spinUntil([&] { return imports == 1 && !pane->failed(); }));
        // The wait above ends once the import page was opened; this lets the reload and the
        // opening of the editor that follow it run before they are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, k.opened);
        EXPECT_EQ(int(server.bodies[QStringLiteral("/admin/shop/industry/list")].size()) - listed, k.reloads);
        c->onClose();
    }
    // Without an import to open, the entry is there but does nothing.
    auto bare = page();
    bare->select(2);
    ASSERT_TRUE(spinUntil([&] { return bare->industry()->loaded(); }));
    ShopLibIndustryPaneView view(bare->industry());
    auto* import = view.findChild<QPushButton*>(QStringLiteral("shoplib_industry_import"));
    ASSERT_NE(import, nullptr);
    // With no openImport given, the button must be found but disabled, so a click on it leads
    // nowhere.
    EXPECT_FALSE(import->isEnabled());
    bare->onClose();
}

TEST_F(ShopLibraryControllerTest, ATemplateDraggedOnThePageIsSavedInItsNewOrderFromTheNotice) {
    while (shop.clones.templates.size() < 5) {
        // Copies the last template, or starts from a blank one, until there are five. The id comes
        // from the current size, so with three present the new ones are 903 and 904, and the code
        // follows the id to stay distinct.
        peer::ClonePeer::Template t = shop.clones.templates.isEmpty() ? peer::ClonePeer::Template{} : shop.clones.templates.last();
        t.industryid = QString::number(900 + shop.clones.templates.size());
        t.code = QStringLiteral("tpl_") + t.industryid;
        shop.clones.templates.append(t);
    }
    auto c = page();
    c->select(2);
    ShopLibIndustryPane* pane = c->industry();
    ASSERT_TRUE(spinUntil([&] { return pane->loaded(); }));
    ShopLibIndustryPaneView view(pane);
    view.resize(480, 900);
    view.show();
    auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto ids = [&] {
        QStringList out;
        for (const AdminIndustryRow& r : pane->rows()) out << r.brief.industryid;
        return out;
    };
    // Searched for anew at each call, since the button comes and goes with the order's state and a
    // kept pointer could outlive it.
    auto saveButton = [&] { return view.findChild<QPushButton*>(QStringLiteral("shoplib_industry_sort_save")); };
    auto noticeSays = [&](const char* key) {
        auto* notice = view.findChild<QWidget*>(QStringLiteral("shoplib_industry_sort_notice"));
        if (!notice) return false;
        for (QLabel* l : notice->findChildren<QLabel*>())
            if (l->text() == zk::tr(QString::fromLatin1(key))) return true;
        return false;
    };
    auto drag = [&](int from, int over) {
        // The handle is found by its place and the target by its template's id. A failed ASSERT in
        // here leaves only this lambda, which is why the caller asks HasFatalFailure right after
        // the drag.
        auto* handle = view.findChild<QToolButton*>(QStringLiteral("shoplib_industry_drag_") + QString::number(from));
        auto* target = view.findChild<QWidget*>(QStringLiteral("shoplib_industry_row_") + ids().at(over));
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(target, nullptr);
        QTest::mousePress(handle, Qt::LeftButton);
        const QPoint drop = target->mapToGlobal(QPoint(10, target->height() * 3 / 4));
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(drop), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
        settle();
    };
    const QStringList before = ids();
    ASSERT_EQ(before.size(), 5);
    EXPECT_TRUE(noticeSays("shoplib_industry_sort_hint"));
    EXPECT_EQ(saveButton(), nullptr);

    // The first row's handle let go over the third row's lower half puts it third.
    drag(0, 2);
    if (HasFatalFailure()) return;
    const QStringList moved = {before[1], before[2], before[0], before[3], before[4]};
    ASSERT_EQ(ids(), moved);
    EXPECT_TRUE(pane->orderChanged());
    EXPECT_TRUE(noticeSays("shoplib_sort_dirty"));
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("shoplib_industry_row_") + before[0]), nullptr);

    // A closed step-up leaves the order marked and the save offered; the next save writes it.
    cancelNextStep = true;
    ASSERT_NE(saveButton(), nullptr);
    saveButton()->click();
    // Waits for the end of the save and not for the order to be unmarked, because after a closed
    // step-up the order stays marked.
    ASSERT_TRUE(spinUntil([&] { return !pane->orderSaving(); }));
    settle();
    EXPECT_TRUE(pane->orderChanged());
    ASSERT_NE(saveButton(), nullptr);
    EXPECT_TRUE(saveButton()->isEnabled());
    saveButton()->click();
    // This time the write goes through, and only a stored order clears the mark, so that is what
    // the wait looks for.
    ASSERT_TRUE(spinUntil([&] { return !pane->orderChanged(); }));
    settle();
    ASSERT_FALSE(server.bodies[QStringLiteral("/admin/shop/industry/sort")].isEmpty());
    // The ids are expected as JSON strings, in the dragged order and with every template of the
    // list in it.
    Json sent = Json::array();
    for (const QString& id : moved) sent.push_back(toStd(id));
    EXPECT_EQ(server.bodies[QStringLiteral("/admin/shop/industry/sort")].last()["ids"], sent);
    EXPECT_TRUE(noticeSays("shoplib_industry_sort_hint"));
    EXPECT_EQ(saveButton(), nullptr);

    // Reloaded, the server's list comes in the saved order.
    const qsizetype listed = server.bodies[QStringLiteral("/admin/shop/industry/list")].size();
    c->launch(pane->load());
    // The rows already stand in the saved order, so the next wait alone would pass at once.
    // Waiting for one more list request first makes sure that the reload has really been sent.
    ASSERT_TRUE(spinUntil([&] { return server.bodies[QStringLiteral("/admin/shop/industry/list")].size() == listed + 1; }));
    ASSERT_TRUE(spinUntil([&] { return ids() == moved; }));
    c->onClose();
}

}  // namespace shop_library_controller_test_detail

}  // namespace zk::test
