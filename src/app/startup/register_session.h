// The session area at start-up: the app lock, the session service and its
// landing, the key stores, the staff signer, device trust and passkeys, push,
// the device-code listener and the staff pending counts. Each step is called
// where the start-up order puts it (the transport is built between the first
// two); together they fill one SessionArea, which the window phase
// (register_session_ui) and the areas built later read.
#pragma once

#include "core/clock.h"

#include <memory>

namespace zk {

class AccountRepository;
class AccountsService;
class AdminKeyService;
class AdminPendingService;
class AdminRepository;
class AppLifecycle;
class AppLockRecheck;
class AppLockService;
class AuthenticatorStore;
class AuthLanding;
class GuideLoginGate;
class LockScreenState;
class AuthRepository;
class AuthRouteState;
class AuthService;
class ClipboardGuard;
class DeviceCodeWsService;
class DeviceKeyStore;
class DeviceRepository;
class FeatureGate;
class HttpProvider;
class NetHooks;
class OAuthDiagSink;
class OAuthPrompts;
class OAuthReceivers;
class OAuthRepository;
class OpenRepository;
class PasskeyService;
class PlatformService;
class PushService;
class Registry;
class SecureKeyStorage;
class SessionHooks;
class SignKeyAccess;
class SignKeyStore;
class StepUpVerifier;
class TimeService;
class SysMsgRepository;
class TrustDeviceService;
class UserRepository;
class WindowForeground;
class BioPromptGuard;
struct AppExtensions;

// What the session area built, as typed pointers for the areas after it.
// Permanent registry entries own the services; this struct (one registry
// entry of its own) only points at them. A member stays null until the step
// that makes it has run.
struct SessionArea {
    SessionHooks* hooks = nullptr;
    TimeSource time;
    std::shared_ptr<SecureKeyStorage> secureStore;
    std::shared_ptr<DeviceKeyStore> deviceKeys;
    PlatformService* platform = nullptr;
    // Whether the window is in the foreground (set before registerSession).
    WindowForeground* foreground = nullptr;
    // registerSessionCore: before the transport, which signs in with the session.
    BioPromptGuard* bioPrompts = nullptr;
    AppLockService* appLock = nullptr;
    AuthRouteState* routes = nullptr;
    AuthService* auth = nullptr;
    AdminKeyService* staffKeys = nullptr;
    // registerSession: over the transport.
    HttpProvider* http = nullptr;
    TimeService* serverTime = nullptr;
    AuthRepository* authRepo = nullptr;
    AppLockRecheck* recheck = nullptr;
    ClipboardGuard* clipboard = nullptr;
    AuthenticatorStore* authenticator = nullptr;
    SignKeyStore* signKeys = nullptr;
    AccountsService* accounts = nullptr;
    AuthLanding* landing = nullptr;
    GuideLoginGate* loginGate = nullptr;  // the app lock a guest start put off, run at a sign-in page
    SignKeyAccess* keyAccess = nullptr;
    TrustDeviceService* trust = nullptr;
    PasskeyService* passkeys = nullptr;
    OAuthReceivers* oauthReceivers = nullptr;
    // The repositories start-up builds with the others' (set as they are made).
    UserRepository* users = nullptr;
    DeviceRepository* devices = nullptr;
    SysMsgRepository* sysMsg = nullptr;  // the system messages page's codes
    AccountRepository* accountRepo = nullptr;
    OAuthRepository* oauthRepo = nullptr;
    OpenRepository* openRepo = nullptr;
    OAuthDiagSink* oauthDiag = nullptr;
    // registerSessionPush, registerDeviceCodeListener, registerStaffPending.
    FeatureGate* features = nullptr;
    PushService* push = nullptr;
    DeviceCodeWsService* deviceCode = nullptr;
    AdminPendingService* adminPending = nullptr;
    // The window phase (registerSessionUi).
    OAuthPrompts* oauthPrompts = nullptr;
    StepUpVerifier* stepUp = nullptr;
    LockScreenState* lockScreen = nullptr;
};

// Before the transport: the app lock (the lock screen's biometric step too),
// the session service with the app's session hooks (also the SessionGateway)
// and the staff request signer over this device's key store.
SessionArea& registerSessionCore(Registry& reg, AppExtensions& ext, const TimeSource& time,
                                 std::shared_ptr<SecureKeyStorage> secureStore, PlatformService* platform);

// Over the transport, before the app's languages: the session's own server
// calls, the lock's re-check, the key exchange's device and network, the
// auto-lock, the kit's password hasher and secure copy, the authenticator and
// signing keys, the saved accounts, the landing after the splash (also the
// lock screen's session and the guide shell's login gate), device trust and
// passkeys, and the session step that keeps this device trusted.
void registerSession(Registry& reg, SessionArea& area, HttpProvider* http, TimeService* serverTime, NetHooks* net,
                     AppLifecycle* lifecycle);

// After the feature gate: push over the host's client, with its session
// steps and the targets of the areas that own the pages.
void registerSessionPush(Registry& reg, SessionArea& area, AppExtensions& ext, FeatureGate* features);

// After the screen service: the listener that receives device codes over the
// IM engine's socket (idle until the IM engine fills its part).
void registerDeviceCodeListener(Registry& reg, SessionArea& area, AppExtensions& ext);

// Last: the staff pending counts, refreshed when the window comes to the front.
void registerStaffPending(Registry& reg, SessionArea& area, AdminRepository* admin, WindowForeground* foreground);

}  // namespace zk
