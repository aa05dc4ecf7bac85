// The route tree of the whole client: every named route under "/", its title,
// guards and shell. Features put their page and bindings under the route's
// full path before the tree is first read; a route nobody filled shows the
// fallback page.
#pragma once

#include "core/router/route.h"

#include <QHash>

#include <QString>
#include <QStringList>

#include <bitset>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace zk {

class RouteTracker;
class SessionGateway;

// Every route of the tree. setPage and navigation take these instead of path
// texts, so a misspelt route does not compile; routePath gives the full path
// from the table beside the route tree, and a test checks that the two match
// one to one.
enum class RouteId {
    root,
    splash,
    guide,
    guideLogin,
    guideRegistrar,
    guideResetPassword,
    guideWalletLoginLocal,
    home,
    homeDashboard,
    homeServices,
    pay,
    payHome,
    payBill,
    payWallet,
    payMe,
    payScan,
    main,
    mainSettings,
    mainSystem,
    mainScanResult,
    mainDeviceInfo,
    mainHomeBar,
    authenticator,
    totpScan,
    featureOff,
    guest,
    web,
    addressEdit,
    errorLog,
    languages,
    themes,
    textScale,
    contentWidth,
    feedback,
    mainStorage,
    homeMy,
    mainProfile,
    shopHome,
    support,
    imChat,
    search,
    mainNotice,
    appsPublic,
    // The rest of the tree, in tree order.
    payPayment,
    payReceive,
    im,
    imSettings,
    imGroups,
    imGroup,
    imGroupNew,
    imGroupFind,
    imAddFriend,
    imBackup,
    imDevicePair,
    imFriend,
    imContacts,
    imList,
    mainAntiphish,
    mainApproval,
    mainWallet,
    mainWalletCreate,
    mainWalletSoftIntro,
    mainWalletImport,
    mainWalletBackup,
    mainWalletReceive,
    mainWalletSend,
    mainWalletHistory,
    mainWalletSettings,
    mainWalletRelayCreate,
    mainWalletRelayWait,
    mainWalletRelayList,
    mainWalletSendRelay,
    mainWalletExtConnect,
    mainWalletExtDetail,
    mainWalletAddToken,
    mainQrLogin,
    mainLoginPassword,
    mainTradingPassword,
    mainUsername,
    mainBindEmail,
    mainBindPhone,
    mainBindTotp,
    mainIdentityVerify,
    mainIdentityDoc,
    mainEntityVerify,
    mainEntityApp,
    mainEntityDoc,
    mainMyApplications,
    mainSysMsg,
    mainAnnounce,
    mainAnnounceDetail,
    mainAccountLink,
    mainAccountSwitch,
    balance,
    balanceAsset,
    balanceEntries,
    balanceBill,
    balanceTxn,
    balanceMethods,
    balanceMethodsBank,
    balanceMethodsQr,
    balanceTransfer,
    balancePayTo,
    balanceCollect,
    guestScan,
    shopSearch,
    shopBrowse,
    shopMine,
    shopOpen,
    shopManage,
    shopStore,
    shopProduct,
    shopFav,
    shopCart,
    shopCheckout,
    shopPay,
    shopOrders,
    shopOrder,
    shopCoupons,
    shopBcast,
    shopCloneJob,
    newsDetail,
    newsAuthor,
    newsPublish,
    newsMine,
    newsFollow,
    adminNews,
    adminUgc,
    adminUgcEmergency,
    adminDict,
    adminAttempt,
    adminBalanceBanks,
    adminBalanceRecon,
    adminBalanceAccount,
    adminShopCategory,
    adminShopTemplate,
    adminShopStore,
    adminShopDispute,
    adminShopPcoupon,
    adminShopOps,
    adminNotice,
    adminApps,
    adminSysRoles,
    adminSysUsers,
    adminSysConfig,
    adminSysFlow,
    adminSysChainNodes,
    adminSysFeatures,
    adminSysBalanceBreaker,
    adminSysErrors,
    adminSysDevices,
    staffDeviceKey,
    adminFlowTodo,
    adminFlowDetail,
    accountSetup,
    address,
    shopPaymethod,
    shopLicense,
    shopMOrders,
    shopCatalogMine,
    adminShopPoints,
    adminShopProduct,
    adminShopCaps,
    adminShopLibrary,
};
inline constexpr int kRouteIdCount = static_cast<int>(RouteId::adminShopLibrary) + 1;

// The full path of a route ("/main/device_info").
QString routePath(RouteId id);
// The route whose full path is the location's path (query and fragment cut); none for a
// location outside the tree.
std::optional<RouteId> routeIdOf(const QString& location);
// The route whose full path is exactly path; none for a text with a query or a
// fragment, or outside the tree. For route texts that must match as they are.
std::optional<RouteId> routeIdOfPath(const QString& path);

// A set of routes, for the lists code keeps of them (the routes a guest may
// open, the ones a deep link may name).
class RouteIdSet {
public:
    RouteIdSet() = default;
    RouteIdSet(std::initializer_list<RouteId> ids) {
        for (RouteId id : ids) insert(id);
    }

    void insert(RouteId id) { m_bits.set(static_cast<size_t>(id)); }
    void remove(RouteId id) { m_bits.reset(static_cast<size_t>(id)); }
    bool contains(RouteId id) const { return m_bits.test(static_cast<size_t>(id)); }
    // Whether the location's path is one of the set's routes.
    bool containsPath(const QString& location) const {
        const std::optional<RouteId> id = routeIdOf(location);
        return id && contains(*id);
    }
    bool isEmpty() const { return m_bits.none(); }
    int size() const { return static_cast<int>(m_bits.count()); }
    // The members in RouteId order, and their full paths.
    std::vector<RouteId> ids() const;
    QStringList paths() const;

    bool operator==(const RouteIdSet& other) const { return m_bits == other.m_bits; }

private:
    std::bitset<kRouteIdCount> m_bits;
};

struct PageSpec {
    std::function<QWidget*(const RoutePage& page, QWidget* parent)> page;
    std::vector<RouteBinding> bindings;
};

class AppPages {
public:
    // The gated tree: exactly one entry, the root "/". Built on first read.
    static const std::vector<RouteEntryPtr>& routes();
    static const RouteEntry& root() { return *routes().front(); }

    // Page and bindings of a route. Must come before the first read.
    static void setPage(RouteId route, PageSpec spec);
    // The routes that have a page of their own, in the order they were set.
    static std::vector<RouteId> pagedRoutes();
    // The page of every route without one of its own (the "not available yet" page).
    static void setFallbackPage(std::function<QWidget*(const RoutePage& page, QWidget* parent)> builder);

    // Title key of a full path ("" when the route's title is the empty text),
    // none when the route has no title or does not exist.
    static std::optional<QString> titleKeyOf(const QString& fullPath);
    // Every full path in tree order.
    static QStringList allPaths();
    // Full path of every route of the tree to the guards that apply to it, a
    // child's list being its parent's followed by its own. Built on first use.
    static const QHash<QString, std::vector<RouteGuardPtr>>& guardsByPath();

    // The session the sign-in guards ask (loggedInNow); the composition root
    // hands it over once the session service exists.
    static void setSession(SessionGateway* session);
    static SessionGateway* session();
    // The current and previous top route, kept by the root's route tracker.
    static RouteTracker& routeTracker();

    // Forgets the built tree and the registered pages (tests only).
    static void resetForTests();
};

}  // namespace zk
