// The conversation list as the composed app shows it: "/im/list" is the Chats
// tab's root and lists the peer's conversations in the engine's order, with
// the pinned, muted, unread, draft, "@me" and support marks; pinning from the
// page goes to the server and moves the row. The user's own sends lift their
// conversation with their preview and time.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/list/chat_list_controller.h"
#include "features/chat/list/ui/chat_list_view.h"
#include "features/account/screen_unlock/screen_unlock.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "peer/apps_peer.h"
#include "peer/im_friend.h"
#include "peer/im_group_key_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/home/apps/apps_service.h"
#include "services/account/auth/auth_service.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "services/chat/im/ui/conv_tile.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::chat_list_wiring_test {

class ChatListWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        apps.install(peer);
        // A group send asks for the group's key: the signed-in account is its one member here.
        groupKeys.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
    }

    void putConversations() {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        auto at = [&](const char* hm) { return (today + QLatin1Char(' ') + QLatin1String(hm) + ":00.000").toStdString(); };
        imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", "1002"}, {"name", "Pinned Pia"}, {"flags", 1},
                                            {"lastmsgtime", at("07:10")}, {"preview", "See you at nine"}});
        imHttp.putConversation("1001", Json{{"convtype", 2}, {"id", "G7"}, {"name", "Weekend hikers"}, {"flags", 2},
                                            {"unread", 4}, {"lastmsgtime", at("08:40")}, {"preview", "Photos are up"}});
        imHttp.putConversation("1001", Json{{"convtype", 2}, {"id", "G8"}, {"name", "Project room"}, {"unread", 120},
                                            {"mentionseq", 9}, {"readseq", 3}, {"lastmsgtime", at("08:30")},
                                            {"preview", "@Ann can you check?"}});
        imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", "1003"}, {"name", "Dora"}, {"draft", "Half a thought"},
                                            {"lastmsgtime", at("08:20")}, {"preview", "ok"}});
        imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", "900001"}, {"name", "Help desk"}, {"unread", 1},
                                            {"lastmsgtime", at("08:10")}, {"preview", "How can we help?"}});
    }

    // The row keys of the list as shown, headers included.
    static QStringList rowKeys(ChatListController& controller) {
        QStringList keys;
        for (int i = 0; i < controller.listModel().rowCount(); ++i) keys << controller.listModel().at(i).key;
        return keys;
    }

    void signInAndUnlock() {
        unlockAndSignIn(QStringLiteral("1001"));
    }

    template <typename W>
    W* shown(const QString& name) const {
        for (W* w : window->findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }

    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    peer::AppsPeer apps;
    peer::ImGroupKeyPeer groupKeys{keys, [](const QString&) { return QStringList{QStringLiteral("1001")}; }};
};

TEST_F(ChatListWiringTest, TheChatsTabListsThePeersConversationsWithTheirMarks) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    putConversations();
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([&] { return service.conversations().get().size() == 5; }, 15000));
    test::await(find<AppsService>().refreshCatalog());
    ASSERT_TRUE(find<AppsService>().isSupport(QStringLiteral("900001")));

    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imList));
    ChatListView* page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (page = shown<ChatListView>(QStringLiteral("chat_list_page"))); }, 5000))
        << router.currentLocation().toStdString();
    ChatListController* controller = tryFind<ChatListController>();
    ASSERT_TRUE(controller);
    QStringList keys;
    ASSERT_TRUE(test::spinUntil([&] {
        keys.clear();
        for (int i = 0; i < controller->listModel().rowCount(); ++i) keys << controller->listModel().at(i).key;
        return keys.size() == 6;
    }, 5000)) << keys.join(',').toStdString();
    EXPECT_EQ(keys, (QStringList{"#sysmsg", "1:1002", "2:G7", "2:G8", "1:1003", "1:900001"}));
    const ConvListModel& rows = controller->listModel();
    EXPECT_TRUE(rows.at(5).support) << "the support account carries its badge";
    EXPECT_FALSE(rows.at(2).support);
    QCoreApplication::processEvents();  // the rows laid out before the picture
    page->window()->grab().save(test::shotPath(QStringLiteral("06-chat-list")));

    // Pinning from the page reaches the server and lifts the row above the
    // older pinned one.
    controller->togglePin(rows.at(4).conv);
    ASSERT_TRUE(test::spinUntil([&] {
        return controller->listModel().rowCount() > 1 && controller->listModel().at(1).key == QLatin1String("1:1003");
    }, 5000));
    EXPECT_TRUE(test::spinUntil([&] {
        for (const auto& c : imHttp.calls())
            if (c.path == QLatin1String("/im/conv/flags") && jsonText(c.body.value("id", Json())) == "1003") return true;
        return false;
    }, 5000)) << "the flags reach the server";
}

// The user writes to a direct chat in its room and sends a file into a group
// (as a forward or a shared card does): each conversation goes to the top of
// the unpinned ones with its own preview and a time, as a pushed message would
// take it, and both are written to the store.
TEST_F(ChatListWiringTest, OwnSendsLiftTheirConversationWithTheirPreviewAndTime) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    auto at = [&](const char* hm) { return (yesterday + QLatin1Char(' ') + QLatin1String(hm) + ":00.000").toStdString(); };
    imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", "1002"}, {"name", "Pinned Pia"}, {"flags", 1},
                                        {"lastmsgtime", at("07:10")}, {"preview", "See you at nine"}});
    imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", "1003"}, {"name", "Dora"},
                                        {"lastmsgtime", at("19:24")}, {"preview", "ok"}});
    imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", "1004"}, {"name", "Eli"},
                                        {"lastmsgtime", at("18:00")}, {"preview", "an older reply"}});
    imHttp.putConversation("1001", Json{{"convtype", 2}, {"id", "G8"}, {"name", "Project room"},
                                        {"lastmsgtime", at("17:00")}});
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([&] { return service.conversations().get().size() == 4; }, 15000));
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imList));
    ChatListController* controller = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (controller = tryFind<ChatListController>()) && rowKeys(*controller).size() == 5; },
                                5000));
    EXPECT_EQ(rowKeys(*controller), (QStringList{"#sysmsg", "1:1002", "1:1003", "1:1004", "2:G8"}));

    // A text typed in Eli's room.
    ASSERT_TRUE(openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, QStringLiteral("1004"), QStringLiteral("Eli")}));
    auto* input = test::ComposedAppTest::shown<QLineEdit>(QStringLiteral("chat_input"), 15000);
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("see you at noon"));
    Q_EMIT input->textEdited(input->text());
    test::ComposedAppTest::shown<QPushButton>(QStringLiteral("chat_send"))->click();
    // The text has gone (its local copy stored, its conversation lifted) before the file follows.
    // The room shows its preview as soon as the bubble is drawn, and the lift
    // comes with the send after the store write: the time is what tells.
    const QString before = QString::fromStdString(at("18:00"));
    ASSERT_TRUE(test::spinUntil([&] {
        const std::optional<Conversation> c = service.conversationOf(QStringLiteral("1:1004"));
        return c && c->shownPreview() == QStringLiteral("see you at noon") && c->lastmsgtime > before;
    }, 15000));
    // A file into the group, straight through the engine.
    ImOutgoing file;
    file.convType = 2;
    file.id = QStringLiteral("G8");
    file.kind = MsgKind::file;
    file.content = QStringLiteral("{\"name\":\"plan.pdf\"}");
    test::await(service.sendText(file));

    router.replaceAll(routePath(RouteId::imList));
    ASSERT_TRUE(test::spinUntil([&] { return (controller = tryFind<ChatListController>()) && rowKeys(*controller).size() == 5; },
                                5000));
    EXPECT_TRUE(test::spinUntil([&] {
        return rowKeys(*controller) == QStringList{"#sysmsg", "1:1002", "2:G8", "1:1004", "1:1003"};
    }, 5000)) << rowKeys(*controller).join(',').toStdString();
    const ConvTileDelegate tile(nullptr, {});
    const auto shownRow = [&](const QString& key) -> std::optional<Conversation> {
        for (int i = 0; i < controller->listModel().rowCount(); ++i)
            if (controller->listModel().at(i).key == key) return controller->listModel().at(i).conv;
        return std::nullopt;
    };
    for (const auto& [key, preview] : {std::pair{QStringLiteral("2:G8"), zk::tr(QStringLiteral("msg_file"))},
                                       std::pair{QStringLiteral("1:1004"), QStringLiteral("see you at noon")}}) {
        SCOPED_TRACE(key.toStdString());
        const std::optional<Conversation> c = shownRow(key);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->shownPreview(), preview);
        EXPECT_FALSE(tile.timeText(*c).isEmpty()) << "no time shown";
        EXPECT_EQ(c->unread, 0);
    }
    // Written behind like a push: the stored list holds both.
    test::await(service.flushConvs());
    const QList<Conversation> stored = test::await(find<ImStore>().loadConvs());
    for (const auto& [key, preview] : {std::pair{QStringLiteral("2:G8"), zk::tr(QStringLiteral("msg_file"))},
                                       std::pair{QStringLiteral("1:1004"), QStringLiteral("see you at noon")}}) {
        const auto it = std::find_if(stored.begin(), stored.end(), [&](const Conversation& c) { return c.key() == key; });
        ASSERT_NE(it, stored.end()) << key.toStdString();
        EXPECT_EQ(it->shownPreview(), preview) << key.toStdString();
    }
}

// A conversation the server lists without a preview (the friend's greeting
// was never pushed here) shows its newest message, taken from its history;
// and so again after signing out, which takes the stored chat rows along.
class ChatListPreviewWiringTest : public ChatListWiringTest {
protected:
    void installPeer() override {
        ChatListWiringTest::installPeer();
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        keys.serveFriend(imFriend);
    }
    std::optional<Conversation> friendConv(ImService& service) const {
        const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
        for (const Conversation& c : service.conversations().get())
            if (c.convtype == 1 && c.id == friendSn) return c;
        return std::nullopt;
    }
    peer::ImFriend imFriend{im};
};

TEST_F(ChatListPreviewWiringTest, SignedInAgainAConversationShowsItsNewestMessage) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    ImService& service = find<ImService>();
    QString greeting;
    ASSERT_TRUE(test::spinUntil([&] {
        const std::optional<Conversation> c = friendConv(service);
        greeting = c ? c->shownPreview() : QString();
        return !greeting.isEmpty();
    }, 15000));

    test::await(find<AuthService>().logout(std::nullopt));
    ASSERT_TRUE(test::spinUntil([&] { return service.conversations().get().isEmpty(); }, 15000));
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
    find<Router>().replaceAll(routePath(RouteId::imList));
    EXPECT_TRUE(test::spinUntil([&] {
        if (UnlockController* lock = tryFind<UnlockController>()) {
            const std::shared_ptr<ScreenUnlock> request = lock->current().get();
            const bool idle = !lock->entryBusy().get() && request && !request->busy();
            if (idle && lock->entryOutcome().get().kind != UnlockController::EntryOutcome::Kind::right)
                lock->verifySecret(QStringLiteral("2580"));
        }
        const std::optional<Conversation> c = friendConv(service);
        return c && c->shownPreview() == greeting;
    }, 15000)) << (friendConv(service) ? friendConv(service)->shownPreview().toStdString() : std::string("no conversation"));
}

// Pinning and muting the friend's conversation outlast a pull of the list: the
// server keeps the flags it was sent.
TEST_F(ChatListPreviewWiringTest, PinAndMuteOfTheFriendOutlastARefresh) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([&] { return friendConv(service).has_value(); }, 15000));
    find<Router>().replaceAll(routePath(RouteId::imList));
    ChatListController* controller = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (controller = tryFind<ChatListController>()); }, 5000));
    const int flagCalls = imHttp.callsOf(QStringLiteral("/im/conv/flags"));
    controller->togglePin(*friendConv(service));
    ASSERT_TRUE(test::spinUntil([&] { return imHttp.callsOf(QStringLiteral("/im/conv/flags")) == flagCalls + 1; }, 5000));
    // A second change waits until the first one's reply is in.
    ASSERT_TRUE(test::spinUntil([&] {
        const std::optional<Conversation> c = friendConv(service);
        if (c && !c->hasFlag(ConvFlag::muted)) controller->toggleMute(*c);
        return imHttp.callsOf(QStringLiteral("/im/conv/flags")) == flagCalls + 2 && c && c->pinned() && c->hasFlag(ConvFlag::muted);
    }, 5000));

    const int lists = imHttp.callsOf(QStringLiteral("/im/conv/list"));
    test::await(controller->syncNow());
    ASSERT_TRUE(test::spinUntil([&] { return imHttp.callsOf(QStringLiteral("/im/conv/list")) > lists && !service.syncing().get(); },
                                15000));
    const std::optional<Conversation> c = friendConv(service);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->pinned()) << "flags " << c->flags;
    EXPECT_TRUE(c->hasFlag(ConvFlag::muted)) << "flags " << c->flags;
    EXPECT_EQ(imHttp.conversation(QStringLiteral("1001"), QStringLiteral("1:") + c->id).value("flags", 0), c->flags)
        << "the server's row keeps them";
}

}  // namespace zk::chat_list_wiring_test
