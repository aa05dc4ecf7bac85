// The composition root's first phase: every long-lived service that needs no
// window, registered once, permanent, in start-up order. The window's phase
// (app/startup/ui/app_composition.h) runs after it.
#pragma once

#include "app/startup/im_startup.h"
#include "app/startup/register_appdata.h"
#include "app/startup/register_balance.h"
#include "app/startup/register_verify.h"
#include "app/startup/register_diag.h"
#include "app/startup/register_display.h"
#include "app/startup/register_files.h"
#include "app/startup/register_wallet.h"
#include "app/startup/register_wallet_ext.h"
#include "app/startup/register_wallet_setup.h"
#include "app/startup/register_wallet_vault.h"
#include "app/startup/register_web.h"

#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace zk {

class AppLifecycle;
class FlowDetailPages;
class FlowRepository;
class FlowZoneNames;
class AppsService;
class HomeBarService;
class ImNotifier;
class Locales;
class PlatformService;
class ShopOrderServices;
class ShopServices;
class ShopPayServices;
class Themes;
class WalletLoginRepository;
class WcVaultSource;
class ResidentCache;
class WindowForeground;
struct AppExtensions;
struct SessionArea;
struct TimeSource;

// What the first phase built, every area's struct, for the window phase to
// hand on; the registry owns every one of them.
// The flow engine's calls, its zone names and the live instance pages.
struct FlowServices {
    FlowRepository* repository = nullptr;
    FlowZoneNames* zoneNames = nullptr;
    FlowDetailPages* detailPages = nullptr;
};

struct StartupServices {
    AppExtensions* extensions = nullptr;
    const TimeSource* time = nullptr;  // the one clock and timers
    ResidentCache* resident = nullptr;  // the memory cache of server data
    SessionArea* session = nullptr;
    // The signed-in account's sn ("" when none), read through the registered
    // gateway: composed tests stand a signed-in session in for the app's.
    std::function<QString()> accountSn;
    std::function<quint64()> sessionEpoch;  // the registered gateway's epoch, as accountSn
    PlatformService* platform = nullptr;
    AppLifecycle* lifecycle = nullptr;
    WindowForeground* foreground = nullptr;
    Locales* locales = nullptr;
    Themes* themes = nullptr;
    DisplayServices display;
    DiagServices diag;
    FilesServices files;
    AppDataServices appData;
    WebServices web;
    AppsService* apps = nullptr;
    HomeBarService* homeBar = nullptr;
    WalletVaultServices vault;
    WalletServices wallet;
    WalletExtServices walletExt;
    WalletSetupServices walletSetup;
    BalanceServices balance;
    ImNotifier* imNotifier = nullptr;
    const WcVaultSource* wcVault = nullptr;  // the process's WalletConnect vault
    WalletLoginRepository* walletLogin = nullptr;  // the wallet sign-in's endpoints
    ImServices im;
    FlowServices flow;
    ShopServices* shop = nullptr;
    ShopOrderServices* shopOrders = nullptr;  // the buyer order client
    ShopPayServices* shopPay = nullptr;  // the checkout payment's calls and sent payments
    VerifyServices verify;
};

class AppStartup {
public:
    // The compiled-in pin list does not cover the https server: only the
    // pins-missing page may show.
    static bool tlsBlocked();
    // Registers every long-lived service, in order, and answers what the
    // window phase builds on. Throws on a failure that leaves the app unusable.
    static QCoro::Task<StartupServices> init();
    // Where transcode files of earlier runs are swept from.
    static QString transcodeTempDir();
};

}  // namespace zk
