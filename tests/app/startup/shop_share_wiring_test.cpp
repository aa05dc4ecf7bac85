// Sharing a product into a chat in the composed app: the share sheet's chat
// action picks the scripted friend's conversation and sends the card message
// (kind 11), which reaches the friend's device sealed and opens to the card
// text byte for byte; the room shows it as a card bubble with the live title
// and price. To a friend whose
// keys are not to be had, nothing leaves and "chat_forward_failed" shows. A
// store link inside a text message opens the store when its underlined text
// is tapped.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "app/startup/im_sign_in_fixture.h"
#include "core/uncaught_error.h"
#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/ui/chat_room_view.h"
#include "features/chat/room/ui/message_delegate.h"
#include "features/chat/room/ui/message_list_model.h"
#include "widgets/ui/row_list_view.h"
#include "features/shop/share/shop_card_bubbles.h"
#include "features/shop/share/shop_share.h"
#include "layout/ui/root_window.h"
#include "peer/app_peer.h"
#include "peer/file_peer.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/object_store.h"
#include "peer/shop_peer.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "routing/navigation.h"
#include "services/chat/im/im_service.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_share_wiring_test {

// The account every peer here is set up for. The session, the friend list, the key lookups and the
// frame counts all use it, so a second value in one of those places would make the helpers look at
// another account's traffic.
const QString kSn = QStringLiteral("1001");

// The peers stand in for the server side and must be installed before start() composes the app.
// Each test calls start() first and then checks HasFatalFailure(), because a fatal assertion
// inside a helper returns only from that helper, not from the test. From there a test acts through
// the window and reads the outcome from the friend's copy, the toasts or the room's model.
class ShopShareWiringTest : public test::ImSignInTest {
protected:
    void installPeer() override {
        // The override goes in before the peer is installed. start() later waits until the app's
        // own gate reports it on.
        features.featureOverrides.insert(QStringLiteral("shop_card"), true);
        features.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        kex.setSessionSn(kSn);
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        // Keys are served for the scripted friend only. 1003, added below, is in the friend list
        // and so can be picked, but has no such call; WithoutThePeersKeysNothingLeaves depends on
        // that difference.
        keys.serveFriend(imFriend);
        // A friend whose device keys the peer does not hand out.
        imHttp.putFriend(kSn, Json{{"sn", "1003"}, {"name", "Mei Lin"}, {"state", 1}, {"peerstate", 1}});
        ASSERT_TRUE(store.listen(0));
        peer.onSealed(QStringLiteral("/api/v1/file/list"),
                      [](const Json&, const peer::PeerSession&) { return Json::array(); });
    }
    // The friend's copy of the account's last message of kind, opened with its device key.
    std::optional<QString> lastFromAccount(int kind) {
        // Held in a local so that both reverse iterators belong to the same list.
        const QList<peer::ImFriend::Message> all = imFriend.messages(kSn);
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (jsonText(it->map.value("fromsn", Json())) != kSn) continue;
            // Only the account's newest message counts. If it is of another kind the answer is
            // nullopt, even when an older one would match: with a card followed by a text from the
            // account, asking for the card finds nothing. Messages from others are skipped, and a
            // missing kind reads as 0.
            if (it->map.value("kind", Json(0)) != Json(kind)) return std::nullopt;
            return keys.openAsFriend(kSn, it->body);
        }
        // The account has sent nothing yet. Callers poll, so this means "not yet" rather than a
        // failure.
        return std::nullopt;
    }
    // Brings the app to a signed-in state in which a share can succeed: compose, pass the lock, go
    // to the chat route, sign in, then wait for what the tests rely on.
    void start() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        ImService& service = find<ImService>();
        int announced = 0;
        // The count lives in this frame: so does the connection (the service outlives both).
        QObject frame;
        // Connected before signIn(), so a message announced while signing in is counted too.
        QObject::connect(&service, &ImService::messageAnnounced, &frame, [&] { ++announced; });
        ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
        find<Router>().replaceAll(routePath(RouteId::im));
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(test::spinUntil([&] { return announced >= 1; }, 30000));
        ASSERT_TRUE(test::spinUntil([] { return FeatureGate::isOn(QStringLiteral("shop_card")); }, 15000));
        // The friend without keys must be known to the service before a test looks for its row in
        // the picker.
        ASSERT_TRUE(test::spinUntil([&] { return service.friendBySN(QStringLiteral("1003")).has_value(); }, 15000));
    }
    // The shop's first product with its English title. The page may show another title, so a test
    // that compares card text puts the shown one in its place.
    ShopShareTarget product() const {
        const peer::ShopPeer::Product& p = shop.products()[0];
        ShopShareTarget t;
        t.kind = ShopShareTarget::Kind::product;
        t.merchantid = p.merchantid;
        t.productid = p.productid;
        t.title = p.title.en;
        return t;
    }
    // Runs the sheet's chat action for the product and taps the picker's row for sn.
    void shareTo(const QString& sn) {
        std::optional<ShopShareAction> chat;
        for (const ShopShareAction& a : find<ShopShareSheet>().actionsFor(product()))
            if (a.id == QLatin1String("chat")) chat = a;
        ASSERT_TRUE(chat);
        // Started without waiting for its end: the picker row it leads to is tapped further down,
        // so waiting here would never reach that tap.
        runDetached(chat->run(window.data(), product()), QStringLiteral("test share"));
        QWidget* row = shown<QWidget>(QStringLiteral("forward_to_1_") + sn, 15000);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    }
    // Opens the conversation and waits for a visible view with at least the given number of rows.
    // ASSERT macros need a void function, so a timeout is recorded with EXPECT and the view,
    // possibly null, is still returned; callers check it for null.
    ChatRoomView* openRoom(const QString& sn, int rows) {
        if (!openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, sn, QStringLiteral("Echo")})) return nullptr;
        ChatRoomView* view = nullptr;
        EXPECT_TRUE(test::spinUntil(
            [&] {
                // Cleared on each poll, so a view found on an earlier pass but since hidden or
                // gone is not kept.
                view = nullptr;
                for (ChatRoomView* v : window->findChildren<ChatRoomView*>())
                    if (v->isVisible()) view = v;
                auto* model = view ? qobject_cast<MessageListModel*>(view->list()->model()) : nullptr;
                return model && model->rowCount() >= rows;
            },
            15000));
        return view;
    }
    void shot(const QString& name) {
        // Several rounds, since handling one batch of events can queue further layout and paint
        // work that the picture should include.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    peer::AppPeer features;
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    peer::ObjectStore store;
    // Built from the store, as imFriend below is built from im. Members are constructed in the
    // order declared and destroyed in reverse, so each must stay after what it refers to.
    peer::FilePeer files{peer, store};
    peer::ImFriend imFriend{im};
};

// Goes through the real page, sheet and picker instead of shareTo(), then checks the same message
// at both ends: as the friend opens it and as the sender's room shows it.
TEST_F(ShopShareWiringTest, AProductSentToEchoOpensToTheCardTextAndShowsAsACard) {
    start();
    if (HasFatalFailure()) return;
    const QString friendSn = imFriend.friendOf(kSn);
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    // From the product page: its share button, the sheet's chat row, the friend's row.
    const ShopShareTarget t = product();
    ASSERT_TRUE(openRoute(RouteId::shopProduct,
                          {{QStringLiteral("merchantid"), t.merchantid}, {QStringLiteral("productid"), t.productid}}));
    QPushButton* share = shown<QPushButton>(QStringLiteral("shop_product_share"), 15000);
    ASSERT_NE(share, nullptr);
    QLabel* title = shown<QLabel>(QStringLiteral("shop_product_title"));
    ASSERT_NE(title, nullptr);
    // Read before sharing, because the card is expected to carry the title the page displays,
    // which need not be the English one from product().
    const QString shownTitle = title->text();
    share->click();
    QWidget* chatRow = shown<QWidget>(QStringLiteral("shop_share_chat"), 15000);
    ASSERT_NE(chatRow, nullptr);
    shot(QStringLiteral("share-sheet"));
    QTest::mouseClick(chatRow, Qt::LeftButton, {}, chatRow->rect().center());
    QWidget* row = shown<QWidget>(QStringLiteral("forward_to_1_") + friendSn, 15000);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    std::optional<QString> opened;
    // The assignment inside the condition keeps the opened text for the comparison after the wait.
    ASSERT_TRUE(test::spinUntil([&] { return (opened = lastFromAccount(MsgKind::shopCard)).has_value(); }, 15000));
    ShopShareTarget sent = t;
    sent.title = shownTitle;
    EXPECT_EQ(opened->toUtf8(), shopShareCardText(sent).toUtf8());
    ASSERT_TRUE(test::spinUntil([&] {
        // The list's contains() matches a whole toast, so the text must be exactly the translated
        // words followed by the friend's name.
        return toasts.contains(zk::tr(QStringLiteral("chat_forwarded")) + QStringLiteral(" · Echo"));
    })) << toasts.join(QLatin1Char('|')).toStdString();

    // The room lists the card as the owner draws it, and its menu offers the forward.
    ChatRoomView* view = openRoom(friendSn, 1);
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<MessageListModel*>(view->list()->model());
    std::optional<ChatMessage> card;
    // One row is enough for openRoom(), and that may be an earlier message, so the card itself is
    // waited for. It is copied out of the model for the checks that follow.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->at(row).kind == MsgKind::shopCard) card = model->at(row);
            return card.has_value();
        },
        15000));
    EXPECT_NE(find<AppExtensions>().imKinds.bubbleOf(MsgKind::shopCard), nullptr);
    EXPECT_TRUE(view->controller().menuOf(*card).contains(MessageAction::forward));
    // As plain text the message reads as a translated label, not as the raw card content.
    EXPECT_EQ(view->controller().bodyText(*card), zk::tr(QStringLiteral("msg_shop_card")));
    // The bubble shows the live card: the title and price the storefront has now.
    ShopCardBubbles& bubbles = find<ShopCardBubbles>();
    // The look is asked for again until it reaches the product state; its title and meta are
    // compared only then.
    ASSERT_TRUE(test::spinUntil(
        [&] { return bubbles.look(card->content, false).state == ShopCardLook::State::product; }, 15000));
    const ShopCardLook look = bubbles.look(card->content, false);
    EXPECT_EQ(look.title, shownTitle);
    EXPECT_FALSE(look.meta.isEmpty());
    shot(QStringLiteral("shop-card-bubble"));
}

TEST_F(ShopShareWiringTest, WithoutThePeersKeysNothingLeaves) {
    start();
    if (HasFatalFailure()) return;
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    // Counted after start(), so chat frames sent while signing in do not matter.
    const int before = im.framesReceived(kSn, QStringLiteral("chat"));
    shareTo(QStringLiteral("1003"));
    if (HasFatalFailure()) return;
    // The failure toast marks the end of the attempt. Comparing the frame count before it would
    // pass even if a send were still on its way.
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(zk::tr(QStringLiteral("chat_forward_failed"))); }, 30000))
        << toasts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(im.framesReceived(kSn, QStringLiteral("chat")), before);
}

TEST_F(ShopShareWiringTest, AStoreLinkInATextOpensTheStore) {
    start();
    if (HasFatalFailure()) return;
    const QString friendSn = imFriend.friendOf(kSn);
    const QString merchant = shop.stores()[0].merchantid;
    imFriend.writeKind(
        kSn, MsgKind::text,
        QStringLiteral("Try https://shop.example.com/shop/store?merchantid=") + merchant + QStringLiteral(" today."));
    // Two rows: the message announced during start() and the text just written.
    ChatRoomView* view = openRoom(friendSn, 2);
    ASSERT_NE(view, nullptr);
    RowListView* list = view->list();
    auto* model = qobject_cast<MessageListModel*>(list->model());
    auto* delegate = qobject_cast<MessageDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    int row = -1;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->at(r).kind == MsgKind::text && model->at(r).content.contains(QStringLiteral("/shop/store")))
                    row = r;
            return row >= 0;
        },
        15000));
    shot(QStringLiteral("shop-link-text"));
    // The underlined link's place, as the delegate hit-tests it.
    const QModelIndex index = model->index(row, 0);
    // The row has to be in view, as its rectangle is used both for the hit test and for the click.
    list->scrollTo(index);
    QCoreApplication::processEvents();
    QStyleOptionViewItem option;
    // initFrom() fills in the widget's own rectangle, so the row's is set after it. It does not
    // set the view item's font, which is therefore given by hand.
    option.initFrom(list);
    option.rect = list->visualRect(index);
    option.font = list->font();
    std::optional<QPoint> at;
    // Tries points 3 pixels apart across and 2 down, and stops at the first that hits link 0, the
    // only link in the text. -1 means no link at that point.
    for (int y = option.rect.top(); !at && y < option.rect.bottom(); y += 2)
        for (int x = option.rect.left(); !at && x < option.rect.right(); x += 3)
            if (delegate->linkAt(option, index, QPoint(x, y)) == 0) at = QPoint(x, y);
    ASSERT_TRUE(at);
    // The plain words before it open nothing.
    EXPECT_EQ(delegate->linkAt(option, index, option.rect.topLeft()), -1);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, *at);
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopStore); }, 15000))
        << currentRouteName().toStdString();
}

}  // namespace shop_share_wiring_test
}  // namespace zk
