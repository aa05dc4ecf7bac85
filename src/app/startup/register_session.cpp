#include "app/startup/register_session.h"

#include "app/startup/app_extensions.h"
#include "app/startup/landing.h"
#include "app/startup/platform_service.h"
#include "core/feature_gate/feature_gate.h"
#include "core/net/app_lifecycle.h"
#include "core/net/http_provider.h"
#include "core/net/session_gateway.h"
#include "core/net/time_service.h"
#include "core/net_hooks.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/uncaught_error.h"
#include "features/account/screen_unlock/app_lock_recheck.h"
#include "layout/guide_layout_controller.h"
#include "platform/desktop_tray.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/keys/native_admin_key.h"
#include "platform/platform_pc.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/account/auth/auth_repository.h"
#include "repositories/account/device/device_repository.h"
#include "services/staff/pending/admin_pending_service.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/app_lock/screen_unlock_session.h"
#include "services/account/app_lock/unlock_biometrics.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_pass_hasher.h"
#include "services/account/auth/auth_route_state.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/clipboard/clipboard_guard_port.h"
#include "services/account/device_code/device_code_ws_service.h"
#include "services/account/device_trust/passkey_service.h"
#include "services/account/device_trust/store_access/sign_key_store_access.h"
#include "services/account/device_trust/trust_device_service.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "services/push/push_service.h"
#include "services/account/sign_keys/device_key_store.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "services/staff/signing/admin_key_service.h"

#include <QPointer>

#include <any>

namespace zk {

namespace register_session_detail {

QCoro::Task<> ensureTrusted(QPointer<TrustDeviceService> trust) {
    if (!trust) co_return;
    auto run = trust->ensureTrusted();
    co_await run;
}

QCoro::Task<bool> reportPushToken(SessionArea* area, QString provider, QString token) {
    DeviceRepository* repo = area->devices;
    if (!repo) co_return false;
    const Result result = co_await repo->registerPushToken(std::move(provider), std::move(token));
    co_return result.isSuccess();
}

QCoro::Task<std::optional<QString>> signWithAccountKey(QPointer<SignKeyStore> store, QString sn, QString text) {
    if (!store) co_return std::nullopt;
    std::optional<QString> sign = co_await store->signString(sn, text);
    co_return sign;
}

QCoro::Task<Result> takeDeviceCode(SessionArea* area, QString n, QString sign) {
    if (!area->devices) co_return Result();
    Result r = co_await area->devices->takeDeviceCode(n, sign);
    co_return r;
}

QCoro::Task<Result> registerDeviceCodeCapable(SessionArea* area, QString dev) {
    if (!area->devices) co_return Result();
    Result r = co_await area->devices->registerDeviceCodeCapable(dev);
    co_return r;
}

QCoro::Task<> registerPush(QPointer<PushService> push) {
    if (!push) co_return;
    auto run = push->registerPush();
    co_await run;
}

QCoro::Task<> unregisterPush(QPointer<PushService> push) {
    if (!push) co_return;
    auto run = push->unregisterPush();
    co_await run;
}

QCoro::Task<DeviceInfo> hostDeviceInfo(PlatformService* platform) {
    auto info = platform->pf().getDeviceInfo();
    co_return co_await std::move(info);
}

}  // namespace register_session_detail

SessionArea& registerSessionCore(Registry& reg, AppExtensions& ext, const TimeSource& time,
                                 std::shared_ptr<SecureKeyStorage> secureStore, PlatformService* platform) {
    SessionArea& area = *reg.put(std::make_unique<SessionArea>(), {}, true);
    area.hooks = &ext.session;
    area.time = time;
    area.secureStore = secureStore;
    area.platform = platform;
    // One store of this device's keys: the staff signer's and the accounts' signing keys.
    area.deviceKeys = std::make_shared<DeviceKeyStore>();

    // The app lock runs the biometric prompts; the session's life cycle excuses the focus they take.
    area.bioPrompts = reg.put(std::make_unique<BioPromptGuard>(time.clock), {}, true);
    auto lockService = std::make_unique<AppLockService>(secureStore, AppLockKdf::standard(), nullptr, area.bioPrompts);
    // Its store is the system keychain: the start-up gate or the window's
    // first frame reads it first, whichever comes sooner.
    lockService->deferFirstLoad();
    auto* lock = reg.put(std::move(lockService), {}, true);
    area.appLock = lock;
    reg.bind<UnlockBiometrics>(lock, {}, true, lock);  // the lock screen's biometric step asks the app lock
    // Saved sessions live in the local database, opened by the splash.
    auto savedSessions = []() -> SqliteLocalDatabase* {
        return isRegistered<StorageService>() ? &StorageService::db() : nullptr;
    };
    area.routes = reg.put(std::make_unique<AuthRouteState>(time.clock), {}, true);
    area.auth = reg.put(
        std::make_unique<AuthService>(AuthServiceDeps{savedSessions, lock, area.routes, area.hooks, area.bioPrompts}),
        {}, true);
    reg.bind<SessionGateway>(area.auth, {}, true, area.auth);
    QPointer<AppLockService> lockGuard(lock);
    auto appLock = [lockGuard]() -> AppLockCipher* { return lockGuard.data(); };
    // The staff request signer enrols its key through the device repository, built after the transport.
    SessionArea* at = &area;
    area.staffKeys = reg.put(
        std::make_unique<AdminKeyService>(createAdminKeyBackend(AdminKeyEnvironment{area.deviceKeys, secureStore, appLock}),
                                          AdminKeyService::RandomSource(), AdminKeyService::Clock(),
                                          [at] { return at->devices; }),
        {}, true);
    return area;
}

void registerSession(Registry& reg, SessionArea& area, HttpProvider* http, TimeService* serverTime, NetHooks* net,
                     AppLifecycle* lifecycle) {
    namespace d = register_session_detail;
    area.http = http;
    area.serverTime = serverTime;
    AuthService* auth = area.auth;
    area.authRepo = reg.put(std::make_unique<AuthRepository>(http), {}, true);  // the session's own server calls
    auth->attach(AuthServiceLinks{.authRepo = area.authRepo});
    // The lock screen's server re-check; the step-up dialog comes with the authentication pages.
    AppLockRecheckDeps recheck;
    recheck.begin = AppLockRecheck::beginOver(http);
    area.recheck = reg.put(std::make_unique<AppLockRecheck>(std::move(recheck)), {}, true);

    KexHooks kexHooks = auth->kex().hooks();
    kexHooks.net = net;
    PlatformService* platform = area.platform;
    kexHooks.deviceInfo = [platform] { return d::hostDeviceInfo(platform); };
    auth->kex().setHooks(kexHooks);
    auth->attachLifecycle(lifecycle);
    // The kit's password fields hash with the session's negotiated hasher.
    reg.put<SessionPassHasher>(std::make_unique<AuthPassHasher>(auth), {}, true);
    // Kit components copy live codes through the clipboard guard.
    area.clipboard = reg.put(std::make_unique<ClipboardGuard>(area.time.clock), {}, true);
    // A copy due to be cleared while the app is in the background waits for the window to come back.
    if (WindowForeground* foreground = area.foreground)
        area.clipboard->setForeground([foreground] { return &foreground->value(); });
    reg.put<SecureClipboard>(std::make_unique<ClipboardGuardPort>(area.clipboard), {}, true);

    QPointer<AppLockService> lockGuard(area.appLock);
    auto appLock = [lockGuard]() -> AppLockCipher* { return lockGuard.data(); };
    area.authenticator = reg.put(std::make_unique<AuthenticatorStore>(area.secureStore, appLock), {}, true);
    area.recheck->setAuthenticator(area.authenticator);
    area.signKeys = reg.put(std::make_unique<SignKeyStore>(area.secureStore.get(), area.appLock, area.deviceKeys.get()),
                            {}, true);
    // needs: the session and the key stores an account's removal and the wipe clear.
    area.accounts = reg.put(std::make_unique<AccountsService>(auth, area.signKeys, area.authenticator), {}, true);
    area.landing = reg.put(std::make_unique<AuthLanding>(auth, area.accounts), {}, true);
    reg.bind<AuthStartup>(area.landing, {}, true, area.landing);
    reg.bind<ScreenUnlockSession>(area.landing, {}, true, area.landing);
    area.recheck->setSession(area.landing);
    area.loginGate = reg.put<GuideLoginGate>(std::make_unique<AuthGuideLoginGate>(area.landing), {}, true);
    area.keyAccess = reg.put<SignKeyAccess>(std::make_unique<SignKeyStoreAccess>(area.signKeys), {}, true);
    // The device repository comes with the other repositories, after these.
    SessionArea* at = &area;
    auto devices = [at] { return at->devices; };
    area.trust = reg.put(std::make_unique<TrustDeviceService>(area.keyAccess, devices, auth), {}, true);
    area.passkeys = reg.put(std::make_unique<PasskeyService>(devices), {}, true);
    // Every active session makes sure this device's key is known to the server.
    QPointer<TrustDeviceService> trust(area.trust);
    area.hooks->addSessionActive(QStringLiteral("trust device"), [trust](QString) { return d::ensureTrusted(trust); });
    // The identity providers' sign-in: the receivers primed when a provider is picked.
    area.oauthReceivers = reg.put(std::make_unique<OAuthReceivers>(), {}, true);
}

void registerSessionPush(Registry& reg, SessionArea& area, AppExtensions& ext, FeatureGate* features) {
    namespace d = register_session_detail;
    area.features = features;
    AuthService* auth = area.auth;
    auth->attach(AuthServiceLinks{.users = area.users, .features = features});
    SessionArea* at = &area;
    QPointer<AuthService> session(auth);
    PushDeps deps;
    deps.loggedIn = [session] { return session && session->isLoggedIn(); };
    deps.activeSn = [session] { return session ? session->sn() : QString(); };
    deps.screenLocked = [session]() -> const Rx<bool>* { return session ? &session->unlocking() : nullptr; };
    const Clock* clock = area.time.clock;
    deps.nowMs = [clock] { return clock->nowMs(); };
    QPointer<TimeService> serverTime(area.serverTime);
    deps.serverNowMs = [serverTime, clock] { return serverTime ? serverTime->nowMillis() : clock->nowMs(); };
    // The root router comes with the window.
    deps.openRoute = [](const QString& location, const Json& args) {
        if (Router* router = tryFind<Router>()) router->open(location, args.is_null() ? std::any() : std::any(args));
    };
    deps.reportToken = [at](QString provider, QString token) {
        return d::reportPushToken(at, std::move(provider), std::move(token));
    };
    // The staff pending counts are built last.
    deps.refreshAdminPending = [at] {
        if (AdminPendingService* admin = at->adminPending) {
            runDetached(admin->refresh(true), QStringLiteral("push: admin pending"));
        }
    };
    // needs: the host object; before the device-code listener, which hands it codes.
    PushPlatform platform = pushPlatformOf(&area.platform->pf());
    area.push = reg.put(std::make_unique<PushService>(std::move(deps), ext.push, std::move(platform)), {}, true);
    QPointer<PushService> push(area.push);
    SessionHooks& hooks = *area.hooks;
    hooks.addSessionActive(QStringLiteral("push register"), [push](QString) { return d::registerPush(push); });
    // A session the server already refused cannot withdraw its token.
    hooks.addSessionStop(
        QStringLiteral("push unregister"), [push](QString) { return d::unregisterPush(push); }, true);
    hooks.points().pushSessionSettled = [push](bool loggedIn) {
        if (push) push->sessionSettled(loggedIn);
    };
}

void registerDeviceCodeListener(Registry& reg, SessionArea& area, AppExtensions& ext) {
    namespace d = register_session_detail;
    using ConnState = DeviceCodeImSource::ConnState;
    SessionArea* at = &area;
    // Idle until the IM engine fills its part.
    const ExtRef<DeviceCodeImSource>* im = &ext.deviceCode.imSource;
    DeviceCodeHooks hooks;
    hooks.events = [im](QObject* ctx, std::function<void(const Json&)> fn) {
        return *im ? (*im)->subscribeEvents(ctx, std::move(fn)) : QMetaObject::Connection();
    };
    hooks.connStates = [im](QObject* ctx, std::function<void(ConnState)> fn) {
        return *im ? (*im)->subscribeConnStates(ctx, std::move(fn)) : QMetaObject::Connection();
    };
    hooks.online = [im] { return *im && (*im)->connState() == ConnState::online; };
    hooks.myDeviceId = [im] { return *im ? (*im)->deviceId() : QString(); };
    QPointer<AuthService> session(area.auth);
    hooks.loggedIn = [session] { return session && session->isLoggedIn(); };
    hooks.mySn = [session] { return session ? session->sn() : QString(); };
    hooks.sessionEpoch = [session]() -> quint64 { return session ? session->sessionEpoch() : 0; };
    QPointer<SignKeyStore> keys(area.signKeys);
    hooks.sign = [keys](QString sn, QString text) { return d::signWithAccountKey(keys, std::move(sn), std::move(text)); };
    hooks.take = [at](QString n, QString sign) { return d::takeDeviceCode(at, std::move(n), std::move(sign)); };
    hooks.registerCapable = [at](QString dev) { return d::registerDeviceCodeCapable(at, std::move(dev)); };
    QPointer<PushService> push(area.push);
    hooks.showCode = [push](const Json& map) {
        if (push) push->handleVerifyCode(map);
    };
    hooks.time = area.time;
    area.deviceCode = reg.put(std::make_unique<DeviceCodeWsService>(std::move(hooks)), {}, true);
}

void registerStaffPending(Registry& reg, SessionArea& area, AdminRepository* admin, WindowForeground* foreground) {
    area.adminPending = reg.put(std::make_unique<AdminPendingService>(admin, area.auth->adminPendingSession(),
                                                                      &foreground->value(), area.time.clock),
                                {}, true);
    area.auth->attach(AuthServiceLinks{.adminPending = area.adminPending});
}

}  // namespace zk
