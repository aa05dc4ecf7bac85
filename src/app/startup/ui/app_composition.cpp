#include "app/startup/ui/app_composition.h"
#include "core/json.h"
#include "app/startup/ui/register_account_pages_ui.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "app/startup/ui/register_balance_read_ui.h"
#include "app/startup/ui/register_balance_admin_ui.h"
#include "app/startup/ui/register_flow_defs_ui.h"
#include "app/startup/ui/register_shop_dispute_admin_ui.h"
#include "app/startup/ui/register_shop_bcast_ui.h"
#include "app/startup/ui/register_shop_ops_ui.h"
#include "app/startup/ui/register_shop_ops_export_ui.h"
#include "app/startup/ui/register_shop_admin_ui.h"
#include "app/startup/ui/register_admin_console_ui.h"
#include "app/startup/ui/register_admin_news_ui.h"
#include "app/startup/ui/register_admin_reports_ui.h"
#include "app/startup/ui/register_admin_ugc_ui.h"
#include "app/startup/ui/register_shop_industry_ui.h"
#include "app/startup/ui/register_shop_library_admin_ui.h"
#include "app/startup/ui/register_shop_library_editor_ui.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "page_parts/staff/admin_reports/admin_ugc_post_pages.h"
#include "app/startup/ui/register_shop_moderation_ui.h"
#include "app/startup/ui/register_shop_product_mod_ui.h"
#include "repositories/staff/admin/admin_repository.h"
#include "app/startup/ui/register_sys_config_ui.h"
#include "app/startup/ui/register_sys_devices_ui.h"
#include "app/startup/ui/register_sys_roles_ui.h"
#include "app/startup/ui/register_sys_ops_ui.h"
#include "app/startup/ui/register_sys_chain_ui.h"
#include "app/startup/ui/register_sys_user_detail_ui.h"
#include "app/startup/ui/register_sysadmin_ui.h"
#include "app/startup/ui/register_flow_detail_ui.h"
#include "app/startup/ui/register_balance_ui.h"
#include "app/startup/ui/register_entity_ui.h"
#include "app/startup/ui/register_builtin_flow_forms.h"
#include "app/startup/ui/register_chat_room_ui.h"
#include "app/startup/ui/register_shop_console_rows_ui.h"
#include "app/startup/ui/register_shop_manage_ui.h"
#include "app/startup/ui/register_shop_open_ui.h"
#include "features/shop/manage/shop_manage_pages.h"
#include "app/startup/ui/register_shop_license_ui.h"
#include "app/startup/ui/register_shop_vis_ui.h"
#include "app/startup/ui/register_shop_pay_ui.h"
#include "app/startup/ui/register_shop_staff_ui.h"
#include "app/startup/ui/register_wallet_cards_ui.h"
#include "app/startup/app_extensions.h"
#include "app/startup/ui/register_appdata_ui.h"
#include "app/startup/ui/register_settings_ui.h"
#include "app/startup/ui/register_shop_catalog_ui.h"
#include "app/startup/ui/register_shop_editing_ui.h"
#include "app/startup/ui/register_shop_stock_slots_ui.h"
#include "app/startup/ui/register_shop_merchant.h"
#include "app/startup/ui/register_shop_ship_edit_ui.h"
#include "app/startup/ui/register_shop_ship_sim_ui.h"
#include "app/startup/ui/register_shop_ship_ui.h"
#include "app/startup/ui/register_shop_stock_edit_ui.h"
#include "app/startup/ui/register_shop_paymethod_ui.h"
#include "app/startup/ui/register_shop_price_edit_ui.h"
#include "app/startup/ui/register_shop_order_actions_ui.h"
#include "app/startup/ui/register_shop_refund_ui.h"
#include "app/startup/ui/register_shop_stock_log_ui.h"
#include "app/startup/ui/register_shop_price_ui.h"
#include "app/startup/ui/register_shop_stock_ui.h"
#include "app/startup/ui/register_shop_price_rules_ui.h"
#include "app/startup/ui/register_shop_clone_ui.h"
#include "app/startup/ui/register_shop_promo_merchant_ui.h"
#include "app/startup/ui/register_shop_fund_ui.h"
#include "app/startup/ui/register_shop_places_ui.h"
#include "page_parts/shop/manage/shop_place_pages.h"
#include "features/shop/manage/shop_vis_pages.h"
#include "features/shop/manage/ui/shop_staff_pages.h"
#include "app/startup/ui/register_shop_resource_ui.h"

#include "app/startup/ui/register_shop_pcoupon_ui.h"
#include "services/shop/price/ui/shop_price_pages.h"
#include "services/shop/price/ui/shop_price_rule_pages.h"
#include "services/shop/resource/ui/shop_res_pages.h"
#include "services/staff/shop_ops/admin_shop_ops_access.h"
#include "services/shop/ship/ui/shop_ship_pages.h"
#include "app/startup/ui/register_shop_order_ui.h"
#include "app/startup/ui/register_shop_promo_ui.h"
#include "app/startup/ui/register_shop_notice_ui.h"
#include "app/startup/ui/register_shop_shell_ui.h"
#include "app/startup/ui/register_shop_ui.h"
#include "app/startup/ui/register_shop_c10.h"
#include "app/startup/ui/register_shop_c15b.h"
#include "app/startup/ui/register_verify_ui.h"
#include "app/startup/ui/register_syspages_ui.h"
#include "app/startup/ui/register_ugc_pages_ui.h"
#include "app/startup/ui/register_ugc_review_ui.h"
#include "features/account/screen_unlock/app_lock_recheck.h"

#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/qr_share_ports.h"
#include "core/keep_captures.h"
#include "services/shop/order/shop_pay_services.h"
#include "services/translate/server_translate_service.h"
#include "services/home/web_host/web_host_service.h"
#include "app/startup/ui/register_wallet_ext_ui.h"
#include "app/startup/ui/register_wallet_home_ui.h"
#include "app/startup/ui/wallet_ui_parts.h"
#include "routing/scan_picker.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "features/account/address/ui/register_address_pages.h"
#include "features/chat/room/chat_rooms.h"
#include "features/chat/room/im_room_engine.h"
#include "services/chat/im/ui/chat_delete_scope_sheet.h"
#include "services/system/location/location_util.h"
#include "services/media/video_prepare_service.h"
#include "app/startup/ui/register_display_ui.h"
#include "app/startup/ui/register_kit_ui.h"
#include "app/startup/platform_service.h"
#include "app/startup/splash_controller.h"
#include "app/startup/ui/app_pages_setup.h"
#include "app/startup/ui/register_balance_wallet_ui.h"
#include "app/startup/app_extensions.h"
#include "app/startup/ui/register_home_ui.h"
#include "app/startup/ui/register_news_ui.h"
#include "app/startup/ui/register_notice_ui.h"
#include "app/startup/ui/register_news_detail_ui.h"
#include "app/startup/ui/register_groups_ui.h"
#include "app/startup/ui/register_im_ui.h"
#include "app/startup/ui/register_flow_ui.h"
#include "services/dict/server_dict_service.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "services/staff/pending/admin_pending_service.h"
#include "services/home/apps/apps_service.h"
#include "services/home/bar/home_bar_service.h"
#include "app/startup/ui/register_diag_ui.h"
#include "app/startup/ui/register_appdata_ui.h"
#include "app/startup/ui/register_syspages_ui.h"
#include "app/startup/ui/register_settings_ui.h"
#include "app/startup/ui/register_wallet_send_ui.h"
#include "app/startup/ui/register_wallet_setup_ui.h"
#include "services/system/pages/system_page_parts.h"
#include "app/startup/register_files.h"
#include "app/startup/ui/register_files_ui.h"
#include "app/startup/register_web.h"
#include "app/startup/ui/register_web_ui.h"
#include "app/startup/register_session.h"
#include "app/startup/ui/register_scan_ui.h"
#include "app/startup/ui/register_session_ui.h"
#include "services/account/step_up/step_up_verifier.h"
#include "app/startup/ui/platform_ui_setup.h"
#include "app/startup/ui/startup_pages.h"
#include "app/startup/ui/handed_location.h"
#include "app/startup/ui/register_signin_ui.h"
#include "app/ui/unavailable_page.h"
#include "core/net/app_lifecycle.h"
#include "core/controller/controller_diagnostics.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/ui/outlet_diagnostics.h"
#include "layout/shell_controller.h"
#include "layout/ui/page_view_host.h"
#include "layout/ui/root_window.h"
#include "layout/ui/shell_parts.h"
#include "platform/channels/screen_host.h"
#include "platform/desktop_tray.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "routing/guards.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "services/account/auth/auth_service.h"
#include "services/display/content_width_service.h"
#include "services/display/screen_service.h"
#include "services/display/text_scale_service.h"
#include "services/display/desktop_shell_service.h"
#include "services/shop/kit/shop_services.h"
#include "locales/locales.h"
#include "themes/themes.h"
#include "widgets/ui/banded_scroll_bar.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/overlay/snackbar_presenter.h"

#include <QApplication>
#include <QIcon>
#include <QUrl>
#include <QDebug>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace zk {

namespace app_composition_detail {

QMainWindow* showStandalone(QWidget* page) {
    setAppIcon();
    auto* w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("Zem Ko"));
    w->setCentralWidget(page);
    w->resize(960, 680);
    w->show();
    return w;
}

// Quits once a widget of window has painted.
class FirstFrameExit : public QObject {
public:
    explicit FirstFrameExit(QWidget* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && m_window && (w == m_window || m_window->isAncestorOf(w))) {
                m_done = true;
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_done = false;
};

// The window stays hidden until the splash lets it draw (or, should the
// splash never come, a moment later): this shows the registered window once.
std::function<void()> firstFrameRelease(bool exitAfterFirstFrame) {
    return [exitAfterFirstFrame] {
        auto* w = dynamic_cast<RootWindow*>(tryFind<RootNavigator>());
        if (!w || w->isVisible()) return;
        if (exitAfterFirstFrame) new FirstFrameExit(w);
        w->show();
    };
}

// Whether the account's authenticator codes may live on this device (also when
// that cannot be told): the app lock's re-check answers.
QCoro::Task<bool> holdsLocalTotp(const AppLockRecheck* recheck) {
    if (!recheck) co_return true;
    co_return co_await recheck->holdsLocalTotp();
}

// Takes down the window and router a failed window phase made, leaving the
// services to the registry's own end.
void dropWindow() {
    Registry& reg = Registry::instance();
    if (auto* window = dynamic_cast<QWidget*>(reg.tryFind<RootNavigator>())) delete window;
    delete reg.tryFind<Router>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace app_composition_detail

QCoro::Task<RootWindow*> composeApp(CompositionOptions options) {
    using namespace app_composition_detail;
    StartupServices app;
    std::string failure;
    try {
        auto init = AppStartup::init();
        app = co_await init;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    RootWindow* window = nullptr;
    if (failure.empty()) {
        try {
            window = composeWindow(app, options);
        } catch (const std::exception& e) {
            failure = e.what();
            dropWindow();
        }
    }
    if (!failure.empty()) {
        qCritical().noquote() << "start-up failed:" << toQString(failure);
        showStandalone(new StartupFailedView(toQString(failure), [] { QApplication::quit(); }));
        co_return nullptr;
    }
    co_return window;
}

RootWindow* composeWindow(const StartupServices& app, const CompositionOptions& options) {
    using namespace app_composition_detail;
    Registry& reg = Registry::instance();
    // The extension points the first phase made; each area's UI step fills or reads its bags.
    AppExtensions& extensions = needPart(app.extensions, "extensions");
    KitPorts& kit = extensions.kit;
    const TimeSource& time = needPart(app.time, "time");
    const DisplayServices display = app.display;
    // Before the first page: a bar drawn whole waits on Qt's shared pool each time a list grows.
    paintAllScrollBarsInBands();
    registerThemeApplier(needPart(app.themes, "themes"), needPart(app.locales, "locales"), display.textScale, kit);
    needPart(app.lifecycle, "lifecycle").attach(qApp);

    const FilesServices& files = app.files;
    // Where each shell's controller is, for the pages shown inside it.
    ShellSlots& shells = extensions.shells;
    // The chat room's page, engine and opener, which the IM, home and wallet pages open rooms with.
    ChatRoomUiDeps roomDeps{&app.im, &shells, app.lifecycle, &extensions.imKinds, files.avatars, time};
    roomDeps.screen = display.screen;
    roomDeps.bubble = app.web.chat;
    roomDeps.apps = app.apps;
    roomDeps.saver = files.imageSaver;
    roomDeps.temp = files.temp;
    roomDeps.reports = app.diag.reports;
    roomDeps.videoPrepare = files.videoPrepare;
    roomDeps.position = app.appData.position;
    roomDeps.places = app.appData.placeSearch;
    roomDeps.locales = app.locales;
    const ChatRoomUi chatRoom = registerChatRoomUi(reg, std::move(roomDeps));
    // Areas that own a part of a shell fill it before the first shell is built.
    HomeUiDeps home;
    SessionArea& session = needPart(app.session, "session");
    home.apps = app.apps;
    home.homeBar = app.homeBar;
    home.pending = session.adminPending;
    home.auth = session.auth;
    home.imageSaver = files.imageSaver;
    home.urlCaches = files.urlCaches;
    home.mainShell = &shells.main;
    home.chatUnread = &extensions.imCounts.unread();
    home.blockList = app.im.blockList;
    home.account = app.accountSn;
    home.time = &time;
    home.balance = app.balance.repository;
    home.stepUp = &extensions.stepUp;
    home.vault = app.vault.signer;
    home.rooms = chatRoom.rooms;
    const HomeUi homeUi = registerHomeUi(extensions, std::move(home));
    // The news feed under the dashboard's tabs and the check before publishing.
    const NewsUi newsUi = registerNewsUi(homeUi.pages, NewsUiDeps{session.http, app.resident, app.appData.dicts,
                                                                  app.accountSn, &time, files.urlCaches, &extensions.ugc});
    ImShellDeps imUi{&extensions.imCounts, &app.im, files.avatars, app.apps, &shells.im, time, chatRoom.rooms,
                     chatRoom.scopes};
    fillImShellParts(homeUi.shell, imUi);
    registerImPages(imUi);
    const QrShareParts qrShare{app.im.service, app.im.media, files.imageSaver, chatRoom.engine, time};
    GroupJoin* groupJoin =
        registerGroupsUi(reg, GroupsUiDeps{&app.im, &shells.im, files.avatars, files.files, time, chatRoom.rooms,
                                           chatRoom.engine, qrSharePortsOf(qrShare)});
    const ShellParts& shellParts = homeUi.shell;
    const std::function<void()> release = firstFrameRelease(options.exitAfterFirstFrame);
    SplashDeps splash;
    splash.localStartup = mediaStartupHooks(files.mediaStore, files.maintenance);
    splash.firstFrameRelease = release;
    // The notice service: the bell's and tiles' counts, approvals, a session step; its stored copies load
    // with the splash's local steps.
    NoticeUiDeps noticeDeps;
    noticeDeps.http = session.http;
    noticeDeps.resident = app.resident;
    noticeDeps.locales = app.locales;
    noticeDeps.devices = session.devices;
    noticeDeps.account = app.accountSn;
    noticeDeps.time = time;
    noticeDeps.pages = &homeUi.pages;
    noticeDeps.push = &extensions.push;
    noticeDeps.session = &extensions.session;
    noticeDeps.splash = &splash;
    const NoticeUi noticeUi = registerNoticeUi(std::move(noticeDeps));
    const WebServices& web = app.web;
    registerWebPages(web, homeUi.webMoreHeader);
    // The error log and the system pages, before the foundation pages.
    registerDiagPages(app.diag);
    SystemPagesDeps systemPages;
    systemPages.locales = app.locales;
    systemPages.themes = app.themes;
    systemPages.textScale = display.textScale;
    systemPages.contentWidth = display.contentWidth;
    systemPages.reports = app.diag.reports;
    systemPages.updates = app.diag.updates;
    systemPages.app = app.diag.app;
    systemPages.files = files.files;
    systemPages.web = app.web.router;
    systemPages.shell = &shells.main;
    registerSyspagesPages(extensions.systemPage, std::move(systemPages));
    // The user-content pages: the system page's muted users and the post menu's reach.
    registerUgcPagesUi(extensions.ugc, extensions.systemPage, session.auth, files.files,
                       UgcPicturesDeps{files.urlCaches, files.avatars});
    // The storefront's card pictures and category browsing.
    const ShopListUi shopList = app.shop ? registerShopListUi(reg, *app.shop) : ShopListUi{};
    // The shop's row of the system page (the metered-picture switch), the storefront's parts and pages.
    const QrSharePorts shopQr = qrSharePortsOf(qrShare);
    // The scanner is made with the wallet's pages below; the shop's pages ask for it when they open.
    auto shopScan = std::make_shared<ScanPicker*>(nullptr);
    ShopStorefrontParts& shopParts = registerShopUi(extensions, ShopUiDeps{app.shop, &time, &shells.main, session.routes,
                                          [shopQr](QWidget* capture, QString fileName, QString keyPrefix) {
                                              return QrShare::entries(capture, fileName, keyPrefix, shopQr);
                                          },
                                          [shopScan]() -> ScanPicker* { return *shopScan; }});
    // The store promotion block the storefront embeds and the buyer's coupons page.
    registerShopPromoUi(shopParts, app.shop, &time);
    // The storefront's review tab and the follow-up page under a review.
    registerUgcReviewUi(extensions.ugc, shopParts, UgcReviewUiDeps{files.files, files.urlCaches, &time});
    // Sharing products and stores (the sheet, the news "shop" block) and shop cards and links in chats.
    registerShopC10(reg, extensions,
                    ShopC10Deps{app.shop, app.im.service, chatRoom.engine, session.routes, &shopParts,
                                shopList.pictures, [shopQr](QWidget* capture, QString fileName, QString keyPrefix) {
                                    return QrShare::entries(capture, fileName, keyPrefix, shopQr);
                                }});
    // The shop's notice pages: "/shop/bcast", and the category lists and the
    // preferences the shop shell's tabs open.
    const ShopNoticePages& shopNotices =
        *reg.put(std::make_unique<ShopNoticePages>(registerShopNoticeUi(app.shop, app.appData.translate, &time)), {}, true);
    // The store console's contributed rows, before the areas that add them.
    registerShopConsoleRows(extensions, app.shop);
    // The after-sale actions and hooks, before the order actions adopt their points.
    registerShopC15a(extensions, ShopRefundUiDeps{app.shop, app.shopOrders, files.files, &time, &app, session.clipboard});
    // Reviews of products and stores: their types, the order action "review", the product page's block, the console row.
    registerShopC15b(extensions, shopParts,
                     ShopC15bDeps{app.shop, app.accountSn, UgcReviewUiDeps{files.files, files.urlCaches, &time}});
    // The buyer order actions' dialogs, pages and chat, before any order page.
    registerShopOrderActionsUi(extensions, app.shop, chatRoom.rooms);
    // The buyer's order list and order page over the one order client.
    ShopPayServices* shopPay = app.shopPay;
    registerShopOrderUi(
        extensions, app.shop, app.shopOrders, &time,
        [shopQr](QWidget* capture, QString fileName, QString keyPrefix) {
            return QrShare::entries(capture, fileName, keyPrefix, shopQr);
        },
        // Opening an order page hands over the crypto payments the server has not taken yet.
        [shopPay] {
            if (shopPay) runDetached(shopPay->flushSent(), QStringLiteral("shop crypto sent"));
        });
    // The stock page, its pool editor and sheets, and the stock log, in the bag the console's stock row opens.
    ShopStockPages& stockPages = registerShopStockUi(extensions, app.shop);
    registerShopStockLogUi(stockPages, app.shop, &time);
    // The price page, lists, list editor and items, and the capabilities page, in the bag the console's pricing rows open;
    // the price rules page and the rule editor, which the price page's rules row opens.
    ShopPricePages& pricePages = registerShopPriceUi(extensions, app.shop, &time);
    const ShopPriceRulePages& rulePages = registerShopPriceRulesUi(extensions, app.shop);
    pricePages.rules = rulePages.rules.function();
    // The store's promotions page and the promotion editor, in the bag the console's promotions row opens.
    registerShopPromoMerchantUi(extensions, app.shop, &time);
    // The store's funds and statistics pages, which the console's funds and statistics rows open, and
    // the staff page of the points rules.
    ShopFundParts& fundParts = registerShopFundUi(extensions, ShopFundUiDeps{app.shop, &time, &extensions.stepUp, app.appData.sysadmin});
    // Store cloning: the wizard, the job pages and the "/shop/clone_job" route, the console's clone card
    // and the store page's clone button.
    registerShopCloneUi(extensions, ShopCloneUiDeps{app.shop, &time, app.lifecycle, &extensions.stepUp, &shopParts});
    // The store's shipping templates and their editor, in the bag the console's shipping row opens, with the simulation.
    ShopShipPages& shipPages = registerShopShipUi(extensions, app.shop, &time, shopShipSimOpener(app.shop));
    // The product editor's slots and the console's product pages, for the merchant areas.
    const ShopMerchantParts merchant = registerShopMerchant(extensions);
    // The bookable resources' pages, the editor's "resource" attribute input and the staff pages' bookable switch.
    ShopResPages& resPages = registerShopResourceUi(extensions, merchant.slots, app.shop, &time);
    // The console's resources row opens the resources page.
    shipPages.resources = resPages.resources.function();
    // The staff page and sheet, the roles page and the role editor, in the bag the console and a location's editor open.
    const ShopStaffPages& staffPages = registerShopStaffUi(extensions, app.shop, resPages);
    // The console's places, opening hours and menu sections; a resource's schedule row opens the same hours page.
    ShopPlacePages& placePages = registerShopPlacesUi(extensions, app.shop, &resPages, &time);
    // A location's editor reaches its staff and invites to it.
    placePages.staff = staffPages.staff.function();
    placePages.invite = keepCaptures([&staffPages](ShopManage store, ShopLocation location) -> QCoro::Task<> {
        co_await staffPages.invite(std::move(store), std::move(location));
    });
    // The stock and sale-limit slots, the SKU stock text and sheet.
    registerShopC3EditSlots(merchant.slots, app.shop);
    // The pay-narrowing slot and its check.
    registerShopC2EditSlots(merchant.slots, extensions.shopPayMethods, extensions.session);
    // The stores' pay methods page and the store's methods the pay narrowing reads, over the one client.
    registerShopPayMethodUi(extensions.shopPayMethods, shopPay ? &shopPay->payApi() : nullptr, &time);
    // The shipping slot: the express and local-delivery templates of a product.
    registerShopC4EditSlots(merchant.slots, app.shop);
    // The product editor, the store list and the store console's way in, over those bags.
    registerShopProduct(extensions, ShopEditingUiDeps{app.shop, &time, app.appData.dicts}, merchant);
    // The store list and a store's console with its log and transfer sheet; the bag of the console's own pages.
    ShopManagePages& managePages = registerShopManageUi(extensions, app.shop, &time);
    // Opening a store ("/shop/open", plainly or from a template) and the profile editor behind the console's row.
    managePages.profile = registerShopOpenUi(extensions, ShopOpenUiDeps{app.shop, &time}).profile;
    // The console's own rows of places, hours, sections and staff open the pages built beside it.
    managePages.locations = placePages.locations.function();
    managePages.hours = [&placePages](ShopManage store) { return placePages.hours(std::move(store), std::nullopt); };
    managePages.sections = placePages.sections.function();
    managePages.staff = [&staffPages](ShopManage store) { return staffPages.staff(std::move(store), QStringLiteral("0")); };
    // The shared catalogue's pages, its console rows, the editor's catalogue menu and a new product's source.
    registerShopCatalogUi(extensions,
                          ShopCatalogUiDeps{app.shop, &time, [shopScan]() -> ScanPicker* { return *shopScan; },
                                            &merchant.slots, &merchant.pages});
    // The store's business licences ("/shop/license") and their submission form, and the console's
    // pay methods and licence rows.
    registerShopLicenseUi(extensions, ShopLicenseUiDeps{app.shop, files.files, &time});
    // The visibility pages and the audience picker, for the console, the location editor and the product editor.
    ShopVisPages& visPages = registerShopVisUi(extensions, ShopVisUiDeps{app.shop, app.im.repository, &merchant.slots});
    // The console's visibility row and a location's editor open the same page.
    managePages.visibility = keepCaptures([&visPages](ShopManage store) -> QCoro::Task<> {
        co_await visPages.visibility(std::move(store), std::nullopt, QString());
    });
    placePages.visibility = keepCaptures([&visPages](ShopManage store, ShopLocation location) -> QCoro::Task<> {
        co_await visPages.visibility(std::move(store), std::move(location), QString());
    });
    // The week of a time-slot pool and its slot sheet, and the slot rule block, for the pool editor.
    joinShopStockSlots(stockPages, registerShopStockSlotsUi(extensions, app.shop, &time));
    // The storefront's favourites page and the guest shell's shop home.
    registerShopFavUi(app.shop, homeUi.guest, &time);
    // The storefront's search page and home.
    registerShopSearchUi(needPart(app.shop, "shop"), time, [] { return loggedInNow(); });
    // The shop shell "/shop/home" over the home, the cart and the "My" header; the guest shell's
    // embedded shell; the storefront's contact with a store.
    registerShopShellUi(shopParts, homeUi.guest,
                        ShopShellUiDeps{app.shop, session.auth, app.im.service, chatRoom.rooms, app.homeBar, &time,
                                        homeUi.myHeader, &shopNotices});
    // The article page, the report sheet of the shop's report actions and the news hooks of user content.
    registerNewsDetailUi(extensions, NewsDetailUiDeps{newsUi.service, session.http, app.resident, &time, app.apps,
                                                      files.urlCaches, app.lifecycle, files.videoPlayers, &shopParts,
                                                      files.files});
    // The address book and its editor.
    // A new address's phone starts from the region the account shops in.
    ShopServices* shopServices = app.shop;
    registerAddressPages(AddressPagesDeps{
        session.http, time, [shopServices] { return shopServices ? shopServices->places().country() : QString(); }});
    const SigninUiDeps signin = signinUiDeps(app);
    registerFoundationPages(std::move(splash), shellParts, shells, signin);
    // The storage page and the account settings pages, before the route tree is first read.
    registerSettingsPages(app, &extensions.stepUp, &shells.main);
    // The identity verification pages, likewise.
    registerVerifyPages(app, &shells.main);
    // The IM pages of their own inside the "/im" shell.
    const ImPagesDeps imPages{&app.im, &shells.im, session.auth, kit.clipboard.get(), app.lifecycle, app.imNotifier};
    registerImBackupPage(imPages);
    registerImDevicePairPage(imPages);
    registerImSettingsPage(imPages);
    // The wallet's pages; the composition root keeps what their steps hand each other.
    WalletUiParts& wallet = *reg.put(std::make_unique<WalletUiParts>(), {}, true);
    wallet.vault = app.vault;
    wallet.wallet = app.wallet;
    wallet.ext = app.walletExt;
    wallet.setup = app.walletSetup;
    wallet.time = &time;
    wallet.lifecycle = app.lifecycle;
    wallet.wcVault = app.wcVault;
    wallet.extensions = &extensions;
    wallet.accountSn = app.accountSn;
    wallet.sessionEpoch = app.sessionEpoch;
    // The wallet setup pages and the wallet password sheet.
    registerWalletSetupUi(reg, wallet, &shells.main, display.screen);
    // The wallet home on "/main/wallet" and the Pay tab; after the setup, whose retry it offers.
    registerWalletHomeUi(reg, wallet, shells);
    // The send page.
    registerWalletSendUi(reg, wallet, &shells.main);
    // The external wallet detail page.
    registerWalletExtUi(wallet, &shells.main);
    SessionPages sessionPages = registerSessionPages(session, &shells.main);  // the device page and the authenticator
    registerApprovalPagesUi(session, &shells.main);  // "/main/approval" and "/main/qr_login"
    // The notice centre, announcement and inbox pages, with the system messages as the centre's first tab.
    registerNoticePagesUi(noticeUi, NoticePagesUiDeps{&shells.main, time, app.appData.translate, sessionPages.sysMsg,
                                                      &extensions.ugc.types});
    // The saved accounts' page; the wallet's clean-up asks before an account's wallet goes.
    registerAccountSwitchUi(session, app.wallet.cleanup, files.avatars, &shells.main);
    registerContactsUi(reg, imUi, app.lifecycle, extensions.kit.session.get(), qrSharePortsOf(qrShare));
    registerWalletCardsUi(reg, wallet);  // the transfer entry and cards of the chat
    // The checkout payment page; after the transfer entry, whose one start flag it shares.
    registerShopPayUi(reg, ShopPayUiDeps{app.shop, &time, &wallet, app.shopPay, session.clipboard, app.lifecycle,
                                         [shopQr](QWidget* capture, QString fileName, QString keyPrefix) {
                                             return QrShare::entries(capture, fileName, keyPrefix, shopQr);
                                         }});
    // The balance's asset, entries, bill and transaction pages; before the route tree is read.
    // A shop payment's stores show as the storefront's store cards.
    registerBalanceReadUi(BalanceReadUiDeps{app.balance.repository, &extensions.stepUp, app.accountSn, &time,
                                            app.shop ? shopStoreRowOf(*app.shop, shopList) : std::function<QWidget*(const QString&, bool)>{}});
    // The wallet's fiat, registered addresses and receive pane for the balance pages.
    fillBalanceWalletPoints(reg, wallet, extensions.balance);
    BalanceUiDeps balance{app.im.service, files.avatars, &extensions.balance, {}, &extensions.push};
    balance.balance = &app.balance;
    balance.auth = session.auth;
    balance.time = &time;
    balance.stepUp = &extensions.stepUp;
    balance.clipboard = session.clipboard;
    balance.saver = files.imageSaver;
    balance.screen = display.screen;
    balance.files = files.files;
    balance.fileRepository = files.repository;
    balance.vault = app.vault.signer;
    balance.wallets = app.wallet.repository;
    balance.payAssets = app.wallet.payAssets;
    registerBalanceUi(reg, std::move(balance));
    // The legal-entity verification pages; before the route tree is read.
    registerEntityUi(EntityUiDeps{&app.verify, &shells.main, &extensions.stepUp, app.appData.dicts, files.files,
                                  files.repository, display.screen});
    registerWalletRelayPush(wallet, extensions.push);  // after the send page's registration
    // The built-in flow forms and the staff asset list they share with the account query below.
    registerFlowFormsUi(reg, extensions, needPart(session.http, "session.http"), app.appData.dicts, app.accountSn,
                        app.shop, display.screen);
    // The staff balance console (reconciliation, account query); before the route tree is read.
    // The QR kind page's opener waits there for the dictionary editor.
    BalanceAdminUiDeps admin{session.http, app.appData.sysadmin, &extensions.stepUp, files.files, &extensions.balance};
    reg.put(std::make_unique<BalanceAdminOpeners>(BalanceAdminOpeners{registerBalanceAdminUi(reg, std::move(admin))}),
            {}, true);
    // The staff desk of flows and My applications; before the route tree is read.
    registerFlowUi(FlowUiDeps{&app.flow, &extensions.flows, session.adminPending, app.appData.sysadmin, &extensions.stepUp,
                              session.push, &shells.main});
    // The flow definitions page and its editor; before the route tree is read.
    registerFlowDefsUi(FlowDefsUiDeps{&app.flow, app.appData.sysadmin, &extensions.stepUp});
    // The server configuration list and editor, and the staff consoles' opener of the editor.
    registerSysConfigUi(SysConfigUiDeps{app.appData.sysadmin, &extensions.stepUp, &extensions.staffConsole});
    // The balance circuit breaker's page and sheets; before the route tree is read.
    registerSysOpsUi(SysOpsUiDeps{session.http, app.appData.sysadmin, &extensions.stepUp});
    // The wallet chain catalogue page, its writes through the staff step-up.
    registerSysChainUi(SysChainUiDeps{session.http, app.appData.sysadmin, &extensions.stepUp, files.files});
    // The broadcasts' client, push link and section page; the console registers the section last.
    const AdminShopOpsBcastPage bcastPage = registerShopBcastUi(
        reg, ShopBcastUiDeps{session.http, app.appData.sysadmin, &extensions.stepUp, &extensions.push, &time});
    // The shop operations console: its sections in their order, and the home; before the route tree is read.
    // The data export section, its browser replaceable through its parts.
    ShopOpsExportParts& exportParts = registerShopOpsExportUi(
        extensions, ShopOpsExportUiDeps{app.appData.sysadmin, &extensions.stepUp, app.flow.repository, &extensions.flows,
                                        app.flow.detailPages, &time});
    registerShopOpsUi(ShopOpsUiDeps{app.appData.sysadmin, &extensions.stepUp, &reg.find<AdminShopOpsAccess>(),
                                    &extensions.shopOpsSections, app.flow.repository, &extensions.flows,
                                    &extensions.shopOpsLaunch, &time, &fundParts, session.clipboard,
                                    display.screen, app.flow.detailPages, exportParts.page, &extensions.staffConsole},
                      bcastPage);
    // The user reports pane the news review and the UGC console show; a reported post opens
    // through the UGC console's page once that console fills the point.
    AdminUgcPostPages& ugcPostPages = extensions.keep(std::make_unique<AdminUgcPostPages>());
    const AdminReportPanes reportPanes = registerAdminReportsUi(
        AdminReportsUiDeps{&reg.find<AdminRepository>(), app.appData.sysadmin, &extensions.stepUp, &ugcPostPages});
    reg.put(std::make_unique<AdminReportPanes>(reportPanes), {}, true);
    // The content moderators' console; it fills the reports pane's post page.
    AdminUgcUiDeps adminUgc;
    adminUgc.http = session.http;
    adminUgc.sysadmin = app.appData.sysadmin;
    adminUgc.stepUp = &extensions.stepUp;
    adminUgc.ugc = &extensions.ugc;
    adminUgc.posts = &ugcPostPages;
    adminUgc.media = ugcMediaStripPorts(extensions.ugc.hooks, files.urlCaches);
    adminUgc.avatars = ImAvatarPorts{files.avatars, {}};
    adminUgc.reportsPane = reportPanes.make;
    adminUgc.time = &time;
    adminUgc.lifecycle = app.lifecycle;
    adminUgc.screen = display.screen;
    registerAdminUgcUi(std::move(adminUgc));
    // The admin console's notices and announcements.
    registerAdminConsoleUi(&reg.find<AdminRepository>());
    // The news review queue and the sensitive words.
    registerAdminNewsUi(AdminNewsUiDeps{&reg.find<AdminRepository>(), newsUi.service, files.urlCaches, files.videoPlayers,
                                        app.lifecycle, &time, reportPanes.make});
    // The dictionary pages; saves under the staff step-up, flag changes filed as requests.
    registerAdminDictUi(AdminDictUiDeps{&reg.find<AdminRepository>(), app.appData.sysadmin, &extensions.stepUp,
                                        app.flow.repository, &extensions.flows, app.appData.dicts,
                                        reg.find<BalanceAdminOpeners>().qrKind});
    // The catalogue administration's category and template lists.
    registerShopAdminUi(ShopAdminUiDeps{app.appData.sysadmin, &reg.find<AdminRepository>(), &extensions.stepUp, files.files});
    // The platform library's shared client: catalogue pictures staff look at are signed through it.
    ShopLibraryPages& libraryPages = extensions.keep(std::make_unique<ShopLibraryPages>());
    registerShopLibraryAdminUi(
        ShopLibraryAdminUiDeps{app.appData.sysadmin, app.shop, &libraryPages, &extensions.stepUp, app.appData.dicts});
    // The catalogue entry editor, as the library page and other consoles open it.
    registerShopLibraryEditorUi(libraryPages, ShopLibraryEditorUiDeps{app.appData.sysadmin, &extensions.stepUp, app.shop, app.appData.dicts});
    // The industry template editor the library's industry tab opens.
    registerShopIndustryUi(ShopIndustryUiDeps{app.appData.sysadmin, &extensions.stepUp, &libraryPages, &time, app.lifecycle});
    // The store moderation list and a store's detail.
    registerShopModerationUi(
        ShopModerationUiDeps{session.http, app.appData.sysadmin, &extensions.stepUp, app.shop, &libraryPages,
                             &extensions.shopOpsLaunch, app.flow.detailPages});
    // The product moderation list and a product's detail; queued catalogue entries open the library's editor.
    registerShopProductModUi(ShopProductModUiDeps{session.http, app.appData.sysadmin, &extensions.stepUp, app.shop,
                                                  app.appData.dicts, &libraryPages});
    // The platform's dispute queue, its dispute pages and judgement sheet.
    registerShopDisputeAdminUi(ShopDisputeAdminUiDeps{app.appData.sysadmin, &extensions.stepUp, app.flow.detailPages});
    // An account's detail of the user administration, opened from the users list by its opener.
    registerSysUserDetailUi(reg, SysUserDetailUiDeps{app.appData.sysadmin, &extensions.stepUp, app.flow.repository,
                                                     &extensions.flows, &extensions.kit, session.clipboard, &time});
    // The account administration's list, creation and login locks pages; before the route tree is read.
    registerSysadminUi(SysadminUiDeps{app.appData.sysadmin, &extensions.stepUp, session.auth, session.clipboard,
                                      app.flow.repository, &extensions.flows,
                                      reg.find<SysUserDetailOpener>().open});
    // The roles and their allow-lists; before the route tree is read.
    registerSysRolesUi(SysRolesUiDeps{app.appData.sysadmin, &extensions.stepUp, session.auth});
    // The staff devices, their requests, the device key and the first-login set-up; before the route tree is read.
    registerSysDevicesUi(SysDevicesUiDeps{app.appData.sysadmin, &extensions.stepUp, session.auth, app.flow.detailPages,
                                          session.staffKeys, session.accountRepo, session.authenticator,
                                          session.clipboard, &time});
    // The flow instance page, and openFlowDetail for push and the staff pages; before the route tree is read.
    registerFlowDetailUi(FlowDetailUiDeps{&app.flow, &extensions.flows, app.appData.sysadmin, &extensions.stepUp,
                                          &extensions.push});
    // The staff platform coupons page and its editor; before the route tree is read.
    registerShopPCouponUi(ShopPCouponUiDeps{app.flow.repository, &extensions.flows, app.appData.sysadmin, &extensions.stepUp, &time,
                                            app.appData.dicts});
    // The scanner's pages and rule slots; after the groups, the pairing and the authenticator.
    ScanUiDeps scan{&shells, app.lifecycle, &time, session.authenticator, app.balance.repository, &extensions.stepUp,
                    groupJoin, app.im.pairing, kit.clipboard.get()};
    wallet.scanPicker = registerScanUi(reg, std::move(scan)).picker;
    *shopScan = wallet.scanPicker;
    auto* router = new Router(AppPages::routes().front(), reg, qApp);
    reg.bind<Router>(router, {}, true);
    registerWalletSetupRoutes(app.walletSetup, router);  // the sign-in's sweep of wallets staged before login
    // Every page sits inside the text scale and content width scopes.
    auto* window = new RootWindow(router, displayScopes(display));
    reg.bind<RootNavigator>(window, {}, true, window);
    // What the toolkit error hook prints with a key clash or a use after dispose.
    const QPointer<Router> routerGuard(router);
    UncaughtError::setToolkitContext(
        {[w = QPointer<QWidget>(window), routerGuard] { return describeOutletClash(w, routerGuard); },
         &ControllerDiagnostics::describeRecentCloses,
         [routerGuard] { return routerGuard ? routerGuard->currentLocation() : QString(); }});
    // The kit's country, currency and language fields open their picker above every shell.
    const AppDataUi pickers = registerAppDataUi(reg, *window);
    kit.countryPicker = pickers.countries;
    kit.fiatPicker = pickers.currencies;
    kit.languagePicker = registerSyspagesUi(reg, *app.locales, *window);
    reg.bind<PageViewHost>(window->pages(), {}, true);
    registerKitUi(reg, kit, window, needPart(app.foreground, "foreground"), app.themes);  // the overlay, dialogs and toasts
    registerFilesUi(files);
    registerWebUi(*window, web);
    // needs: the window's overlay
    registerDiagUi(reg, app.diag, extensions.systemPage, needPart(app.platform, "platform"), session.auth,
                   app.appData.translate);
    // The system page's security and desktop rows.
    const AppLockRecheck* recheck = session.recheck;
    DesktopShellService* desktop =
        registerSettingsUi(reg, extensions.systemPage, {session.auth, session.appLock, app.lifecycle},
                           {[recheck] { return holdsLocalTotp(recheck); }});
    registerStepUpUi(signin, *window);  // needs: the window's overlay and the lock re-check
    // The lock screen, the pushed-code banner, the sign-in's prompts and the
    // window's parts of the session's pages. needs: the dialogs and the step-up dialog.
    registerSessionUi(reg, session, sessionPages, window, router, &needPart(kit.dialogs.get(), "kit.dialogs"),
                      extensions.stepUp.verifier.get());

    // What a location handed over by a later start opens with (openLocation).
    reg.put(std::make_unique<HandOverTargets>(HandOverTargets{router, &bootState(), session.auth, session.lockScreen}), {},
            true);

    // A route whose builder fails shows the "not available yet" page.
    window->pages()->setFallback([](const RoutePage&, const RouteEntry* entry, QWidget* parent) -> QWidget* {
        return new UnavailablePage(entry->titleKey.isEmpty() ? QString() : zk::tr(entry->titleKey), false, parent);
    });
    // needs: the desktop shell (the app lock settings register it).
    registerDisplayUi(display, router, window, needPart(app.display.screenHost, "display.screenHost"), desktop);
    redrawPagesOnChange(*window, *app.themes, *app.locales, display.textScale);
    // The camera behind scanning and the file dialogs belong to the window.
    installPlatformUi(app.platform->pf(), [window = QPointer<QWidget>(window)]() -> QWidget* { return window; });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(1180, 780);
    // The icon is the app's, for every window; it follows the first frame.
    window->afterFirstFrame(setAppIcon);
    window->afterFirstFrame([lock = QPointer<AppLockService>(session.appLock)] {
        if (lock) lock->loadOnce();
    });
    bootState().bootGateArmed = true;
    router->open(routePath(RouteId::root));
    const QString deepLink = routeOfLocation(options.deepLink);
    if (!deepLink.isEmpty()) router->open(deepLink);
    QTimer::singleShot(3000, window, release);
    return window;
}

void setAppIcon() {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/deploy/linux/zemko.svg")));
}

void closeComposition() {
    // What the pages left for later goes now, while there is an event loop.
    app_composition_detail::dropWindow();
    Registry::instance().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString routeOfLocation(const QString& location) {
    if (location.startsWith(QLatin1Char('/'))) return location;
    const QUrl url(location);
    if (!url.isValid() || url.scheme().compare(QLatin1String("zemko"), Qt::CaseInsensitive) != 0) return {};
    QString route = QLatin1Char('/') + url.host() + url.path();
    if (route.size() > 1 && route.endsWith(QLatin1Char('/'))) route.chop(1);
    if (url.hasQuery()) route += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return route;
}

void openLocation(const QString& location) {
    const QString route = routeOfLocation(location);
    if (!route.isEmpty() && routeIdOfPath(route) != RouteId::root) {
        // The composition's targets, with the router while the window has one.
        const HandOverTargets* composed = tryFind<HandOverTargets>();
        HandOverTargets targets = composed ? *composed : HandOverTargets{nullptr, &bootState(), nullptr, nullptr};
        targets.router = tryFind<Router>();
        if (handOverLocation(route, targets) == HandOverOutcome::refused)
            qInfo().noquote() << "handed-over location not opened by itself:" << GuestRoutes::pathOf(route);
    }
    if (auto* window = dynamic_cast<QWidget*>(tryFind<RootNavigator>())) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

}  // namespace zk
