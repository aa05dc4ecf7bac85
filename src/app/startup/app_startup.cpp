#include "app/startup/app_startup.h"

#include "repositories/chat/sys_msg/sys_msg_repository.h"

#include "app/startup/register_appdata.h"
#include "app/startup/app_extensions.h"
#include "app/startup/register_home.h"
#include "app/startup/register_session.h"
#include "app/startup/register_shop_ops.h"
#include "services/account/app_lock/app_lock_service.h"
#include "app/startup/register_web.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "services/home/web_host/web_host_service.h"
#include "services/staff/signing/admin_key_service.h"
#include "app/startup/register_display.h"
#include "app/startup/register_kit.h"
#include "app/startup/auth_startup.h"
#include "app/startup/im_startup.h"
#include "app/startup/register_diag.h"
#include "app/startup/register_syspages.h"
#include "app/startup/kit_account_ports.h"
#include "app/startup/register_files.h"
#include "app/startup/register_wallet.h"
#include "app/startup/register_wallet_ext.h"
#include "app/startup/register_balance.h"
#include "app/startup/register_shop.h"
#include "app/startup/register_shop_notice.h"
#include "services/shop/order/shop_order_services.h"
#include "app/startup/register_shop_pay.h"
#include "app/startup/register_verify.h"
#include "app/startup/register_wallet_setup.h"
#include "app/startup/register_wallet_vault.h"
#include "app/startup/oauth_startup.h"
#include "app/startup/platform_service.h"
#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/controller/controller_diagnostics.h"
#include "core/feature_gate/feature_gate.h"
#include "core/feature_gate/feature_repository.h"
#include "core/kv_box.h"
#include "core/net/app_lifecycle.h"
#include "core/net/http_provider.h"
#include "core/net/net_failure.h"
#include "core/net/session_gateway.h"
#include "core/net/time_service.h"
#include "app/startup/register_im_alerts.h"
#include "core/net_hooks.h"
#include "core/registry.h"
#include "core/text/phone_util.h"
#include "core/text/position_source.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/crypto_util.h"
#include "locales/locales.h"
#include "platform/channels/screen_host.h"
#include "platform/desktop_tray.h"
#include "routing/app_pages.h"
#include "routing/guards.h"
#include "platform/files/app_temp_files.h"
#include "platform/media/video_transcoder.h"
#include "platform/pinning/net_error_detail.h"
#include "platform/pinning/tls_pin_overrides.h"
#include "platform/pinning/tls_pin_set.h"
#include "platform/pinning/tls_trust_roots.h"
#include "platform/platform_pc.h"
#include "platform/secure_store/secure_store.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/flow/engine/flow_zones.h"
#include "repositories/account/common/account_repository.h"
#include "repositories/account/device/device_repository.h"
#include "repositories/account/oauth/oauth_repository.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "app/startup/register_signin.h"
#include "app/startup/register_ugc.h"
#include "repositories/home/open/open_repository.h"
#include "repositories/account/user/user_repository.h"
#include "repositories/account/verify/verify_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/display/content_width_service.h"
#include "services/display/screen_service.h"
#include "services/display/text_scale_service.h"
#include "services/diagnostics/error_report_service.h"
#include "services/files/storage_usage_service.h"
#include "services/update/update_service.h"
#include "services/display/desktop_shell_service.h"
#include "themes/themes.h"
#include "widgets/secure_clipboard.h"
#include "widgets/session_pass_hasher.h"
#include "widgets/app_voice_playback.h"
#include "widgets/authenticator_codes.h"
#include "widgets/bank_logo.h"
#include "widgets/block_media_services.h"
#include "widgets/dict_service.h"
#include "widgets/kit_account.h"
#include "widgets/location_services.h"
#include "widgets/translate_service.h"
#include "widgets/wallet_icon_source.h"
#include "widgets/voice_recorder_state.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>

namespace zk {

bool AppStartup::tlsBlocked() { return tlsPinBlocks(); }

QString AppStartup::transcodeTempDir() { return AppTempFiles().tempDirPath(); }

QCoro::Task<StartupServices> AppStartup::init() {
    Registry& reg = Registry::instance();
    StartupServices out;
    // The extension points every area fills or reads, handed to their register functions.
    AppExtensions& ext = *reg.put(std::make_unique<AppExtensions>(), {}, true);
    out.extensions = &ext;
    // The kit reads its own bag through kitPorts().
    KitPorts& kit = ext.kit;
    reg.bind<KitPorts>(&kit, {}, true);
    // The kit's pick pages keep their controllers where the router keeps its pages'.
    kit.routeScopes = &reg;
    // The one clock and timer factories of the services built here.
    const TimeSource* time = reg.put(std::make_unique<TimeSource>(), {}, true);
    kit.time = time;
    out.time = time;
    // The last closes of page controllers, which the toolkit error hook prints.
    reg.put(std::make_unique<ControllerCloses>(time->clock), {}, true);

    // Every HTTP client and WebSocket is made through this hook, so pinning covers them.
    std::unique_ptr<TlsPinOverrides> pinning = makeTlsPinning();
    TlsPinOverrides* pins = pinning.get();
    NetHooks* net = pinning ? reg.put<NetHooks>(std::move(pinning), {}, true)
                            : reg.put(std::make_unique<NetHooks>(), {}, true);
    // The roots go in before the first TLS connection; a failure is reported then.
    installTlsTrustRoots();
    sweepTranscodeTemp(transcodeTempDir());

    KvBox& box = KvBox::defaultBox();
    if (pins) {
        pins->attachClock([&box] { return box.integer(QStringLiteral("tls_pin_trusted_ms")); },
                          [&box](qint64 ms) { box.put(QStringLiteral("tls_pin_trusted_ms"), ms); });
    }
    NetDiag::setDetailOf([](QNetworkReply::NetworkError e, const QString& m) { return ioNetErrorDetail(e, m); });

    // The host object and the identity services share one secure store.
    std::shared_ptr<SecureKeyStorage> secureStore = createSecureStore();
    PlatformPC::Ports hostPorts;
    // The id every device description and key-exchange proof carries.
    hostPorts.deviceIdDeriver = [](QString guid) { return CryptoUtil::generateDeviceId(std::move(guid)); };
    hostPorts.secureStorage = secureStore;
    hostPorts.time = *time;
    auto* platform = reg.put(std::make_unique<PlatformService>(std::move(hostPorts)), {}, true);
    // The process's one WalletConnect vault (its data keys in the same store).
    out.wcVault = reg.put(std::make_unique<WcVaultSource>(nativeWcVault(secureStore)), {}, true);
    auto* lifecycle = reg.put(std::make_unique<AppLifecycle>(time->clock), {}, true);
    out.platform = platform;
    out.lifecycle = lifecycle;
    kit.lifecycle = lifecycle;

    // needs: the transport's collaborators (session, sealer, staff signer) before it.
    auto* sealer = reg.put<BodySealer>(std::make_unique<CryptoBodySealer>(), {}, true);
    SessionArea& session = registerSessionCore(reg, ext, *time, secureStore, platform);
    out.session = &session;
    AuthService* auth = session.auth;
    AppPages::setSession(auth);  // the sign-in guards ask it
    setSetupDeadlineSource([auth] { return auth->userSafe().setupdeadline; });

    HttpProvider::Collaborators transport;
    transport.session = auth;
    transport.sealer = sealer;
    transport.signer = session.staffKeys;
    QNetworkAccessManager* client = net->createClient(nullptr);
    transport.client = client;
    transport.clock = time->clock;
    // Every reply's date feeds the pin clock.
    transport.dateSink = [pins](const QString& host, const std::optional<QString>& date) {
        if (pins && date) pins->noteServerDateHeader(host, *date);
    };
    auto* http = reg.put(std::make_unique<HttpProvider>(std::move(transport)), {}, true);
    client->setParent(http);  // the transport owns its client, so closing it frees the client
    auto* serverTime = reg.put(std::make_unique<TimeService>(http, time->clock), {}, true);
    kit.serverTime = serverTime;
    // needs: the transport and the session; before every later service, so the
    // error log records what they report and requests carry the build number.
    out.diag = registerDiag(reg, DiagDeps{http, &auth->loggedIn(), pins, net, *time, platform});
    // Whether the window is in front: the clipboard guard and the staff counts follow it.
    auto* foreground = reg.put(std::make_unique<WindowForeground>(), {}, true);
    session.foreground = foreground;
    out.foreground = foreground;
    // The session's server calls, keys, saved accounts, landing and device trust.
    registerSession(reg, session, http, serverTime, net, lifecycle);
    // The kit's password fields hash with the session's hasher; its live codes go through the clipboard guard.
    kit.passHasher = reg.tryFind<SessionPassHasher>();
    kit.clipboard = reg.tryFind<SecureClipboard>();

    // The memory cache of server data; the session and the language switch empty it.
    auto* resident = reg.put(std::make_unique<ResidentCache>(time->clock), {}, true);
    out.resident = resident;
    KvBox::open(QStringLiteral("langs"));
    auto* locales = reg.put(std::make_unique<Locales>(QLocale::system(), true), {}, true);
    reg.bind<Translator>(locales, {}, true, locales);
    locales->onLanguageChanged([resident = QPointer<ResidentCache>(resident)] {
        if (resident) resident->languageChanged();
    });
    kit.translator = locales;
    registerSyspages(*locales, *time, net);
    out.locales = locales;
    out.themes = reg.put(std::make_unique<Themes>(), {}, true);
    out.display = registerDisplay(reg);  // the text size and content width the pages follow

    // One repository per server area, all over the one transport.
    session.users = reg.put(std::make_unique<UserRepository>(http), {}, true);
    // Identity and entity verification: their calls, the open pages pushes reload.
    out.verify = registerVerify(reg, {http, &ext.push, lifecycle});
    session.devices = reg.put(std::make_unique<DeviceRepository>(http), {}, true);
    session.sysMsg = reg.put(std::make_unique<SysMsgRepository>(http), {}, true);
    session.accountRepo = reg.put(std::make_unique<AccountRepository>(http), {}, true);  // sign-in, captcha, step-up posts
    out.walletLogin = reg.put(std::make_unique<WalletLoginRepository>(http), {}, true);
    session.oauthRepo = reg.put(std::make_unique<OAuthRepository>(http), {}, true);  // sign-in with an identity provider
    session.oauthDiag = registerOAuthDiagSink();  // needs: the error log
    // The device's key vault, lent to the step-up's wallet step and the wallet's clean-up.
    out.vault = registerWalletVault(reg, {&ext.wallet, &ext.walletCleanup, secureStore.get(), time->clock, &platform->pf(), {}});
    const WalletVaultServices& vault = out.vault;
    // The wallet areas' ports: "not available on this device" until they register their own.
    registerSignin(ext.wallet);
    reg.put(std::make_unique<AdminRepository>(http), {}, true);
    // The flow engine's calls and its zone names, which every flow page shows.
    out.flow.repository = reg.put(std::make_unique<FlowRepository>(http), {}, true);
    out.flow.zoneNames = reg.put(std::make_unique<FlowZoneNames>(), {}, true);
    out.flow.detailPages = reg.put(std::make_unique<FlowDetailPages>(), {}, true);
    AppsRepository* appsRepository = registerHomeRepositories(http);  // the catalogue and mini-app endpoints
    // The open endpoints; the phone inputs' country guess asks them.
    auto* openRepo = reg.put(std::make_unique<OpenRepository>(http), {}, true);
    session.openRepo = openRepo;
    reg.bind<CountryCodeSource>(openRepo, {}, true);
    // The kit's code inputs send their codes through it.
    auto* verifyRepo = reg.put(std::make_unique<VerifyRepository>(http), {}, true);
    reg.bind<VerifyCodeSender>(verifyRepo, {}, true);
    kit.codeSender = verifyRepo;
    // The wallet's repository, state and clean-up; needs: the transport, the
    // session and its hooks, the languages. Its clean-up step comes first in
    // an account's removal.
    out.wallet = registerWallet(reg, {http, auth, &ext.session, &ext.walletCleanup, locales, lifecycle, vault.signer});
    // The external wallets' service, right after the wallet repository; needs: the wallet's stores
    // and the session's hooks.
    const WalletServices& wallet = out.wallet;
    out.walletExt = registerWalletExt(reg, {wallet.repository, wallet.stores, &ext.session, &ext.walletCleanup, &ext.balance,
                            vault.signer, time, &ext.wallet});
    // The wallet's address registration and its step-up changes; the login's registrar.
    out.walletSetup = registerWalletSetup(reg, {&ext.wallet, vault.signer, wallet.repository, wallet.stores, &ext.walletCleanup});
    // The balance ledger's repository and its clean-up step; needs: the transport and the session's hooks.
    QPointer<AppLockService> balanceLock(session.appLock);
    out.balance = registerBalance(reg, {http, &ext.session, &ext.balance, [balanceLock]() -> AppLockCipher* { return balanceLock.data(); }});
    // needs: the transport, the life cycle and the session service.
    FilesDeps filesDeps{http, net, lifecycle, time, auth, &ext.session, resident, &ext.storageCategories};
    filesDeps.host = &platform->pf();
    filesDeps.dialogs = [&kit] { return kit.dialogs.get(); };
    out.files = registerFiles(std::move(filesDeps));
    const FilesServices& files = out.files;
    kit.blockMedia = files.blockMedia;  // picks through the host's file dialog, which comes with the window
    kit.videoPrepare = reg.tryFind<VideoPrepare>();
    kit.voiceEngines = reg.tryFind<VoiceRecordEngineSource>();
    kit.voicePlayback = reg.tryFind<AppVoicePlayback>();
    kit.blockUploads = reg.tryFind<BlockUploads>();
    kit.bankLogos = reg.tryFind<BankLogoSource>();
    kit.walletIcons = reg.tryFind<WalletIconSource>();
    // needs: the session, the avatar cache's hooks (its reset runs first) and the user repository.
    registerKitAccountPorts(kit, {auth, files.avatars, files.files, session.users, session.authenticator}, ext.session);
    registerKit(reg, kit);  // needs: the kit's session and avatar pictures
    out.appData = registerAppData(reg, http, locales, auth, ext.session, *time);
    kit.dicts = reg.tryFind<DictService>();
    kit.translate = reg.tryFind<TranslateService>();
    kit.geocoder = reg.tryFind<LocationGeocoder>();
    kit.locationSettings = reg.tryFind<LocationSettings>();
    kit.position = reg.tryFind<PositionSource>();
    // The phone inputs' code guess; needs: the device position (app data).
    kit.phoneCodes = reg.put(std::make_unique<PhoneCodeLocator>(kit.position.get()), {}, true);
    HomeContext home;
    // Read through the registered gateway: composition tests stand a signed-in session in for the app's.
    home.account = [] {
        const SessionGateway* s = tryFind<SessionGateway>();
        return s && s->isLoggedIn() ? s->sn() : QString();
    };
    out.accountSn = home.account;
    out.sessionEpoch = [] {
        const SessionGateway* s = tryFind<SessionGateway>();
        return s ? s->sessionEpoch() : quint64(0);
    };
    home.clock = time->clock;
    home.hooks = &ext.session;
    // needs: the transport and the session's hooks
    HomeBarService* homeBar = registerHomeBar(http, resident, home);
    out.homeBar = homeBar;
    // needs: the unlock screen's and the session's flags and the session's hooks.
    auto registeringWeb = registerWeb({time, &auth->unlocking(), &auth->loggedIn(), &ext.session, &ext.chatFloat});
    out.web = co_await registeringWeb;
    const WebServices& web = out.web;

    // needs: the feature gate before the admin pending counts and the device-code listener.
    auto* features = reg.put(std::make_unique<FeatureRepository>(http), {}, true);
    auto* gate = reg.put(std::make_unique<FeatureGate>(FeatureGate::over(*features)), {}, true);
    co_await gate->init();

    // needs: the host object and the feature gate; before the device-code listener, which hands it codes.
    registerSessionPush(reg, session, ext, gate);
    // The tray badge goes to the desktop shell the window phase builds.
    registerScreen(reg, out.display, [] { return tryFind<DesktopShellService>(); }, appDiagSink());
    // needs: the screen service (the badge) and the window's foreground flag.
    ImNotifier* imNotifier = out.imNotifier = registerImNotifier(reg, ImAlertsDeps{*time, out.display.screen, foreground, &ext.imCounts});
    // needs: the transport, the session, the server time and the notifier; before the device-code listener.
    ImStartupDeps im{http, auth, net, time, serverTime, &ext.session, &ext.storageCategories, lifecycle,
                     imNotifier, &ext.imCounts};
    im.secureStore = secureStore;
    im.deviceCode = &ext.deviceCode;
    im.chatFloat = &ext.chatFloat;
    im.kinds = &ext.imKinds;  // a burnt transfer card leaves the card cache  // before the window phase builds the chat bubble's layer
    im.files = out.files.files;
    im.temp = out.files.temp;
    im.voiceEngines = reg.tryFind<VoiceRecordEngineSource>();
    out.im = registerImServices(reg, std::move(im));
    // Hears the IM engine's socket through the device-code source it filled.
    registerDeviceCodeListener(reg, session, ext);
    // Staff counts refresh when the window comes to the foreground.
    HomeCatalogDeps catalog;
    catalog.repository = appsRepository;
    catalog.homeBar = homeBar;
    catalog.locales = locales;
    // The update check comes with the window; until then the installed build reads 0.
    catalog.installedBuild = [] {
        const UpdateService* updates = tryFind<UpdateService>();
        return updates ? updates->build().get() : qint64(0);
    };
    catalog.errorLog = out.diag.reports;
    catalog.storage = &ext.storageCategories;
    catalog.web = web.router;
    // needs: the feature gate; before the staff pending counts
    auto apps = registerHomeCatalog(std::move(catalog), home);
    out.apps = co_await apps;
    registerStaffPending(reg, session, &find<AdminRepository>(), foreground);
    registerShopOps(reg, session, ext.session);  // the operations console's access summary
    // The shop; needs: the transport, the clock, the session's hooks and the resident cache.
    ShopDeps shop;
    shop.http = http;
    shop.time = time;
    shop.session = &ext.session;
    shop.resident = resident;
    shop.accountSn = out.accountSn;
    shop.localeCode = [locales = QPointer<Locales>(locales)] { return locales ? locales->present().get() : QString(); };
    // Its pictures: downloads, the app lock (account keys), the storage page's row and the icon cache.
    shop.files = out.files.files;
    shop.appLock = [balanceLock]() -> AppLockCipher* { return balanceLock.data(); };
    shop.storage = &ext.storageCategories;
    shop.urlCaches = out.files.urlCaches;
    shop.lifecycle = lifecycle;
    // The store calls' step-up: the window fills the dialog after this.
    shop.stepUpVerifier = [stepUp = &ext.stepUp]() -> StepUpVerifier* { return stepUp->verifier.get(); };
    out.shop = registerShop(reg, std::move(shop));
    // User content; needs: the transport, the clock and the resident cache.
    registerUgc(ext.ugc, http, *time, resident);
    // The shop's unread notices on the screen's badge, and its pushed notices.
    registerShopNotices(ext, out.shop, out.display.screen);
    out.shopOrders = reg.put(std::make_unique<ShopOrderServices>(http), {}, true);
    out.shopPay = registerShopPay(reg, {out.shop, out.balance.repository, &ext.stepUp, out.files.files, time, lifecycle,
                                        &ext.session, session.appLock, out.accountSn});
    co_return out;
}

}  // namespace zk
