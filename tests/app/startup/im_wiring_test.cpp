// The IM engine as the app puts it together: the session's unit switch starts
// it for a signed-in account, whose socket carries the session's token; the
// first sync goes by cursor; a pushed message is stored, announced and
// receipted; the storage page has its "chat" row, and the session's end and an
// account's removal reach it. The device's keys go up at start (a device id,
// the account's identity, the device signed by it); the scripted friend's
// sealed greeting opens live with its banner and counts, and a text goes to
// the friend's device sealed and its sealed answer opens.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "app/startup/platform_service.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "features/account/screen_unlock/screen_unlock.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/file_peer.h"
#include "peer/kex_peer.h"
#include "peer/object_store.h"
#include "core/media_cache/media_cache.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_prefetch.h"
#include "services/chat/im/im_voice.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/files/storage_usage_service.h"
#include "models/chat/im/local_ids.h"
#include "routing/app_pages.h"
#include "platform/db/sqlite_local_database.h"
#include "services/chat/float/chat_float_service.h"
#include "services/account/device_code/device_code_im_source.h"
#include "core/router/router.h"
#include "crypto/im_envelope.h"
#include "services/chat/im/im_e2e_keys.h"
#include "services/chat/im/im_outbox.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "widgets/ui/list_builders.h"
#include "app/startup/im_sign_in_fixture.h"
#include "support/banner_log.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ImWiringTest : public test::ImSignInTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
    }
    static QStringList labels(const std::vector<SessionHooks::Labelled<SessionHooks::AccountStep>>& steps) {
        QStringList out;
        for (const auto& s : steps) out << s.label;
        return out;
    }

    QStringList sinces() const {
        QStringList out;
        for (const auto& c : imHttp.calls())
            if (c.path == QLatin1String("/im/conv/list")) out << jsonText(c.body.value("since", Json()));
        return out;
    }

    template <typename W>
    W* shown(const QString& name) const {
        for (W* w : window->findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }

    // A picture of the window (ZK_TEST_SHOTS), banners and bubble included.
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // The IM rows the device's database holds of one account.
    static qint64 rowsOf(const QString& sn) {
        const QString prefix = QStringLiteral("im:") + sn + QLatin1Char(':');
        return find<StorageService>().db().bytesByPrefix({prefix}).value(prefix);
    }

    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

class ImFriendWiringTest : public ImWiringTest {
protected:
    void installPeer() override {
        ImWiringTest::installPeer();
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        keys.serveFriend(imFriend);
        peer.onSealedCall(QStringLiteral("/api/v1/verify/devicecode/capable"), [this](const peer::SealedCall& call) {
            capableDevices << jsonText(call.body.value("dev", Json()));
            return peer::SealedReply::success(Json::object());
        });
        // The files area lists the account's uploads at sign-in: none.
        peer.onSealed(QStringLiteral("/api/v1/file/list"),
                      [](const Json&, const peer::PeerSession&) { return Json::array(); });
    }
    QStringList capableDevices;
    peer::ImFriend imFriend{im};
};

TEST_F(ImWiringTest, ASignedInSessionRunsTheEngineFromTheRealStartUp) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    AppExtensions& ext = find<AppExtensions>();
    EXPECT_TRUE(ext.session.imUnitRunner());
    EXPECT_TRUE(labels(ext.session.clearAccount()).contains(QStringLiteral("im")));
    EXPECT_TRUE(labels(ext.session.wipeAccount()).contains(QStringLiteral("im")));
    EXPECT_TRUE(labels(ext.session.clearAccount()).contains(QStringLiteral("im keys")));
    EXPECT_TRUE(labels(ext.session.wipeAccount()).contains(QStringLiteral("im keys")));
    QStringList stops;
    for (const auto& s : ext.session.sessionStop()) stops << s.label;
    EXPECT_TRUE(stops.contains(QStringLiteral("im")));
    EXPECT_TRUE(find<AppLifecycle>().hooks().pausePresence);
    EXPECT_TRUE(find<AppLifecycle>().hooks().resumePresence);

    imHttp.pageSize = 1;
    imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", "1002"}, {"name", "b"}});
    imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", "1003"}, {"name", "c"}});
    ImService& service = find<ImService>();
    QList<ChatMessage> announced;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&service, &ImService::messageAnnounced, &frame,
                     [&](const QString&, const ChatMessage& m) { announced << m; });

    // A fresh device asks for a new app lock first; the lock is set directly.
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());

    // The storage page's "chat" row clears the IM rows of every account on the
    // device (the test database, open by now, may hold an earlier run's).
    ASSERT_TRUE(test::spinUntil([] { return isRegistered<StorageService>(); }));
    const StorageCategorySource* chat = ext.storageCategories.find(QStringLiteral("chat"));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->titleKey, QStringLiteral("storage_chat"));
    test::await(chat->clear(false));
    EXPECT_EQ(test::await(chat->measure()), 0);

    // Sign in with a session of the key exchange; the session service starts IM.
    AuthService& auth = find<AuthService>();
    const KexOutcome kexed = test::await(auth.keyExchange());
    ASSERT_EQ(kexed.result, KeyExchangeResult::success);
    const QString token = auth.token();
    test::await(auth.login(Json{{"token", toStd(token)}, {"sn", "1001"}}));
    ASSERT_TRUE(test::spinUntil([&] { return im.openConnections(QStringLiteral("1001")) == 1; }, 15000));
    EXPECT_EQ(im.upgradeTokens().last(), token.toUtf8());
    ASSERT_TRUE(test::spinUntil([&] { return sinces().size() == 3 && service.conversations().get().size() == 2; }, 15000));
    EXPECT_EQ(sinces(), (QStringList{"", "1", "2"}));

    im.push(QStringLiteral("1001"),
            Json{{"type", "push"}, {"id", "700001"}, {"from", "1002"}, {"to", "1001"}, {"kind", 1}, {"seq", 1}},
            {QByteArray("sealed")});
    ASSERT_TRUE(test::spinUntil([&] { return announced.size() == 1; }, 15000));
    EXPECT_EQ(announced[0].id, QStringLiteral("700001"));
    const QList<ChatMessage> stored = test::await(find<ImStore>().allMessages(QStringLiteral("1:1002")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].id, QStringLiteral("700001"));
    ASSERT_TRUE(test::spinUntil([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("delivered")) == 1; }));
    EXPECT_EQ(service.unreadTotal().get(), 1);
}

TEST_F(ImFriendWiringTest, TheFriendsSealedGreetingOpensAndATextGoesBothWays) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    // The old test database may hold an earlier run's rows of this account.
    ASSERT_TRUE(test::spinUntil([] { return isRegistered<StorageService>(); }));
    test::await(find<AppExtensions>().storageCategories.find(QStringLiteral("chat"))->clear(false));
    QList<ChatMessage> announced;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&service, &ImService::messageAnnounced, &frame,
                     [&](const QString&, const ChatMessage& m) { announced << m; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    test::BannerLog banners;
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));

    // The friend greets the first connection; the push is stored and announced.
    ASSERT_TRUE(test::spinUntil([&] { return announced.size() == 1; }, 15000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    ASSERT_FALSE(friendSn.isEmpty());
    const QString convKey = QStringLiteral("1:") + friendSn;
    EXPECT_EQ(announced[0].convkey, convKey);
    EXPECT_EQ(announced[0].id, jsonText(imFriend.messages(QStringLiteral("1001")).first().map["id"]));
    const QList<ChatMessage> stored = test::await(find<ImStore>().allMessages(convKey));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].id, announced[0].id);
    // A banner of the message, and the synced conversation's unread count on the tab, the shared counts and the home bar.
    EXPECT_TRUE(test::spinUntil([&] { return banners.messages().contains(Conversation::previewOf(stored[0])); }, 15000))
        << banners.messages().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return service.unreadTotal().get() == 1; }, 15000));
    AppExtensions& ext = find<AppExtensions>();
    EXPECT_EQ(ext.imCounts.unread().get(), 1);
    ASSERT_TRUE(test::spinUntil([&] {
        NavItem* tab = shown<NavItem>(QStringLiteral("im_tab_0"));
        return tab && tab->count() == 1;
    }));
    shot(QStringLiteral("06-live-banner-tab-count"));
    find<Router>().replaceAll(routePath(RouteId::home));
    ASSERT_TRUE(test::spinUntil([&] {
        NavItem* chats = shown<NavItem>(QStringLiteral("home_bar_cell_45"));
        return chats && chats->hasDot();
    }));
    // The friend's contact row came with the sync.
    ASSERT_TRUE(test::spinUntil([&] { return service.friendBySN(friendSn).has_value(); }, 15000));
    // The conversation minimised: the chat bubble carries its unread count.
    find<ChatFloatService>().minimize(1, friendSn, QString::fromLatin1(peer::ImFriend::kName));
    ASSERT_TRUE(test::spinUntil([&] {
        QLabel* count = shown<QLabel>(QStringLiteral("chat_bubble_unread"));
        return count && count->text() == QStringLiteral("1");
    }));
    shot(QStringLiteral("07-live-home-dot-bubble"));
    // The device-code listener hears the engine's socket.
    ASSERT_TRUE(ext.deviceCode.imSource);
    EXPECT_EQ(ext.deviceCode.imSource->connState(), DeviceCodeImSource::ConnState::online);
    ASSERT_TRUE(test::spinUntil([&] { return !ext.deviceCode.imSource->deviceId().isEmpty(); }))
        << "the key upload gives the device its IM id";

    // The keys went up before the socket opened: the device id, the account's
    // identity and the device's signature by it.
    auto* outbox = service.findChild<ImOutbox*>();
    auto* sender = service.findChild<ImSender*>();
    ASSERT_TRUE(outbox && sender);
    EXPECT_TRUE(sender->e2eReady().get());
    ImE2EKeys& e2e = find<ImE2EKeys>();
    const QList<peer::ImKeysPeer::Device> devices = keys.devices(QStringLiteral("1001"));
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(e2e.deviceId(), devices[0].id);
    // The device-code listener reads the same id through the engine's source.
    ASSERT_TRUE(find<AppExtensions>().deviceCode.imSource);
    EXPECT_EQ(find<AppExtensions>().deviceCode.imSource->deviceId(), devices[0].id);
    EXPECT_TRUE(test::spinUntil([&] { return capableDevices.contains(devices[0].id); }, 15000))
        << capableDevices.join(u',').toStdString();
    EXPECT_EQ(devices[0].pub, e2e.myDeviceIdentityPub());
    EXPECT_EQ(keys.identityOf(QStringLiteral("1001")), e2e.myAccountIdentityPub());
    EXPECT_TRUE(test::await(e2e.account().verifyDeviceKey(keys.identityOf(QStringLiteral("1001")), QStringLiteral("1001"),
                                                           devices[0].id, devices[0].pub, devices[0].sig)));
    // The greeting travelled sealed and opened to its text.
    EXPECT_TRUE(im_envelope::isDirect(imFriend.messages(QStringLiteral("1001")).first().body));
    EXPECT_EQ(stored[0].content, QStringLiteral("Hi, I'm Echo, your test friend on this server. Write to me any time."));

    // The greeting read (as an open room reads it), then a typed text leaves
    // sealed for the friend's device; the friend's sealed answer opens.
    test::await(service.markRead(1, friendSn, announced[0].seq));
    ASSERT_EQ(service.unreadTotal().get(), 0);
    LocalIds ids(*find<TimeSource>().clock);
    const QString localId = ids.next();
    ChatMessage local;
    local.id = localId;
    local.convkey = convKey;
    local.fromsn = QString::fromLatin1(ChatMessage::kMe);
    local.content = QStringLiteral("see you at noon");
    local.pending = true;
    test::await(find<ImStore>().putMessage(convKey, local));
    EXPECT_EQ(test::await(outbox->sendOrQueue(localId, 1, friendSn, local.content)), SendOutcome::sent);
    ASSERT_TRUE(test::spinUntil([&] {
        for (const ChatMessage& m : announced)
            if (m.content == peer::ImFriend::answerTo(QStringLiteral("see you at noon"))) return true;
        return false;
    }, 15000));
    const QList<peer::ImFriend::Message> written = imFriend.messages(QStringLiteral("1001"));
    ASSERT_GE(written.size(), 3);
    for (const peer::ImFriend::Message& m : written) EXPECT_TRUE(im_envelope::isDirect(m.body));
    EXPECT_EQ(keys.openAsFriend(QStringLiteral("1001"), written[written.size() - 2].body), QStringLiteral("see you at noon"));
    // Only the answer is unread: my own text, numbered between, is not.
    ASSERT_TRUE(test::spinUntil([&] { return service.unreadTotal().get() >= 1; }));
    EXPECT_EQ(service.unreadTotal().get(), 1);
}

TEST_F(ImFriendWiringTest, AfterAnAccountSwitchNothingOfTheFirstAccountIsLeftOrSent) {
    // A second account's start-up (keys, lists, socket) on a loaded machine can
    // take a while; the waits end as soon as their event is seen.
    constexpr int kSwitchWaitMs = 60000;
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([] { return isRegistered<StorageService>(); }));
    test::await(find<AppExtensions>().storageCategories.find(QStringLiteral("chat"))->clear(false));
    int announced = 0;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&service, &ImService::messageAnnounced, &frame, [&] { ++announced; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));

    // 1001 has the friend's greeting stored and a text waiting in the outbox.
    ASSERT_TRUE(test::spinUntil([&] { return announced == 1; }, kSwitchWaitMs));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    const QString convKey = QStringLiteral("1:") + friendSn;
    ASSERT_FALSE(test::await(find<ImStore>().allMessages(convKey)).isEmpty());
    auto* outbox = service.findChild<ImOutbox*>();
    ASSERT_TRUE(outbox);
    LocalIds ids(*find<TimeSource>().clock);
    const QString localId = ids.next();
    ChatMessage local;
    local.id = localId;
    local.convkey = convKey;
    local.fromsn = QString::fromLatin1(ChatMessage::kMe);
    local.content = QStringLiteral("only for the first account");
    local.pending = true;
    test::await(find<ImStore>().putMessage(convKey, local));
    // Sent or still queued: either way it belongs to 1001 alone.
    EXPECT_NE(test::await(service.sendOrQueue(localId, 1, friendSn, local.content)), SendOutcome::failed);
    ASSERT_TRUE(test::spinUntil([&] { return rowsOf(QStringLiteral("1001")) > 0; }));

    // Signed out, then 1002 signs in on the same device. The app starts a new
    // key exchange of its own once signed out, and its session may be the one
    // the sign-in below goes on: the peer gives every session from here on to
    // 1002, so the socket's token is 1002's whichever exchange made it.
    AuthService& auth = find<AuthService>();
    kex.setSessionSn(QStringLiteral("1002"));
    test::await(auth.logout(std::nullopt));
    ASSERT_TRUE(test::spinUntil([&] { return im.openConnections(QStringLiteral("1001")) == 0; }, kSwitchWaitMs));
    const KexOutcome kexed = test::await(auth.keyExchange());
    ASSERT_EQ(kexed.result, KeyExchangeResult::success);
    test::await(auth.login(Json{{"token", toStd(auth.token())}, {"sn", "1002"}}));
    // A loaded machine can run past the app lock's idle time (wall clock): the
    // lock screen holds the chat off until the PIN is given, as a user would.
    // An entry made while the screen is still busy is dropped by it, so the PIN
    // goes in again whenever the open screen is idle and not yet unlocked.
    ASSERT_TRUE(test::spinUntil([&] {
        if (UnlockController* lock = tryFind<UnlockController>()) {
            const std::shared_ptr<ScreenUnlock> request = lock->current().get();
            const bool idle = !lock->entryBusy().get() && request && !request->busy();
            if (idle && lock->entryOutcome().get().kind != UnlockController::EntryOutcome::Kind::right)
                lock->verifySecret(QStringLiteral("2580"));
        }
        return im.openConnections(QStringLiteral("1002")) == 1;
    }, kSwitchWaitMs)) << "socket state " << int(service.socket().state().get()) << ", attempt "
                       << service.socket().attempt() << ", reason \"" << service.socket().reason().get().toStdString()
                       << "\", handshakes seen " << im.upgradeTokens().size() << ", refused " << im.refusedUpgrades()
                       << ", open as 1001 " << im.openConnections(QStringLiteral("1001"));
    const QString otherFriend = imFriend.friendOf(QStringLiteral("1002"));
    ASSERT_TRUE(test::spinUntil([&] {
        for (const Conversation& c : service.conversations().get())
            if (c.id == otherFriend) return true;
        return false;
    }, kSwitchWaitMs));

    // Nothing of 1001 in the database, the lists, the outbox or on the wire.
    EXPECT_EQ(rowsOf(QStringLiteral("1001")), 0) << find<StorageService>().db().keysWithPrefix(QStringLiteral("im:1001:")).join(u',').toStdString();
    EXPECT_TRUE(test::await(find<ImStore>().allMessages(convKey)).isEmpty());
    for (const Conversation& c : service.conversations().get()) EXPECT_NE(c.id, friendSn);
    EXPECT_FALSE(service.friendBySN(friendSn).has_value());
    test::await(outbox->flush());
    EXPECT_TRUE(outbox->outbox().items().isEmpty());
    EXPECT_EQ(im.openConnections(QStringLiteral("1001")), 0);
    for (const peer::ImPeerFrame& f : im.received())
        EXPECT_FALSE(f.eventType() == QLatin1String("chat") && f.sn == QLatin1String("1002")) << "a chat left as 1002";
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/send")), 0);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Chat media through the composed app: the engine's media door uploads a
// sealed picture over the peer's file area, keeps the sender's copy and opens
// the message's media from it; a recall through the engine forgets it.
class ImMediaWiringTest : public ImWiringTest {
protected:
    void installPeer() override {
        ImWiringTest::installPeer();
        ASSERT_TRUE(store.listen(0));
    }
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
};

TEST_F(ImMediaWiringTest, APictureIsSentSealedAndOpensFromTheSendersCopy) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
    ImMediaService& media = find<ImMediaService>();
    EXPECT_NE(tryFind<ImMediaPrefetcher>(), nullptr);
    ASSERT_NE(tryFind<ImVoice>(), nullptr);
    EXPECT_TRUE(find<ImVoice>().canRecord()) << "over the registered record engines";

    MediaDraft draft;
    draft.kind = MsgKind::image;
    draft.name = "shot.png";
    draft.mime = "image/png";
    draft.bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(500, 'p');
    const auto payload = test::await(media.upload(draft, QStringLiteral("1002"), 1));
    ASSERT_TRUE(payload);
    ChatMessage m;
    m.id = QStringLiteral("local:7");
    m.convkey = QStringLiteral("1:1002");
    m.fromsn = QStringLiteral("1001");
    m.kind = MsgKind::image;
    m.content = payload->content;
    const Attachment a = *im_media::attachmentOf(m, QStringLiteral("1001"));
    ASSERT_TRUE(test::spinUntil([&] { return MediaCaches::port().rowGet("im", "1001", a.fileKey).has_value(); }));
    const ImMediaFetch got = test::await(media.fetch(a, MsgKind::image));
    EXPECT_EQ(got.state, MediaFetchState::ok);
    EXPECT_EQ(got.bytes, draft.bytes);
    EXPECT_EQ(files.imPresigns(a.fileKey), 0) << "the sender never downloads its own upload";

    media.forgetMessage(m, {});
    EXPECT_FALSE(media.inMemory(a));
    EXPECT_TRUE(test::spinUntil([&] { return !MediaCaches::port().rowGet("im", "1001", a.fileKey).has_value(); }));
}

}  // namespace
}  // namespace zk
