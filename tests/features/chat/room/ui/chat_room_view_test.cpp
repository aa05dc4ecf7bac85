// The message list as model and view: changes arrive as row inserts,
// removals and changes by id (no reset for appends, acks or pages), the
// widgets do not grow with the messages, an older page keeps the rows shown
// in place, and the page's input sends.
#include "features/chat/room/ui/chat_room_view.h"

#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/english_texts.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/fake_room_media.h"
#include "features/chat/room/ui/media_bubbles.h"
#include "features/chat/room/ui/mention_picker_sheet.h"
#include "features/chat/room/ui/message_delegate.h"
#include "features/chat/room/ui/message_list_model.h"
#include "widgets/ui/row_list_view.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>


namespace zk {
namespace {

using test::msg;

// Builds chat rooms over an engine in memory, puts a ChatRoomView on them and checks the rows,
// widgets and scroll position that result. Stored messages have to be in the engine before the
// controller's onInit(); after that, engine signals and the composer change the timeline, and the
// view's model passes the changes on to the list as row changes. The tests outside the fixture
// drive the model, the delegate and the label helpers without a room. Each test that builds a room
// ends with the controller's onClose(), while the view still stands.
class ChatRoomViewTest : public ::testing::Test {
protected:
    // Returns a room that has already run onInit(), so a test fills engine.stored first, under the
    // key "type:id": the defaults read "1:42", and a group g1 reads "2:g1". The view is built on a
    // reference to the controller, so the caller declares the controller first and it is destroyed
    // last.
    std::unique_ptr<ChatRoomController> room(int type = 1, const QString& id = QStringLiteral("42")) {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.time = time.source();
        deps.toast = [](const QString&, bool) {};
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{type, id, QStringLiteral("Team")});
        c->onInit();
        return c;
    }
    // Saves a picture only when ZK_TEST_SHOTS names a directory, which is created if needed.
    // Otherwise it returns at once, and no check depends on it.
    void shot(QWidget& w, const QString& name) {
        const QString dir = qEnvironmentVariable("ZK_TEST_SHOTS");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w.grab().save(dir + QLatin1Char('/') + name);
    }
    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
};

// The notices and the picker in English, as their pictures show them.
class ChatRoomViewEnglishTest : public ChatRoomViewTest {
protected:
    void SetUp() override { english = std::make_unique<test::EnglishTexts>(); }
    void TearDown() override { english.reset(); }
    // Held from before the test body builds its widgets until after the body ends, so that every
    // text a widget reads in between is covered.
    std::unique_ptr<test::EnglishTexts> english;
};

TEST(MessageListModelTest, ListsBecomeRowChangesByIdWithoutResets) {
    MessageListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Called without an edit, setMessages() has only the ids to go by. The ten rows 10 to 19
    // arrive as one insert, not ten.
    model.setMessages(test::serverRange(10, 19, QStringLiteral("42")));
    ASSERT_EQ(inserted.size(), 1);
    // An append: one insert at the end.
    QList<ChatMessage> list = test::serverRange(10, 19, QStringLiteral("42"));
    ChatMessage local = msg("local:1", "me");
    local.pending = true;
    list << local;
    model.setMessages(list);
    ASSERT_EQ(inserted.size(), 2);
    // The arguments of rowsInserted are parent, first and last, so at(1) is the first new row: 10,
    // behind rows 0 to 9.
    EXPECT_EQ(inserted.last().at(1).toInt(), 10);
    // An ack: the local row goes and the server row takes its place.
    ChatMessage acked = local;
    acked.id = QStringLiteral("20");
    acked.pending = false;
    list.last() = acked;
    // The id turns from "local:1" to "20". Compared by id these are two different messages, hence
    // one removal and one insert. With an edit that names the row, as in the next test, the same
    // ack is a single change.
    model.setMessages(list);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 3);
    EXPECT_EQ(model.at(10).id, QStringLiteral("20"));
    // A read mark: one row changed.
    list[3].readByPeer = true;
    // Taken before the write, to show that a row's revision moves along with its content even
    // though its id and place stay.
    const quint64 before = model.revisionAt(3);
    model.setMessages(list);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last().at(0).toModelIndex().row(), 3);
    EXPECT_NE(model.revisionAt(3), before);
    // An older page: one insert at the top.
    list = test::serverRange(1, 9, QStringLiteral("42")) + list;
    model.setMessages(list);
    EXPECT_EQ(inserted.last().at(1).toInt(), 0);
    // Messages 1 to 9 take rows 0 to 8, and with the eleven already there the model holds 20.
    EXPECT_EQ(inserted.last().at(2).toInt(), 8);
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_EQ(model.resets(), 0);
    // Rows already shown in another order start over.
    std::reverse(list.begin(), list.end());
    model.setMessages(list);
    EXPECT_EQ(model.resets(), 1);
    EXPECT_EQ(model.at(0).id, QStringLiteral("20"));
}

TEST(MessageListModelTest, AWriteThatNamesItsRowTouchesOnlyThatRowAndAGapComparesInFull) {
    using K = MessageListEdit::Kind;
    MessageListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QList<ChatMessage> list = test::serverRange(10, 19, QStringLiteral("42"));
    // An edit is a kind, a row and a serial. The first one is of unknown kind, so it names no
    // usable row, but its serial 1 is what the next edit has to follow.
    model.setMessages(list, {K::unknown, 0, 1});
    ChatMessage local = msg("local:1", "me");
    local.pending = true;
    list << local;
    // Serial 2 follows 1 and row 10 is the end of the ten rows held, so the edit can be taken at
    // its word.
    model.setMessages(list, {K::append, 10, 2});
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted.last().at(1).toInt(), 10);
    // The ack changes the row's id in place: one change, no removal.
    ChatMessage acked = local;
    acked.id = QStringLiteral("20");
    acked.pending = false;
    list.last() = acked;
    model.setMessages(list, {K::replace, 10, 3});
    EXPECT_EQ(removed.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last().at(0).toModelIndex().row(), 10);
    EXPECT_EQ(model.at(10).id, QStringLiteral("20"));
    // The lookup by id has to follow the new id as well, though no row was inserted or removed.
    EXPECT_EQ(model.rowOf(QStringLiteral("20")), 10);
    list.removeAt(4);
    model.setMessages(list, {K::remove, 4, 4});
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.last().at(1).toInt(), 4);
    // A write the model missed (serial 5) leaves the next one out of turn: the
    // whole list is compared, so the row changed unseen shows too.
    list[0].readByPeer = true;
    list << msg("21", "42");
    // The model last saw serial 4, so 6 is out of turn. Trusting the append alone would show
    // message 21 but leave row 0 without its read mark.
    model.setMessages(list, {K::append, list.size() - 1, 6});
    EXPECT_TRUE(model.at(0).readByPeer);
    ASSERT_EQ(model.rowCount(), int(list.size()));
    for (int i = 0; i < model.rowCount(); ++i) EXPECT_EQ(model.at(i), list[i]) << i;
    // An edit that does not fit the rows is compared in full as well.
    list << msg("22", "42") << msg("23", "42");
    // Serial 7 is in turn, but the model holds 11 rows and the list has 13. One append at row 12
    // cannot account for both new messages, and taking it at its word would lose 22.
    model.setMessages(list, {K::append, list.size() - 1, 7});
    ASSERT_EQ(model.rowCount(), int(list.size()));
    EXPECT_EQ(model.at(model.rowCount() - 2).id, QStringLiteral("22"));
    EXPECT_EQ(model.resets(), 0);
}

// Kept heights go when the list's language, font or style changes: a label
// that reads longer in the new language, or a larger font, makes the row taller.
TEST(MessageDelegateTest, ALanguageFontOrStyleChangeMeasuresTheRowsAgain) {
    struct Case {
        const char* name;
        // Gets the label by reference because the delegate's bodyText reads the same variable:
        // changing it changes what the rows say the next time they are measured.
        std::function<void(RowListView&, QString& label)> change;
    };
    // Repeated so that it has to wrap in a list 360 wide and the row must grow taller.
    const QString longLabel = QStringLiteral("a label that reads far longer in the other language ").repeated(8);
    const std::vector<Case> cases = {
        {"language", [&](RowListView& list, QString& label) {
             // The label changes without any signal of its own. The event sent to the list is what
             // makes the kept heights stale.
             label = longLabel;
             QEvent ev(QEvent::LanguageChange);
             QCoreApplication::sendEvent(&list, &ev);
         }},
        {"font", [](RowListView& list, QString&) {
             QFont f = list.font();
             f.setPointSizeF(f.pointSizeF() * 2);
             list.setFont(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageListModel model;
        RowListView list;
        QString label = QStringLiteral("short");
        MessageDelegateParts parts;
        parts.bodyText = [&label](const ChatMessage&) { return label; };
        auto* delegate = new MessageDelegate(model, parts, &list);
        list.setItemDelegate(delegate);
        list.setModel(&model);
        list.resize(360, 640);
        model.setMessages({msg("1", "42", 1), msg("2", "42", 2)});
        list.show();
        QCoreApplication::processEvents();
        const int before = list.visualRect(model.index(1)).height();
        ASSERT_GT(before, 0);
        // Heights have to be kept before the change. Otherwise the taller row below would prove
        // nothing about dropping them.
        ASSERT_GT(delegate->cachedHeights(), 0);
        c.change(list, label);
        QCoreApplication::processEvents();
        EXPECT_GT(list.visualRect(model.index(1)).height(), before);
        // visualRect() is in viewport coordinates, so the scroll value is added back to get a
        // place in the content. QRect's bottom() is the last pixel inside, hence the + 1: the last
        // row has to end exactly where the content does.
        EXPECT_EQ(list.contentHeight(), list.visualRect(model.index(1)).bottom() + 1 + list.verticalScrollBar()->value());
    }
}

TEST_F(ChatRoomViewTest, AnAppendAndItsAckMeasureOnlyTheirRowAndAWidthChangeMeasuresAll) {
    engine.stored[QStringLiteral("1:42")] = test::serverRange(9001, 9100, QStringLiteral("42"));
    auto c = room();
    ChatRoomView view(*c);
    view.resize(480, 640);
    view.show();
    QCoreApplication::processEvents();
    RowListView* list = view.list();
    const int n = view.model().rowCount();
    // Guards the measure count further down: its limit of 6 tells one row's work from a full pass
    // only while there are clearly more rows than that.
    ASSERT_GT(n, 10);
    // Rows are stacked by their heights: each row's rectangle follows the one above.
    for (int row = 0; row < n; ++row) {
        const QRect r = list->visualRect(view.model().index(row));
        EXPECT_GT(r.height(), 0);
        if (row > 0) EXPECT_EQ(r.top(), list->visualRect(view.model().index(row - 1)).bottom() + 1);
        // Only rows that start inside the viewport are looked up by point. The first and the last
        // pixel of a row must both lead back to it, which catches a place that is off by one
        // between neighbours.
        if (r.top() >= 0 && r.top() < list->viewport()->height()) {
            EXPECT_EQ(list->indexAt(QPoint(5, r.top())).row(), row);
            EXPECT_EQ(list->indexAt(QPoint(5, r.bottom())).row(), row);
        }
    }
    QScrollBar* bar = list->verticalScrollBar();
    // The scroll range is the content less the part that is visible, so the maximum puts the last
    // row's end on the viewport's lower edge.
    EXPECT_EQ(bar->maximum(), list->contentHeight() - list->viewport()->height());

    // The user sends and the server acks: one row in, then that row changed.
    const qint64 measures = list->measures();
    QSignalSpy resets(&view.model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(&view.model(), &QAbstractItemModel::rowsRemoved);
    c->composer().setInput(QStringLiteral("hello"));
    c->composer().send();
    ASSERT_EQ(view.model().rowCount(), n + 1);
    const QString localId = view.model().at(n).id;
    // The ack brings the server's id, the local id it answers and the sequence number. The local
    // id finds the row, which then takes over the other two.
    Q_EMIT engine.acked(ImAck{QStringLiteral("9500"), localId, 9500});
    EXPECT_EQ(view.model().at(n).id, QStringLiteral("9500"));
    EXPECT_EQ(view.model().at(n).seq, 9500);
    // A full pass over the list would cost at least n + 1 measures, which is 12 or more here.
    EXPECT_LE(list->measures() - measures, 6);
    EXPECT_EQ(resets.size(), 0);
    // The timeline names the row it wrote, so the ack is a change in place and not a removal with
    // an insert.
    EXPECT_EQ(removed.size(), 0);
    const QRect last = list->visualRect(view.model().index(n));
    EXPECT_EQ(last.bottom() + 1 + bar->value(), list->contentHeight());

    // The list keeps its newest end in view after an append.
    ASSERT_TRUE(test::spinUntil([&] { return bar->value() == bar->maximum(); }));
    EXPECT_EQ(list->indexAt(QPoint(5, list->viewport()->height() - 2)).row(), n);

    // A narrower list measures every row again, at its new width.
    const qint64 beforeResize = list->measures();
    view.resize(360, 640);
    QCoreApplication::processEvents();
    // The count is n + 1 because the message sent above is a row by now.
    EXPECT_GE(list->measures() - beforeResize, n + 1);
    EXPECT_EQ(list->visualRect(view.model().index(0)).width(), list->viewport()->width());
    EXPECT_EQ(bar->maximum(), list->contentHeight() - list->viewport()->height());
    c->onClose();
}

TEST_F(ChatRoomViewTest, TenThousandMessagesAddNoWidgetsAndAnOlderPageKeepsTheViewInPlace) {
    engine.stored[QStringLiteral("1:42")] = test::serverRange(9001, 9100, QStringLiteral("42"));
    auto c = room();
    ChatRoomView view(*c);
    view.resize(480, 640);
    view.show();
    QCoreApplication::processEvents();
    // Counted after the first page is shown, so it includes what the list needs for itself
    // whatever the number of rows.
    const int widgets = int(view.findChildren<QWidget*>().size());
    // 100 messages are stored, but the room opens with a page of 30.
    ASSERT_EQ(view.model().rowCount(), 30);

    // The same page over 10,000 messages: no widget more.
    const QList<ChatMessage> many = test::serverRange(1001, 11'000, QStringLiteral("42"));
    // Written straight to the view's model, past the timeline, so that 10,000 rows arrive in one
    // step.
    view.model().setMessages(many);
    QCoreApplication::processEvents();
    EXPECT_EQ(int(view.findChildren<QWidget*>().size()), widgets);

    // Scrolled to the middle, an older page goes in above: the same row stays at the top.
    RowListView* list = view.list();
    // Run by hand so that the maximum halved below already counts all the rows.
    list->doItemsLayout();
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const QModelIndex top = list->indexAt(QPoint(5, 5));
    ASSERT_TRUE(top.isValid());
    // The id is kept, not the row number: the 50 messages put in above move each index by 50 while
    // the message on screen should stay.
    const QString topId = view.model().at(top.row()).id;
    view.model().setMessages(test::serverRange(951, 1000, QStringLiteral("42")) + many);
    EXPECT_EQ(view.model().at(list->indexAt(QPoint(5, 5)).row()).id, topId);
    EXPECT_EQ(view.model().resets(), 0);
    c->onClose();
}

TEST_F(ChatRoomViewTest, TheInputSendsAndAGroupChatShowsItsBubbles) {
    Friend ann;
    ann.sn = QStringLiteral("42");
    ann.name = QStringLiteral("Ann");
    engine.friendList.set({ann});
    QList<ChatMessage> list;
    // A system message carries its event as JSON in the content, here a rename to "Team" by 42.
    ChatMessage sys = msg("100", "7", 1, QStringLiteral("{\"ev\":\"name\",\"by\":\"42\",\"text\":\"Team\"}"));
    sys.kind = MsgKind::system;
    list << sys;
    list << msg("101", "42", 2, QStringLiteral("Morning! Lunch at noon?"));
    ChatMessage mine = msg("102", "1001", 3, QStringLiteral("Yes, the usual place."));
    // The quoted message is in the same list, so the reply has something to refer to.
    mine.replyto = QStringLiteral("101");
    mine.readByPeer = true;
    list << mine;
    ChatMessage image = msg("103", "43", 4);
    image.kind = MsgKind::image;
    list << image;
    ChatMessage location = msg("104", "42", 5);
    location.kind = MsgKind::location;
    list << location;
    ChatMessage recalled = msg("105", "43", 6);
    recalled.state = MsgState::recalled;
    list << recalled;
    // A message that never got a server id keeps its local one and has sequence 0, yet it still
    // takes a row of its own.
    ChatMessage failed = msg("local:9", "me", 0, QStringLiteral("This one did not go out."));
    failed.failed = true;
    list << failed;
    engine.stored[QStringLiteral("2:g1")] = list;
    auto c = room(2, QStringLiteral("g1"));
    ChatRoomView view(*c);
    view.resize(520, 700);
    view.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(view.model().rowCount(), 7);

    auto* input = view.findChild<QLineEdit*>(QStringLiteral("chat_input"));
    auto* send = view.findChild<QPushButton*>(QStringLiteral("chat_send"));
    ASSERT_TRUE(input && send);
    input->setText(QStringLiteral("On my way"));
    // QLineEdit sends textEdited() only for the user's edits, not for setText(), so it is emitted
    // by hand to stand for typing.
    Q_EMIT input->textEdited(input->text());
    send->click();
    ASSERT_EQ(engine.sent.size(), 1);
    EXPECT_EQ(engine.sent[0].content, QStringLiteral("On my way"));
    EXPECT_EQ(input->text(), QString());
    ASSERT_EQ(view.model().rowCount(), 8);
    // Row 7 is the message just sent. Its pending mark is gone by the time click() returns,
    // without an ack being emitted here.
    EXPECT_FALSE(view.model().at(7).pending);
    c->onClose();
}

TEST_F(ChatRoomViewTest, TheInputIsHeldToItsLimitAndShowsItAsItIsNeared) {
    QStringList toasts;
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.time = time.source();
    deps.toast = [&](const QString& text, bool) { toasts << text; };
    ChatRoomController c(deps, ChatRoomArgs{1, QStringLiteral("42"), QStringLiteral("Ann")});
    c.onInit();
    ChatRoomView view(c);
    view.resize(520, 700);
    view.show();
    QCoreApplication::processEvents();
    auto* input = view.findChild<QLineEdit*>(QStringLiteral("chat_input"));
    auto* count = view.findChild<QLabel*>(QStringLiteral("chat_input_count"));
    ASSERT_TRUE(input && count);
    struct Case {
        const char* name;
        int typed;
        int kept;
        bool counter;
    };
    // The limit is 3000. A paste of 5000 and a text of 3001 are both cut to it, while 2800 is kept
    // whole but already shows the counter, and 100 shows none.
    for (const Case& k : QList<Case>{{"far from it", 100, 100, false},
                                      {"near it", 2800, 2800, true},
                                      {"a long paste", 5000, 3000, true},
                                      {"one more at the limit", 3001, 3000, true}}) {
        input->setText(QString(k.typed, QLatin1Char('a')));
        Q_EMIT input->textEdited(input->text());
        EXPECT_EQ(input->text().size(), k.kept) << k.name;
        // The field and the composer are checked apart: a cut made in only one of them would show
        // one text and send another.
        EXPECT_EQ(c.composer().input().get().size(), k.kept) << k.name;
        EXPECT_EQ(count->isVisible(), k.counter) << k.name;
        if (k.counter) EXPECT_EQ(count->text(), InputLimit::counterText(k.kept)) << k.name;
    }
    // Only the 5000 and the 3001 cases go over the limit, hence two toasts for four inputs.
    EXPECT_EQ(toasts.size(), 2) << "each cut says so";
    // What is left goes at Send, not refused.
    view.findChild<QPushButton*>(QStringLiteral("chat_send"))->click();
    ASSERT_EQ(engine.sent.size(), 1);
    EXPECT_EQ(engine.sent[0].content.size(), 3000);
    c.onClose();
}

TEST_F(ChatRoomViewEnglishTest, TheConnectionNoticeFollowsTheSocketAndTheHistoryNoticeIsDismissedForGood) {
    QList<ChatMessage> list;
    for (int i = 1; i <= 10; ++i) {
        ChatMessage m = msg(QString::number(i), "42", i);
        m.undecryptable = i <= 8;  // 8 of 10 cannot be opened
        list << m;
    }
    engine.stored[QStringLiteral("1:42")] = list;
    // Set before the controller starts, so the notice is there from the first showing and needs no
    // change of state.
    engine.conn.set(ImConnState::idle);
    int backups = 0;
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.time = time.source();
    deps.toast = [](const QString&, bool) {};
    deps.openBackup = [&] { ++backups; };
    ChatRoomController c(deps, ChatRoomArgs{1, QStringLiteral("42"), QStringLiteral("Ann")});
    c.onInit();
    ChatRoomView view(c);
    view.resize(420, 640);
    view.show();
    QCoreApplication::processEvents();
    const auto shownNamed = [&](const QString& name) {
        // Looks through all the widgets of that name and takes the first visible one, because
        // findChild() would also return a hidden one.
        for (QWidget* w : view.findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
    };
    const auto noticeText = [&](const QString& name) {
        QWidget* n = shownNamed(name);
        auto* label = n ? n->findChild<QLabel*>(QStringLiteral("app_notice_message")) : nullptr;
        // An absent notice reads as an empty string, which is what the online case below expects.
        return label ? label->text() : QString();
    };
    ASSERT_TRUE(shownNamed(QStringLiteral("chat_history_locked_notice")));
    EXPECT_EQ(noticeText(QStringLiteral("chat_offline_notice")), zk::tr(QStringLiteral("im_conn_idle")));
    shot(view, QStringLiteral("chat_room_notices.png"));
    // Idle: the button and a tap on the notice reconnect.
    qobject_cast<QAbstractButton*>(shownNamed(QStringLiteral("im_reconnect")))->click();
    // Near the corner rather than at the centre, so that the notice itself takes the tap. With the
    // button's click before it, that makes two reconnects.
    QTest::mouseClick(shownNamed(QStringLiteral("chat_offline_notice")), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(engine.reconnects, 2);
    struct Case {
        ImConnState state;
        QString text;
        bool button;
    };
    for (const Case& k : QList<Case>{{ImConnState::connecting, zk::tr(QStringLiteral("im_connecting")), false},
                                      {ImConnState::offline, zk::tr(QStringLiteral("im_conn_offline")), false},
                                      {ImConnState::online, QString(), false}}) {
        engine.conn.set(k.state);
        QCoreApplication::processEvents();
        EXPECT_EQ(noticeText(QStringLiteral("chat_offline_notice")), k.text) << int(k.state);
        EXPECT_EQ(shownNamed(QStringLiteral("im_reconnect")) != nullptr, k.button) << int(k.state);
    }
    // The loop ended online, so there is normally no notice left. The click then goes to the view,
    // since mouseClick() needs a widget, and the count must stay at 2 either way.
    QTest::mouseClick(shownNamed(QStringLiteral("chat_offline_notice")) ? shownNamed(QStringLiteral("chat_offline_notice")) : &view,
                      Qt::LeftButton);
    EXPECT_EQ(engine.reconnects, 2) << "only the idle notice reconnects";
    // The history notice: the restore button opens the backup, the close button ends it for the room's life.
    qobject_cast<QAbstractButton*>(shownNamed(QStringLiteral("im_history_restore")))->click();
    EXPECT_EQ(backups, 1);
    qobject_cast<QAbstractButton*>(shownNamed(QStringLiteral("chat_history_close")))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownNamed(QStringLiteral("chat_history_locked_notice")));
    // One more locked message makes 9 of 11, a larger share than the one that brought the notice
    // up, so only the dismissal can keep it away.
    ChatMessage more = msg("11", "42", 11);
    more.undecryptable = true;
    // The conversation key, "type:id" like the stored lists, ties the arriving message to this
    // room.
    more.convkey = QStringLiteral("1:42");
    Q_EMIT engine.message(more);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownNamed(QStringLiteral("chat_history_locked_notice")));
    // The bars' container must go too, not only the notices in it, or it could keep room above the
    // list.
    EXPECT_FALSE(shownNamed(QStringLiteral("chat_status_bars"))) << "nothing left to show";
    // The typing line floats over the list: the list keeps its place.
    const QRect before = view.list()->geometry();
    Q_EMIT engine.typing(QStringLiteral("42"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(shownNamed(QStringLiteral("chat_typing")));
    // Equal geometry shows that the typing line took no height from the list, which would
    // otherwise move the rows each time someone types.
    EXPECT_EQ(view.list()->geometry(), before);
    c.onClose();
}

TEST_F(ChatRoomViewEnglishTest, TheMentionPickerOfAGroupWritesItsPicksIntoTheInput) {
    Json list = Json::array({Json{{"sn", "1001"}, {"name", "Me"}}, Json{{"sn", "42"}, {"name", "Ann"}},
                             Json{{"sn", "43"}, {"name", "Robert"}, {"nickname", "Bob"}},
                             Json{{"sn", "44"}, {"name", "Chen Wei"}}});
    engine.memberReplies.push_back(Result::fromMap(Json{{"state", 1}, {"value", {{"epoch", 2}, {"list", list}}}}));
    engine.stored[QStringLiteral("2:g1")] = {msg("101", "42", 1, QStringLiteral("Lunch at noon?"))};
    auto c = room(2, QStringLiteral("g1"));
    ChatRoomView view(*c);
    view.resize(420, 700);
    view.show();
    QCoreApplication::processEvents();
    auto* at = view.findChild<QToolButton*>(QStringLiteral("chat_at"));
    ASSERT_TRUE(at && at->isVisible()) << "groups have the @ button";
    auto* input = view.findChild<QLineEdit*>(QStringLiteral("chat_input"));
    input->setText(QStringLiteral("noon?"));
    Q_EMIT input->textEdited(input->text());
    // Set last, because setText() leaves the cursor at the end and the mention has to go in before
    // "noon?".
    input->setCursorPosition(0);
    // Members show the pictures the room hands in.
    const MentionAvatar avatar = [](const GroupMember& m, const QString&) -> QWidget* {
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("avatar_") + m.sn);
        return picture;
    };
    MentionPickerSheet sheet(*c, avatar, &view);
    sheet.setGeometry(0, 280, 420, 420);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("chat_mention_1001"))) << "never the user";
    for (const char* sn : {"42", "43", "44"})
        EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("chat_mention_") + QLatin1String(sn))
                        ->findChild<QLabel*>(QStringLiteral("avatar_") + QLatin1String(sn)))
            << sn;
    // Opened at 0.6 of the window, a drag on its head takes it to 0.9 and no further.
    EXPECT_EQ(sheet.minimumHeight(), 420);
    // Sends a press and one move straight to the sheet, without a release. The height follows the
    // distance from the press, and a negative dy, upwards, makes the sheet taller.
    const auto drag = [&](int dy) {
        const QPointF head(200, 10);
        QMouseEvent press(QEvent::MouseButtonPress, head, sheet.mapToGlobal(head), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&sheet, &press);
        const QPointF to = head + QPointF(0, dy);
        QMouseEvent move(QEvent::MouseMove, to, sheet.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&sheet, &move);
    };
    drag(-100);
    // The window is 700 high, so 0.6 of it is 420. 100 upwards gives 520, within the range.
    EXPECT_EQ(sheet.minimumHeight(), 520);
    drag(-2000);
    // From 520 the drag asks for 2520 and is held to 0.9 of 700, which is 630. The way back down
    // stops at 420.
    EXPECT_EQ(sheet.minimumHeight(), 630);
    drag(2000);
    EXPECT_EQ(sheet.minimumHeight(), 420);
    // Looks the box up anew on each call instead of keeping the pointer, as the sheet may build
    // its rows again after a pick.
    auto check = [&](const QString& key) { return sheet.findChild<QCheckBox*>(key + QStringLiteral("_check")); };
    ASSERT_TRUE(check(QStringLiteral("chat_mention_43")));
    check(QStringLiteral("chat_mention_43"))->click();
    // The text is waited for, since it need not have changed by the time click() returns. "@Bob "
    // is five characters, so the cursor ends at 5, in front of "noon?".
    ASSERT_TRUE(test::spinUntil([&] { return input->text() == QStringLiteral("@Bob noon?"); })) << input->text().toStdString();
    EXPECT_EQ(input->cursorPosition(), 5);
    ASSERT_TRUE(test::spinUntil([&] { return check(QStringLiteral("chat_mention_43")) && check(QStringLiteral("chat_mention_43"))->isChecked(); }));
    shot(view, QStringLiteral("chat_mention_picker.png"));
    check(QStringLiteral("chat_mention_all"))->click();
    // Picking All takes "@Bob " out and puts its own mention in the same place, so the two never
    // stand side by side.
    ASSERT_TRUE(test::spinUntil([&] { return input->text() == QStringLiteral("@") + zk::tr(QStringLiteral("chat_at_all")) + QStringLiteral(" noon?"); }))
        << input->text().toStdString();
    c->onClose();
}

TEST_F(ChatRoomViewTest, RowsThatGrowAtTheNewestEndStayInViewUnlessTheUserScrolledAway) {
    QList<ChatMessage> list = test::serverRange(1, 40, QStringLiteral("42"));
    // Each message gets a key that will not match, so that one refresh of the peer's keys makes
    // all the rows grow at once.
    for (ChatMessage& m : list) m.senderKey = QStringLiteral("bad");
    engine.stored[QStringLiteral("1:42")] = list;
    auto c = room();
    ChatRoomView view(*c);
    view.resize(420, 640);
    view.show();
    QScrollBar* bar = view.list()->verticalScrollBar();
    // The test has to start at the newest end of a list that does scroll, otherwise staying in
    // view would mean nothing.
    ASSERT_TRUE(test::spinUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    // Every row gains its unverified tag: the rows grow, the newest end stays in view.
    const int before = bar->maximum();
    Q_EMIT engine.keysRefreshed(QStringLiteral("42"));
    QCoreApplication::processEvents();
    // Shows that the rows really grew. Without it the next check would also pass if the refresh
    // had done nothing.
    ASSERT_GT(bar->maximum(), before);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Scrolled away, a growth leaves the user's place alone.
    bar->setValue(bar->maximum() / 2);
    const int kept = bar->value();
    QList<ChatMessage> grown = c->timeline().messages().get();
    ChatMessage longer = grown.last();
    // 400 characters make the last row taller than before. It lies below the place the user
    // scrolled to, so the value of the bar has to stay as it is.
    longer.content = QString(400, QLatin1Char('x'));
    longer.convkey = QStringLiteral("1:42");
    Q_EMIT engine.burned(longer);  // any in-place replacement
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), kept);
    c->onClose();
}

TEST_F(ChatRoomViewTest, TheOldestEndsNoteScrollsWithTheRowsAboveTheFirstDivider) {
    // Fewer than a page stored and none on the server: the history's end is reached at once.
    QList<ChatMessage> list = test::serverRange(1, 12, QStringLiteral("42"));
    // Long enough to wrap, so that twelve messages overflow the view and there is something to
    // scroll.
    for (ChatMessage& m : list) m.content = QStringLiteral("A long line of chat that wraps. ").repeated(6);
    engine.stored[QStringLiteral("1:42")] = list;
    auto c = room();
    ChatRoomView view(*c);
    view.resize(420, 640);
    view.show();
    QScrollBar* bar = view.list()->verticalScrollBar();
    // Both are waited for: the note says its final text only once the end is known, and the list
    // must have settled at its newest end.
    ASSERT_TRUE(test::spinUntil([&] { return c->timeline().noMore().get() && bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    auto* note = view.findChild<QLabel*>(QStringLiteral("chat_more"));
    ASSERT_TRUE(note && !note->isHidden());
    // The note sits over the first row, which keeps its divider, and moves with the rows.
    for (const int value : {0, bar->maximum() / 3}) {
        bar->setValue(value);
        const int at = bar->value();
        const int head = view.list()->headerHeight();
        EXPECT_GT(head, 0);
        // Scrolling by some amount moves the note up by the same amount, and the first row always
        // starts one header height below the note's top.
        EXPECT_EQ(note->geometry().top(), -at) << value;
        EXPECT_EQ(view.list()->visualRect(view.model().index(0)).top(), head - at) << value;
        if (at == 0) EXPECT_EQ(view.list()->indexAt(QPoint(40, head / 2)), QModelIndex()) << "the note is no row";
    }
    // At the newest end it scrolled away with the rows.
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    // A bottom edge at or above 0 lies outside the viewport, so nothing of the note covers the
    // newest rows.
    EXPECT_LE(note->geometry().bottom(), 0);
    c->onClose();
}

TEST_F(ChatRoomViewTest, TheListsHeaderFollowsItsTextWhileShown) {
    // "…" while loading, then the two lines of the history's end: the header
    // grows to show them whole, not cut to the one line it had.
    RowListView list;
    auto* header = new QLabel(QStringLiteral("…"));
    header->setWordWrap(true);
    list.setHeader(header);
    list.resize(420, 300);
    list.show();
    QCoreApplication::processEvents();
    const int oneLine = header->height();
    header->setText(QStringLiteral("No earlier messages\nMessages in this chat are end-to-end encrypted"));
    // The height is compared with what the label itself needs at the viewport's width, so the
    // check holds for whatever font the machine has. It is waited for because the new layout may
    // follow the text only later.
    ASSERT_TRUE(test::spinUntil([&] { return header->height() == header->heightForWidth(list.viewport()->width()); }))
        << header->height() << " of " << header->heightForWidth(list.viewport()->width());
    EXPECT_GT(header->height(), oneLine);
    EXPECT_EQ(list.headerHeight(), header->height());
}

TEST_F(ChatRoomViewTest, ADirectChatHasNoMentionButton) {
    auto c = room();
    ChatRoomView view(*c);
    view.show();
    QCoreApplication::processEvents();
    // findChild() also returns hidden widgets, so this says that a direct chat has no such button
    // at all, not merely that it is out of sight.
    EXPECT_FALSE(view.findChild<QToolButton*>(QStringLiteral("chat_at")));
    c->onClose();
}

TEST_F(ChatRoomViewTest, ALongPressOnABubbleOpensTheMenuAndVideoBubblesShowTheirState) {
    // Declared before the controller, which keeps pointers to them through its deps, so they
    // outlive it.
    test::FakeRoomMedia media;
    test::FakeVideoPrepare prepare;
    media.prepare = &prepare;
    media.video = ImPickedVideo{PickedVideo{QStringLiteral("/v/trip.mov"), QStringLiteral("trip.mov")}, {}, {}};
    QList<ChatMessage> list;
    list << msg("101", "42", 1, QStringLiteral("Look at this"));
    ChatMessage video = msg("102", "42", 2, QStringLiteral("{\"filekey\":\"f1\",\"key\":\"k\"}"));
    video.kind = MsgKind::video;
    list << video;
    Attachment a;
    a.fileKey = QStringLiteral("f1");
    a.name = QStringLiteral("trip.mp4");
    a.seconds = 75;
    // Filed under the id of the video message, with a length of 75 seconds.
    media.attachments.insert(QStringLiteral("102"), a);
    engine.stored[QStringLiteral("1:42")] = list;
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.mediaSend.media = &media;
    deps.time = time.source();
    deps.toast = [](const QString&, bool) {};
    auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{1, QStringLiteral("42"), QStringLiteral("Ann")});
    c->onInit();
    ChatRoomView view(*c);
    view.resize(420, 640);
    view.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(view.model().rowCount(), 2);
    EXPECT_EQ(media_bubbles::mmss(75), QStringLiteral("01:15"));

    // Only the bubble answers a long press, as taps do; the row's empty side does not.
    const QRect row = view.list()->visualRect(view.model().index(0));
    // 70 pixels in from the left lands on the bubble of this incoming message, while 4 pixels from
    // the right edge is beyond it.
    EXPECT_TRUE(view.longPressAt(QPoint(row.left() + 70, row.center().y())));
    EXPECT_FALSE(view.longPressAt(QPoint(row.right() - 4, row.center().y())));

    // A video that transcodes shows its send bubble with the stage and percent.
    c->mediaSend().attachVideo();
    prepare.last().progress({VideoPrepStage::transcoding, 0.42, 1});
    QCoreApplication::processEvents();
    ASSERT_EQ(view.model().rowCount(), 3);
    EXPECT_EQ(c->mediaSend().videoSendLook(view.model().at(2)).stage, VideoPrepStage::transcoding);
    EXPECT_EQ(media_bubbles::percentText(false, VideoPrepStage::transcoding, 0.42), QStringLiteral("42%"));
    shot(view, QStringLiteral("chat_room_video.png"));
    c->mediaSend().cancelVideoPrep(view.model().at(2).id);
    // The row leaves only after the cancel has gone through, so the test waits until the two
    // stored messages are all that is left.
    ASSERT_TRUE(test::spinUntil([&] { return view.model().rowCount() == 2; }));
    c->onClose();
}

TEST(MediaBubblesVideoTest, LengthAndPercentLabels) {
    EXPECT_EQ(media_bubbles::mmss(0), QStringLiteral("00:00"));
    EXPECT_EQ(media_bubbles::mmss(59), QStringLiteral("00:59"));
    // Minutes do not turn into hours: 3600 seconds read "60:00", and 6000 need three digits,
    // "100:00".
    EXPECT_EQ(media_bubbles::mmss(3600), QStringLiteral("60:00"));
    EXPECT_EQ(media_bubbles::mmss(6000), QStringLiteral("100:00"));
    struct Case {
        bool failed;
        std::optional<VideoPrepStage> stage;
        std::optional<double> progress;
        // Empty when the bubble should show no percent at all, which is not the same as "0%".
        std::optional<QString> want;
    };
    // The share is held between 0 and 1 and cut, not rounded: 0.999 reads "99%", so "100%" shows
    // only when the work is complete, 1.2 becomes "100%" and -0.5 becomes "0%". Probing,
    // verifying, a failed send and a missing progress give no label, even if a number is there.
    const QList<Case> cases = {
        {false, VideoPrepStage::uploading, 0.999, QStringLiteral("99%")},
        {false, VideoPrepStage::transcoding, 1.2, QStringLiteral("100%")},
        {false, VideoPrepStage::uploading, -0.5, QStringLiteral("0%")},
        {false, VideoPrepStage::probing, 0.5, std::nullopt},
        {false, VideoPrepStage::verifying, 0.5, std::nullopt},
        {true, VideoPrepStage::uploading, 0.5, std::nullopt},
        {false, VideoPrepStage::uploading, std::nullopt, std::nullopt},
    };
    for (const Case& k : cases) EXPECT_EQ(media_bubbles::percentText(k.failed, k.stage, k.progress), k.want);
}

}  // namespace
}  // namespace zk
