#include "app/startup/app_startup.h"

#include "app/startup/auth_startup.h"
#include "app/startup/media_services.h"
#include "app/startup/media_files_startup.h"
#include "app/startup/platform_service.h"
#include "layout/guide_layout_controller.h"
#include "services/admin_pending/admin_pending_service.h"
#include "services/app_lock/screen_unlock_session.h"
#include "features/screen_unlock/unlock_controller.h"
#include "services/auth/auth_pass_hasher.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_hooks.h"
#include "services/device_trust/passkey_service.h"
#include "services/device_trust/store_access/sign_key_store_access.h"
#include "services/device_trust/trust_device_service.h"
#include "services/device_code/device_code_ws_service.h"
#include "services/sign_keys/device_key_store.h"
#include "services/sign_keys/sign_key_store.h"
#include "platform/platform_pc.h"
#include "crypto/crypto_body_sealer.h"
#include "app/startup/startup_registries.h"
#include "services/authenticator/authenticator_store.h"
#include "services/clipboard/clipboard_guard_port.h"
#include "platform/keys/admin_key_ports.h"
#include "services/app_lock/app_lock_service.h"
#include "services/app_lock/unlock_biometrics.h"
#include "platform/secure_store/secure_store.h"
#include "repositories/device/device_repository.h"
#include "repositories/kyc/kyc_repository.h"
#include "repositories/user/user_repository.h"
#include "services/staff_signing/admin_key_service.h"
#include "core/controller/base_controller.h"
#include "core/feature_gate/feature_gate.h"
#include "core/feature_gate/feature_repository.h"
#include "core/kv_box.h"
#include "core/net/app_lifecycle.h"
#include "core/net/http_provider.h"
#include "core/net/net_failure.h"
#include "core/net/session_gateway.h"
#include "core/net/time_service.h"
#include "core/net_hooks.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "platform/pinning/net_error_detail.h"
#include "platform/pinning/tls_pin_overrides.h"
#include "platform/pinning/tls_pin_set.h"
#include "platform/pinning/tls_trust_roots.h"
#include "themes/themes.h"
#include "widgets/app_voice_playback.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>

namespace zk {

namespace app_startup_detail {

// The landing after the splash, decided by the session service.
class AuthServiceStartup : public AuthStartup {
public:
    QCoro::Task<> startup() override {
        auto run = AuthService::to().startup();
        co_await run;
    }
};

// A login page reached while the start-up skipped the app lock asks for it first.
class AuthGuideLoginGate : public GuideLoginGate {
public:
    bool appLockDeferred() const override { return AuthService::lockDeferred; }
    void unlockForLogin(std::optional<QString> then) override {
        QPointer<AuthService> auth = AuthService::tryTo();
        if (!auth) return;
        run(auth, std::move(then));
    }

private:
    static QCoro::Task<> run(QPointer<AuthService> auth, std::optional<QString> then) {
        try {
            auto t = auth->unlockForLogin(std::move(then));
            co_await t;
        } catch (const std::exception& e) {
            qWarning().noquote() << "unlock for login:" << e.what();
        }
    }
};

}  // namespace app_startup_detail

bool AppStartup::tlsBlocked() { return tlsPinBlocks(); }

QCoro::Task<> AppStartup::init() {
    Registry& reg = Registry::instance();

    installTlsPinning();
    const std::optional<TlsRootFailure> rootsFailure = installTlsTrustRoots();
    if (rootsFailure) qWarning().noquote() << "tls_roots:" << rootsFailure->error << rootsFailure->detail;

    KvBox& box = KvBox::defaultBox();
    attachTlsPinClock([&box] { return box.integer(QStringLiteral("tls_pin_trusted_ms")); },
                      [&box](qint64 ms) { box.put(QStringLiteral("tls_pin_trusted_ms"), ms); });
    // Every reply's date feeds the pin clock; failed replies get the pinning's detail.
    ServerDateSink::install([](const QString& host, const std::optional<QString>& date) {
        if (date) noteTlsServerDate(host, *date);
    });
    NetDiag::setDetailOf([](QNetworkReply::NetworkError e, const QString& m) { return ioNetErrorDetail(e, m); });

    reg.put(std::make_unique<PlatformService>(), {}, true);
    auto* lifecycle = reg.put(std::make_unique<AppLifecycle>(QDateTime::currentDateTime()), {}, true);
    registerMediaServices(lifecycle);
    // A playing voice clip pauses when the app leaves the foreground.
    AppVoicePlayback::to().setLifecycle(lifecycle);
    // Created through the network hook, so the pinning covers it.
    auto* http = reg.put(std::make_unique<HttpProvider>(NetHooks::current().createClient(nullptr)), {}, true);
    reg.put(std::make_unique<TimeService>(http), {}, true);
    static CryptoBodySealer bodySealer;  // lives for the process, like the transport
    BodySealer::install(&bodySealer);

    // Identity services over one secure store.
    static std::shared_ptr<SecureKeyStorage> secureStore = createSecureStore();
    auto* lock = reg.put(std::make_unique<AppLockService>(secureStore), {}, true);
    UnlockBiometrics::install(lock);  // the lock screen's biometric step asks the app lock
    // The session: saved sessions live in the local database, opened by the splash.
    auto savedSessions = []() -> SqliteLocalDatabase* {
        return isRegistered<StorageService>() ? &StorageService::db() : nullptr;
    };
    auto* auth = reg.put(std::make_unique<AuthService>(savedSessions, lock), {}, true);
    KexHooks kexHooks = auth->kex().hooks();
    kexHooks.deviceInfo = []() -> QCoro::Task<DeviceInfo> {
        auto info = PlatformService::to().pf().getDeviceInfo();
        co_return co_await std::move(info);
    };
    auth->kex().setHooks(kexHooks);
    SessionGateway::install(auth);
    ScreenUnlockSession::install(auth->unlockSession());
    AuthStartup::install(std::make_unique<app_startup_detail::AuthServiceStartup>());
    auth->attachLifecycle(lifecycle);
    reg.put<GuideLoginGate>(std::make_unique<app_startup_detail::AuthGuideLoginGate>(), {}, true);
    // The kit's password fields hash with the session's negotiated hasher.
    reg.put<SessionPassHasher>(std::make_unique<AuthPassHasher>(auth), {}, true);

    auto findAppLock = []() -> AppLockCipher* { return tryFind<AppLockService>(); };
    reg.put(std::make_unique<AuthenticatorStore>(secureStore, findAppLock), {}, true);
    auto* signKeys = reg.put(std::make_unique<SignKeyStore>(secureStore.get(), lock, &DeviceKeyStore::instance()), {}, true);
    auto* keyAccess = reg.put<SignKeyAccess>(std::make_unique<SignKeyStoreAccess>(signKeys), {}, true);
    reg.put(std::make_unique<TrustDeviceService>(keyAccess), {}, true);
    reg.put(std::make_unique<PasskeyService>(), {}, true);
    // Kit components copy live codes through the clipboard guard.
    reg.put<SecureClipboard>(std::make_unique<ClipboardGuardPort>(&ClipboardGuard::instance()), {}, true);
    // Every active session makes sure this device's key is known to the server.
    SessionHooks::instance().addSessionActive(QStringLiteral("trust device"), [](QString) -> QCoro::Task<> {
        if (auto* trust = tryFind<TrustDeviceService>()) {
            auto run = trust->ensureTrusted();
            co_await run;
        }
    });
    setAdminKeyEnvironment(AdminKeyEnvironment{DeviceKeyStore::sharedInstance(), secureStore, findAppLock});
    AdminRequestSigner::install(&AdminKeyService::instance());

    KvBox::open(QStringLiteral("langs"));
    Locales::preload();
    reg.put(std::make_unique<Locales>(), {}, true);
    auto* themes = reg.put(std::make_unique<Themes>(), {}, true);
    BaseController::setServiceFinders({[themes] { return themes; }, {}});

    reg.put(std::make_unique<UserRepository>(http), {}, true);
    reg.put(std::make_unique<KycRepository>(http), {}, true);
    reg.put(std::make_unique<DeviceRepository>(http), {}, true);
    registerMediaFileServices(http);
    reg.put(std::make_unique<AdminPendingService>(http, auth->adminPendingSession()), {}, true);
    // Idle until the IM engine installs its device-code source.
    reg.put(std::make_unique<DeviceCodeWsService>(), {}, true);

    StartupRegistries::fillAll();

    reg.put(std::make_unique<FeatureRepository>(http), {}, true);
    auto* gate = reg.put(std::make_unique<FeatureGate>(), {}, true);
    co_await gate->init();
}

}  // namespace zk
