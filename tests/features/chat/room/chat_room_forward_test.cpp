// Forwarding from the chat room over an engine and a media port in memory:
// texts go to the picked target as they are; media are fetched as plain
// bytes and uploaded again for the target (a new draft without poster or
// blur) before the payload is sent; failures toast once; transfer cards,
// recalled messages and a dismissed picker do nothing; a kind whose owner
// forwards it goes with the owner's content, is stopped by an empty one and
// fails without one, and its copy is the owner's.
#include "features/chat/room/chat_room_controller.h"

#include "core/translator.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/fake_room_media.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::FakeRoomMedia;
using test::msg;

// The rooms are direct chats with 42 and the targets are other conversations, so what a forward
// does to the target can be told from what it does to this room.
class ChatRoomForwardTest : public ::testing::Test {
protected:
    std::unique_ptr<ChatRoomController> open() {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.mediaSend.media = &media;
        deps.time = time.source();
        deps.toast = [this](const QString& text, bool failed) { toasts << (failed ? QStringLiteral("!") : QString()) + text; };
        deps.timeline.showResult = [](const Result&) {};
        deps.log = [](const QString&) {};
        // Stands in for the picker dialog and answers with whatever the test has put in picked; an
        // empty optional means the user dismissed it. The lambda is a coroutine that reads its
        // capture through the closure, so the closure must outlive the running task.
        deps.pickForwardTarget = [this](QList<Conversation> convs, QList<Friend> friends) -> QCoro::Task<std::optional<Conversation>> {
            offered = {convs.size(), friends.size()};
            co_return picked;
        };
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{1, QStringLiteral("42"), QString()});
        c->onInit();
        return c;
    }
    static Conversation target(int type, const QString& id, const QString& name, const QString& remark = {}) {
        Conversation t;
        t.convtype = type;
        t.id = id;
        t.name = name;
        t.remark = remark;
        return t;
    }
    // The toast of a forward that worked, built through the translator so that the test does not
    // depend on the language. It has no "!", as it is not a failed one.
    QString forwarded(const QString& label) const {
        return zk::tr(QStringLiteral("chat_forwarded")) + QStringLiteral(" · ") + label;
    }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    FakeRoomMedia media;
    QStringList toasts;
    std::optional<Conversation> picked;
    std::pair<qsizetype, qsizetype> offered{-1, -1};
};

TEST_F(ChatRoomForwardTest, ATextGoesToThePickedTargetAsItIs) {
    auto c = open();
    ChatMessage text = msg("7", "42", 3, QStringLiteral("see you at noon"));
    EXPECT_TRUE(c->menuOf(text).contains(MessageAction::forward));
    // The label in the toast is the remark if there is one, then the name, then the id. "Uncle Bo"
    // wins over "Bo", and 78 with an empty name is shown as "78".
    const struct {
        const char* name;
        Conversation to;
        QString label;
    } cases[] = {
        {"a group by its name", target(2, "g1", "Hikers"), "Hikers"},
        {"a friend by the remark", target(1, "77", "Bo", "Uncle Bo"), "Uncle Bo"},
        {"no name: the id", target(1, "78", ""), "78"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The recorded sends and toasts are emptied for each target, so the exact counts below
        // belong to one forward.
        engine.direct.clear();
        toasts.clear();
        picked = k.to;
        test::await(c->pickAndForward(text));
        ASSERT_EQ(engine.direct.size(), 1);
        EXPECT_EQ(engine.direct[0].convType, k.to.convtype);
        EXPECT_EQ(engine.direct[0].id, k.to.id);
        EXPECT_EQ(engine.direct[0].content, QStringLiteral("see you at noon"));
        EXPECT_EQ(engine.direct[0].kind, MsgKind::text);
        EXPECT_TRUE(engine.direct[0].extra.isEmpty());
        EXPECT_TRUE(engine.direct[0].replyTo.isEmpty());
        // The forwarded message needs a client id of its own; the source's id 7 belongs to the
        // message in this room.
        EXPECT_FALSE(engine.direct[0].cid.isEmpty());
        EXPECT_EQ(toasts, QStringList{forwarded(k.label)});
    }
    // Nothing lands in this room's list: a forward here comes back through the engine.
    EXPECT_TRUE(c->timeline().messages().get().isEmpty());
}

TEST_F(ChatRoomForwardTest, AnImageIsFetchedAndUploadedAgainForTheTarget) {
    ChatMessage image = msg("8", "42", 4, QStringLiteral("{\"filekey\":\"old\"}"));
    image.kind = MsgKind::image;
    // What the media port gives for message 8. The blur is filled in so that the check below can
    // show it is left behind.
    Attachment a;
    a.fileKey = QStringLiteral("old");
    a.key = QStringLiteral("b2xk");
    a.name = QStringLiteral("harbour.jpg");
    a.mime = QStringLiteral("image/jpeg");
    a.blur = QStringLiteral("LEHV6nWB");
    media.attachments.insert(QStringLiteral("8"), a);
    // The fetch is looked up by file key and answers with plain bytes, which is what a new upload
    // for another conversation has to start from.
    media.files.insert(QStringLiteral("old"), ImMediaFetch{MediaFetchState::ok, QByteArray("plain picture"), nullptr});
    auto c = open();
    // Holds the upload open, so that the sending flag and the progress can be seen while the
    // forward is under way.
    media.uploadGate.closed = true;
    const Conversation to = target(1, "77", "Bo");
    // The task starts running at once and is kept in a variable, so the test can look at the
    // half-way state before it waits for the end.
    QCoro::Task<> running = c->mediaSend().forward(image, to);
    ASSERT_TRUE(test::spinUntil([&] { return media.uploads.size() == 1; }));
    EXPECT_TRUE(c->composer().sending().get());
    EXPECT_DOUBLE_EQ(c->mediaSend().uploadProgress().get(), 0.5);
    const MediaDraft draft = media.uploads[0];
    EXPECT_EQ(draft.kind, MsgKind::image);
    EXPECT_EQ(draft.bytes, QByteArray("plain picture"));
    EXPECT_EQ(draft.name, QStringLiteral("harbour.jpg"));
    EXPECT_EQ(draft.mime, QStringLiteral("image/jpeg"));
    EXPECT_TRUE(draft.poster.isEmpty());
    EXPECT_TRUE(draft.blur.isEmpty());
    media.uploadGate.open();
    // A QCoro task can be moved but not copied, so it is handed over to the wait.
    test::await(std::move(running));
    EXPECT_FALSE(c->composer().sending().get());
    EXPECT_DOUBLE_EQ(c->mediaSend().uploadProgress().get(), 0.0);
    ASSERT_EQ(engine.direct.size(), 1);
    EXPECT_EQ(engine.direct[0].id, QStringLiteral("77"));
    EXPECT_EQ(engine.direct[0].kind, MsgKind::image);
    // The payload names the file of the new upload, f1, and not the "old" one from the source
    // message.
    EXPECT_EQ(engine.direct[0].content, QStringLiteral("{\"filekey\":\"f1\",\"key\":\"k\"}"));
    // The size is that of the fetched bytes: "plain picture" has 13.
    EXPECT_EQ(engine.direct[0].extra, QStringLiteral("{\"size\":13}"));
    EXPECT_EQ(toasts, QStringList{forwarded(QStringLiteral("Bo"))});
}

TEST_F(ChatRoomForwardTest, FailuresToastOnceAndSomeMessagesAreNotForwarded) {
    ChatMessage image = msg("8", "42", 4, QStringLiteral("{}"));
    image.kind = MsgKind::image;
    Attachment a;
    // No file is stored under this key yet, so the first forward fails at the fetch. The steps
    // below then move the failure on to the upload and to the send.
    a.fileKey = QStringLiteral("gone");
    media.attachments.insert(QStringLiteral("8"), a);
    auto c = open();
    const Conversation to = target(2, "g1", "Hikers");
    const QString failed = QStringLiteral("!") + zk::tr(QStringLiteral("chat_forward_failed"));

    // The bytes cannot be fetched: no upload, no send.
    test::await(c->mediaSend().forward(image, to));
    EXPECT_TRUE(media.uploads.isEmpty());
    EXPECT_TRUE(engine.direct.isEmpty());
    EXPECT_EQ(toasts, QStringList{failed});
    // A failed forward has to clear the sending flag too, or the composer would stay busy.
    EXPECT_FALSE(c->composer().sending().get());

    // The upload yields nothing.
    toasts.clear();
    // Now the fetch works, so it is the upload that fails. The single recorded upload below is
    // this one, as the first forward never got that far.
    media.files.insert(QStringLiteral("gone"), ImMediaFetch{MediaFetchState::ok, QByteArray("x"), nullptr});
    media.upload_ = FakeRoomMedia::Upload::none;
    test::await(c->mediaSend().forward(image, to));
    EXPECT_EQ(media.uploads.size(), 1);
    EXPECT_TRUE(engine.direct.isEmpty());
    EXPECT_EQ(toasts, QStringList{failed});

    // A text the engine does not send.
    toasts.clear();
    // This result stays set to the end of the test, so a message wrongly forwarded further down
    // would not pass as a quiet success.
    engine.result = SendResult::notEncrypted;
    test::await(c->mediaSend().forward(msg("9", "42", 5), to));
    EXPECT_EQ(toasts, QStringList{failed});

    // Transfer cards, recalled messages and a dismissed picker: nothing at all.
    toasts.clear();
    engine.direct.clear();
    ChatMessage transfer = msg("10", "42", 6);
    transfer.kind = MsgKind::walletTransfer;
    ChatMessage recalled = msg("11", "42", 7);
    recalled.state = MsgState::recalled;
    EXPECT_FALSE(c->menuOf(transfer).contains(MessageAction::forward));
    // Called directly, past the menu that does not offer it: forward has to refuse such messages
    // on its own and not rely on the menu.
    test::await(c->mediaSend().forward(transfer, to));
    test::await(c->mediaSend().forward(recalled, to));
    picked.reset();
    test::await(c->pickAndForward(msg("12", "42", 8)));
    EXPECT_TRUE(engine.direct.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ChatRoomForwardTest, AnOwnedKindGoesWithItsOwnersContent) {
    ImKindHooks kinds;
    QStringList copied;
    // The owner's answer has three forms: a text is the content to send, an empty text means the
    // owner stopped the forward, and no value means it failed.
    std::optional<QString> body = QStringLiteral("fresh");
    // The first function says whether the owner accepts a content, the second makes the content to
    // send. It captures body by reference, so the test can change the answer after the hook is
    // registered.
    kinds.setForward(MsgKind::shopCard,
                     ImKindForward{[](const QString& content) { return content.startsWith(QLatin1Char('{')); },
                                   [&body](QString) -> QCoro::Task<std::optional<QString>> {
                                       co_return std::optional<QString>(body);
                                   }});
    kinds.setCopy(MsgKind::shopCard,
                  ImKindCopy{[](const QString& content) { return content.startsWith(QLatin1Char('{')); },
                             [&copied](const QString& content) { copied << content; }});
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.mediaSend.media = &media;
    deps.time = time.source();
    // The room gets a pointer, so the hooks must outlive it. They are declared before the
    // controller and are therefore destroyed after it.
    deps.kinds = &kinds;
    deps.toast = [this](const QString& text, bool failed) {
        toasts << (failed ? QStringLiteral("!") : QString()) + text;
    };
    deps.timeline.showResult = [](const Result&) {};
    deps.log = [](const QString&) {};
    deps.pickForwardTarget = [](QList<Conversation>, QList<Friend>) -> QCoro::Task<std::optional<Conversation>> {
        co_return std::nullopt;
    };
    ChatRoomController c(deps, ChatRoomArgs{1, QStringLiteral("42"), QString()});
    c.onInit();
    ChatMessage card = msg("20", "42", 9, QStringLiteral("{\"t\":\"shop\"}"));
    card.kind = MsgKind::shopCard;
    // The same kind with a content the owner's check does not accept, as it does not start with
    // "{". The menu therefore has to ask about the content and not just the kind.
    ChatMessage odd = msg("21", "42", 10, QStringLiteral("plain"));
    odd.kind = MsgKind::shopCard;
    const QList<MessageAction> menu = c.menuOf(card);
    EXPECT_TRUE(menu.contains(MessageAction::forward));
    EXPECT_TRUE(menu.contains(MessageAction::copy));
    EXPECT_FALSE(c.menuOf(odd).contains(MessageAction::forward));
    EXPECT_FALSE(c.menuOf(odd).contains(MessageAction::copy));
    c.copyMessage(card);
    EXPECT_EQ(copied, QStringList{card.content});

    const Conversation to = target(1, "77", "Bo");
    test::await(c.mediaSend().forward(card, to));
    ASSERT_EQ(engine.direct.size(), 1);
    // What is sent is the owner's answer, not the content of the card in this room.
    EXPECT_EQ(engine.direct[0].content, QStringLiteral("fresh"));
    EXPECT_EQ(engine.direct[0].kind, MsgKind::shopCard);
    EXPECT_EQ(toasts, QStringList{forwarded(QStringLiteral("Bo"))});

    // The owner stopped it (it has said why): no message, no toast.
    toasts.clear();
    // This sets a value that is an empty string, which is not the same as the reset further down.
    body = QString();
    test::await(c.mediaSend().forward(card, to));
    EXPECT_EQ(engine.direct.size(), 1);
    EXPECT_TRUE(toasts.isEmpty());
    // No content: the forward failed.
    body.reset();
    test::await(c.mediaSend().forward(card, to));
    EXPECT_EQ(engine.direct.size(), 1);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("!") + zk::tr(QStringLiteral("chat_forward_failed"))});
    // A content the owner refuses is not forwarded at all.
    toasts.clear();
    // The owner would still answer with no value here, which toasts a failure. The empty toast
    // list shows that the content was refused before the owner was asked for a new one.
    test::await(c.mediaSend().forward(odd, to));
    EXPECT_EQ(engine.direct.size(), 1);
    EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace
}  // namespace zk
