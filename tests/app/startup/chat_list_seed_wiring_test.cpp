// The composed app against the peer's seeded crowd of contacts: the chat list
// syncs every seeded conversation through the real lists, the newest ones
// show their message's preview (opened from its sealed body), and a message
// a contact writes meanwhile lifts that conversation to the top with its text;
// the oldest take theirs when scrolled to.
#include "app/startup/ui/app_composition.h"

#include "core/router/router.h"
#include "features/chat/list/chat_list_controller.h"
#include "features/chat/list/ui/chat_list_view.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/im_seed_peer.h"
#include "routing/app_pages.h"
#include "services/chat/im/im_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/row_list_view.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace zk::chat_list_seed_wiring_test {

const QString kSn = QStringLiteral("1001");
constexpr int kCount = 30;

class ChatListSeedWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        imHttp.playedMessages = [this](const QString& sn, const QString& id) { return seed.messages(sn, id); };
        seed.setCount(kCount);
        seed.seed(kSn);
        kex.setSessionSn(kSn);
    }
    static QString key(int contact) { return QStringLiteral("1:") + peer::ImSeedPeer::contactSn(contact); }
    std::optional<Conversation> shownRow(ChatListController& controller, const QString& rowKey) const {
        for (int i = 0; i < controller.listModel().rowCount(); ++i)
            if (controller.listModel().at(i).key == rowKey) return controller.listModel().at(i).conv;
        return std::nullopt;
    }

    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    peer::ImSeedPeer seed{im, imHttp, keys};
};

TEST_F(ChatListSeedWiringTest, TheListShowsTheSeededConversationsAndAPushLiftsOneToTheTop) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(unlockAndSignIn(kSn));
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([&] { return service.conversations().get().size() == kCount; }, 30000))
        << service.conversations().get().size();
    find<Router>().replaceAll(routePath(RouteId::imList));
    ChatListController* controller = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return (controller = tryFind<ChatListController>()) && controller->listModel().rowCount() == kCount + 1;
        },
        15000));
    ChatListView* page = test::ComposedAppTest::shown<ChatListView>(QStringLiteral("chat_list_page"), 15000);
    ASSERT_NE(page, nullptr);
    // Below the system messages' row, newest first: contact 0 wrote last.
    EXPECT_EQ(controller->listModel().at(1).key, key(0));
    EXPECT_EQ(controller->listModel().at(kCount).key, key(kCount - 1));
    // The newest show their message, opened from the body sealed for this device.
    EXPECT_TRUE(test::spinUntil(
        [&] {
            const std::optional<Conversation> c = shownRow(*controller, key(0));
            return c && !c->shownPreview().isEmpty();
        },
        30000));

    // Contact 12 writes: its conversation goes to the top with the text.
    ASSERT_TRUE(test::spinUntil([&] { return im.openConnections(kSn) > 0; }, 30000));
    ASSERT_FALSE(seed.push(kSn, 12, QStringLiteral("Are you still up?")).isEmpty());
    EXPECT_TRUE(test::spinUntil(
        [&] {
            const ConvListModel& rows = controller->listModel();
            return rows.rowCount() == kCount + 1 && rows.at(1).key == key(12) &&
                   rows.at(1).conv.shownPreview() == QLatin1String("Are you still up?");
        },
        30000))
        << controller->listModel().at(1).key.toStdString() << " "
        << controller->listModel().at(1).conv.shownPreview().toStdString();
    EXPECT_EQ(controller->listModel().at(2).key, key(0)) << "the others keep their order";
    EXPECT_GE(shownRow(*controller, key(12))->unread, 1);

    // The oldest come without their text (the sync fills the newest only);
    // scrolled to, they show it.
    ASSERT_TRUE(shownRow(*controller, key(kCount - 1)));
    EXPECT_TRUE(shownRow(*controller, key(kCount - 1))->preview.isEmpty());
    QScrollBar* bar = page->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(test::spinUntil(
        [&] {
            const std::optional<Conversation> c = shownRow(*controller, key(kCount - 1));
            return c && !c->shownPreview().isEmpty();
        },
        30000));
}

}  // namespace zk::chat_list_seed_wiring_test
