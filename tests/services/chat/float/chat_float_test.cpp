// The minimised chat: the stored conversation across a restart and its
// unreadable forms, and opening the chat again.
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/translator.h"
#include "routing/chat_room.h"
#include "services/chat/float/chat_float_service.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ChatFloatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        test::onToast([this](const QString& text, int) { toasts << text; });
    }
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
    }
    KvBox& box() { return KvBox::open(QString::fromLatin1(ChatFloatService::kBox)); }
    // A service as start-up makes it, over what the box holds now (a restart).
    ChatFloatService* start() {
        KvBox::closeAll();
        Registry::instance().remove<ChatFloatService>({}, true);
        ChatFloatDeps deps;
        deps.signedIn = &signedIn;
        deps.chatRoom = [] { return tryFind<ChatRoomOpener>(); };  // the opener as the test registers it
        auto* s = Registry::instance().put(std::make_unique<ChatFloatService>(std::move(deps)), {}, true);
        test::await(s->init());
        return s;
    }

    QTemporaryDir dir;
    Rx<bool> signedIn{true};
    QStringList toasts;
};

TEST_F(ChatFloatTest, StoredConversationsRestoreOrAreDropped) {
    struct Row {
        Json stored;
        std::optional<FloatConv> want;
    };
    const Row rows[] = {
        {Json{{"id", "10023"}, {"name", "Chat"}}, FloatConv{1, "10023", "Chat"}},
        {Json{{"convtype", 2}, {"id", "g1"}, {"name", "Team"}}, FloatConv{2, "g1", "Team"}},
        {Json{{"convtype", 2.9}, {"id", 77}}, FloatConv{2, "77", ""}},  // a real truncates, a number id is its text
        {Json{{"convtype", "2"}, {"id", "g1"}}, std::nullopt},
        // Past int's range: dropped like a real past it, never wrapped to 2.
        {Json{{"convtype", 4294967298LL}, {"id", "g1"}}, std::nullopt},
        {Json{{"convtype", Json(18446744073709551614ULL)}, {"id", "g1"}}, std::nullopt},
        {Json::array({1, "g1"}), std::nullopt},
        {Json("1:10023"), std::nullopt},
        {Json{{"convtype", 1}, {"name", "no id"}}, std::nullopt},
    };
    for (const Row& r : rows) {
        box().put(QString::fromLatin1(ChatFloatService::kKey), r.stored);
        ChatFloatService* s = start();
        EXPECT_EQ(s->conv().get(), r.want) << r.stored.dump();
        // An unreadable value is gone from disk as well.
        EXPECT_EQ(box().contains(QString::fromLatin1(ChatFloatService::kKey)), r.want.has_value()) << r.stored.dump();
    }
    box().remove(QString::fromLatin1(ChatFloatService::kKey));
    EXPECT_FALSE(start()->conv().get().has_value());
}

TEST_F(ChatFloatTest, MinimisedChatSurvivesARestartUntilCleared) {
    ChatFloatService* s = start();
    s->minimize(1, "10023", "Ann");
    s->minimize(2, "g7", "Team");  // replaces the first
    EXPECT_EQ(s->conv().get(), (FloatConv{2, "g7", "Team"}));
    EXPECT_EQ(s->conv().get()->key(), "2:g7");

    s = start();
    ASSERT_TRUE(s->conv().get().has_value());
    EXPECT_EQ(*s->conv().get(), (FloatConv{2, "g7", "Team"}));
    EXPECT_TRUE(s->bubbleVisible().get());
    s->clear();
    EXPECT_FALSE(start()->conv().get().has_value());
}

struct FakeRoom : ChatRoomOpener {
    void openChat(const ChatRoomArgs& a, bool replace) override {
        opened << QString::number(a.convtype) + '|' + a.id + '|' + a.name + (replace ? "|replace" : "");
    }
    QStringList opened;
};

TEST_F(ChatFloatTest, OpeningAgainGoesThroughTheChatRoomOrSaysItCannot) {
    ChatFloatService* s = start();
    s->open();  // nothing held
    EXPECT_TRUE(toasts.isEmpty());
    s->minimize(1, "10023", "Ann");
    s->open();
    EXPECT_EQ(toasts, QStringList{zk::tr("chat_unavailable")});

    auto* room = Registry::instance().put(std::make_unique<FakeRoom>());
    Registry::instance().bind<ChatRoomOpener>(room);
    s->open();
    EXPECT_EQ(room->opened, QStringList{"1|10023|Ann"});
    EXPECT_TRUE(s->conv().get().has_value()) << "the bubble stays";
}

}  // namespace
}  // namespace zk
