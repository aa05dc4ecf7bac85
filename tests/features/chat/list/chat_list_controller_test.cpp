// The conversation list against a scripted engine: rows in the engine's order
// with the system and archive entries, the archive view and menus, the quiet
// period of the message search with stale answers dropped, flag toggles and a
// failed delete's toast; the page's swipe pane offers pin and delete, and a
// push moves the page's row and measures only that row. A pull from a
// conversation syncs without opening it, and its long-press menu, opened under
// the held press, picks what the press lets go on.
#include "features/chat/list/chat_list_controller.h"
#include "features/chat/list/ui/chat_list_view.h"
#include "layout/im_layout_controller.h"
#include "models/chat/im/conv_index.h"
#include "models/chat/im/conv_order.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_service_fixture.h"
#include "services/chat/im/ui/conv_tile.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/row_list_view.h"

#include <QAbstractButton>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::chat_list_controller_test {

Conversation conv(const QString& id, qint64 flags = 0, qint64 unread = 0) {
    Conversation c;
    c.id = id;
    c.name = QStringLiteral("Name ") + id;
    c.flags = flags;
    c.unread = unread;
    c.lastmsgtime = QStringLiteral("2026-12-18 08:00:00");
    c.preview = QStringLiteral("hello ") + id;
    return c;
}

// What the page asked of the engine, and the answers it gets.
struct Engine {
    Rx<ConvList> conversations;
    // The edit of the latest write, as the IM engine keeps it; writes through
    // conversations.set leave it as it was, so the page sees a gap.
    ConvListEdit edit;
    quint64 serial = 0;
    int remarkLookups = 0;
    void setAll(QList<Conversation> list) {
        edit = ConvListEdit{ConvListEdit::Kind::unknown, -1, -1, ++serial, {}};
        conversations.set(std::move(list));
    }
    void replace(qsizetype index, const Conversation& c) {
        conversations.update([&](ConvList& list) {
            const qsizetype to = ConvOrder::replaceIn(list, index, c);
            edit = ConvListEdit{ConvListEdit::Kind::replace, index, to, ++serial, {}};
        });
    }
    // A sync's merge and a removal, as the engine writes them: each a steps edit.
    void merge(const QList<Conversation>& changed) {
        conversations.update([&](ConvList& list) {
            ConvIndex index;
            index.rebuild(list);
            edit = ConvListEdit{ConvListEdit::Kind::steps, -1, -1, ++serial, index.merge(list, changed)};
        });
    }
    void remove(const QString& key) {
        conversations.update([&](ConvList& list) {
            ConvIndex index;
            index.rebuild(list);
            edit = ConvListEdit{ConvListEdit::Kind::steps, -1, -1, ++serial, {index.remove(list, key)}};
        });
    }
    Rx<bool> syncing{false};
    QStringList calls;
    QList<std::pair<QString, std::function<bool()>>> searches;
    ChatHits hits;
    Result deleteResult = Result::fromSuccess({});
    QList<Result> shown;
    QList<ChatRoomArgs> opened;
    QList<RouteId> went;
    std::optional<int> scope;
    Rx<QSet<QString>> keyChanged;
    QList<QStringList> previewAsks;

    ChatListDeps deps(test::ManualTime& time) {
        ChatListDeps d;
        d.conversations = &conversations;
        d.keyChanged = &keyChanged;
        d.syncing = &syncing;
        d.syncAll = [this](bool force) -> QCoro::Task<> {
            calls << QStringLiteral("sync %1").arg(force);
            co_return;
        };
        d.syncConversations = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("syncConversations");
            co_return;
        };
        d.toggleFlag = [this](int type, QString id, qint64 bit) -> QCoro::Task<> {
            calls << QStringLiteral("flag %1:%2 %3").arg(type).arg(id).arg(bit);
            co_return;
        };
        d.softDelete = [this](int type, QString id) -> QCoro::Task<Result> {
            calls << QStringLiteral("delete %1:%2").arg(type).arg(id);
            co_return deleteResult;
        };
        d.clearHistory = [this](int type, QString id, int s) -> QCoro::Task<bool> {
            calls << QStringLiteral("clear %1:%2 %3").arg(type).arg(id).arg(s);
            co_return true;
        };
        d.chooseScope = [this](bool, QString) -> QCoro::Task<std::optional<int>> { co_return scope; };
        d.searchMessages = [this](QString q, std::function<bool()> stop) -> QCoro::Task<ChatHits> {
            searches.append({q, stop});
            ChatHits answer = hits;  // a copy: the next search answers the same
            co_return answer;
        };
        d.conversationsEdit = [this] { return edit; };
        d.fillPreviews = [this](const QStringList& keys) { previewAsks << keys; };
        d.friendRemark = [this](const QString& sn) {
            ++remarkLookups;
            return sn == QLatin1String("b") ? QStringLiteral("Bee") : QString();
        };
        d.isSupport = [](const QString& sn) { return sn == QLatin1String("s"); };
        d.openChat = [this](const ChatRoomArgs& a) { opened << a; };
        d.go = [this](RouteId id) { went << id; };
        d.showResult = [this](const Result& r) { shown << r; };
        d.time = time.source();
        return d;
    }
};

QStringList rowKeys(const ConvListModel& m) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) out << m.at(i).key;
    return out;
}

class ChatListControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.conversations.set({conv("p", ConvFlag::pinned), conv("b"), conv("s", ConvFlag::muted, 2),
                                  conv("old", ConvFlag::archived, 3)});
        controller = std::make_unique<ChatListController>(engine.deps(time));
        controller->onInit();
    }
    void TearDown() override { controller->onClose(); }

    test::ManualTime time;
    Engine engine;
    std::unique_ptr<ChatListController> controller;
};

TEST_F(ChatListControllerTest, RowsFollowTheEngineAndTheArchiveView) {
    EXPECT_TRUE(engine.calls.contains("syncConversations"));
    ConvListModel& rows = controller->listModel();
    EXPECT_EQ(rowKeys(rows), (QStringList{"#sysmsg", "#archive", "1:p", "1:b", "1:s"}));
    EXPECT_EQ(rows.at(1).text, "1") << "archived conversations with unread messages";
    EXPECT_EQ(rows.at(3).remark, "Bee");
    EXPECT_TRUE(rows.at(4).support);
    // The bar is written after the frame.
    ASSERT_TRUE(test::spinUntil([&] { return controller->chrome().menus().get().size() == 1; }));
    EXPECT_EQ(controller->chrome().menus().get()[0].label, "chat_archived");
    EXPECT_EQ(controller->chrome().title().get(), "messages");
    EXPECT_EQ(controller->chrome().actions().get().size(), 1);

    controller->activateListRow(1);  // the archive entry
    EXPECT_TRUE(controller->showArchived().get());
    EXPECT_EQ(rowKeys(rows), (QStringList{"#sysmsg", "1:old"})) << "no archive entry inside the archive";
    ASSERT_TRUE(test::spinUntil([&] {
        return !controller->chrome().menus().get().isEmpty() && controller->chrome().menus().get()[0].label == "chat_exit_archive";
    }));

    controller->toggleArchive(rows.at(1).conv);
    EXPECT_EQ(engine.calls.last(), "flag 1:old 4");
    // The engine unarchives: the archive view is empty.
    QList<Conversation> all = engine.conversations.get().toList();
    all[3].flags = 0;
    engine.conversations.set(all);
    EXPECT_EQ(rowKeys(rows), QStringList{"chat_archived_empty"});
    const QList<MenuItem> menus = controller->chrome().menus().get();
    menus[0].action();
    EXPECT_EQ(rowKeys(rows), (QStringList{"#sysmsg", "1:p", "1:b", "1:s", "1:old"}));

    // A push that lifts a conversation moves its row; taps open it.
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    all = engine.conversations.get().toList();
    all.move(3, 1);
    engine.conversations.set(all);
    EXPECT_EQ(moved.size(), 1);
    controller->activateListRow(2);
    ASSERT_EQ(engine.opened.size(), 1);
    EXPECT_EQ(engine.opened[0].id, "old");
    EXPECT_EQ(engine.opened[0].name, "Name old");
    controller->activateListRow(0);
    EXPECT_EQ(engine.went, QList<RouteId>{RouteId::mainSysMsg});

    engine.conversations.set({});
    EXPECT_EQ(rowKeys(rows), (QStringList{"#sysmsg", "chat_list_empty"}));
}

// A write that names its conversation moves and repaints that one row; a
// missed write, or one the page cannot apply to one row, makes it compare all.
TEST_F(ChatListControllerTest, AnEditedWriteMovesOneRowAndAGapComparesInFull) {
    auto at = [](const char* id, const char* time) {
        Conversation c = conv(id);
        c.lastmsgtime = QString::fromLatin1(time);
        return c;
    };
    engine.setAll({at("p", "2026-12-18 09:00:00"), at("b", "2026-12-18 08:00:00"), at("c", "2026-12-18 07:00:00"),
                   at("d", "2026-12-18 06:00:00")});
    ConvListModel& rows = controller->listModel();
    ASSERT_EQ(rowKeys(rows), (QStringList{"#sysmsg", "1:p", "1:b", "1:c", "1:d"}));
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);

    struct Step {
        const char* name;
        bool missWrite;  // a write before it that the page never heard of
        qsizetype index;
        const char* time;
        qint64 flags;
        QStringList keys;
        int moves;
        int lookups;  // remark lookups: one for the row alone, all for a full compare
    };
    const std::vector<Step> steps = {
        {"lifted to the top", false, 2, "2026-12-18 10:00:00", 0, {"#sysmsg", "1:c", "1:p", "1:b", "1:d"}, 1, 1},
        {"changed in place", false, 1, "2026-12-18 09:00:00", 0, {"#sysmsg", "1:c", "1:p", "1:b", "1:d"}, 0, 1},
        {"sunk by an older time", false, 0, "2026-12-18 05:00:00", 0, {"#sysmsg", "1:p", "1:b", "1:d", "1:c"}, 1, 1},
        {"after a missed write", true, 3, "2026-12-18 11:00:00", 0, {"#sysmsg", "1:c", "1:p", "1:b", "1:d"}, 1, 4},
        {"archived: the view filters", false, 3, "2026-12-18 06:00:00", ConvFlag::archived,
         {"#sysmsg", "#archive", "1:c", "1:p", "1:b"}, 0, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        moved.clear();
        changed.clear();
        engine.remarkLookups = 0;
        if (step.missWrite) ++engine.serial;
        Conversation c = engine.conversations.get().at(step.index);
        c.lastmsgtime = QString::fromLatin1(step.time);
        c.unread += 1;
        c.flags = step.flags;
        engine.replace(step.index, c);
        EXPECT_EQ(rowKeys(rows), step.keys);
        EXPECT_EQ(moved.size(), step.moves);
        EXPECT_EQ(engine.remarkLookups, step.lookups);
        if (!step.flags) {
            const int row = rows.rowOf(c.key());
            EXPECT_EQ(rows.at(row).conv.unread, c.unread);
            EXPECT_EQ(changed.size(), 1);
            EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), row);
        }
    }
    EXPECT_EQ(removed.size(), 1) << "only the archived row left";
    EXPECT_EQ(inserted.size(), 1) << "only the archive entry came";
}

// A sync's merge that changed a few conversations, and a removal, move, put in
// and take out only those rows, each built once; one that archives a
// conversation compares in full. The rows are always those a page built
// afresh shows.
TEST_F(ChatListControllerTest, ASyncsMergeAndARemovalTouchOnlyTheirRows) {
    auto at = [](const char* id, const char* time, qint64 flags = 0) {
        Conversation c = conv(id, flags);
        c.lastmsgtime = QStringLiteral("2026-12-18 ") + QString::fromLatin1(time);
        return c;
    };
    engine.setAll({at("p", "09:00:00", ConvFlag::pinned), at("b", "08:00:00"), at("c", "07:00:00"), at("d", "06:00:00"),
                   at("e", "05:00:00")});
    ConvListModel& rows = controller->listModel();
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    struct Step {
        const char* name;
        std::function<void()> write;
        QStringList keys;
        int moves, inserts, removals;
        int lookups;  // remark lookups: one per row written, all for a full compare
    };
    const std::vector<Step> steps = {
        {"a sync: two lifted, one new, one unchanged",
         [&] { engine.merge({at("e", "10:00:00"), at("n", "07:30:00"), at("c", "09:30:00"), at("b", "08:00:00")}); },
         {"#sysmsg", "1:p", "1:e", "1:c", "1:b", "1:n", "1:d"}, 2, 1, 0, 3},
        {"a sync that changed nothing", [&] { engine.merge({at("d", "06:00:00")}); },
         {"#sysmsg", "1:p", "1:e", "1:c", "1:b", "1:n", "1:d"}, 0, 0, 0, 0},
        {"a removal", [&] { engine.remove(QStringLiteral("1:c")); }, {"#sysmsg", "1:p", "1:e", "1:b", "1:n", "1:d"}, 0, 0, 1, 0},
        {"a sync archiving one: the entry comes", [&] { engine.merge({at("b", "08:00:00", ConvFlag::archived)}); },
         {"#sysmsg", "#archive", "1:p", "1:e", "1:n", "1:d"}, 0, 1, 1, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        moved.clear();
        inserted.clear();
        removed.clear();
        engine.remarkLookups = 0;
        step.write();
        EXPECT_EQ(rowKeys(rows), step.keys);
        EXPECT_EQ(moved.size(), step.moves);
        EXPECT_EQ(inserted.size(), step.inserts);
        EXPECT_EQ(removed.size(), step.removals);
        EXPECT_EQ(engine.remarkLookups, step.lookups);
        ChatListController fresh(engine.deps(time));
        fresh.onInit();
        ASSERT_EQ(fresh.listModel().rowCount(), rows.rowCount());
        for (int i = 0; i < rows.rowCount(); ++i) EXPECT_TRUE(fresh.listModel().at(i) == rows.at(i)) << "row " << i;
        fresh.onClose();
    }
    EXPECT_EQ(reset.size(), 0);
}

// With archived conversations the page shows a filtered list. A write that
// keeps its conversation shown still moves and repaints one row, in the list
// and in the archive view; any other compares in full. Either way the rows are
// those a page built afresh shows.
TEST_F(ChatListControllerTest, WithArchivedConversationsAnEditStillMovesOneRowInEitherView) {
    auto at = [](const char* id, const char* time, qint64 flags = 0) {
        Conversation c = conv(id, flags);
        c.lastmsgtime = QStringLiteral("2026-12-18 ") + QString::fromLatin1(time);
        return c;
    };
    const qint64 archived = ConvFlag::archived;
    engine.setAll({at("p", "09:00:00", ConvFlag::pinned), at("a1", "08:30:00", archived), at("b", "08:00:00"),
                   at("a2", "07:30:00", archived), at("c", "07:00:00"), at("a3", "06:30:00", archived), at("d", "06:00:00")});
    ConvListModel& rows = controller->listModel();
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);

    struct Step {
        const char* name;
        bool archiveView;
        const char* id;
        const char* time;
        qint64 flags;
        QStringList keys;
        int moves;
        int lookups;  // remark lookups: one for the row alone, all for a full compare
    };
    const std::vector<Step> steps = {
        {"lifted past an archived one", false, "d", "08:10:00", 0, {"#sysmsg", "#archive", "1:p", "1:d", "1:b", "1:c"}, 1, 1},
        {"changed in place", false, "c", "07:00:00", 0, {"#sysmsg", "#archive", "1:p", "1:d", "1:b", "1:c"}, 0, 1},
        {"sunk to the bottom", false, "b", "05:00:00", 0, {"#sysmsg", "#archive", "1:p", "1:d", "1:c", "1:b"}, 1, 1},
        {"an archived one gets a message: its entry counts it", false, "a2", "10:00:00", archived,
         {"#sysmsg", "#archive", "1:p", "1:d", "1:c", "1:b"}, 0, 4},
        {"inside the archive: lifted", true, "a3", "11:00:00", archived, {"#sysmsg", "1:a3", "1:a2", "1:a1"}, 1, 1},
        {"inside the archive: unarchived", true, "a1", "08:30:00", 0, {"#sysmsg", "1:a3", "1:a2"}, 0, 2},
        {"inside the archive: one outside it lifted", true, "c", "12:00:00", 0, {"#sysmsg", "1:a3", "1:a2"}, 0, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        controller->setShowArchived(step.archiveView);
        moved.clear();
        engine.remarkLookups = 0;
        const QString key = QStringLiteral("1:") + QString::fromLatin1(step.id);
        qsizetype index = 0;
        while (engine.conversations.get().at(index).key() != key) ++index;
        Conversation c = engine.conversations.get().at(index);
        c.lastmsgtime = QStringLiteral("2026-12-18 ") + QString::fromLatin1(step.time);
        c.unread += 1;
        c.flags = step.flags;
        engine.replace(index, c);
        EXPECT_EQ(rowKeys(rows), step.keys);
        EXPECT_EQ(moved.size(), step.moves);
        EXPECT_EQ(engine.remarkLookups, step.lookups);

        ChatListController fresh(engine.deps(time));
        fresh.onInit();
        fresh.setShowArchived(step.archiveView);
        ASSERT_EQ(fresh.listModel().rowCount(), rows.rowCount());
        for (int i = 0; i < rows.rowCount(); ++i) EXPECT_TRUE(fresh.listModel().at(i) == rows.at(i)) << "row " << i;
        fresh.onClose();
    }
    EXPECT_EQ(rows.at(rows.rowOf(QStringLiteral("1:a3"))).conv.unread, 1);
}

TEST_F(ChatListControllerTest, SearchWaitsForQuietAndDropsStaleAnswers) {
    engine.hits = {{"1:b", {ChatMessage{}}}, {"1:gone", {ChatMessage{}}}};
    controller->search("na");
    EXPECT_TRUE(controller->inSearch());
    EXPECT_TRUE(controller->searching().get());
    time.advance(200);
    controller->search("nam");  // a new keystroke restarts the quiet period
    time.advance(200);
    EXPECT_TRUE(engine.searches.isEmpty());
    time.advance(50);
    ASSERT_EQ(engine.searches.size(), 1);
    EXPECT_EQ(engine.searches[0].first, "nam");
    EXPECT_FALSE(controller->searching().get());
    QStringList keys = rowKeys(controller->resultsModel());
    EXPECT_EQ(keys.first(), "#convs");
    EXPECT_TRUE(keys.contains("#msgs"));
    EXPECT_EQ(keys.last(), "#note");
    // A hit of a conversation that went shows its key and opens nothing.
    const ConvListModel& results = controller->resultsModel();
    const int goneRow = int(keys.indexOf("hit:1"));
    EXPECT_EQ(results.at(goneRow).text, "1:gone");
    controller->activateResultRow(goneRow);
    EXPECT_TRUE(engine.opened.isEmpty());
    controller->activateResultRow(int(keys.indexOf("hit:0")));
    ASSERT_EQ(engine.opened.size(), 1);
    EXPECT_EQ(engine.opened[0].id, "b");

    // Spaces only: the list again, the hits gone, and a running search stops.
    controller->search("zzz");
    time.advance(250);
    ASSERT_EQ(engine.searches.size(), 2);
    EXPECT_EQ(rowKeys(controller->resultsModel()), (QStringList{"#msgs", "hit:0", "hit:1", "#note"}));
    controller->search("   ");
    EXPECT_FALSE(controller->inSearch());
    EXPECT_TRUE(controller->msgHits().get().isEmpty());
    EXPECT_TRUE(engine.searches[1].second()) << "the stop test sees the changed text";
}

// Rows the list shows without a preview are asked for theirs once the list is
// still; rows scrolled past are not, nor rows that have one.
TEST_F(ChatListControllerTest, TheShownRowsWithoutAPreviewAreAskedForThemOnceTheListIsStill) {
    QList<Conversation> list;
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        Conversation c = conv(QString::fromLatin1(id));
        c.lastmsgid = QStringLiteral("9") + c.id;
        c.preview.clear();
        list << c;
    }
    list[2].preview = QStringLiteral("has one");
    list[3].lastmsgid.clear();  // nothing was ever written there
    engine.setAll(list);
    ASSERT_EQ(rowKeys(controller->listModel()).first(), "#sysmsg");
    controller->showingRows(0, 2);
    time.advance(ChatListController::kPreviewQuietMs - 1);
    controller->showingRows(2, 5);  // scrolled on: rows 0 to 2 are behind
    time.advance(ChatListController::kPreviewQuietMs - 1);
    EXPECT_TRUE(engine.previewAsks.isEmpty());
    time.advance(1);
    ASSERT_EQ(engine.previewAsks.size(), 1);
    EXPECT_EQ(engine.previewAsks[0], (QStringList{"1:b", "1:e"}));
    // Past the end the rows that are there count; a closed page asks nothing.
    controller->showingRows(4, 40);
    time.advance(ChatListController::kPreviewQuietMs);
    ASSERT_EQ(engine.previewAsks.size(), 2);
    EXPECT_EQ(engine.previewAsks[1], (QStringList{"1:e"}));
    controller->showingRows(0, 5);
    controller->onClose();
    time.advance(ChatListController::kPreviewQuietMs);
    EXPECT_EQ(engine.previewAsks.size(), 2);
}

TEST_F(ChatListControllerTest, FlagsClearAndDeleteGoToTheEngine) {
    const Conversation b = conv("b");
    controller->togglePin(b);
    controller->toggleMute(b);
    engine.scope = std::nullopt;
    controller->clearHistory(b);  // backed out of the scope sheet
    engine.scope = 1;
    controller->clearHistory(b);
    controller->removeConv(b);
    EXPECT_EQ(engine.calls.mid(1), (QStringList{"flag 1:b 1", "flag 1:b 2", "clear 1:b 1", "delete 1:b"}));
    EXPECT_TRUE(engine.shown.isEmpty());
    engine.deleteResult = Result::fromError("busy");
    controller->removeConv(b);
    ASSERT_EQ(engine.shown.size(), 1);
    EXPECT_EQ(engine.shown[0].message(), "busy");
}

// A direct chat whose peer's device keys changed unseen carries the mark, and
// loses it once the engine's set lets the peer go.
TEST_F(ChatListControllerTest, TheRowOfAPeerWithChangedKeysIsMarkedWhileTheChangeIsUnseen) {
    ConvListModel& rows = controller->listModel();
    const auto marked = [&] {
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i)
            if (rows.at(i).keyChanged) out << rows.at(i).key;
        return out;
    };
    EXPECT_TRUE(marked().isEmpty());
    engine.keyChanged.set({QStringLiteral("b"), QStringLiteral("gone")});
    EXPECT_EQ(marked(), QStringList{"1:b"});
    engine.keyChanged.set({});
    EXPECT_TRUE(marked().isEmpty());
}

TEST_F(ChatListControllerTest, TheSwipePaneOffersPinAndDeleteAndTheMenuItsFiveRows) {
    ChatListViewParts parts;
    parts.delegate = new ConvTileDelegate(nullptr, [] { return TimeBasis::system(); });
    parts.time = time.source();
    ChatListView view(*controller, std::move(parts));
    view.resize(420, 640);
    view.show();
    view.placeSwipe(2);  // conversation "p", pinned
    AppSwipeDelete* swipe = view.swipe();
    ASSERT_TRUE(swipe->isVisible());
    swipe->open();
    EXPECT_EQ(swipe->paneWidth(), int(swipe->width() * 0.46));
    ASSERT_TRUE(swipe->secondAction());
    EXPECT_EQ(swipe->secondAction()->objectName(), "chat_swipe_pin");
    EXPECT_EQ(swipe->secondAction()->text(), "chat_unpin");
    swipe->secondAction()->click();
    EXPECT_EQ(engine.calls.last(), "flag 1:p 1");
    EXPECT_FALSE(swipe->isOpen());
    view.placeSwipe(3);
    EXPECT_EQ(swipe->secondAction()->text(), "chat_pin");
    swipe->open();
    swipe->action()->click();
    EXPECT_EQ(engine.calls.last(), "delete 1:b") << "no confirmation";

    QMenu* menu = view.openMenu(4, QPoint(10, 10));  // "s", muted
    ASSERT_TRUE(menu);
    QStringList labels;
    for (QAction* a : menu->actions()) labels << a->text();
    EXPECT_EQ(labels, (QStringList{"chat_pin", "chat_unmute", "chat_archive", "chat_clear_history", "chat_delete_conv"}));
    menu->actions()[1]->trigger();
    EXPECT_EQ(engine.calls.last(), "flag 1:s 2");
    menu->close();
    EXPECT_FALSE(view.openMenu(0, QPoint())) << "entry rows have no menu";
    view.list()->viewport()->grab().save(test::shotPath(QStringLiteral("chat-list-swipe")));
}

TEST_F(ChatListControllerTest, APullFromAConversationSyncsWithoutOpeningItAndItsLongPressMenuPicksOnRelease) {
    ChatListViewParts parts;
    parts.delegate = new ConvTileDelegate(nullptr, [] { return TimeBasis::system(); });
    parts.time = time.source();
    ChatListView view(*controller, std::move(parts));
    view.resize(420, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.placeSwipe(3);  // "b"
    auto* face = view.findChild<QWidget*>(QStringLiteral("chat_swipe_face"));
    ASSERT_TRUE(face && face->isVisible());
    const QPoint on = face->mapTo(&view, face->rect().center());
    const auto dragTo = [&](QPoint to) {
        for (int i = 1; i <= 10; ++i) QTest::mouseMove(view.windowHandle(), on + (to - on) * i / 10);
        QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, to);
    };
    const QString sync = QStringLiteral("sync %1").arg(true);

    QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, on);
    dragTo(on + QPoint(0, 100));
    ASSERT_TRUE(test::spinUntil([&] { return engine.calls.contains(sync); }));
    EXPECT_TRUE(engine.opened.isEmpty());

    engine.calls.clear();
    view.placeSwipe(3);
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, on);
    time.advance(ChatListView::kLongPressMs);
    QPointer<QMenu> menu = view.findChild<QMenu*>(QStringLiteral("chat_conv_menu"));
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* archive = menu->findChild<QAction*>(QStringLiteral("chat_menu_archive"));
    ASSERT_TRUE(archive);
    dragTo(view.mapFromGlobal(menu->mapToGlobal(menu->actionGeometry(archive).center())));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(engine.calls, QStringList{QStringLiteral("flag 1:b %1").arg(ConvFlag::archived)});
    EXPECT_FALSE(menu && menu->isVisible()) << "closed (and gone) once picked";
    EXPECT_TRUE(engine.opened.isEmpty());
}

// A push lifts its conversation on the shown page: its row moves with its
// height and only that row, whose text changed, is measured again; the rows, the hovered pane and clicks
// follow the new order, and a new width measures every row again.
TEST_F(ChatListControllerTest, APushOnThePageMovesItsRowAndMeasuresOnlyThatRow) {
    ChatListViewParts parts;
    parts.delegate = new ConvTileDelegate(nullptr, [] { return TimeBasis::system(); });
    parts.time = time.source();
    ChatListView view(*controller, std::move(parts));
    view.resize(420, 640);
    view.show();
    RowListView* list = view.list();
    ConvListModel& rows = controller->listModel();
    ASSERT_EQ(rowKeys(rows), (QStringList{"#sysmsg", "#archive", "1:p", "1:b", "1:s"}));
    const QRect entry = list->visualRect(rows.index(1));
    const QRect top = list->visualRect(rows.index(2));
    ASSERT_GT(entry.height(), 0);
    view.placeSwipe(4);  // "s", hovered
    const qint64 measured = list->measures();

    Conversation s = engine.conversations.get().at(2);
    s.lastmsgtime = QStringLiteral("2026-12-18 10:00:00");
    s.unread += 1;
    engine.replace(2, s);  // unpinned: it goes above "b"
    ASSERT_EQ(rowKeys(rows), (QStringList{"#sysmsg", "#archive", "1:p", "1:s", "1:b"}));
    EXPECT_EQ(list->measures(), measured + 1) << "a move carries the heights along; the changed row alone is measured";
    EXPECT_EQ(list->visualRect(rows.index(1)), entry);
    EXPECT_EQ(list->visualRect(rows.index(2)), top);
    EXPECT_EQ(list->indexAt(list->visualRect(rows.index(3)).center()).row(), 3);
    EXPECT_TRUE(test::spinUntil([&] { return view.swipe()->geometry() == list->visualRect(rows.index(3)); }))
        << "the pane follows its conversation";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.index(4)).center());
    ASSERT_TRUE(test::spinUntil([&] { return !engine.opened.isEmpty(); }));
    EXPECT_EQ(engine.opened.last().id, QStringLiteral("b"));

    view.resize(300, 640);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->measures(), measured + 1 + rows.rowCount()) << "a new width measures each row once";
}

// The page over the IM engine itself: its store on a database file, the
// test peer as the server.
class ChatListOverTheEngineTest : public test::ImServiceFixture {
protected:
    static QList<ChatListRow> rowsOf(const ConvListModel& m) {
        QList<ChatListRow> out;
        for (int i = 0; i < m.rowCount(); ++i) out << m.at(i);
        return out;
    }
    static ChatListDeps pageDeps(const Rx<ConvList>& list, std::function<ConvListEdit()> edit) {
        ChatListDeps d;
        d.conversations = &list;
        d.conversationsEdit = std::move(edit);
        d.friendRemark = [](const QString& sn) { return sn == QLatin1String("1004") ? QStringLiteral("Four") : QString(); };
        return d;
    }
};

// Round after round the server lists a few conversations (lifted, sunk,
// changed in place, new), the store loses or gains some behind the list's
// back (or is emptied), and the list deletes some itself, the server
// accepting or refusing. Each sync writes only what the store's keys and the
// list's own moved since the sync before, and leaves the list, its lookups
// and the page over it where a full rebuild from the store's whole list would.
TEST_F(ChatListOverTheEngineTest, ASyncOfTheKeysMovedSinceLeavesListLookupsAndPageAsAFullRebuild) {
    const auto row = [](int id, int minute, qint64 unread = 0) {
        Json r = conv(1, QString::number(id), QStringLiteral("2023-11-15 08:%1:00.000").arg(minute, 2, 10, QLatin1Char('0')));
        r["unread"] = unread;
        return r;
    };
    struct Round {
        QList<Json> listed{};     // what the server lists since the sync before
        QList<int> lost{};        // taken out of the store behind the list's back
        QList<Json> storedOnly{}; // written to the store behind the list's back
        QList<int> deleted{};     // deleted on the list
        bool refused = false;     // the server refuses those deletions
        bool emptied = false;     // the store emptied behind the list's back first
    };
    struct Case {
        const char* name;
        std::vector<Round> rounds;
    };
    const std::vector<Case> cases = {
        {"lifted, sunk, changed in place and new, round after round",
         {{.listed = {row(1003, 50, 2), row(1008, 0), row(1005, 5, 7)}},
          {.listed = {row(2000, 30, 1), row(1001, 55)}},
          {.listed = {row(2000, 17)}}}},
        {"the store loses and gains behind the list, once with nothing listed between",
         {{.listed = {row(1002, 40)}, .lost = {1004, 1007}},
          {.lost = {1009}, .storedOnly = {row(3000, 35, 6)}},
          {.listed = {row(1006, 45, 1)}, .storedOnly = {row(3001, 20, 3)}}}},
        {"lost and listed again, gained and lost again, lost and gained again",
         {{.listed = {row(1006, 58)}, .lost = {1006, 1001}, .storedOnly = {row(3002, 19)}},
          {.listed = {row(1003, 57)}, .lost = {3002, 1005}, .storedOnly = {row(1001, 12), row(1005, 5, 2)}}}},
        {"deleted on the list, the server accepting, then refusing",
         {{.listed = {row(1002, 44)}, .deleted = {1005, 1007}},
          {.listed = {row(1009, 59)}, .deleted = {1003, 1008}, .refused = true},
          {.listed = {row(1005, 16, 4)}}}},
        {"the store emptied behind the list",
         {{.listed = {row(1004, 41)}},
          {.listed = {row(1010, 42)}, .emptied = true},
          {.listed = {row(1001, 43)}, .lost = {1010}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imHttp = peer::ImHttpPeer();
        imHttp.install(http);
        test::await(store->clearAll());
        service = makeService();
        for (int i = 1; i <= 10; ++i) imHttp.putConversation("1001", row(1000 + i, i, i % 3));
        test::await(service->syncConversations());
        ASSERT_EQ(service->conversations().get().size(), 10);
        ChatListController page(pageDeps(service->conversations(), [this] { return service->conversationsEdit(); }));
        page.onInit();
        QSet<QString> seen;
        for (const Conversation& e : service->conversations().get()) seen.insert(e.key());
        for (size_t r = 0; r < c.rounds.size(); ++r) {
            SCOPED_TRACE(r);
            const Round& round = c.rounds[r];
            if (round.emptied) test::await(store->clearAll());
            for (const int id : round.lost) test::await(store->removeConv(QStringLiteral("1:%1").arg(id)));
            QList<Conversation> behind;
            for (const Json& e : round.storedOnly) behind << Conversation::fromJson(e);
            if (!behind.isEmpty()) test::await(store->putConvs(behind));
            for (const int id : round.deleted) {
                if (round.refused) imHttp.failNext.insert(QStringLiteral("conv/delete"), QStringLiteral("im.refused"));
                EXPECT_EQ(test::await(service->softDeleteConv(1, QString::number(id))).isSuccess(), !round.refused);
            }
            for (const Json& e : round.listed) imHttp.putConversation("1001", e);
            const ConvList before = service->conversations().get();
            test::await(service->syncConversations());
            if (round.listed.isEmpty()) {
                // Nothing listed, nothing synced: the next sync catches up.
                EXPECT_EQ(service->conversations().get(), before);
                continue;
            }

            const ConvList whole = ConvOrder::sorted(ConvList(test::await(store->loadConvs())));
            const ConvList& list = service->conversations().get();
            EXPECT_EQ(list, whole);
            EXPECT_EQ(service->unreadTotal().get(), unreadSumOf(whole));
            for (const Conversation& e : whole) seen.insert(e.key());
            for (const QString& key : std::as_const(seen)) {
                std::optional<Conversation> held;
                for (const Conversation& e : whole)
                    if (e.key() == key) held = e;
                EXPECT_EQ(service->conversationOf(key), held) << qPrintable(key);
            }
            Rx<ConvList> rebuilt;
            rebuilt.set(whole);
            ChatListController fresh(pageDeps(rebuilt, {}));
            fresh.onInit();
            EXPECT_EQ(rowsOf(page.listModel()), rowsOf(fresh.listModel()));
            fresh.onClose();
        }
        page.onClose();
    }
}

}  // namespace zk::chat_list_controller_test
