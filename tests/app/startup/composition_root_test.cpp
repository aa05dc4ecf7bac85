// The app's own start-up (not a test wiring) against the test peer: the
// services come up in start-up order over one transport, and the key exchange
// proves the device with the id derived from this host's machine id.
#include "app/startup/app_startup.h"

#include "app/startup/app_extensions.h"
#include "app/startup/auth_startup.h"
#include "app/startup/platform_service.h"
#include "app/startup/ui/app_composition.h"
#include "core/feature_gate/feature_gate.h"
#include "core/feature_gate/feature_repository.h"
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/app_lifecycle.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "core/net/session_gateway.h"
#include "core/net/time_service.h"
#include "core/net_hooks.h"
#include "core/registry.h"
#include "core/translator.h"
#include "crypto/crypto_util.h"
#include "locales/locales.h"
#include "peer/default_endpoints.h"
#include "peer/admin_peer.h"
#include "peer/apps_peer.h"
#include "features/home/apps/app_detail_state.h"
#include "features/home/apps/app_edit_state.h"
#include "features/home/apps/public_list_controller.h"
#include "app/startup/ui/register_home_ui.h"
#include "features/home/bar/home_bar_nav.h"
#include "layout/ui/home_page_ports.h"
#include "features/home/apps/ui/app_edit_sheets.h"
#include "app/startup/app_extensions.h"
#include "widgets/avatar_controller.h"
#include "widgets/kit_ports.h"
#include "services/files/file_service.h"
#include "services/files/url_media_cache.h"
#include "widgets/ui/app_icon_view.h"
#include "features/home/apps/ui/app_info_panel.h"
#include "features/home/apps/ui/public_list_view.h"
#include "services/display/ui/theme_applier.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/overlay/snackbar_presenter.h"
#include "peer/home_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/system_peer.h"
#include "features/system/pages/feedback_controller.h"
#include "layout/ui/root_window.h"
#include "layout/main_layout_controller.h"
#include "core/router/router.h"
#include "routing/boot_state.h"
#include "features/home/bar/ui/register_home_bar_page.h"
#include "features/home/services/services_controller.h"
#include "features/home/services/ui/register_services_page.h"
#include "features/home/services/ui/services_view.h"
#include "routing/app_pages.h"
#include "features/home/pages/home_search_controller.h"
#include "services/system/location/search_history_store.h"
#include "layout/ui/shell_parts.h"
#include "repositories/home/apps/apps_repository.h"
#include "repositories/home/bar/home_bar_repository.h"
#include "services/account/auth/session_hooks.h"
#include "page_parts/home/bubbles/bubble_slots.h"
#include "services/chat/float/chat_float_service.h"
#include "services/home/web_host/web_host_service.h"
#include "services/home/apps/apps_service.h"
#include "services/home/bar/home_bar_service.h"
#include "services/home/web_host/web_controller.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "platform/desktop_tray.h"
#include "platform/media/mp4_test_fixture.h"
#include "platform/platform_pc.h"
#include "repositories/account/device/device_repository.h"
#include "repositories/account/kyc/entity_repository.h"
#include "repositories/account/kyc/kyc_repository.h"
#include "repositories/account/user/user_repository.h"
#include "services/staff/pending/admin_pending_service.h"
#include "services/account/app_lock/app_lock_service.h"
#include "app/startup/landing.h"
#include "core/clock.h"
#include "features/account/screen_unlock/app_lock_recheck.h"
#include "repositories/account/auth/auth_repository.h"
#include "services/account/app_lock/screen_unlock_session.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_route_state.h"
#include "services/account/auth/auth_service.h"
#include "services/account/device_code/device_code_ws_service.h"
#include "services/push/push_service.h"
#include "services/account/device_trust/trust_device_service.h"
#include "services/display/content_width_service.h"
#include "services/display/screen_service.h"
#include "services/display/text_scale_service.h"
#include "services/media/video_prepare_service.h"
#include "widgets/app_voice_playback.h"
#include "widgets/video_player_port.h"
#include "themes/themes.h"
#include "support/composed_app_test.h"
#include "peer/tls_media_proxy.h"
#include "platform/pinning/test_tls_fixture.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QPointer>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <typeindex>

namespace zk {
namespace {

// These cases run the app's real start-up, either its first phase through AppStartup::init() or
// the whole window through composeApp(), and read the results back from the process-wide Registry.
// Scripted peers are installed before that start, so a request made during it already finds its
// answer. A case that needs an account binds a SignedInAs object as the SessionGateway and binds
// AuthService back at its end. Hooks, ports and routes are reached the way the app reaches them,
// so a service that works alone but is wired wrongly still fails here.
class CompositionRootTest : public test::ComposedAppTest {
protected:
    // Where each type sits in the registration order; -1 when not registered.
    static int position(std::type_index type) {
        const auto entries = Registry::instance().entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Only entries with an empty second part count. A type registered solely under a
            // non-empty one gives -1, the same as a type that is not registered.
            if (entries[i].first == type && entries[i].second.isEmpty()) return static_cast<int>(i);
        }
        return -1;
    }
};

// The order of this case matters: places in the registry first, then which objects are shared, and
// the clearing of the registry last, because each find() before it needs the services alive.
TEST_F(CompositionRootTest, ServicesComeUpInOrderOverOneTransport) {
    test::await(AppStartup::init());

    // These are landmarks, not the full list: a type registered between two of them does not
    // disturb the check. Moving one of the listed services in start-up means moving its row here
    // too.
    const std::vector<std::pair<const char*, std::type_index>> order{
        {"TimeSource", typeid(TimeSource)},
        {"NetHooks", typeid(NetHooks)},
        {"PlatformService", typeid(PlatformService)},
        {"AppLifecycle", typeid(AppLifecycle)},
        {"AppLockService", typeid(AppLockService)},
        {"AuthRouteState", typeid(AuthRouteState)},
        {"AuthService", typeid(AuthService)},
        {"HttpProvider", typeid(HttpProvider)},
        {"TimeService", typeid(TimeService)},
        {"AuthRepository", typeid(AuthRepository)},
        {"AppLockRecheck", typeid(AppLockRecheck)},
        {"AccountsService", typeid(AccountsService)},
        {"AuthLanding", typeid(AuthLanding)},
        {"TrustDeviceService", typeid(TrustDeviceService)},
        {"Locales", typeid(Locales)},
        {"Themes", typeid(Themes)},
        {"TextScaleService", typeid(TextScaleService)},
        {"ContentWidthService", typeid(ContentWidthService)},
        {"UserRepository", typeid(UserRepository)},
        {"KycRepository", typeid(KycRepository)},
        {"DeviceRepository", typeid(DeviceRepository)},
        {"FeatureRepository", typeid(FeatureRepository)},
        {"FeatureGate", typeid(FeatureGate)},
        {"ScreenService", typeid(ScreenService)},
        {"DeviceCodeWsService", typeid(DeviceCodeWsService)},
        {"AdminPendingService", typeid(AdminPendingService)},
    };
    // Starting at -1 makes a missing first type fail as well, since its position is also -1 and -1
    // is not greater than -1.
    int previous = -1;
    for (const auto& [name, type] : order) {
        const int at = position(type);
        EXPECT_GT(at, previous) << name << " is missing or out of order";
        // The highest place so far is kept, so one missing type does not lower the bar for the
        // rest: after places 4 and -1, the next type must still be above 4.
        previous = std::max(previous, at);
    }

    // Every repository holds the one transport, and the transport the session service.
    HttpProvider* http = &find<HttpProvider>();
    EXPECT_EQ(find<UserRepository>().provider(), http);
    EXPECT_EQ(find<KycRepository>().provider(), http);
    EXPECT_EQ(find<EntityRepository>().provider(), http);
    EXPECT_EQ(find<DeviceRepository>().provider(), http);
    EXPECT_EQ(find<FeatureRepository>().provider(), http);
    EXPECT_EQ(find<AuthRepository>().provider(), http);
    // Both sides are compared as SessionGateway pointers, because a base part may lie at another
    // address than the whole object.
    EXPECT_EQ(tryFind<SessionGateway>(), static_cast<SessionGateway*>(&find<AuthService>()));
    // Downloads and uploads outside the transport make their clients through the pinned hooks.
    EXPECT_EQ(find<FileService>().net(), &find<NetHooks>());
    EXPECT_EQ(find<UrlMediaCaches>().net(), &find<NetHooks>());
    // The landing after the splash is also what the lock screen calls.
    auto* landing = &find<AuthLanding>();
    EXPECT_EQ(tryFind<AuthStartup>(), static_cast<AuthStartup*>(landing));
    EXPECT_EQ(tryFind<ScreenUnlockSession>(), static_cast<ScreenUnlockSession*>(landing));
    // One clock for the process: the helpers nobody builds read the registered one.
    EXPECT_EQ(&Clock::registered(), find<TimeSource>().clock);
    EXPECT_EQ(tryFind<Translator>(), static_cast<Translator*>(&find<Locales>()));

    // The transport owns its network client: clearing the registry frees it.
    QPointer<QNetworkAccessManager> client = http->client();
    // A QPointer turns null when its object is destroyed, which the last check relies on. It must
    // be set here, or that check would pass without anything having been freed.
    ASSERT_TRUE(client);
    EXPECT_EQ(client->parent(), http);
    // The raw pointers taken above, http and landing, must not be used after this call.
    Registry::instance().clear();
    // An object released with deleteLater() is freed only when its posted event is handled. No
    // event loop runs here, so those events are sent by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(client);
}

// The session's turns run the app's own hooks: what the areas added, push
// among them, is what the session service sees.
// The app's own clients take the media host the deployment's root vouches
// for (the peer's loopback certificate), and no other self-signed one, while
// the system's roots stay on demand.
TEST_F(CompositionRootTest, TheDeploymentsRootVouchesForItsMediaHostAlone) {
    test::await(AppStartup::init());
    peer.on(QStringLiteral("/dev/ugc/media/r0.png"), peer::PeerReply::bytes("png-bytes", "image/png"));
    peer::TlsMediaProxy media;
    ASSERT_TRUE(media.loadLoopbackIdentity());
    ASSERT_TRUE(media.listen());
    // The TLS origin passes this path prefix on to the same prefix of the plain peer, so r0.png
    // asked for there comes back with the bytes set on the peer above.
    media.route(QStringLiteral("/dev/ugc/media/"), QUrl(peer.baseUrl().toString() + QStringLiteral("/dev/ugc/media/")));
    // The second server offers the same bytes under a certificate made just for this test, so a
    // refusal can come only from who vouches for it, not from the content.
    const test::TestCert stranger = test::makeTestCert();
    test::TlsFileServer other(stranger);
    other.serve("/r0.png", "png-bytes");

    // The client is made without a parent, so the unique_ptr is its owner.
    std::unique_ptr<QNetworkAccessManager> nam(find<NetHooks>().createClient(nullptr));
    const auto get = [&](const QString& url) {
        // A reply is a child of the manager that made it and has to go before it. Freeing it at
        // the end of each get() ensures that, and the error and body are copied out first.
        std::unique_ptr<QNetworkReply> reply(nam->get(QNetworkRequest(QUrl(url))));
        EXPECT_TRUE(test::spinUntil([&] { return reply->isFinished(); }, 30000));
        return std::make_pair(reply->error(), reply->readAll());
    };
    const auto [error, body] = get(media.origin() + QStringLiteral("/dev/ugc/media/r0.png"));
    EXPECT_EQ(error, QNetworkReply::NoError);
    EXPECT_EQ(body, QByteArray("png-bytes"));
    EXPECT_EQ(get(other.origin() + QStringLiteral("/r0.png")).first, QNetworkReply::SslHandshakeFailedError);
    // No hit means that the refusal came during the handshake: the request itself never reached
    // the other server.
    EXPECT_EQ(other.hits("/r0.png"), 0);
    // This configuration is shared by the whole process, so a root added here would also be
    // accepted by clients not made through NetHooks. It is read after both requests to cover what
    // they might have loaded.
    EXPECT_TRUE(QSslConfiguration::defaultConfiguration().caCertificates().isEmpty());
}

TEST_F(CompositionRootTest, TheSessionRunsTheAppsHooksWithPushInThem) {
    test::await(AppStartup::init());
    SessionHooks& hooks = find<AppExtensions>().session;
    // The addresses must match. If the session service held a copy, a step that an area adds to
    // AppExtensions later would never run.
    EXPECT_EQ(&find<AuthService>().hooks(), &hooks);
    QStringList active, stops;
    // Only the labels are collected here. No step is run, so nothing is registered with push by
    // this loop.
    for (const auto& step : hooks.sessionActive()) active << step.label;
    for (const auto& step : hooks.sessionStop()) stops << step.label;
    EXPECT_TRUE(active.contains(QStringLiteral("trust device")));
    EXPECT_TRUE(active.contains(QStringLiteral("push register")));
    EXPECT_TRUE(stops.contains(QStringLiteral("push unregister")));

    // Start-up's decision reaches push through the session.
    PushService& push = find<PushService>();
    EXPECT_FALSE(push.settled());
    // Passing false settles push too: settled() tells that the decision has arrived, not which way
    // it went. The check before the call shows that init() alone does not settle it.
    find<AuthService>().pushSessionSettled(false);
    EXPECT_TRUE(push.settled());
}

TEST_F(CompositionRootTest, TheFirstPhaseFillsEveryKitPortButTheWindows) {
    test::await(AppStartup::init());
    KitPorts& kit = find<AppExtensions>().kit;
    // Widgets read their ports through kitPorts() without asking the registry, so both ways must
    // lead to the same object, not to two bags with equal content.
    EXPECT_EQ(&kitPorts(), &kit) << "the kit reads the composition root's bag";
    QStringList left = kit.unfilled();
    // Both lists are sorted, so the order in which unfilled() names the ports does not matter. The
    // comparison works in both directions: a port that is no longer filled adds a name, and one
    // newly filled in this phase leaves a name missing.
    left.sort();
    // The window phase fills these; kit.locationHooks stays empty (docs/extension_points.md).
    QStringList expected{QStringLiteral("kit.appIcons"),
                         QStringLiteral("kit.countryPicker"), QStringLiteral("kit.dialogs"),
                         QStringLiteral("kit.fiatPicker"),    QStringLiteral("kit.languagePicker"),
                         QStringLiteral("kit.locationHooks"), QStringLiteral("kit.overlay")};
    expected.sort();
    EXPECT_EQ(left, expected);
    ASSERT_NE(kit.avatar.get(), nullptr);
    EXPECT_EQ(kit.avatar.get(), tryFind<AvatarController>()) << "one avatar controller, the registered one";
}

TEST_F(CompositionRootTest, TheKitsVideoAndVoicePortsAreFilled) {
    test::await(AppStartup::init());
    auto* prepare = tryFind<VideoPrepare>();
    ASSERT_NE(prepare, nullptr);
    // Callers ask for the VideoPrepare interface. This shows that they get the registered
    // VideoPrepareService and not a second instance with its own tasks.
    EXPECT_EQ(prepare, static_cast<VideoPrepare*>(&find<VideoPrepareService>()));
    EXPECT_NE(tryFind<VideoPlayerSource>(), nullptr);
    ASSERT_NE(tryFind<AppVoicePlayback>(), nullptr);
    EXPECT_EQ(kitPorts().voicePlayback.get(), tryFind<AppVoicePlayback>()) << "the playback start-up registered";
    EXPECT_EQ(kitPorts().videoPrepare.get(), prepare);

    // This host has no native transcoder: a video that needs one is refused with the chat's message.
    const QString path = dir.filePath("picked.mp4");
    {
        // The inner block closes the file at its end, which writes out QFile's buffer. Without it,
        // start() could read an incomplete file from the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mp4_fixture::videoFile({.codec = "hvc1"}));
    }
    auto task = prepare->start(PickedVideo{path, "picked.mp4"}, VideoLimits::im(), {});
    const PrepareOutcome out = test::await(awaitOutcome(task));
    // The text form carries both the kind of outcome and its reason, so a video blocked for some
    // other reason fails here too.
    EXPECT_EQ(prepareOutcomeText(out), "PrepareBlocked(cannotTranscode)");
    EXPECT_EQ(prepare->message(out, VideoScene::im), tr("video_prep_blocked_im"));
    // Without this check the one above would also pass if the text were missing and both sides
    // showed the bare key.
    EXPECT_NE(tr("video_prep_blocked_im"), "video_prep_blocked_im") << "the text is in the language pack";
}

TEST_F(CompositionRootTest, KeyExchangeProvesTheDeviceWithTheDerivedId) {
    const QString machineId = QString::fromLatin1(QSysInfo::machineUniqueId());
    // The id is derived from the machine id, so on a host that has none there is nothing to
    // compare and the case is skipped instead of failed.
    if (machineId.isEmpty()) GTEST_SKIP() << "this host has no machine id";
    // The expected id comes from the same CryptoUtil function, so the comparisons below test that
    // the id reaches the device info and the proof, not the derivation itself.
    const QString expected = test::await(CryptoUtil::generateDeviceId(machineId));
    ASSERT_FALSE(expected.isEmpty());

    test::await(AppStartup::init());
    // The device description the pages show carries the same id.
    EXPECT_EQ(test::await(PlatformService::to().pf().getDeviceInfo()).deviceId, expected);

    const Result r = test::await(find<HttpProvider>().postApi(QStringLiteral("/open/server-time")));
    ASSERT_TRUE(r.isSuccess()) << r.code().toStdString() << ' ' << r.message().toStdString();
    // One exchange is the total for start-up and this request together. A second transport with
    // its own session, or a repeated handshake, would make it two.
    ASSERT_EQ(kex.exchanges().size(), 1);
    const QString proof = kex.exchanges().front().deviceProof;
    // The bar belongs to the check: it stops a longer id with the same beginning from passing.
    // With an expected id of ab12, a proof starting ab12| matches and one starting ab123| does
    // not.
    EXPECT_TRUE(proof.startsWith(expected + QLatin1Char('|'))) << proof.toStdString();
    EXPECT_FALSE(proof.contains(machineId)) << "the raw machine id left the host";
}

using SignedInAs = test::SignedInGateway;

// A staff account's pending counts over the app's own transport. With the app
// lock closed the staff path goes out unsigned; the signing step must leave the
// session's sn and token whole (a lost copy freed them under the session).
TEST_F(CompositionRootTest, StaffPendingCountsArriveOverTheStaffPath) {
    peer::AdminPeer admin;
    admin.install(peer);
    admin.setStaff(QStringLiteral("1001"), {{QStringLiteral("flow_todo"), 3}, {QStringLiteral("sys_devices"), 2}});
    // The session number has to be set before the first request, since the key exchange ties the
    // peer's session to the account that is named at that time.
    kex.setSessionSn(QStringLiteral("1001"));
    test::await(AppStartup::init());

    AuthService& auth = find<AuthService>();
    AdminPendingService& pending = find<AdminPendingService>();
    // The key exchange first: the peer's session is the account's.
    ASSERT_TRUE(test::await(find<HttpProvider>().postApi(QStringLiteral("/open/server-time"))).isSuccess());
    auth.setLoggedInForTests(true);
    // The flag set above brings no account data. The roles arrive with this refresh, and staff()
    // on the next step depends on them.
    ASSERT_TRUE(test::await(auth.refreshMy())) << "the roles come with the account";
    ASSERT_TRUE(pending.staff());
    const QString sn = auth.sn();
    const QString token = auth.token();
    // Each staff request works with the session's own sn and token; they stay whole.
    for (int call = 1; call <= 3; ++call) {
        // The count changes each round, so an answer kept from the round before would show. In
        // round 3 flow_todo is 3 and sys_devices stays 2: countOf() gives 3 and total() gives 5.
        admin.setCounts(QStringLiteral("1001"), {{QStringLiteral("flow_todo"), call}, {QStringLiteral("sys_devices"), 2}});
        test::await(pending.refresh(true));
        // The peer's own counter must equal the round. So each refresh(true) sends exactly one
        // request, and nothing had asked for the counts before the loop began.
        ASSERT_EQ(admin.calls(), call);
        EXPECT_EQ(pending.countOf(), call);
        EXPECT_EQ(pending.total(), call + 2);
        EXPECT_EQ(auth.sn(), sn);
        EXPECT_EQ(auth.token(), token);
    }
    auth.setLoggedInForTests(false);
}

TEST_F(CompositionRootTest, HomeBarComesFromTheServerAndLandsOnItsFirstTab) {
    peer::HomePeer home;
    home.install(peer);
    kex.setSessionSn(QStringLiteral("1001"));
    Json bar = peer::HomePeer::platformBar(3, 4);
    // The ids are not in numeric order on purpose of the plan check further down: a client that
    // sorted them would give 44, 45, 46 instead of the server's 45, 46, 44.
    bar["items"] = Json::array({45, 46, 44});
    home.putBar(QStringLiteral("1001"), 3, bar);
    test::await(AppStartup::init());

    HomeBarService& service = find<HomeBarService>();
    EXPECT_EQ(find<HomeBarRepository>().provider(), &find<HttpProvider>());
    QStringList clears;
    for (const auto& step : find<AppExtensions>().session.clearAccount()) clears << step.label;
    for (const auto& step : find<AppExtensions>().session.wipeAccount()) clears << step.label;
    // The labels of two hook lists were put into one, so 2 stands for one step in clearAccount and
    // one in wipeAccount. Dropping the step from either list gives 1.
    EXPECT_EQ(clears.count(QStringLiteral("home bar")), 2);

    SignedInAs signedIn(find<AuthService>(), QStringLiteral("1001"));
    // signedIn is a local object and the registry outlives it, so AuthService must be bound again
    // before the case ends. Otherwise the registry would be left with a pointer to a destroyed
    // gateway.
    Registry::instance().bind<SessionGateway>(&signedIn);
    ShellParts parts;
    HomeBarNav nav(service);
    fillHomeBarParts(parts, HomeBarPageDeps{&service, &nav, &find<AppsService>()});
    ASSERT_TRUE(parts.home.firstTab && parts.home.bar && parts.home.centreFab && parts.pay.scanShown);
    EXPECT_TRUE(parts.pay.scanShown());
    // firstTab is a callback that is asked anew each time. The same parts object gives the
    // dashboard here and the server's first tab after the refresh, without being filled again.
    EXPECT_EQ(parts.home.firstTab(), QStringLiteral("/home/dashboard"));  // nothing held yet
    ASSERT_TRUE(test::await(service.refresh(3)));
    // One request in all: neither start-up nor the firstTab() call above had loaded the bar.
    EXPECT_EQ(home.count(QStringLiteral("/user/home/get")), 1);
    EXPECT_EQ(parts.home.firstTab(), QStringLiteral("/home/my"));
    // The plan keeps the ids exactly in the order the server sent them.
    EXPECT_EQ(service.planFor(3).ids(), (QList<qint64>{45, 46, 44}));
    Registry::instance().bind<SessionGateway>(&find<AuthService>());
}

TEST_F(CompositionRootTest, MinimisedChatComesBackAfterARestartForTheSameSessionOnly) {
    // What the last run left: a minimised chat.
    KvBox::open(QString::fromLatin1(ChatFloatService::kBox))
        .put(QString::fromLatin1(ChatFloatService::kKey), Json{{"convtype", 1}, {"id", "10023"}, {"name", "Ann"}});
    // Closing the boxes makes start-up open them anew, as a new process would. The chat must be
    // written before init(), because ChatFloatService has it restored by the time init() is done.
    KvBox::closeAll();
    test::await(AppStartup::init());

    EXPECT_GT(position(typeid(ChatFloatService)), position(typeid(WebHostRouter))) << "after the web host";
    ChatFloatService& chat = find<ChatFloatService>();
    ASSERT_TRUE(chat.conv().get().has_value());
    // The key is the convtype and the id joined by a colon: 1 and 10023 give 1:10023.
    EXPECT_EQ(chat.conv().get()->key(), "1:10023");
    // Restoring the chat and showing its bubble are separate: the conversation is already held
    // here, but the bubble waits for a session. Nothing but the login flag changes before the next
    // check, so visibility follows the session by itself.
    EXPECT_FALSE(chat.bubbleVisible().get()) << "nobody is signed in yet";
    find<AuthService>().setLoggedInForTests(true);  // the saved session restored
    EXPECT_TRUE(chat.bubbleVisible().get());

    // A login of a new session drops it; so does the end of a session.
    QStringList steps;
    // Every new-login step is run, in the order the areas added them, as a real login would. The
    // chat's part is judged by the state it leaves behind.
    for (const auto& step : find<AppExtensions>().session.newLogin()) {
        steps << step.label;
        step.run(QStringLiteral("20001"));
    }
    EXPECT_TRUE(steps.contains(QStringLiteral("chat float")));
    EXPECT_FALSE(chat.conv().get().has_value());
    // The new login has just dropped the chat, so it is minimised again. Otherwise the session's
    // end would have nothing to remove and the checks after it would prove nothing.
    chat.minimize(1, QStringLiteral("10023"), QStringLiteral("Ann"));
    find<AuthService>().runSessionEnd(QStringLiteral("20001"));
    EXPECT_FALSE(chat.conv().get().has_value());
    // The stored entry must go as well as the one in memory, or the chat would come back at the
    // next start, just as it did at the top of this case.
    EXPECT_FALSE(KvBox::open(QString::fromLatin1(ChatFloatService::kBox)).contains(QString::fromLatin1(ChatFloatService::kKey)));
    find<AuthService>().setLoggedInForTests(false);
}

// The minimised web page and the minimised chat share the bubbles' one slot,
// and both keep off the sensitive routes the bubbles are told about.
TEST_F(CompositionRootTest, WebAndChatBubblesShareOneSlot) {
    test::await(AppStartup::init());
    // The chat's bubble stays hidden while nobody is signed in, so the flag comes before the
    // checks on visibility.
    find<AuthService>().setLoggedInForTests(true);
    WebHostRouter& web = find<WebHostRouter>();
    ChatFloatService& chat = find<ChatFloatService>();
    BubbleSlots& bubbles = find<BubbleSlots>();

    web.open({{"value", "https://a.example/"}});
    web.host().claimPage();
    web.minimize();
    ASSERT_EQ(web.host().mode().get(), WebMode::bubble);
    EXPECT_TRUE(web.host().bubbleVisible().get());
    chat.minimize(1, QStringLiteral("10023"), QStringLiteral("Ann"));
    // Losing the slot ends the other side's state: the web host goes to mode none here, and the
    // chat's conversation is emptied when the web page takes the slot back.
    EXPECT_EQ(web.host().mode().get(), WebMode::none) << "the chat took the slot";
    EXPECT_TRUE(chat.bubbleVisible().get());

    bubbles.setRoute(routePath(RouteId::mainWalletSend));
    // A sensitive route only hides the bubble. The conversation is kept, so the same chat shows
    // again on the dashboard without another minimize().
    EXPECT_FALSE(chat.bubbleVisible().get());
    bubbles.setRoute(routePath(RouteId::homeDashboard));
    EXPECT_TRUE(chat.bubbleVisible().get());

    web.open({{"value", "https://b.example/"}});
    web.host().claimPage();
    web.minimize();
    EXPECT_FALSE(chat.conv().get().has_value()) << "the web page took it back";
    find<AuthService>().setLoggedInForTests(false);
}

TEST_F(CompositionRootTest, HomeSearchFindsThePeersCatalogueAndKeepsTheAccountsHistory) {
    peer::AppsPeer apps;
    apps.install(peer);
    kex.setSessionSn(QStringLiteral("1001"));
    test::await(AppStartup::init());
    SignedInAs signedIn(find<AuthService>(), QStringLiteral("1001"));
    Registry::instance().bind<SessionGateway>(&signedIn);
    // The catalogue is loaded before the search controller exists, so its entries are there as
    // soon as onInit() has run.
    ASSERT_TRUE(test::await(find<AppsService>().refreshCatalog()));

    // The page's controller as its route builds it: the app's catalogue and signed-in account.
    HomeSearchController search(HomeSearchDeps{&find<AppsService>(), [&signedIn] { return signedIn.sn(); }});
    search.onInit();
    ASSERT_FALSE(search.catalogEntries().isEmpty());
    const QString name = search.catalogEntries().first().name;
    // The query is cut from a real entry's name, so there is a hit whatever the peer's catalogue
    // holds.
    search.input().setText(name.left(3));
    ASSERT_FALSE(search.serviceHits().get().isEmpty());
    // Another entry may share the same three letters, so the first hit is checked for the
    // beginning and not for the full name.
    EXPECT_TRUE(search.serviceHits().get().first().name.startsWith(name.left(3), Qt::CaseInsensitive));
    search.submit();
    // The history keeps the text that was typed, not the name of the hit, and keeps it under the
    // account's sn.
    EXPECT_EQ(SearchHistoryStore::read(QStringLiteral("1001")), QStringList{name.left(3)});
    Registry::instance().bind<SessionGateway>(&find<AuthService>());
}

TEST_F(CompositionRootTest, CatalogueFollowsTheSessionAndOpensAMiniAppAtTheServersUrl) {
    peer::AppsPeer apps;
    apps.install(peer);
    kex.setSessionSn(QStringLiteral("1001"));
    test::await(AppStartup::init());

    // After the feature gate (its init awaited) and before the staff counts.
    EXPECT_GT(position(typeid(AppsService)), position(typeid(FeatureGate)));
    // An unregistered AdminPendingService fails here too, as its position would be -1.
    EXPECT_LT(position(typeid(AppsService)), position(typeid(AdminPendingService)));
    EXPECT_EQ(find<AppsRepository>().provider(), &find<HttpProvider>());
    AppsService& service = find<AppsService>();
    QStringList active, ends;
    for (const auto& step : find<AppExtensions>().session.sessionActive()) active << step.label;
    for (const auto& step : find<AppExtensions>().session.sessionEnd()) ends << step.label;
    EXPECT_TRUE(active.contains(QStringLiteral("apps")));
    EXPECT_TRUE(ends.contains(QStringLiteral("apps")));
    QStringList clears;
    for (const auto& step : find<AppExtensions>().session.clearAccount()) clears << step.label;
    for (const auto& step : find<AppExtensions>().session.wipeAccount()) clears << step.label;
    EXPECT_EQ(clears.count(QStringLiteral("apps")), 2);

    SignedInAs signedIn(find<AuthService>(), QStringLiteral("1001"));
    Registry::instance().bind<SessionGateway>(&signedIn);
    // The catalogue's step is run through the hook list, as the session would run it. The other
    // areas' steps are left out, because this case installs no peers for them.
    for (const auto& step : find<AppExtensions>().session.sessionActive())
        if (step.label == QLatin1String("apps")) test::await(step.run(QStringLiteral("1001")));
    ASSERT_TRUE(test::await(service.refreshCatalog()));
    ASSERT_TRUE(test::await(service.refreshMine()));
    EXPECT_EQ(service.mineEntries().size(), 3);
    // The stored catalogue is keyed by account, kind and language, so another account or language
    // does not read this copy. The key here relies on the tests running in en_US.
    EXPECT_TRUE(KvBox::open(QStringLiteral("apps")).contains(QStringLiteral("1001:catalog:en_US")));

    // The web host gets the address of this opening, not the record's.
    const auto url = test::await(service.openApp(service.apps().get().value(100001)));
    ASSERT_TRUE(url);
    // The peer recorded one opening, and the address it gave out is the one openApp() returned.
    EXPECT_EQ(apps.opened(), QStringList{*url});
    EXPECT_EQ(find<WebController>().url().get(), *url);

    // The session's end leaves nothing of the account in memory.
    Registry::instance().bind<SessionGateway>(&find<AuthService>());
    // The step's run is not waited for, and the checks follow at once. So it must empty the lists
    // before it returns.
    for (const auto& step : find<AppExtensions>().session.sessionEnd())
        if (step.label == QLatin1String("apps")) step.run(QStringLiteral("1001"));
    EXPECT_TRUE(service.sorts().get().isEmpty());
    EXPECT_TRUE(service.mine().get().isEmpty());
}

TEST_F(CompositionRootTest, TheServicesPageShowsTheServersCatalogue) {
    peer::AppsPeer catalogue;
    catalogue.install(peer);
    kex.setSessionSn(QStringLiteral("1001"));
    test::await(AppStartup::init());
    HomePagePorts ports;
    // As the window phase does, after the first phase.
    registerServicesPage(ServicesPageDeps{&find<AppsService>(), tryFind<AdminPendingService>(), {}, {}}, ports);
    SignedInAs signedIn(find<AuthService>(), QStringLiteral("1001"));
    Registry::instance().bind<SessionGateway>(&signedIn);
    // This follows the bind so that whatever the service reads of the session is already account
    // 1001's.
    find<AppsService>().forSession();

    // The route's own binding and page, as the router builds them.
    const RouteEntry* services = nullptr;
    // Route names are relative to their parent: /home/services is the child /services of the shell
    // /home. The pointer taken from the table is borrowed, and the table keeps the entry.
    for (const auto& shell : AppPages::root().children)
        if (shell->name == QLatin1String("/home"))
            for (const auto& e : shell->children)
                if (e->name == QLatin1String("/services")) services = e.get();
    ASSERT_TRUE(services && services->page);
    RoutePage page;
    page.registry = &Registry::instance();  // as the app's router hands its pages
    // The bindings come before the page is built, because the view is made over what they put into
    // page.
    for (const RouteBinding& b : services->bindings) b.apply(page);
    std::unique_ptr<QWidget> view(services->page(page, nullptr));
    ASSERT_TRUE(qobject_cast<ServicesView*>(view.get()));
    view->resize(800, 600);
    view->show();

    // Opening the page loads the catalogue and the list from the server.
    AppsService& apps = find<AppsService>();
    ASSERT_TRUE(test::spinUntil([&] { return !apps.sorts().get().isEmpty() && !apps.mineEntries().isEmpty(); }, 10000));
    // One request each: forSession() and the opening of the page do not ask for the same data
    // twice.
    EXPECT_EQ(catalogue.count(QStringLiteral("/apps/catalog")), 1);
    EXPECT_EQ(catalogue.count(QStringLiteral("/apps/mine/get")), 1);
    // Data arriving and widgets being rebuilt are separate turns of the event loop. These rounds
    // let the tiles be created before findChild() looks for them.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    for (const ServiceEntry& e : apps.mineEntries()) {
        const bool shown = view->findChild<QWidget*>(QStringLiteral("services_mine_") + QString::number(e.id));
        // An entry that leads to this very page must have no tile in the user's list, while each
        // other entry must have one. The loop over the fixed entries is looser: it accepts the
        // page's own entry with or without a tile.
        EXPECT_EQ(shown, e.route() != QLatin1String("/home/services")) << e.id;
    }
    for (const ServiceEntry& e : apps.fixedEntries())
        EXPECT_TRUE(e.route() == QLatin1String("/home/services") ||
                    view->findChild<QWidget*>(QStringLiteral("services_base_") + QString::number(e.id)))
            << e.id;
    view.reset();
    Registry::instance().bind<SessionGateway>(&find<AuthService>());
}

TEST_F(CompositionRootTest, PublicAppsPageSearchesRatesAddsAndUploadsThroughTheCatalogue) {
    peer::AppsPeer apps;
    apps.install(peer);
    kex.setSessionSn(QStringLiteral("1001"));
    test::await(AppStartup::init());
    SignedInAs signedIn(find<AuthService>(), QStringLiteral("1001"));
    Registry::instance().bind<SessionGateway>(&signedIn);
    AppsService& service = find<AppsService>();
    // The user's own list is loaded first, because the search for an app outside it further down
    // needs inMine() to have real answers.
    ASSERT_TRUE(test::await(service.refreshMine()));

    // The page's controller as the route builds it, over the registered service.
    PublicListController page(appsActionsOf(service));
    page.onInit();
    ASSERT_TRUE(test::spinUntil([&] { return !page.loading().get(); }));
    ASSERT_FALSE(page.apps().get().isEmpty());
    // The two agree because the peer's catalogue fits on one page of 20.
    EXPECT_EQ(page.total().get(), page.apps().get().size());
    const Json sent = apps.calls.back().body;
    // Comparing the whole text also fixes the order of the keys, which Json keeps as they were
    // added; sorted keys would put categoryid before q.
    EXPECT_EQ(sent.dump(), R"({"q":"","categoryid":0,"page":1,"size":20})");

    // Rating: the stars end on the server's own score; the count follows the reply.
    const PublicApp first = page.apps().get().first();
    AppDetailState rating(first, page.actions());
    rating.rate(4);
    // rate() returns before the server has answered. The values are read only once busy has
    // dropped, so they come from the reply.
    ASSERT_TRUE(test::spinUntil([&] { return !rating.busy().get(); }));
    EXPECT_EQ(rating.mine().get(), 4);
    EXPECT_EQ(rating.stars(), 4);
    EXPECT_GE(rating.count().get(), 1);

    // Adding an app that is not in the list yet: the mark follows the list reply.
    qint64 outside = 0;
    // The loop does not stop at the first match, so the last app outside the list is used. 0 means
    // that none was found, and the next check ends the case then.
    for (const PublicApp& a : page.apps().get())
        if (!page.actions().inMine(a.id)) outside = a.id;
    ASSERT_NE(outside, 0);
    ASSERT_TRUE(test::await(page.actions().addToMine(outside)));
    EXPECT_TRUE(page.actions().inMine(outside));

    // The app sheet's icon upload: the server's reference is what a save sends.
    QImage picture(16, 16, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined pixels. Filling it gives the same PNG in each
    // run.
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    AppsActions withPicker = page.actions();
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine's
    // frame, so the actions that hold it must stay alive until the pick has finished.
    withPicker.pickIcon = [png]() -> QCoro::Task<std::optional<QByteArray>> { co_return png; };
    EditAppState sheet(std::nullopt, withPicker, {});
    sheet.url().setText(QStringLiteral("https://notes.example/"));
    sheet.name().setText(QStringLiteral("Notes"));
    sheet.pickIcon();
    // The icon's reference stays empty until the upload has been answered, which makes it the sign
    // to wait for. The preview address checked next is separate from it and points at the peer.
    ASSERT_TRUE(test::spinUntil([&] { return !sheet.icon().isEmpty(); }));
    EXPECT_TRUE(sheet.displayUrl().get().startsWith(peer.baseUrl().toString()));
    // save() hands back the entered values, or nothing when there is no answer to give. The
    // request itself is made by createApp() afterwards.
    const std::optional<AppEditAnswer> answer = sheet.save();
    ASSERT_TRUE(answer);
    const Result made = test::await(service.createApp(answer->name, answer->url, answer->remark, answer->icon));
    EXPECT_TRUE(made.isSuccess()) << made.message().toStdString();
    EXPECT_EQ(apps.calls.back().path, QStringLiteral("/apps/app/mine"));
    Registry::instance().bind<SessionGateway>(&find<AuthService>());
}

// The apps pages as the user sees them over the peer's catalogue; ZK_TEST_SHOTS keeps the pictures.
TEST_F(CompositionRootTest, AppsPagesShowThePeersCatalogue) {
    peer::AppsPeer apps;
    apps.install(peer);
    kex.setSessionSn(QStringLiteral("1001"));
    test::await(AppStartup::init());
    SignedInAs signedIn(find<AuthService>(), QStringLiteral("1001"));
    Registry::instance().bind<SessionGateway>(&signedIn);
    AppsService& service = find<AppsService>();
    ASSERT_TRUE(test::await(service.refreshMine()));
    ASSERT_TRUE(test::await(service.refreshPublic()));
    // The applier hangs on qApp, which outlives this case, so it is deleted by hand at the end.
    // Otherwise it would still be there in later cases.
    auto* applier = new ThemeApplier(find<Themes>(), find<Locales>().present(), nullptr, qApp);
    // Only the first phase has run, and it leaves this port empty, so the case fills it as the
    // window phase would.
    kitPorts().appIcons = registerAppIconSource(find<UrlMediaCaches>());

    QWidget window;
    window.resize(480, 820);
    auto* host = new OverlayHost(&window);
    Registry::instance().bind<OverlayHost>(host);
    auto* toasts = new SnackbarPresenter(host, nullptr, {}, &window);
    Registry::instance().bind<SnackbarHost>(toasts);
    auto* page = new PublicListController(appsActionsOf(service));
    page->onInit();
    auto* view = new PublicListView(*page, &window);
    view->setGeometry(0, 0, 480, 820);
    window.show();
    ASSERT_TRUE(test::spinUntil([&] { return !page->loading().get() && !page->apps().get().isEmpty(); }));
    // Icons come from the peer's pictures.
    ASSERT_TRUE(test::spinUntil([&] {
        const auto icons = view->findChildren<AppIconView*>();
        // The test for an empty list is needed because all_of is true for no elements, and the
        // wait would end before a single icon existed.
        return !icons.isEmpty() && std::all_of(icons.begin(), icons.end(), [](auto* i) { return i->hasPicture(); });
    }));
    // The rows are counted by the start of their object names, one row for each app the controller
    // holds.
    EXPECT_EQ(view->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^apps_public_row_"))).size(),
              page->apps().get().size());
    // The result of save() is not checked, so the case does not depend on the picture being
    // written.
    window.grab().save(test::shotPath(QStringLiteral("apps_public_list")));

    // The card of the open app with a rating made.
    auto* card = new QWidget(&window);
    // A child widget does not paint its background by default. Without this the list underneath
    // would show through the card in the picture.
    card->setAutoFillBackground(true);
    card->setGeometry(0, 0, 480, 820);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 24, 0, 0);
    auto* info = new AppInfoPanel(page->apps().get().first(), page->actions(), card);
    col->addWidget(info);
    col->addWidget(new PublicPanel(page->actions(), {}, card));
    col->addStretch();
    // A widget added to a window that is already visible stays hidden until it is shown itself.
    card->show();
    info->state().rate(4);
    ASSERT_TRUE(test::spinUntil([&] { return !info->state().busy().get() && info->state().mine().get() == 4; }));
    QCoreApplication::processEvents();
    window.grab().save(test::shotPath(QStringLiteral("apps_info_panel_and_public_panel")));
    delete card;

    // The app sheet after the server refused an icon: its message, the fields kept.
    AppsActions refused = page->actions();
    // These bytes go up as they are: the upload counted below shows that it is the server that
    // refuses them, not the client.
    refused.pickIcon = []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("not a picture"); };
    auto* state = new EditAppState(std::nullopt, refused, {});
    state->url().setText(QStringLiteral("https://notes.example/"));
    state->name().setText(QStringLiteral("Notes"));
    AppFormSheet::present(buildEditAppSheet(state), host);
    state->pickIcon();
    // Both parts are needed. uploading() is also false before the upload starts, and the peer's
    // count rises before the client has dealt with the answer.
    ASSERT_TRUE(test::spinUntil([&] { return apps.count(QStringLiteral("/apps/app/icon/upload")) == 1 && !state->uploading().get(); }));
    // About 400 ms of running event loop, 40 turns of 10 ms, so that the sheet and the message are
    // painted before the picture is taken.
    for (int i = 0; i < 40; ++i) QTest::qWait(10);
    window.grab().save(test::shotPath(QStringLiteral("apps_edit_app_refused_icon")));
    host->closeTop();
    QCoreApplication::processEvents();

    auto* mine = buildEditMineSheet(*new EditMineState({{1, QStringLiteral("Notices")}, {100001, QStringLiteral("Maps"), {}, true}}), {}, [] {});
    // This sheet is pushed onto the host directly and not through AppFormSheet::present(), so its
    // height and its place at the bottom are set here.
    mine->setFixedHeight(560);
    OverlayOptions bottom;
    bottom.placement = OverlayOptions::Placement::bottom;
    host->push(mine, bottom);
    QCoreApplication::processEvents();
    window.grab().save(test::shotPath(QStringLiteral("apps_edit_mine")));
    host->closeTop();

    // The view was built over a reference to *page, so it goes first. Deleting it by hand also
    // takes it out of the window's children, and the window does not delete it again.
    delete view;
    delete page;
    delete applier;
    Registry::instance().bind<SessionGateway>(&find<AuthService>());
}

// The feedback page's "+" opens the window's own file dialog: a picked PNG
// shows as a JPEG thumbnail and goes up with the feedback.
TEST_F(CompositionRootTest, FeedbackPicturesComeFromTheWindowsFileDialog) {
    peer::ObjectStore store;
    // Port 0 lets the system pick a free port, so runs side by side do not collide.
    ASSERT_TRUE(store.listen(0));
    peer::FilePeer files(peer, store);
    peer::SystemPeer system;
    system.install(peer);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString png = dir.filePath(QStringLiteral("screen.png"));
    ASSERT_TRUE(picture.save(png));

    QPointer<RootWindow> window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    EXPECT_EQ(tryFind<FilePickSource>(), &PlatformService::to().pf());
    // The first argument is there only so that T can be deduced; it is a null pointer and is never
    // read. A null QString as the name matches any widget of the type, which is how the file
    // dialog is found. Hidden widgets are passed over.
    const auto shown = [&]<typename T>(T*, const QString& name) -> T* {
        for (T* w : window->findChildren<T*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    };
    window->show();
    // Past the start-up decision, as a user who opens the page.
    ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
    // Opened only after the gate is released, as start-up's own move to its landing could
    // otherwise replace this page.
    find<Router>().open(QStringLiteral("/feedback"));
    QToolButton* add = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (add = shown(static_cast<QToolButton*>(nullptr), QStringLiteral("feedback_add"))); }))
        << find<Router>().currentLocation().toStdString();
    add->click();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (dialog = shown(static_cast<QFileDialog*>(nullptr), QString())); }));
    // Being its own window() means that the dialog is top-level. It was still found among the root
    // window's children, so it belongs to that window.
    EXPECT_EQ(dialog->window(), dialog) << "a dialog of its own over the window";
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    dialog->selectFile(png);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");

    // The controller is looked up only now that the page is open.
    FeedbackController& feedback = find<FeedbackController>();
    ASSERT_TRUE(test::spinUntil([&] { return feedback.images().get().size() == 1; }));
    // The picked file was a PNG. The jpg ending shows that the picture was encoded again before it
    // was kept for the upload.
    EXPECT_EQ(feedback.images().get().front().extension, QStringLiteral("jpg"));
    EXPECT_TRUE(test::spinUntil([&] { return shown(static_cast<QWidget*>(nullptr), QStringLiteral("feedback_thumb")); }));
    feedback.setContent(QStringLiteral("The export button does nothing."));
    auto* submit = shown(static_cast<QPushButton*>(nullptr), QStringLiteral("feedback_submit"));
    // The text was set through the controller, so an enabled button also shows that the view
    // follows it.
    ASSERT_TRUE(submit && submit->isEnabled());
    submit->click();
    ASSERT_TRUE(test::spinUntil([&] { return system.feedback.size() == 1; }, 10000));
    const Json& sent = system.feedback.front();
    ASSERT_EQ(sent.at("images").size(), 1u);
    // The feedback carries a reference, and the file area is keyed by the same string. value()
    // gives an empty PeerFile for an unknown key, so a wrong reference fails the next checks and
    // does not crash.
    const peer::PeerFile file = files.files().value(QString::fromStdString(sent.at("images")[0].get<std::string>()));
    EXPECT_EQ(file.sort, QStringLiteral("feedback"));
    EXPECT_EQ(file.contenttype, QStringLiteral("image/jpeg"));  // the type the picture's bytes carry
    EXPECT_TRUE(file.committed);
    // The window closes and its events are handled while the peers, which are locals of this case,
    // still exist.
    window->close();
    QCoreApplication::processEvents();
}

// A signed-out user reaches the guest shell from the login page.
TEST_F(CompositionRootTest, TheLoginPageLeadsAGuestIntoTheGuestShell) {
    QPointer<RootWindow> window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
    Router& router = find<Router>();
    router.open(QStringLiteral("/guide/login"));
    QPushButton* browse = nullptr;
    // The search is repeated on each turn, because the login page may be built after open() has
    // returned. A hidden button of the same name does not count.
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* b : window->findChildren<QPushButton*>(QStringLiteral("guest_browse")))
            if (b->isVisible()) browse = b;
        return browse != nullptr;
    })) << router.currentLocation().toStdString();
    browse->click();
    EXPECT_TRUE(test::spinUntil([&] { return router.currentLocation() == QStringLiteral("/guest"); }))
        << router.currentLocation().toStdString();
    window->close();
    QCoreApplication::processEvents();
}

// The app's icon follows the window's first frame: reading its SVG loads Qt's
// SVG icon engine, which that frame does not need.
TEST_F(CompositionRootTest, TheAppsIconComesAfterTheWindowsFirstFrame) {
    // The icon belongs to the whole application, so an earlier case in the same process may have
    // set it. Clearing it gives the isNull() check after composeApp() its meaning.
    QApplication::setWindowIcon(QIcon());
    QPointer<RootWindow> window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    window->show();
    ASSERT_TRUE(test::spinUntil([] { return !QApplication::windowIcon().isNull(); }, 30000));
    EXPECT_FALSE(window->windowTitle().isEmpty()) << "the icon comes in the title's turn";
    // An icon can be non-null and still draw nothing, so a 32 by 32 pixmap is asked for, which
    // makes the icon engine render it.
    EXPECT_FALSE(window->windowIcon().pixmap(32, 32).isNull()) << "the window shows the app's icon";
    window->close();
    QCoreApplication::processEvents();
}

// Back on the system page from another page of its shell, the bar shows its
// title again.
TEST_F(CompositionRootTest, SystemPageTakesItsTitleBackFromThePageAboveIt) {
    peer::HomePeer home;
    home.install(peer);
    QPointer<RootWindow> window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
    SignedInAs signedIn(find<AuthService>(), QStringLiteral("1001"));
    Registry::instance().bind<SessionGateway>(&signedIn);
    AppPages::setSession(&signedIn);  // the sign-in guards ask the session the route table holds
    Router& router = find<Router>();
    // The shell's controller is looked up on each call, since it may not exist yet while the route
    // is opening. An empty title then keeps the wait going.
    const auto title = [] {
        auto* shell = tryFind<MainLayoutController>();
        return shell ? shell->title().get() : QString();
    };
    router.open(QStringLiteral("/main/system"));
    EXPECT_TRUE(test::spinUntil([&] { return title() == zk::tr(QStringLiteral("system")); })) << title().toStdString();
    router.open(QStringLiteral("/main/home_bar"));
    // This has to hold before going back. If the title had never changed, the check after back()
    // would pass on the old one.
    ASSERT_TRUE(test::spinUntil([&] { return title() == zk::tr(QStringLiteral("home_bar")); })) << title().toStdString();
    router.back();
    EXPECT_TRUE(test::spinUntil([&] { return title() == zk::tr(QStringLiteral("system")); })) << title().toStdString();
    // A page of the shell whose own controller sets the bar names itself there too.
    router.open(QStringLiteral("/main/announce"));
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* v : window->findChildren<QWidget*>(QStringLiteral("announce_view")))
            if (v->isVisible()) return true;
        return false;
    })) << router.currentLocation().toStdString();
    EXPECT_TRUE(test::spinUntil([&] { return title() == zk::tr(QStringLiteral("announce_title")); }))
        << title().toStdString();
    router.back();
    EXPECT_TRUE(test::spinUntil([&] { return title() == zk::tr(QStringLiteral("system")); })) << title().toStdString();
    window->close();
    QCoreApplication::processEvents();
    // Both holders of the session, the registry and the route table, are given AuthService again,
    // because signedIn is destroyed when the case ends.
    Registry::instance().bind<SessionGateway>(&find<AuthService>());
    AppPages::setSession(&find<AuthService>());
}

// routeOfLocation() needs no started app, so this case has no fixture. A path with a leading slash
// passes unchanged. A link in the app's own scheme, in upper or lower case, becomes such a path:
// its trailing slash is dropped and its query kept, and a link with nothing after the scheme gives
// the root. Another scheme, a path without a leading slash and an empty text all give an empty
// route, which callers can take as no route.
TEST(RouteOfLocationTest, RoutesAndZemkoLinksOnly) {
    const struct {
        const char* location;
        const char* route;
    } cases[] = {
        {"/main/system", "/main/system"},
        {"zemko://main/system", "/main/system"},
        {"ZEMKO://main/system/", "/main/system"},
        {"zemko://shop/product?id=3", "/shop/product?id=3"},
        {"zemko://", "/"},
        {"https://example.org/main", ""},
        {"main/system", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(routeOfLocation(QString::fromUtf8(c.location)), QString::fromUtf8(c.route)) << c.location;
    }
}

}  // namespace
}  // namespace zk
