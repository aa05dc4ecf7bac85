// A transfer started from a chat in the composed app: the attach menu's
// transfer asks for the rail, the send page pays the friend's registered
// address with the device's vault (the standard test phrase), and the room
// posts the kind-10 card, which reaches the friend's device sealed like any
// message; the card's bubble opens its detail. On a device without the
// wallet the same entry asks the key-holding device to sign, and the chat
// gets the card once that device has sent it.
#include "app/startup/ui/app_composition.h"

#include "app/startup/im_sign_in_fixture.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/ui/chat_room_view.h"
#include "widgets/ui/row_list_view.h"
#include "features/chat/room/ui/message_delegate.h"
#include "features/chat/room/ui/message_list_model.h"
#include "features/wallet/send/wallet_relay_create_controller.h"
#include "features/wallet/send/wallet_relay_wait_controller.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "features/wallet/send/wallet_send_entry.h"
#include "layout/ui/root_window.h"
#include "peer/file_peer.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/object_store.h"
#include "peer/wallet_peer.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "routing/navigation.h"
#include "services/chat/im/im_burn.h"
#include "services/chat/im/im_service.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_card_judge.h"
#include "services/wallet/state/wallet_transfer_card.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace wallet_chat_card_wiring_test {

const QString kPassword = QStringLiteral("Wallet#2026");
const QString kTo = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
const QString kSn = QStringLiteral("1001");

class WalletChatCardWiringTest : public test::ImSignInTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        kex.setSessionSn(kSn);
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        keys.serveFriend(imFriend);
        ASSERT_TRUE(store.listen(0));
        peer.onSealed(QStringLiteral("/api/v1/file/list"), [](const Json&, const peer::PeerSession&) { return Json::array(); });
        for (const QString& path : peer::WalletPeer::paths())
            peer.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const peer::SealedCall& call) {
                peer::SealedReply reply = wallet.answer(path, call.body.is_object() ? call.body : Json::object(), kSn);
                if (path == QLatin1String("/wallet/broadcast")) {
                    // The peer took it; the line goes before the answer, or the page goes meanwhile.
                    if (loseBroadcastAnswers) reply.dropConnection = true;
                    if (beforeBroadcastAnswer) beforeBroadcastAnswer();
                }
                return reply;
            });
    }
    template <typename W>
    W* shown(const QString& name, int waitMs = 15000) const {
        W* found = nullptr;
        // A probe: the caller judges a missing widget (some check that one is gone).
        if (!test::spinUntil([&] {
            found = nullptr;
            for (W* w : window->findChildren<W*>(name))
                if (w->isVisible()) found = w;
            return found != nullptr;
        }, waitMs))
            return nullptr;
        return found;
    }
    void click(const QString& name) {
        ASSERT_TRUE(shown<QPushButton>(name, 30000)) << name.toStdString();
        auto* button = enabled<QPushButton>(name);  // a rebuilt page's own, not the one seen first
        ASSERT_TRUE(button) << name.toStdString() << " stays disabled";
        button->click();
    }
    // The friend's copy of the account's last message of kind, opened with its device key.
    std::optional<QString> lastFromAccount(int kind) {
        const QList<peer::ImFriend::Message> all = imFriend.messages(kSn);
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (jsonText(it->map.value("fromsn", Json())) != kSn) continue;
            if (it->map.value("kind", Json(0)) != Json(kind)) return std::nullopt;
            return keys.openAsFriend(kSn, it->body);
        }
        return std::nullopt;
    }
    ChatRoomView* openRoom(const QString& friendSn) {
        if (!openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, friendSn, QStringLiteral("Echo")})) return nullptr;
        ChatRoomView* view = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            view = nullptr;
            for (ChatRoomView* v : window->findChildren<ChatRoomView*>())
                if (v->isVisible()) view = v;
            auto* model = view ? qobject_cast<MessageListModel*>(view->list()->model()) : nullptr;
            return model && model->rowCount() >= 1;
        }, 15000));
        return view;
    }
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
    peer::ImFriend imFriend{im};
    // The account's transfer cards the friend received.
    int cardsAtFriend() const {
        int n = 0;
        for (const peer::ImFriend::Message& m : imFriend.messages(kSn))
            n += jsonText(m.map.value("fromsn", Json())) == kSn && m.map.value("kind", Json(0)) == Json(MsgKind::walletTransfer);
        return n;
    }
    // The form takes Next once the chosen network's balance is in (the balances load after the form shows).
    static bool formReady(const WalletSendController& page) {
        const std::optional<WalletSendAsset> asset = page.asset().get();
        return page.phase().get() == WalletSendPhase::form && asset && page.balances().get().contains(asset->network.key);
    }
    // The room's transfer on the chain rail, its form filled and confirmed with the password.
    // Signed in to the chats, synced, with the test phrase's wallet; the demo friend, who can be
    // paid at kTo on Ethereum, or "" when any step failed.
    QString signedInWithWallet() {
        window = test::await(composeApp({}));
        if (!window) return {};
        window->resize(1000, 760);
        ImService& service = find<ImService>();
        int announced = 0;
        QObject frame;  // the lambda's locals die with this frame, so does the connection
        QObject::connect(&service, &ImService::messageAnnounced, &frame, [&] { ++announced; });
        passTheLockSetUp();
        if (HasFatalFailure()) return {};
        find<Router>().replaceAll(routePath(RouteId::im));
        signIn(kSn);
        if (HasFatalFailure()) return {};
        if (!test::spinUntil([&] { return announced == 1; }, 30000)) return {};
        test::await(find<WalletPassword>().deleteWallet(kSn));
        const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(kSn, kPassword));
        test::await(find<WalletChannel>().walletImport(kSn, QString::fromUtf8(test::wallet_data::kAbandon), key));
        wallet.registerDemoAddresses(kSn);
        const QString friendSn = imFriend.friendOf(kSn);
        wallet.registerAddress(friendSn, QStringLiteral("evm"), kTo, QStringLiteral("mainnet"));
        return friendSn;
    }
    WalletSendController* payFromRoom(ChatRoomView* view, const QString& amount) {
        view->controller().startWalletTransfer();
        QWidget* crypto = shown<QWidget>(QStringLiteral("balance_rail_crypto"));
        if (!crypto) return nullptr;
        QTest::mouseClick(crypto, Qt::LeftButton, {}, crypto->rect().center());
        WalletSendController* page = nullptr;
        if (!test::spinUntil([&] {
                page = tryFind<WalletSendController>();
                return page && formReady(*page);
            }, 30000))
            return nullptr;
        auto* field = shown<QLineEdit>(QStringLiteral("wallet_send_amount"));
        if (!field) return nullptr;
        field->setText(amount);
        click(QStringLiteral("wallet_send_next"));
        if (HasFatalFailure()) return nullptr;
        click(QStringLiteral("wallet_send_confirm"));
        if (HasFatalFailure()) return nullptr;
        auto* input = shown<QLineEdit>(QStringLiteral("wallet_pw_input"), 30000);
        if (!input) return nullptr;
        input->setText(kPassword);
        click(QStringLiteral("wallet_pw_ok"));
        if (HasFatalFailure()) return nullptr;
        return page;
    }

    peer::WalletPeer wallet;
    bool loseBroadcastAnswers = false;
    std::function<void()> beforeBroadcastAnswer;
};

TEST_F(WalletChatCardWiringTest, ATransferFromTheChatPostsItsCardWhichReachesTheFriend) {
    const QString friendSn = signedInWithWallet();
    ASSERT_FALSE(friendSn.isEmpty());

    ChatRoomView* view = openRoom(friendSn);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->controller().composer().canWalletTransfer());
    view->controller().startWalletTransfer();
    QWidget* crypto = shown<QWidget>(QStringLiteral("balance_rail_crypto"));
    ASSERT_TRUE(crypto);
    QTest::mouseClick(crypto, Qt::LeftButton, {}, crypto->rect().center());

    WalletSendController* page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        page = tryFind<WalletSendController>();
        return page && formReady(*page);
    }, 30000));
    EXPECT_EQ(page->address().get(), kTo);
    auto* amount = shown<QLineEdit>(QStringLiteral("wallet_send_amount"));
    ASSERT_TRUE(amount);
    amount->setText(QStringLiteral("0.04"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_next")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_confirm")));
    auto* input = shown<QLineEdit>(QStringLiteral("wallet_pw_input"), 30000);
    ASSERT_TRUE(input);
    input->setText(kPassword);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return page->phase().get() == WalletSendPhase::done; }, 30000))
        << page->sendError().get().toStdString();
    const QString txid = page->txid().get();
    ASSERT_EQ(wallet.broadcasts.size(), 1);

    // The friend's device opens the card: the transfer's own id, net and recipient.
    std::optional<QString> text;
    ASSERT_TRUE(test::spinUntil([&] { return (text = lastFromAccount(MsgKind::walletTransfer)).has_value(); }, 15000));
    const std::optional<WalletTransferCard> card = WalletTransferCard::read(*text);
    ASSERT_TRUE(card) << text->toStdString();
    EXPECT_EQ(card->txid, txid);
    EXPECT_EQ(card->net, QStringLiteral("mainnet"));
    EXPECT_EQ(card->to, kTo);
    EXPECT_EQ(card->amount, QStringLiteral("40000000000000000"));
    EXPECT_EQ(card->chain, QStringLiteral("evm"));

    // Back in the room, the own card's bubble opens its detail.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_finish")));
    view = openRoom(friendSn);
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<MessageListModel*>(view->list()->model());
    int row = -1;
    ASSERT_TRUE(test::spinUntil([&] {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->at(r).kind == MsgKind::walletTransfer) row = r;
        return row >= 0;
    }));
    EXPECT_EQ(lastFromAccount(MsgKind::walletTransfer), text) << "one card for one transfer";
    // The card checks load this device's configuration of the card's net; the own card is then verified.
    WalletCardConfig& configs = find<WalletCardConfig>();
    ASSERT_TRUE(test::spinUntil([&] { return configs.loadedAt(WalletNet::mainnet).has_value(); }, 15000))
        << "retry at " << configs.retryAt(WalletNet::mainnet).value_or(-1) << " inflight " << configs.inflight(WalletNet::mainnet);
    const WalletCardJudge judge = WalletCardJudge::of(*card, true, configs);
    EXPECT_FALSE(judge.unverified());
    EXPECT_EQ(judge.networkName(), QStringLiteral("Ethereum"));
    shot(QStringLiteral("wallet-send-10-chat-card"));
    const QModelIndex index = model->index(row);
    view->list()->scrollTo(index);
    QCoreApplication::processEvents();
    QStyleOptionViewItem option;
    option.initFrom(view->list());
    option.rect = view->list()->visualRect(index);
    option.font = view->list()->font();
    const QRect box = qobject_cast<MessageDelegate*>(view->list()->itemDelegate())->mediaRect(option, index);
    ASSERT_FALSE(box.isEmpty());
    QTest::mousePress(view->list()->viewport(), Qt::LeftButton, {}, box.center());
    QTest::mouseRelease(view->list()->viewport(), Qt::LeftButton, {}, box.center());
    QWidget* detail = shown<QWidget>(QStringLiteral("wallet_card_detail"));
    ASSERT_TRUE(detail);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_card_txid")));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_card_peer_warning"), 0)) << "the user's own card";
    shot(QStringLiteral("wallet-send-11-card-detail"));

    // Burnt as the chat burns a read message: the card's text leaves the app's card cache with it.
    const ChatMessage posted = model->at(row);
    WalletCardCache& cards = find<WalletCardCache>();
    const std::shared_ptr<const WalletTransferCard> cached = cards.parse(posted.content);
    ASSERT_TRUE(cached);
    const int before = cards.size();
    auto* burn = find<ImService>().findChild<ImBurn*>();
    ASSERT_TRUE(burn);
    test::await(burn->burn(QStringLiteral("1:") + friendSn, posted.id));
    ASSERT_TRUE(test::spinUntil([&] {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->at(r).id == posted.id) return model->at(r).state == MsgState::burned;
        return true;  // or gone from the list
    }));
    EXPECT_EQ(cards.size(), before - 1);
    EXPECT_NE(cards.parse(posted.content).get(), cached.get()) << "read anew, not from the cache";
}

TEST_F(WalletChatCardWiringTest, ADeviceWithoutTheWalletAsksTheKeyHolderAndTheChatGetsTheCard) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    window->resize(1000, 760);
    ImService& service = find<ImService>();
    int announced = 0;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&service, &ImService::messageAnnounced, &frame, [&] { ++announced; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn(kSn));
    ASSERT_TRUE(test::spinUntil([&] { return announced == 1; }, 30000));
    test::await(find<WalletPassword>().deleteWallet(kSn));  // no keys on this device
    wallet.registerDemoAddresses(kSn);
    const QString friendSn = imFriend.friendOf(kSn);
    wallet.registerAddress(friendSn, QStringLiteral("evm"), kTo, QStringLiteral("mainnet"));

    ChatRoomView* view = openRoom(friendSn);
    ASSERT_NE(view, nullptr);
    view->controller().startWalletTransfer();
    QWidget* crypto = shown<QWidget>(QStringLiteral("balance_rail_crypto"));
    ASSERT_TRUE(crypto);
    QTest::mouseClick(crypto, Qt::LeftButton, {}, crypto->rect().center());

    // The create page opens with the friend fixed as the payee.
    WalletRelayCreateController* create = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        create = tryFind<WalletRelayCreateController>();
        return create && create->phase().get() == WalletRelayCreatePhase::form;
    }, 30000)) << (create ? create->error().get().toStdString() : currentRouteName().toStdString());
    EXPECT_FALSE(tryFind<WalletSendController>()) << "no send page without keys";
    EXPECT_EQ(create->address().get(), kTo);
    auto* locked = shown<QLabel>(QStringLiteral("wallet_relay_to_locked"));
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->text(), kTo);
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_relay_scan"), 0)) << "a payee's address is not scanned";
    auto* amount = shown<QLineEdit>(QStringLiteral("wallet_relay_amount"));
    ASSERT_TRUE(amount);
    amount->setText(QStringLiteral("0.04"));
    shot(QStringLiteral("wallet-relay-10-chat-create"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_relay_submit")));

    // The wait page tells the user to stay in the chat; the key holder signs and the chat gets the card.
    WalletRelayWaitController* wait = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        wait = tryFind<WalletRelayWaitController>();
        return wait && wait->request().get().has_value();
    }, 30000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_relay_stay")));
    shot(QStringLiteral("wallet-relay-11-chat-wait"));
    ASSERT_EQ(wallet.createdSignRequests.size(), 1);
    const QString reqid = wallet.createdSignRequests.first();
    EXPECT_EQ(wallet.signRequest(reqid)["source"], "chat");
    EXPECT_EQ(QString::fromStdString(wallet.signRequest(reqid)["peer"].get<std::string>()), friendSn);
    const QString txid = QStringLiteral("0x") + QString(64, u'7');
    ASSERT_TRUE(wallet.claimAsOther(reqid));
    ASSERT_TRUE(wallet.completeAsOther(reqid, txid));
    ASSERT_TRUE(test::spinUntil([&] { return wait->outcome().get() == WalletRelayWaitOutcome::done; }, 30000));
    std::optional<QString> text;
    ASSERT_TRUE(test::spinUntil([&] { return (text = lastFromAccount(MsgKind::walletTransfer)).has_value(); }, 15000));
    const std::optional<WalletTransferCard> card = WalletTransferCard::read(*text);
    ASSERT_TRUE(card) << text->toStdString();
    EXPECT_EQ(card->txid, txid);
    EXPECT_EQ(card->to, kTo);
    EXPECT_EQ(card->amount, QStringLiteral("40000000000000000"));
    EXPECT_EQ(card->net, QStringLiteral("mainnet"));
}

// zemko-peer's demo friend can be paid from its chat: each family's address is a
// usable recipient, and the chat's transfer opens the send page on it.
TEST_F(WalletChatCardWiringTest, TheDemoFriendHasAnAddressToPayOnEveryFamily) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    window->resize(1000, 760);
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn(kSn));
    test::await(find<WalletPassword>().deleteWallet(kSn));
    const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(kSn, kPassword));
    test::await(find<WalletChannel>().walletImport(kSn, QString::fromUtf8(test::wallet_data::kAbandon), key));
    wallet.registerDemoAddresses(kSn);
    const QString friendSn = imFriend.friendOf(kSn);
    wallet.registerDemoFriend(friendSn);
    for (const char* family : {"evm", "tron", "btc", "sol"}) {
        const QString to = wallet.addressOf(friendSn, QString::fromLatin1(family), QStringLiteral("mainnet"));
        const QString own = wallet.addressOf(kSn, QString::fromLatin1(family), QStringLiteral("mainnet"));
        EXPECT_EQ(wallet::WalletAddressCheck::check(QString::fromLatin1(family), to, {}, own), std::nullopt) << family;
    }

    ChatRoomView* view = openRoom(friendSn);
    ASSERT_NE(view, nullptr);
    // Another area's chat transfer to the friend takes the same rail choice as the room's own entry.
    ASSERT_TRUE(startWalletTransfer(friendSn, QStringLiteral("Echo"), QStringLiteral("chat")));
    QWidget* crypto = shown<QWidget>(QStringLiteral("balance_rail_crypto"));
    ASSERT_TRUE(crypto);
    QTest::mouseClick(crypto, Qt::LeftButton, {}, crypto->rect().center());
    WalletSendController* page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        page = tryFind<WalletSendController>();
        return page && page->phase().get() == WalletSendPhase::form;
    }, 30000)) << (page ? page->error().get().toStdString() : std::string());
    EXPECT_EQ(page->address().get(), wallet.addressOf(friendSn, QStringLiteral("evm"), QStringLiteral("mainnet")));
    test::await(find<WalletPassword>().deleteWallet(kSn));
}

// The send page of a chat transfer need not outlive the transfer: one left on an
// unanswered broadcast and sent later from a restored page, and one closed while
// the server answered, each still leave their card in the chat, once.
TEST_F(WalletChatCardWiringTest, ATransferWhosePageWentBeforeItWasSeenStillPostsItsCardOnce) {
    const QString friendSn = signedInWithWallet();
    ASSERT_FALSE(friendSn.isEmpty());
    // The chain knows a transaction only once the test moves its clock.
    test::ManualTime chain;
    wallet.chainNowMs = [&chain] { return chain.clock.nowMs(); };
    wallet.confirmAfterMs = 60000;
    ChatRoomView* view = openRoom(friendSn);
    ASSERT_NE(view, nullptr);

    // The answer is lost: the page can only offer a retry, and the user leaves it.
    loseBroadcastAnswers = true;
    WalletSendController* page = payFromRoom(view, QStringLiteral("0.04"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(test::spinUntil([&] { return page->phase().get() == WalletSendPhase::retry; }, 30000))
        << page->sendError().get().toStdString();
    ASSERT_EQ(wallet.broadcasts.size(), 1) << "the peer took it";
    const QString firstTxid = QString::fromStdString(wallet.broadcasts.last()["txid"].get<std::string>());
    find<Router>().back();
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }));
    ASSERT_TRUE(openRoom(friendSn));
    EXPECT_EQ(cardsAtFriend(), 0) << "not seen gone out yet";

    // The line is back; the send page opened from elsewhere restores the transfer and sends it again.
    loseBroadcastAnswers = false;
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend));
    WalletSendController* restored = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        restored = tryFind<WalletSendController>();
        return restored && restored->phase().get() == WalletSendPhase::retry;
    }, 30000));
    EXPECT_TRUE(restored->restored().get());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_retry")));
    ASSERT_TRUE(test::spinUntil([&] { return restored->phase().get() == WalletSendPhase::done; }, 30000))
        << restored->sendError().get().toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return cardsAtFriend() == 1; }, 15000)) << "the chat's card at the first sighting";
    std::optional<WalletTransferCard> card = WalletTransferCard::read(lastFromAccount(MsgKind::walletTransfer).value_or(QString()));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->txid, firstTxid);
    EXPECT_EQ(card->amount, QStringLiteral("40000000000000000"));
    const Result unknown = test::await(find<WalletRepository>().txStatus(QStringLiteral("eth"), firstTxid, WalletNet::mainnet));
    ASSERT_TRUE(unknown.value());
    EXPECT_EQ((*unknown.value())["state"], "unknown") << "the card goes out before the chain knows it";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_finish")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }));

    // The page goes while the server answers: the card still goes out, once.
    view = openRoom(friendSn);
    ASSERT_NE(view, nullptr);
    beforeBroadcastAnswer = [this] {
        beforeBroadcastAnswer = nullptr;
        find<Router>().back();
    };
    ASSERT_TRUE(payFromRoom(view, QStringLiteral("0.02")));
    ASSERT_TRUE(test::spinUntil([&] { return cardsAtFriend() == 2; }, 30000));
    ASSERT_EQ(wallet.broadcasts.size(), 2);
    card = WalletTransferCard::read(lastFromAccount(MsgKind::walletTransfer).value_or(QString()));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->txid, QString::fromStdString(wallet.broadcasts.last()["txid"].get<std::string>()));
    EXPECT_EQ(card->amount, QStringLiteral("20000000000000000"));
    EXPECT_FALSE(tryFind<WalletSendController>());

    // Seen again (a page restoring nothing, the chain confirming): no second card.
    chain.advance(wallet.confirmAfterMs);
    const Result known = test::await(find<WalletRepository>().txStatus(QStringLiteral("eth"), firstTxid, WalletNet::mainnet));
    ASSERT_TRUE(known.value());
    EXPECT_EQ((*known.value())["state"], "known");
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend));
    ASSERT_TRUE(test::spinUntil([] {
        WalletSendController* again = tryFind<WalletSendController>();
        return again && again->phase().get() == WalletSendPhase::form;
    }, 30000));
    EXPECT_EQ(cardsAtFriend(), 2);
    EXPECT_TRUE(find<WalletStores>().of(kSn).pending().isEmpty());
}

}  // namespace wallet_chat_card_wiring_test

}  // namespace zk
