// The UI kit's neighbours, in one bag. Kit components are built deep inside
// every page, so rather than passing each neighbour through every constructor
// on the way, the composition root fills this bag (a member of AppExtensions)
// where it registers the neighbour, and the kit reads it through kitPorts().
// A component that takes a port or host argument uses that one; an unfilled
// port means the kit offers nothing of that kind (no dictionary, no picker, a
// guest in the chrome). Tests and the kit gallery fill it with fakes.
#pragma once

#include "core/extension_point.h"
#include "core/rx.h"
#include "widgets/app_block_extras.h"

namespace zk {

class AppIconSource;
class AppLifecycle;
class AppVoicePlayback;
class AuthenticatorCodes;
class AvatarController;
class AvatarSource;
class BankLogoSource;
class BlockMediaPlatform;
class BlockUploads;
class CountryPicker;
class Dialogs;
class DictService;
class FiatPicker;
class KitSession;
class LanguagePicker;
class LocationGeocoder;
class LocationSettings;
class OverlayHost;
class PhoneCodeLocator;
class Registry;
class PositionSource;
class SecureClipboard;
class SessionPassHasher;
class TimeService;
class TranslateService;
class Translator;
class VerifyCodeSender;
class VideoPrepare;
class VoiceRecordEngineSource;
class WalletIconSource;
struct AppLocationHooks;
struct TimeSource;

struct KitPorts : ExtensionBag {
    KitPorts() : ExtensionBag(QStringLiteral("kit")) {}

    // Time: the app's clock and timers, and the server's time for live codes.
    ExtRef<const TimeSource> time{this, "time"};
    ExtRef<TimeService> serverTime{this, "serverTime"};
    ExtRef<AppLifecycle> lifecycle{this, "lifecycle"};
    // The language packs: the present language of names and geocoding.
    ExtRef<Translator> translator{this, "translator"};
    // The registry a pick page's controller lives in while its page is open
    // (the router's: routing/pick_routes.h); none: no pick page opens.
    ExtRef<Registry> routeScopes{this, "routeScopes"};
    // The window's overlay and dialogs, for what is opened outside a window.
    ExtRef<OverlayHost> overlay{this, "overlay"};
    ExtRef<Dialogs> dialogs{this, "dialogs"};

    // Data and pickers.
    ExtRef<DictService> dicts{this, "dicts"};
    ExtRef<TranslateService> translate{this, "translate"};
    ExtRef<CountryPicker> countryPicker{this, "countryPicker"};
    ExtRef<FiatPicker> fiatPicker{this, "fiatPicker"};
    ExtRef<LanguagePicker> languagePicker{this, "languagePicker"};
    ExtRef<LocationGeocoder> geocoder{this, "geocoder"};
    ExtRef<PositionSource> position{this, "position"};
    ExtRef<LocationSettings> locationSettings{this, "locationSettings"};
    // The phone inputs' dialing code guess (it keeps the first position it got).
    ExtRef<PhoneCodeLocator> phoneCodes{this, "phoneCodes"};
    // Replaces the location page's device steps (the position and the settings above).
    ExtRef<AppLocationHooks> locationHooks{this, "locationHooks"};

    // The account: the session, the avatar pictures and the one avatar controller.
    ExtRef<KitSession> session{this, "session"};
    ExtRef<AvatarSource> avatars{this, "avatars"};
    ExtRef<AvatarController> avatar{this, "avatar"};
    ExtRef<AuthenticatorCodes> authenticatorCodes{this, "authenticatorCodes"};
    ExtRef<SessionPassHasher> passHasher{this, "passHasher"};
    ExtRef<VerifyCodeSender> codeSender{this, "codeSender"};
    ExtRef<SecureClipboard> clipboard{this, "clipboard"};

    // Pictures and media.
    ExtRef<AppIconSource> appIcons{this, "appIcons"};
    ExtRef<BankLogoSource> bankLogos{this, "bankLogos"};
    ExtRef<WalletIconSource> walletIcons{this, "walletIcons"};
    ExtRef<BlockUploads> blockUploads{this, "blockUploads"};
    ExtRef<BlockMediaPlatform> blockMedia{this, "blockMedia"};
    ExtRef<VideoPrepare> videoPrepare{this, "videoPrepare"};
    ExtRef<VoiceRecordEngineSource> voiceEngines{this, "voiceEngines"};
    ExtRef<AppVoicePlayback> voicePlayback{this, "voicePlayback"};

    // Builders of extra block kinds, added by the features that own them.
    AppBlockEditorExtraMap blockEditorExtras;
    AppBlockViewExtraMap blockViewExtras;
    // True while a video is shown full screen; the video controls set it,
    // the floating layers hide while it is.
    const Rx<bool>& videoFullscreen() const { return m_videoFullscreen; }
    // The user's text size as a factor (1 is the normal size); the display
    // area keeps it. Text the kit and the pages size in fixed points follows it.
    const Rx<double>& textScale() const { return m_textScale; }
    void setVideoFullscreen(bool on) { m_videoFullscreen.set(on); }
    void setTextScale(double factor) { m_textScale.set(factor); }

private:
    Rx<bool> m_videoFullscreen{false};
    Rx<double> m_textScale{1.0};
};

// The app's kit ports: the bag the composition root registers, else (in tests
// and the gallery, which fill it) one of their own.
KitPorts& kitPorts();

// What a port holds; null while it is unfilled.
template <typename T>
T* kitPort(const ExtRef<T>& port) {
    return port.get();
}

}  // namespace zk
