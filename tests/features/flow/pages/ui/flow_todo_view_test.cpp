/*
 * Drives the flow desk's controller and view offscreen and checks what the lists show, which calls
 * go out and in what order replies take effect. The fixture tests run against the peer, where
 * repo.hold keeps chosen replies back until release lets them go. Sheets, form page and step-up
 * are lambdas that answer from the fixture's fields, so a test sets the pick first and then calls
 * the controller. The two pane tests do without the fixture and use repositories that answer
 * inside the call, which shows what appears before an event loop turn. Work finishing on a later
 * turn is awaited with spinUntil.
 */
#include "core/keep_captures.h"
#include "core/net/not_known.h"
#include "features/flow/pages/flow_desk_fixture.h"
#include "features/flow/pages/flow_todo_controller.h"
#include "features/flow/pages/ui/flow_todo_view.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "support/snackbar_recorder.h"
#include "widgets/ui/app_tab_strip.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace zk::test {

namespace flow_todo_view_test_detail {

// Stands in where a test needs a registered form but no input: collect hands back an empty object,
// not nullopt.
class NoEditor : public FlowFormEditor {
public:
    using FlowFormEditor::FlowFormEditor;
    std::optional<Json> collect() override { return Json::object(); }
};

// Every list call answered at once with the next page of n items and a cursor after it.
class PageRepository : public FlowRepository {
public:
    explicit PageRepository(int n) : FlowRepository(nullptr), m_n(n) {}
    // There is no co_await in the body, and a QCoro task starts running when it is called, so the
    // reply is ready before the caller gets the task back.
    QCoro::Task<Result> post(QString path, std::optional<Json> body, bool, QList<QByteArray>) override {
        calls << path + QLatin1Char('|') + toQString(body ? body->value("cursor", std::string()) : std::string());
        Json items = Json::array();
        for (int i = 0; i < m_n; ++i) {
            // This call is already in the log, hence the minus one. With n = 100 the first call
            // gives 7000 to 7099 and the second 7100 to 7199, so pages do not share an id.
            const int id = 7000 + m_n * int(calls.size() - 1) + i;
            items.push_back(Json{{"instid", std::to_string(id)}, {"bizname", "Balance grant"},
                                 {"title", "Grant " + std::to_string(id)}, {"state", 1}, {"updated", 1766000000000LL}});
        }
        // The cursor is the same on each page, so this list has no last page; a test has to stop
        // paging by itself.
        co_return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", {{"items", items}, {"next", "more"}}}});
    }
    QStringList calls;

private:
    int m_n;
};

// The same three instances on every call, in the state given.
class SameRepository : public FlowRepository {
public:
    SameRepository() : FlowRepository(nullptr) {}
    // The state is read while the call runs, so a test that changes it affects the next reply and
    // not the items already delivered.
    QCoro::Task<Result> post(QString, std::optional<Json>, bool, QList<QByteArray>) override {
        ++calls;
        Json items = Json::array();
        for (int id = 7000; id < 7003; ++id)
            items.push_back(Json{{"instid", std::to_string(id)}, {"bizname", "Balance grant"},
                                 {"title", "Grant " + std::to_string(id)}, {"state", state}, {"updated", 1766000000000LL}});
        co_return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", {{"items", items}, {"next", ""}}}});
    }
    int state = 1;
    int calls = 0;
};

}  // namespace flow_todo_view_test_detail

// The desk over the peer's work lists; the sheets and the form page are
// scripted through the ports.
class FlowTodoViewTest : public FlowDeskFixture {
protected:
    // The controller gets pointers to the fixture's members and lambdas that capture the fixture,
    // so it must be gone before they are; TearDown sees to that.
    FlowTodoDeps deps() {
        FlowTodoDeps d{&repo, &names, &KvBox::defaultBox(), &counts, [this](bool force) { refreshes << force; }};
        d.registries = &registries;
        // A coroutine lambda reaches its captures through the closure object, not its own frame,
        // so the closure must live as long as the coroutine is suspended. This one can suspend at
        // the post below.
        d.stepUp = keepCaptures([this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            stepUpPaths << path;
            const Result r = co_await repo.post(path, body, false, {});
            if (r.isSuccess()) {
                // A success whose value is absent or not an object still counts as done, with an
                // empty object for its value.
                Json value = Json::object();
                if (r.value() && r.value()->is_object()) value = *r.value();
                co_return WriteOutcome<Json>::done(std::move(value));
            }
            // Tested before the refusal, since a write whose outcome is not known would otherwise
            // be reported as refused.
            if (outcomeNotKnown(r)) co_return WriteOutcome<Json>::unknown(r);
            co_return WriteOutcome<Json>::refused(r);
        });
        // Answers with what zonePick holds when the sheet opens; left unset, it gives nullopt.
        // There is no suspension here, so the captures need no keeping.
        d.ports.pickZone = [this](FlowTodoController&) -> QCoro::Task<std::optional<QString>> {
            ++zoneSheets;
            co_return zonePick;
        };
        // Keeps the whole offer for the test to inspect, then picks by business type. A startPick
        // that matches no offered flow gives nullopt.
        d.ports.pickStart = [this](QList<FlowStartItem> offered) -> QCoro::Task<std::optional<FlowStartItem>> {
            startOffers = offered;
            for (const FlowStartItem& f : offered)
                if (f.biztype == startPick) co_return f;
            co_return std::nullopt;
        };
        // Plays a user who submits at once: the fixed body goes to the controller's submit, and
        // the form's result is whatever that submit returns. Awaiting it can suspend, so the
        // captures are kept as for step-up.
        d.ports.openForm = keepCaptures([this](const FlowFormSpec&, QString title,
                                  std::function<QCoro::Task<bool>(Json)> submit) -> QCoro::Task<bool> {
            formTitles << title;
            auto sending = submit(Json{{"amount", "500"}});
            const bool ok = co_await sending;
            co_return ok;
        });
        d.ports.openDetail = [this](const QString& id) { opened << id; };
        return d;
    }

    // The controller starts loading before the view exists, so holds and counts meant for the
    // first load must be set before this is called.
    void open() {
        controller = std::make_unique<FlowTodoController>(deps());
        controller->onInit();
        view = std::make_unique<FlowTodoView>(*controller);
        view->resize(420, 360);  // a first page overflows it
        view->show();
    }
    // The view was built on a reference to the controller, so it goes first, and both go before
    // the fixture base is torn down.
    void TearDown() override {
        view.reset();
        controller.reset();
        FlowDeskFixture::TearDown();
    }

    // The shown widget of that name (rebuilt parts linger hidden until deleted).
    QWidget* shown(const QString& name) const {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    int rows() const { return view->pane() ? view->pane()->rowCount() : 0; }
    // Takes the rows under the view whether shown or hidden, in the order of the widget tree.
    QStringList rowIds() const {
        QStringList out;
        for (auto* r : view->findChildren<FlowItemRow*>()) out << r->item().instid;
        return out;
    }

    // Handed to the controller by address, so a later set reaches the open view.
    Rx<QMap<QString, int>> counts;
    QList<bool> refreshes;
    QStringList stepUpPaths;
    int zoneSheets = 0;
    std::optional<QString> zonePick;
    QString startPick;
    QList<FlowStartItem> startOffers;
    QStringList formTitles;
    QStringList opened;
    std::unique_ptr<FlowTodoController> controller;
    std::unique_ptr<FlowTodoView> view;
};

// Twenty instances make pages of 8, 8 and 4, so two scrolls to the end after the first page bring
// them all.
TEST_F(FlowTodoViewTest, TheListPagesToItsEndAsItScrollsAndARowOpensItsInstance) {
    for (int i = 0; i < 20; ++i)
        flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Unfreeze %1").arg(i), 1, QString::fromLatin1(kFiler));
    counts.set({{QStringLiteral("flow_todo"), 20}});
    open();
    ASSERT_TRUE(spinUntil([&] { return rows() == peer::FlowPeer::kPageSize; }));
    EXPECT_EQ(view->tabs()->tab(0)->text(), QStringLiteral("flow_tab_todo (20)"));
    // The bound on rounds makes a list that stops growing fail the test instead of looping on.
    for (int round = 0; round < 5 && rows() < 20; ++round) {
        QScrollBar* bar = view->pane()->scroll()->verticalScrollBar();
        bar->setValue(bar->maximum());
        const int before = rows();
        ASSERT_TRUE(spinUntil([&] { return rows() > before || !controller->pager(0).hasMore(); }));
    }
    EXPECT_EQ(rows(), 20);
    EXPECT_EQ(calls("/admin/flow/todo"), 3);  // 8 + 8 + 4, nothing after the last page
    EXPECT_EQ(shown(QStringLiteral("flow_list_paging")), nullptr);

    // A count change relabels the tab.
    counts.set({{QStringLiteral("flow_todo"), 120}});
    // 20 was shown in full above, while 120 is cut to 99+. The label is checked without a turn in
    // between, so it must change within set itself.
    EXPECT_EQ(view->tabs()->tab(0)->text(), QStringLiteral("flow_tab_todo (99+)"));

    const QString first = flow.instances.first().instid;
    auto* row = view->findChild<FlowItemRow*>(QStringLiteral("flow_item_") + first);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->subtitle().startsWith(QStringLiteral("Shop unfreeze · ")));
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{first});
}

// Three instances lie in each of two zones, so the row count tells whose reply was applied: 3 for
// the money zone, 6 for all zones.
TEST_F(FlowTodoViewTest, RepliesBegunBeforeAZoneChangeAreDropped) {
    for (int i = 0; i < 3; ++i)
        flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Shop %1").arg(i), 1, QString::fromLatin1(kFiler));
    for (int i = 0; i < 3; ++i)
        flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant %1").arg(i), 2, QString::fromLatin1(kFiler));
    // Must stand before open, which sends the first request.
    repo.hold = {QStringLiteral("/admin/flow/todo")};
    open();
    ASSERT_EQ(repo.held.size(), 1);  // all zones, held
    zonePick = QStringLiteral("money");
    controller->openZoneFilter();
    ASSERT_TRUE(spinUntil([&] { return controller->zone().get() == QStringLiteral("money"); }));
    EXPECT_EQ(zoneSheets, 1);
    // The zone change asks anew without waiting for the reply still held.
    ASSERT_EQ(repo.held.size(), 2);
    EXPECT_EQ(repo.held[1].body.value("zone", std::string()), "money");
    EXPECT_TRUE(spinUntil([&] { return shown(QStringLiteral("flow_zone_notice")) && shown(QStringLiteral("flow_list_0:money")); }));

    // Releasing the later request first leaves the older one at index 0.
    repo.release(1);  // the money page first
    ASSERT_TRUE(spinUntil([&] { return rows() == 3; }));
    repo.release(0);  // then the page of all zones, begun before the change
    // Gives the late reply turns in which it could wrongly land; without them the row check would
    // pass too early.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), 3);
    for (const QString& id : rowIds()) EXPECT_EQ(flow.instance(id)->zone, QStringLiteral("money")) << id.toStdString();

    // A zone gone while the sheet was open changes nothing; "" clears the filter.
    zonePick = QStringLiteral("gone");
    // The count of 2 shows the second sheet was opened, so the unchanged zone below is not just a
    // pick that never happened.
    controller->openZoneFilter();
    ASSERT_TRUE(spinUntil([&] { return zoneSheets == 2 && controller->zonesState().get() == LoadState::ready; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->zone().get(), QStringLiteral("money"));
    // The hold must be lifted before the click, or the reload of all zones would be kept back and
    // the six rows would never come.
    repo.hold.clear();
    QTest::mouseClick(shown(QStringLiteral("flow_zone_clear")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return rows() == 6; }));
    ASSERT_TRUE(spinUntil([&] { return !shown(QStringLiteral("flow_zone_notice")); }));
}

TEST_F(FlowTodoViewTest, StartingOpensTheRegisteredFormOrSaysTheFormIsUnsupported) {
    QStringList toasts;
    onToast([&](const QString& text, int kind) { toasts << QStringLiteral("%1|%2").arg(kind).arg(text); });
    FlowFormSpec grant;
    // The editor's constructor is called without a parent, so the parent is set afterwards and
    // then owns the editor.
    grant.build = [](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        auto* e = new flow_todo_view_test_detail::NoEditor(key, initial, busy);
        e->setParent(parent);
        return e;
    };
    registries.registerForms(QStringLiteral("balance_grant"), {{QStringLiteral("grant"), grant}});
    open();
    ASSERT_TRUE(spinUntil([&] { return controller->pager(0).loaded(); }));

    // The flow without a client form.
    startPick = QStringLiteral("shop_unfreeze");
    controller->start();
    ASSERT_TRUE(spinUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("%1|flow_form_unsupported").arg(int(MessageType::warn))});
    // Both flows are offered, with or without a client form; the missing form is reported only
    // after the pick, and no form page opens.
    EXPECT_EQ(startOffers.size(), 2);
    EXPECT_TRUE(formTitles.isEmpty());
    EXPECT_FALSE(controller->loadingStartable().get());

    // The registered one starts under step-up and shows "mine" afresh.
    startPick = QStringLiteral("balance_grant");
    const int before = flow.instances.size();
    controller->start();
    ASSERT_TRUE(spinUntil([&] { return controller->tab().get() == 1 && controller->pager(1).loaded(); }))
        << toasts.join(',').toStdString() << formTitles.join(',').toStdString() << stepUpPaths.join(',').toStdString();
    EXPECT_EQ(formTitles, QStringList{QStringLiteral("Balance grant")});
    EXPECT_EQ(stepUpPaths, QStringList{QStringLiteral("/admin/flow/start/stepup")});
    EXPECT_EQ(flow.instances.size(), before + 1);
    EXPECT_EQ(refreshes.last(), true);  // counts forced after the return
    ASSERT_TRUE(spinUntil([&] { return rows() == 1; }));

    // Nothing to start.
    toasts.clear();
    flow.bizs.clear();
    controller->start();
    ASSERT_TRUE(spinUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("%1|flow_start_none").arg(int(MessageType::info))});
}

// The view is shown before onInit here, so the whole reply of 100 arrives at a pane that already
// has its size.
TEST(FlowListPaneTest, ALongPageShowsWhatFillsTheWindowAtOnceAndTheRestAPartATurnBeforeItPagesOn) {
    flow_todo_view_test_detail::PageRepository repo(100);
    FlowZoneNames names;
    FlowTodoDeps deps;
    deps.repository = &repo;
    deps.zoneNames = &names;
    FlowTodoController controller(deps);
    FlowTodoView view(controller);
    view.resize(420, 360);
    view.show();
    controller.onInit();  // answered at once
    FlowListPane* pane = view.pane();
    ASSERT_NE(pane, nullptr);
    // Read with no event loop turn after the reply, so it counts only rows made within the call.
    const int first = pane->rowCount();
    EXPECT_GT(first, 2) << "the window's rows are there at once";
    EXPECT_LT(first, 20);
    int turns = 0;
    // Each pass is one turn. A second call during it would mean the pane took the end of a partly
    // filled bar for the end of the list.
    for (; pane->rowCount() < 100 && turns < 100; ++turns) {
        QCoreApplication::processEvents();
        // The bar's end is not the list's end while rows are still to come.
        if (pane->rowCount() < 100) EXPECT_EQ(repo.calls.size(), 1) << "turn " << turns;
    }
    ASSERT_EQ(pane->rowCount(), 100);
    EXPECT_GE(turns, 2) << "the rest waits for the turn that draws the first rows";

    // In the reply's order, one below the other, and so in the tab order.
    QList<FlowItemRow*> rows;
    for (int i = 0; i < 100; ++i) {
        auto* row = view.findChild<FlowItemRow*>(QStringLiteral("flow_item_%1").arg(7000 + i));
        ASSERT_NE(row, nullptr) << i;
        if (!rows.isEmpty()) EXPECT_GT(row->mapTo(pane, QPoint()).y(), rows.last()->mapTo(pane, QPoint()).y()) << i;
        rows << row;
    }
    EXPECT_EQ(rows.first()->height(), rows.first()->sizeHint().height());
    QList<FlowItemRow*> chain;
    // Qt's focus chain is a ring through other widgets too: only rows are collected, and the walk
    // ends once it comes back to the first.
    for (QWidget* w = rows.first(); chain.size() < 100; w = w->nextInFocusChain()) {
        if (auto* row = qobject_cast<FlowItemRow*>(w)) chain << row;
        if (w->nextInFocusChain() == rows.first()) break;
    }
    EXPECT_EQ(chain, rows);

    // At the end of all of them the next page is asked for, with the cursor.
    QScrollBar* bar = pane->scroll()->verticalScrollBar();
    // Once the rows the last turn placed are laid out: the bar's end is the list's end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(spinUntil([&] { return repo.calls.size() == 2; }));
    EXPECT_EQ(repo.calls.last(), QStringLiteral("/admin/flow/todo|more"));
    ASSERT_TRUE(spinUntil([&] { return pane->rowCount() == 200; }));
}

TEST(FlowListPaneTest, APullThatBringsTheSameInstancesInANewStateShowsTheNewState) {
    flow_todo_view_test_detail::SameRepository repo;
    FlowZoneNames names;
    FlowTodoDeps deps;
    deps.repository = &repo;
    deps.zoneNames = &names;
    FlowTodoController controller(deps);
    FlowTodoView view(controller);
    view.resize(420, 360);
    view.show();
    controller.onInit();  // answered at once
    FlowListPane* pane = view.pane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(spinUntil([&] { return pane->rowCount() == 3; }));
    // Looks the row up afresh each time, since a row may be replaced, and passes over hidden ones.
    // With no shown row it gives -1, which matches neither state used here.
    const auto stateOf = [&](int id) {
        for (auto* row : view.findChildren<FlowItemRow*>(QStringLiteral("flow_item_%1").arg(id)))
            if (row->isVisibleTo(&view)) return row->item().state;
        return -1;
    };
    // State 1 must be on show before it is changed, so that a 2 seen later can only come from the
    // pull.
    ASSERT_TRUE(spinUntil([&] { return stateOf(7001) == 1; }));
    repo.state = 2;
    auto pulling = controller.pull(0);
    ASSERT_TRUE(spinUntil([&] { return repo.calls >= 2 && stateOf(7001) == 2; }));
    // The pulled instances take the place of the old ones and are not added to them, which would
    // make six.
    EXPECT_EQ(pane->rowCount(), 3);
}

}  // namespace zk::test
