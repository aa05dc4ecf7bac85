// The sheets and viewers the room awaits through its ports: the menu's answer
// runs its action, unless the room closed while the menu was open; viewers
// open only for their kind and only through a port; the mention picker only
// in groups.
#include "features/chat/room/chat_room_controller.h"

#include "core/keep_captures.h"
#include "features/chat/room/fake_room_engine.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::msg;

// Runs a whole room controller over a fake engine, with coroutines written by the tests standing
// in for the menu, the viewers and the mention picker. A test fills the sheets first and then
// calls room(), which copies them into the controller's dependencies and starts it; ports set
// later wouldn't reach that room. The sheets record what they were given, and copied collects the
// text the room puts on the clipboard. Each test closes its rooms itself.
class ChatRoomSheetsTest : public ::testing::Test {
protected:
    std::unique_ptr<ChatRoomController> room(int type = 1, const QString& id = QStringLiteral("42")) {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.time = time.source();
        deps.toast = [](const QString&, bool) {};
        deps.copyText = [this](const QString& text) { copied << text; };
        // Empty viewer dependencies are enough here, since the test sheets only ask a viewer for
        // its message.
        deps.imageViewer = [] { return ImageViewerDeps{}; };
        deps.fileViewer = [] { return FileViewerDeps{}; };
        deps.sheets = sheets;
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{type, id, QStringLiteral("Ann")});
        c->onInit();
        return c;
    }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    ChatRoomSheets sheets;
    QStringList copied;
};

TEST_F(ChatRoomSheetsTest, TheMenusAnswerRunsItsActionUnlessTheRoomClosedMeanwhile) {
    struct Case {
        const char* name;
        std::optional<MessageAction> answer;
        bool closeWhileOpen;
        bool replying;
        QStringList copied;
    };
    const QList<Case> cases{
        {"reply", MessageAction::reply, false, true, {}},
        {"copy", MessageAction::copy, false, false, {"Lunch?"}},
        {"dismissed", std::nullopt, false, false, {}},
        {"closed while open", MessageAction::copy, true, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        copied.clear();
        // Holds the menu open, so the test can act between the question and the answer.
        test::RoomGate gate;
        gate.closed = true;
        QList<MessageAction> offered;
        // Set anew for each case, before its room is built, because it refers to that case's gate,
        // answer and list.
        sheets.messageMenu = keepCaptures([&](QList<MessageAction> actions) -> QCoro::Task<std::optional<MessageAction>> {
            offered = actions;
            co_await gate.pass();
            co_return std::as_const(k.answer);
        });
        engine.stored[QStringLiteral("1:42")] = {msg("101", "42", 1, QStringLiteral("Lunch?"))};
        auto c = room();
        // The stored message may reach the timeline only after some event processing, so the test
        // waits for it before opening a menu on it.
        ASSERT_TRUE(test::spinUntil([&] { return c->timeline().messages().get().size() == 1; }));
        const ChatMessage m = c->timeline().messages().get().first();
        c->openMenu(m);
        ASSERT_TRUE(test::spinUntil([&] { return gate.waiting == 1; }));
        EXPECT_EQ(offered, c->menuOf(m));
        // Closing comes before the gate opens, so the copy answer reaches a room that is already
        // closed and must not run: copied stays empty.
        if (k.closeWhileOpen) c->onClose();
        gate.open();
        ASSERT_TRUE(test::spinUntil([&] { return gate.waiting == 0; }));
        // A count of 0 only shows that the menu went on past the gate. This round of events lets
        // the room handle the answer, without which the cases that expect no action could pass too
        // early.
        QCoreApplication::processEvents();
        EXPECT_EQ(c->composer().replyTo().get().has_value(), k.replying);
        EXPECT_EQ(copied, k.copied);
        if (!k.closeWhileOpen) c->onClose();
    }
}

TEST_F(ChatRoomSheetsTest, ViewersOpenForTheirKindThroughTheirPortsAndTheMentionPickerOnlyInGroups) {
    QStringList opened;
    int pickers = 0;
    // The sheet owns the viewer it receives, so the viewer is destroyed once this coroutine is
    // done with it.
    sheets.imageViewer = [&](std::unique_ptr<ImageViewerController> viewer, TimeSource) -> QCoro::Task<> {
        opened << QStringLiteral("image ") + viewer->message().id;
        co_return;
    };
    sheets.fileViewer = [&](std::unique_ptr<FileViewerController> viewer) -> QCoro::Task<> {
        opened << QStringLiteral("file ") + viewer->message().id;
        co_return;
    };
    sheets.mentionPicker = [&](ChatRoomController&) -> QCoro::Task<> {
        ++pickers;
        co_return;
    };
    auto c = room();
    // Both messages carry the same content and differ in kind, so it is the kind that decides
    // which viewer accepts them.
    ChatMessage image = msg("1", "42", 1, QStringLiteral("{\"filekey\":\"f\"}"));
    image.kind = MsgKind::image;
    ChatMessage file = msg("2", "42", 2, QStringLiteral("{\"filekey\":\"f\"}"));
    file.kind = MsgKind::file;
    const ChatMessage text = msg("3", "42", 3, QStringLiteral("hi"));
    EXPECT_TRUE(c->openImage(image));
    EXPECT_TRUE(c->openFile(file));
    EXPECT_FALSE(c->openImage(text));
    EXPECT_FALSE(c->openFile(image));
    EXPECT_FALSE(c->openVideo(image)) << "no port, no page";
    // The calls above already returned true, but the viewers may open a little later, so the test
    // waits for both.
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("image 1"), QStringLiteral("file 2")}));
    c->openMentionPicker();
    // Gives a wrongly started picker the chance to run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(pickers, 0) << "a direct chat has no mention picker";
    c->onClose();
    auto group = room(2, QStringLiteral("g1"));
    group->openMentionPicker();
    ASSERT_TRUE(test::spinUntil([&] { return pickers == 1; }));
    group->onClose();
}

}  // namespace
}  // namespace zk
