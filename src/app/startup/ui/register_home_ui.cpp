#include "app/startup/ui/register_home_ui.h"

#include "app/startup/startup_part.h"
#include "page_parts/account/step_up/step_up_parts.h"

#include "app/startup/app_extensions.h"
#include "core/clock.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/home/apps/ui/register_apps_pages.h"
#include "features/home/guest/ui/register_guest_page.h"
#include "features/home/bar/home_bar_nav.h"
#include "features/home/bar/ui/register_home_bar_page.h"
#include "features/home/pages/ui/register_home_pages.h"
#include "features/home/my_page/ui/register_my_page.h"
#include "features/money/balance/code/ui/register_pay_me_page.h"
#include "features/money/balance/code/ui/register_pay_common_card.h"
#include "core/snackbar_util.h"
#include "platform/wallet_signer.h"
#include "repositories/money/balance/balance_repository.h"
#include "services/account/step_up/step_up_verifier.h"
#include "core/feature_gate/feature_gate.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "features/home/services/ui/register_services_page.h"
#include "features/system/support/ui/register_support_page.h"
#include "features/home/web/ui/web_page_view.h"
#include "layout/ui/guest_shell_parts.h"
#include "layout/ui/home_page_parts.h"
#include "layout/ui/home_page_ports.h"
#include "layout/ui/shell_parts.h"
#include "routing/chat_room.h"
#include "services/home/apps/app_icon_cache.h"
#include "services/home/apps/apps_service.h"
#include "services/account/auth/auth_service.h"
#include "services/files/image_saver.h"
#include "services/files/url_media_cache.h"
#include "widgets/app_icon_source.h"
#include "widgets/avatar_controller.h"
#include "widgets/kit_account.h"

namespace zk {

namespace register_home_ui_detail {

QCoro::Task<bool> refreshMy(QPointer<AuthService> auth) {
    if (!auth) co_return false;
    auto call = auth->refreshMy();
    co_return co_await call;
}

MyDeps myDeps(AuthService* auth, const TimeSource& time) {
    MyDeps deps;
    deps.account = [auth] {
        if (!auth) return MyAccount{};
        const UserSafeStore& u = auth->userSafe();
        return MyAccount{u.sn, u.name, u.remark, u.type, u.rank, u.pro};
    };
    deps.refreshMy = [auth]() { return refreshMy(QPointer<AuthService>(auth)); };
    deps.timers = time.oneShot;
    return deps;
}

MyQrDeps myQrDeps(ImageSaver* saver, const KitSession* session) {
    MyQrDeps deps;
    // The kit's account port comes with the first phase.
    deps.account = [session] { return session ? session->account() : KitAccountInfo{}; };
    QPointer<ImageSaver> imageSaver(saver);
    deps.saveImage = [imageSaver](QPointer<QObject> target, QString name) {
        if (!imageSaver) return;
        runDetached(imageSaver->saveBoundary(std::move(target), std::move(name)), QStringLiteral("my qr save"));
    };
    return deps;
}

}  // namespace register_home_ui_detail

HomeUi registerHomeUi(AppExtensions& extensions, HomeUiDeps deps) {
    using namespace register_home_ui_detail;
    ShellParts& shell = extensions.keep(std::make_unique<ShellParts>());
    HomePageParts& pages = extensions.keep(std::make_unique<HomePageParts>());
    HomePagePorts& ports = extensions.keep(std::make_unique<HomePagePorts>());
    GuestShellParts& guest = extensions.keep(std::make_unique<GuestShellParts>());
    Registry& reg = Registry::instance();

    // The shells' parts: the home bar, the drawer's QR code entry.
    HomeBarPageDeps bar;
    bar.service = deps.homeBar;
    bar.catalog = deps.apps;
    bar.shell = deps.mainShell;
    bar.chatUnread = deps.chatUnread;
    if (deps.homeBar) {
        bar.nav = reg.put(std::make_unique<HomeBarNav>(*deps.homeBar), {}, true);
        fillHomeBarParts(shell, bar);
    }
    const TimeSource& time = needPart(deps.time, "time");
    const MyQrDeps qr = myQrDeps(deps.imageSaver, extensions.kit.session.get());
    fillMyQrCodePart(shell, qr);
    fillHomePageParts(pages, ports);

    // The pages, and the ports their features offer each other.
    if (deps.homeBar) registerHomeBarPage(bar, ports);
    // The chrome's avatars all follow the kit's one controller.
    AvatarController* avatar = extensions.kit.avatar.get();
    registerMyPage(myDeps(deps.auth, time), [avatar] { return avatar; }, qr);
    // The pay tab's "me" page: the same header card over its own controller.
    PayMeParts payMe;
    const MyDeps my = myDeps(deps.auth, time);
    payMe.bindings = {bindController<MyController>(
        [my, avatar] {
            MyDeps d = my;
            d.avatar = avatar;
            return std::make_unique<MyController>(std::move(d));
        },
        DepMode::create)};
    payMe.header = [](const RoutePage& page) -> QWidget* {
        MyController* c = page.registry ? page.registry->tryFind<MyController>() : nullptr;
        if (!c) return nullptr;
        c->followLanguage();  // its placeholders in the language the page is built in
        return new MyHeaderCard(*c);
    };
    payMe.group = [](const QString& key, const QList<QWidget*>& rows) { return myEntryGroup(key, rows); };
    payMe.row = [](AppIcon icon, const QString& label, const QString& key, std::function<void()> onTap) {
        return myEntryRow(icon, label, key, std::move(onTap));
    };
    payMe.featureOn = [](const QString& feature) { return FeatureGate::isOn(feature); };
    payMe.open = [](RouteId route, std::any argument) { openRoute(route, {}, std::move(argument)); };
    registerPayMePage(std::move(payMe));
    // The pay home's common actions under the shortcuts.
    auto common = std::make_shared<PayCommonDeps>();
    BalanceRepository* balance = &needPart(deps.balance, "balance.repository");
    const StepUpParts* stepUp = deps.stepUp;
    common->api = [balance, stepUp] { return BalanceApi::over(balance, stepUp ? stepUp->verifier.get() : nullptr); };
    common->featureOn = [](const QString& feature) { return FeatureGate::isOn(feature); };
    common->unitOff = [](const QString& feature) { return FeatureGate::unitOff(feature); };
    IWalletSigner* wallet = deps.vault;
    common->canSign = keepCaptures([wallet]() -> QCoro::Task<bool> {
        IWalletSigner* vault = wallet;
        if (!vault) co_return false;
        co_await vault->walletCapabilityReady();
        co_return vault->supportsWalletSigning();
    });
    common->open = [](RouteId route, std::any argument) { openRoute(route, {}, std::move(argument)); };
    common->say = [](QString text) { SnackbarUtil::say(text, MessageType::info); };
    pages.payCommonCard = [common](QWidget* parent) { return makePayCommonCard(common, parent); };
    SupportDeps support;
    AppsService* apps = deps.apps;
    support.supportId = [apps] { return apps->supportId(); };
    support.timers = time.oneShot;
    ImBlockList* blockList = deps.blockList;
    support.blockList = [blockList] { return blockList; };
    ChatRoomOpener* rooms = deps.rooms;
    support.chatRoom = [rooms] { return rooms; };
    registerSupportPage(std::move(support));
    // The window's dialogs come after the pages are registered.
    // The notice tiles count what the notice area lends the home pages' bell.
    registerServicesPage(ServicesPageDeps{deps.apps, deps.pending, [] { return windowDialogs(); },
                                          [p = &pages] { return p->noticeBadges.get(); }},
                         ports);
    registerHomePages(HomePagesDeps{deps.apps, deps.account}, pages);
    registerGuestPage(&guest);
    // The public apps page, the icons of its views and the current app's card in the web page's more sheet.
    registerAppsPages(*deps.apps, ports);
    if (deps.urlCaches) extensions.kit.appIcons = registerAppIconSource(*deps.urlCaches);
    const WebMoreHeader card{[apps](QWidget* parent) { return currentAppInfoPanel(*apps, parent); }};
    HomeUi out{shell, pages, ports, guest, card, {}};
    // The shop shell's me tab shows the same header card over a controller of its own.
    out.myHeader = [my, avatar](QWidget* parent) {
        MyDeps d = my;
        d.avatar = avatar;
        return makeOwnMyHeaderCard(std::move(d), parent);
    };
    return out;
}

AppIconSource* registerAppIconSource(UrlMediaCaches& caches) {
    return Registry::instance().put<AppIconSource>(makeAppIconSource(caches.appIcons()), {}, true);
}

}  // namespace zk
