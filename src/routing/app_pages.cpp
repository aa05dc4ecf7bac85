/*
 * Builds the app's route tree from constant tables and answers look-ups of ids, title keys and
 * guards by path. Start-up code registers pages and a fallback first; the first routes() call then
 * builds the tree, passes it through the feature gate and keeps it, and guardsByPath() flattens it
 * into inherited guard lists. What can change sits in one State taken from the registry. Entries
 * copy their page while being built, so a page set later stays unseen until resetForTests() drops
 * the tree. Id and title look-ups read the tables alone and build nothing.
 */
#include "routing/app_pages.h"
#include "core/registry.h"

#include "routing/guards.h"
#include "routing/route_features.h"
#include "core/translator.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace zk {

namespace app_pages_detail {

// staff: signed in (the sign-in guard first) and holding a staff role;
// setup: signed in while the session's first-login set-up deadline is set.
enum class Guard { none, auth, notAuthed, staff, setup };

// In a shell's table, path is only the part below the shell ("/login" inside "/guide"); in kTop it
// is the full path. A row without a guard adds none of its own but still stands behind those of
// its shell and the root, which is why the rows of kPay need no Guard::auth: their shell has it.
struct Row {
    const char* path;   // own name
    const char* title;  // title key; nullptr: no title; "": the empty text
    Guard guard = Guard::none;
};

// Inside "/guide".
const Row kGuide[] = {
    {"/login", "login"},
    {"/registrar", "register"},
    {"/reset_password", "reset_password"},
    {"/wallet_login_local", "wallet_login_local_title"},
};

// Inside "/home".
const Row kHome[] = {
    {"/dashboard", "home"},
    {"/services", "services"},
    {"/my", "my"},
};

// Inside "/pay".
const Row kPay[] = {
    {"/pay_home", "pay_home"}, {"/pay_bill", "balance_bill_title"}, {"/pay_wallet", "wallet"},
    {"/pay_me", "my"},         {"/scan", "scan"},                   {"/payment", "payment"},
    {"/receive", "receive"},
};

// Inside "/im".
const Row kIm[] = {
    {"/settings", "im_chats"},       {"/groups", "contacts_groups"},   {"/group", "contacts_groups"},
    {"/group-new", "group_create"},  {"/group-find", "group_find_title"}, {"/add-friend", "contacts_add"},
    {"/backup", "backup_title"},     {"/device-pair", "pair_title"},   {"/friend", "contacts"},
    {"/contacts", "im_chats"},       {"/list", "im_chats"},            {"/chat", "im_chats"},
};

// Inside "/main".
const Row kMain[] = {
    {"/system", "system"},
    {"/storage", "storage_title"},
    {"/settings", "user_settings"},
    {"/profile", "profile"},
    {"/antiphish", "antiphish"},
    {"/approval", "approval_title"},
    {"/wallet", "wallet"},
    {"/wallet_create", "wallet_create"},
    {"/wallet_soft_intro", "wallet_soft_enable"},
    {"/wallet_import", "wallet_import"},
    {"/wallet_backup", "wallet_backup_title"},
    {"/wallet_receive", "wallet_receive"},
    {"/wallet_send", "wallet_send"},
    {"/wallet_history", "wallet_history_title"},
    {"/wallet_settings", "wallet_settings_title"},
    {"/wallet_relay_create", "wallet_relay_create_title"},
    {"/wallet_relay_wait", "wallet_relay_wait_title"},
    {"/wallet_relay_list", "wallet_relay_requests"},
    {"/wallet_send_relay", "wallet_send"},
    {"/wallet_ext_connect", "wallet_ext_connect"},
    {"/wallet_ext_detail", "wallet_ext_detail_title"},
    {"/wallet_add_token", "wallet_add_token"},
    {"/qr_login", "qrlogin_title"},
    {"/scan_result", "scan_result_title"},
    {"/login_password", "login_password"},
    {"/trading_password", "trading_password"},
    {"/username", "username"},
    {"/bind_email", "email"},
    {"/bind_phone", "phone_number"},
    {"/bind_totp", "authenticator"},
    {"/identity_verify", "identity"},
    {"/identity_doc", "kyc_doc_title"},
    {"/entity_verify", "entity_title"},
    {"/entity_app", "entity_app_title"},
    {"/entity_doc", "entity_doc_title"},
    {"/home_bar", "home_bar"},
    {"/my_applications", "my_apps"},
    {"/sys_msg", "sysmsg"},
    {"/notice", "notice_title"},
    {"/announce", "announce_title"},
    {"/announce_detail", "announce_title"},
    {"/account_link", "account_link"},
    {"/account_switch", "account_switch"},
    {"/device_info", "device_info"},
};

// Directly below the root, after the shells ("/splash" comes before them).
const Row kTop[] = {
    {"/authenticator", "authenticator"},
    {"/search", "search", Guard::auth},
    {"/balance", "balance", Guard::auth},
    {"/balance_asset", "balance_asset_title", Guard::auth},
    {"/balance_entries", "balance_entries_title", Guard::auth},
    {"/balance_bill", "balance_bill_title", Guard::auth},
    {"/balance_txn", "balance_txn_title", Guard::auth},
    {"/balance_methods", "balance_methods", Guard::auth},
    {"/balance_methods_bank", "balance_pm_add_bank", Guard::auth},
    {"/balance_methods_qr", "balance_pm_add_qr", Guard::auth},
    {"/balance_transfer", "balance_transfer", Guard::auth},
    {"/balance_pay_to", "balance_pay_to_title", Guard::auth},
    {"/balance_collect", "balance_collect_title", Guard::auth},
    {"/totp_scan", "totp_scan"},
    {"/guest_scan", "scan"},
    {"/web", ""},
    {"/languages", "languages"},
    {"/themes", "theme"},
    {"/text_scale", "text_scale"},
    {"/content_width", "content_width"},
    {"/feature_off", "feature_off_title"},
    {"/apps_public", "apps_public_title"},
    {"/shop/home", "shop_preview"},
    {"/guest", "shop_preview", Guard::notAuthed},
    {"/shop/search", "shopb_search_title"},
    {"/shop/browse", "shopb_browse_title"},
    {"/shop/mine", "shopm_mine", Guard::auth},
    {"/shop/open", "shopm_open_title", Guard::auth},
    {"/shop/manage", "shopm_manage", Guard::auth},
    {"/shop/store", "shopcln_store_title"},
    {"/shop/product", "shopv_product_title"},
    {"/shop/fav", "shopfav_title"},
    {"/shop/cart", "shopc_cart_title", Guard::auth},
    {"/shop/checkout", "shopc_checkout_title"},
    {"/shop/pay", "shopo_pay_title", Guard::auth},
    {"/shop/orders", "shopo_orders_title", Guard::auth},
    {"/shop/order", "shopo_order_title", Guard::auth},
    {"/shop/coupons", "spromo_mine_title", Guard::auth},
    {"/shop/bcast", "shop_bcast_title", Guard::auth},
    {"/shop/clone_job", "shopcln_job_title", Guard::auth},
    {"/support", "apps_support"},
    {"/feedback", "feedback_title"},
    {"/error_log", "error_log_title"},
    {"/news_detail", "news"},
    {"/news_author", "news_author_title"},
    {"/news_publish", "news_publish"},
    {"/news_mine", "news_mine"},
    {"/news_follow", "news_my_follow"},
    {"/admin/news", "admin_news", Guard::staff},
    {"/admin/ugc", "admin_ugc", Guard::staff},
    {"/admin/ugc/emergency", "admin_ugc_em_title", Guard::staff},
    {"/admin/dict", "admin_dict", Guard::staff},
    {"/admin/attempt", "sys_attempt_title", Guard::staff},
    {"/admin/balance_banks", "bal_admin_banks", Guard::staff},
    {"/admin/balance_recon", "bal_admin_recon", Guard::staff},
    {"/admin/balance_account", "bal_admin_account", Guard::staff},
    {"/admin/shop_category", "shop_admin_category", Guard::staff},
    {"/admin/shop_template", "shop_admin_template", Guard::staff},
    {"/admin/shop_store", "shopm_admin_store", Guard::staff},
    {"/admin/shop_dispute", "admin_shopd_title", Guard::staff},
    {"/admin/shop_pcoupon", "spromo_admin_title", Guard::staff},
    {"/admin/shop_ops", "shopops_title", Guard::staff},
    {"/admin/notice", "admin_notice", Guard::staff},
    {"/admin/apps", "admin_apps", Guard::staff},
    {"/admin/sys/roles", "sys_roles", Guard::staff},
    {"/admin/sys/users", "sys_users", Guard::staff},
    {"/admin/sys/config", "sys_config", Guard::staff},
    {"/admin/sys/flow", "flow_defs", Guard::staff},
    {"/admin/sys/chain_nodes", "sys_chain_title", Guard::staff},
    {"/admin/sys/features", "sys_feature_title", Guard::staff},
    {"/admin/sys/balance_breaker", "bal_brk_title", Guard::staff},
    {"/admin/sys/errors", "sys_err_title", Guard::staff},
    {"/admin/sys/devices", "sys_dev_title", Guard::staff},
    {"/staff/device_key", "staff_key_title", Guard::staff},
    {"/admin/flow/todo", "flow_todo", Guard::staff},
    {"/admin/flow/detail", "flow_detail_title", Guard::staff},
    {"/account_setup", "setup_title", Guard::setup},
    {"/address", "addr_title"},
    {"/address/edit", "addr_edit_title"},
    {"/shop/paymethod", "shoppay_title", Guard::auth},
    {"/shop/license", "shoplic_title", Guard::auth},
    {"/shop/m/orders", "shopm_ord_title", Guard::auth},
    {"/shop/catalog/mine", "shopcat_mine_title", Guard::auth},
    {"/admin/shop_points", "shoppay_points_admin", Guard::staff},
    {"/admin/shop_product", "shopadm_title", Guard::staff},
    {"/admin/shop_caps", "shopadm_caps_title", Guard::staff},
    {"/admin/shop_library", "shoplib_title", Guard::staff},
};

// Full paths of the routes code names, in RouteId order.
constexpr const char* kRoutePaths[] = {
    "/",
    "/splash",
    "/guide",
    "/guide/login",
    "/guide/registrar",
    "/guide/reset_password",
    "/guide/wallet_login_local",
    "/home",
    "/home/dashboard",
    "/home/services",
    "/pay",
    "/pay/pay_home",
    "/pay/pay_bill",
    "/pay/pay_wallet",
    "/pay/pay_me",
    "/pay/scan",
    "/main",
    "/main/settings",
    "/main/system",
    "/main/scan_result",
    "/main/device_info",
    "/main/home_bar",
    "/authenticator",
    "/totp_scan",
    "/feature_off",
    "/guest",
    "/web",
    "/address/edit",
    "/error_log",
    "/languages",
    "/themes",
    "/text_scale",
    "/content_width",
    "/feedback",
    "/main/storage",
    "/home/my",
    "/main/profile",
    "/shop/home",
    "/support",
    "/im/chat",
    "/search",
    "/main/notice",
    "/apps_public",
    "/pay/payment",
    "/pay/receive",
    "/im",
    "/im/settings",
    "/im/groups",
    "/im/group",
    "/im/group-new",
    "/im/group-find",
    "/im/add-friend",
    "/im/backup",
    "/im/device-pair",
    "/im/friend",
    "/im/contacts",
    "/im/list",
    "/main/antiphish",
    "/main/approval",
    "/main/wallet",
    "/main/wallet_create",
    "/main/wallet_soft_intro",
    "/main/wallet_import",
    "/main/wallet_backup",
    "/main/wallet_receive",
    "/main/wallet_send",
    "/main/wallet_history",
    "/main/wallet_settings",
    "/main/wallet_relay_create",
    "/main/wallet_relay_wait",
    "/main/wallet_relay_list",
    "/main/wallet_send_relay",
    "/main/wallet_ext_connect",
    "/main/wallet_ext_detail",
    "/main/wallet_add_token",
    "/main/qr_login",
    "/main/login_password",
    "/main/trading_password",
    "/main/username",
    "/main/bind_email",
    "/main/bind_phone",
    "/main/bind_totp",
    "/main/identity_verify",
    "/main/identity_doc",
    "/main/entity_verify",
    "/main/entity_app",
    "/main/entity_doc",
    "/main/my_applications",
    "/main/sys_msg",
    "/main/announce",
    "/main/announce_detail",
    "/main/account_link",
    "/main/account_switch",
    "/balance",
    "/balance_asset",
    "/balance_entries",
    "/balance_bill",
    "/balance_txn",
    "/balance_methods",
    "/balance_methods_bank",
    "/balance_methods_qr",
    "/balance_transfer",
    "/balance_pay_to",
    "/balance_collect",
    "/guest_scan",
    "/shop/search",
    "/shop/browse",
    "/shop/mine",
    "/shop/open",
    "/shop/manage",
    "/shop/store",
    "/shop/product",
    "/shop/fav",
    "/shop/cart",
    "/shop/checkout",
    "/shop/pay",
    "/shop/orders",
    "/shop/order",
    "/shop/coupons",
    "/shop/bcast",
    "/shop/clone_job",
    "/news_detail",
    "/news_author",
    "/news_publish",
    "/news_mine",
    "/news_follow",
    "/admin/news",
    "/admin/ugc",
    "/admin/ugc/emergency",
    "/admin/dict",
    "/admin/attempt",
    "/admin/balance_banks",
    "/admin/balance_recon",
    "/admin/balance_account",
    "/admin/shop_category",
    "/admin/shop_template",
    "/admin/shop_store",
    "/admin/shop_dispute",
    "/admin/shop_pcoupon",
    "/admin/shop_ops",
    "/admin/notice",
    "/admin/apps",
    "/admin/sys/roles",
    "/admin/sys/users",
    "/admin/sys/config",
    "/admin/sys/flow",
    "/admin/sys/chain_nodes",
    "/admin/sys/features",
    "/admin/sys/balance_breaker",
    "/admin/sys/errors",
    "/admin/sys/devices",
    "/staff/device_key",
    "/admin/flow/todo",
    "/admin/flow/detail",
    "/account_setup",
    "/address",
    "/shop/paymethod",
    "/shop/license",
    "/shop/m/orders",
    "/shop/catalog/mine",
    "/admin/shop_points",
    "/admin/shop_product",
    "/admin/shop_caps",
    "/admin/shop_library",
};
// Only the count is checked, so the order is for the editor to keep: a RouteId's value is the
// index into this array. "/guide/login" stands at index 3 and belongs to the RouteId of value 3. A
// path added at another place than its enumerator would shift the names between the two places
// while the counts still agree.
static_assert(std::size(kRoutePaths) == kRouteIdCount, "one path per RouteId");

// The route table: the pages every area sets before the tree is first read,
// the tree built from them and what is derived from it. Process state every
// area's start-up writes and the guards read, so a registry entry.
struct State {
    // Handed out by reference from routes(), so it is filled once and then left alone while the
    // tree is in use.
    std::vector<RouteEntryPtr> routes;
    // Keyed by full path, because own names repeat: "/settings" is a row of both kIm and kMain.
    QHash<QString, PageSpec> pages;
    // Routes given a page, without duplicates and in the order of their first setPage() call, an
    // order the hash above does not keep.
    std::vector<RouteId> paged;
    std::function<QWidget*(const RoutePage&, QWidget*)> fallback;
    bool built = false;
    QHash<QString, std::vector<RouteGuardPtr>> guardsByPath;
    // Kept apart from built, since the tree can be read without anyone asking for the guard map.
    // resetForTests() clears both, as the map is derived from the tree.
    bool guardsBuilt = false;
    // Not owned, and null until setSession() is called; the session must outlive its use through
    // this pointer.
    SessionGateway* session = nullptr;
    // The session's first-login set-up deadline (guards.h).
    std::function<qint64()> setupDeadline;
    // Shared with the GlobalRouteTracker on the root, so routeTracker() returns the very tracker
    // that guard was given.
    std::shared_ptr<RouteTracker> tracker = std::make_shared<RouteTracker>();
};

State& state() { return findOrPut<State>(); }

// Reverse of kRoutePaths. QHash::insert replaces an existing key, so the paths must be unique: of
// two equal ones the higher id would win and the lower could no longer be found by its path.
const QHash<QString, RouteId>& idsByPath() {
    // Built once from the constant table: a function-local constant.
    static const QHash<QString, RouteId> byPath = [] {
        QHash<QString, RouteId> out;
        for (int i = 0; i < kRouteIdCount; ++i) out.insert(QString::fromLatin1(kRoutePaths[i]), static_cast<RouteId>(i));
        return out;
    }();
    return byPath;
}

// Flattens the tree depth first: an entry's list is its parent's list followed by its own guards.
// As buildRoot() lays it out, "/admin/news" gets the tracker, the boot gate, the sign-in guard and
// the staff guard, in that order. The list is copied for each entry, so a guard of one child does
// not reach its siblings, while the guard objects themselves are shared with the tree.
void walkGuards(const RouteEntry& e, const QString& parentPath, const std::vector<RouteGuardPtr>& parentGuards,
                QHash<QString, std::vector<RouteGuardPtr>>& out) {
    const QString full = fullPathOf(parentPath, e.name);
    std::vector<RouteGuardPtr> guards = parentGuards;
    guards.insert(guards.end(), e.guards.begin(), e.guards.end());
    out.insert(full, guards);
    for (const auto& c : e.children) walkGuards(*c, full, guards, out);
}

// Staff consoles and the account set-up never open for a guest, even where the
// table leaves the guard out (the server refuses their calls on its own too).
bool needsSignIn(const QString& fullPath) {
    // The closing slash in the prefixes matters: "/admin/news" matches, while a path such as
    // "/administration" does not. The set-up page is compared whole, so a path below it would need
    // its own rule.
    return fullPath.startsWith(QLatin1String("/admin/")) || fullPath.startsWith(QLatin1String("/staff/")) ||
           fullPath == QLatin1String("/account_setup");
}

// Makes one entry out of a row. name is what the tree stores, while fullPath serves the look-ups:
// the sign-in rule and the registered page. The page is copied from State at this moment, which is
// why pages must be registered before the tree is built.
RouteEntryPtr makeEntry(const QString& name, const QString& fullPath, const char* title, Guard guard,
                        QSet<QString> guestAllowed = {}) {
    auto e = std::make_shared<RouteEntry>();
    e->name = name;
    // The key only: its text is read where the title shows, in the language of
    // that moment (reading a pack here would come before the first frame).
    if (title) e->title = QString();
    // A null title leaves both title fields at their defaults, whereas "" sets them to an empty
    // text. "/pay" is the first case, "/web" the second.
    if (title) e->titleKey = QString::fromUtf8(title);
    // Lifts only a row that names no guard, and only to sign-in. A new "/admin/" row without a
    // guard would ask for an account but not for a staff role, so Guard::staff still has to be
    // written in the table.
    if (guard == Guard::none && needsSignIn(fullPath)) guard = Guard::auth;
    // The sign-in guard goes in ahead of the staff or set-up guard, since both of those presuppose
    // a signed-in account. guestAllowed travels with it; for an entry without a sign-in guard the
    // set is dropped.
    if (guard == Guard::auth || guard == Guard::staff || guard == Guard::setup)
        e->guards.push_back(std::make_shared<EnsureAuthMiddleware>(std::move(guestAllowed)));
    if (guard == Guard::staff) e->guards.push_back(std::make_shared<EnsureStaffMiddleware>());
    if (guard == Guard::setup) e->guards.push_back(std::make_shared<EnsureSetupMiddleware>());
    if (guard == Guard::notAuthed) e->guards.push_back(std::make_shared<EnsureNotAuthedMiddleware>());
    const auto it = state().pages.constFind(fullPath);
    if (it != state().pages.constEnd()) {
        e->page = it->page;
        e->bindings = it->bindings;
    }
    // Reached for a route nobody registered and for a PageSpec whose page is empty. With no
    // fallback set either, the entry is left without a page.
    if (!e->page) e->page = state().fallback;
    return e;
}

// Builds a shell and its children from one table, whose length N the compiler takes from the
// array, so a row can be added without touching a count. guestAllowed goes to the shell's own
// guard and not to the children.
template <size_t N>
RouteEntryPtr makeShell(const char* name, const char* title, Guard guard, const Row (&rows)[N],
                        QSet<QString> guestAllowed = {}) {
    const QString shellPath = QString::fromUtf8(name);
    auto shell = makeEntry(shellPath, shellPath, title, guard, std::move(guestAllowed));
    for (const Row& r : rows) {
        const QString own = QString::fromUtf8(r.path);
        // The child keeps its short name, but its page is looked up under the joined path:
        // "/guide" and "/login" give "/guide/login", the key setPage() stores it under.
        shell->children.push_back(makeEntry(own, shellPath + own, r.title, r.guard));
    }
    return shell;
}

// Puts the tree together in a fixed order: splash, the five shells, then the kTop rows. The shells
// carry the guards for their children, and a shell's title given here must match the one
// titleKeyOf() answers for it.
RouteEntryPtr buildRoot() {
    auto root = makeEntry(QStringLiteral("/"), QStringLiteral("/"), nullptr, Guard::none);
    // Guards on the root head the inherited list of every entry, so the tracker and then the boot
    // gate come before any sign-in guard further down.
    root->guards.push_back(std::make_shared<GlobalRouteTracker>(state().tracker));
    root->guards.push_back(std::make_shared<BootGate>());
    root->children.push_back(makeEntry(QStringLiteral("/splash"), QStringLiteral("/splash"), nullptr, Guard::none));
    root->children.push_back(makeShell("/guide", nullptr, Guard::notAuthed, kGuide));
    root->children.push_back(makeShell("/home", "home", Guard::auth, kHome));
    root->children.push_back(makeShell("/pay", nullptr, Guard::auth, kPay));
    root->children.push_back(makeShell("/im", "im_chats", Guard::auth, kIm));
    // The two guest pages are given as full paths, not as row names. The exception has to sit on
    // the shell because the sign-in guard is there; the rows of kMain have no guard that could be
    // left out instead.
    root->children.push_back(makeShell("/main", "settings", Guard::auth, kMain,
                                       {QStringLiteral("/main/system"), QStringLiteral("/main/scan_result")}));
    // Own name and full path are the same here, even with several segments: "/shop/m/orders" is a
    // direct child of the root. There is no "/shop" or "/admin" shell to inherit from, so each of
    // these rows must name its own guard.
    for (const Row& r : kTop) {
        const QString own = QString::fromUtf8(r.path);
        root->children.push_back(makeEntry(own, own, r.title, r.guard));
    }
    return root;
}

// Lists a parent before its children and the children in tree order, appending to out without
// clearing it.
void collectPaths(const RouteEntry& e, const QString& parent, QStringList& out) {
    const QString full = fullPathOf(parent, e.name);
    out << full;
    for (const auto& c : e.children) collectPaths(*c, full, out);
}

}  // namespace app_pages_detail

// Builds on the first call and returns the same tree afterwards. That first call, also when it
// comes through guardsByPath(), fixes the pages and the fallback for good. The reference points
// into State, so resetForTests() empties what a caller still holds.
const std::vector<RouteEntryPtr>& AppPages::routes() {
    auto& s = app_pages_detail::state();
    if (!s.built) {
        s.routes = RouteFeatures::gateFeatureRoutes({app_pages_detail::buildRoot()});
        s.built = true;
    }
    return s.routes;
}

QString routePath(RouteId id) {
    const int i = static_cast<int>(id);
    // An id outside the table, such as one cast from a stray number, gives an empty path instead
    // of reading past the array.
    if (i < 0 || i >= kRouteIdCount) return {};
    return QString::fromLatin1(app_pages_detail::kRoutePaths[i]);
}

// Cuts the fragment and the query off a copy, then looks the rest up exactly.
// "/main/wallet?tab=1#top" becomes "/main/wallet?tab=1", then "/main/wallet", which is in the
// table. Nothing else is normalised: "/main/wallet/" or another letter case finds no id.
std::optional<RouteId> routeIdOf(const QString& location) {
    QString path = location;
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0) path.truncate(hash);
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    if (q >= 0) path.truncate(q);
    const auto& byPath = app_pages_detail::idsByPath();
    const auto it = byPath.constFind(path);
    if (it == byPath.constEnd()) return std::nullopt;
    return *it;
}

// For a path already free of query and fragment: it is looked up as it stands, so "/web?x=1" finds
// nothing here, while routeIdOf() would find "/web".
std::optional<RouteId> routeIdOfPath(const QString& path) {
    const auto& byPath = app_pages_detail::idsByPath();
    const auto it = byPath.constFind(path);
    if (it == byPath.constEnd()) return std::nullopt;
    return *it;
}

std::vector<RouteId> RouteIdSet::ids() const {
    std::vector<RouteId> out;
    for (int i = 0; i < kRouteIdCount; ++i) {
        // Bit i stands for the RouteId of value i, so the result is in enum order, whatever order
        // the ids were added in. paths() inherits that order.
        if (m_bits.test(static_cast<size_t>(i))) out.push_back(static_cast<RouteId>(i));
    }
    return out;
}

QStringList RouteIdSet::paths() const {
    QStringList out;
    for (RouteId id : ids()) out << routePath(id);
    return out;
}

// A second call for the same route replaces its spec but keeps its first place in paged. Call it
// before the tree is built: the entry takes its page from this hash only then.
void AppPages::setPage(RouteId route, PageSpec spec) {
    auto& s = app_pages_detail::state();
    if (std::find(s.paged.begin(), s.paged.end(), route) == s.paged.end()) s.paged.push_back(route);
    s.pages.insert(routePath(route), std::move(spec));
}

std::vector<RouteId> AppPages::pagedRoutes() { return app_pages_detail::state().paged; }

// Read by makeEntry() while the tree is built, so it too must be set before the first routes()
// call; a later one changes no existing entry.
void AppPages::setFallbackPage(std::function<QWidget*(const RoutePage&, QWidget*)> builder) {
    app_pages_detail::state().fallback = std::move(builder);
}

// Searches the tables, not the tree, so it can be asked before the pages are registered without
// fixing the tree too early. A key may be the empty text, as for "/web", which differs from
// nullopt: that is the answer for an unknown path and for one without a title, such as "/pay" or
// "/splash".
std::optional<QString> AppPages::titleKeyOf(const QString& fullPath) {
    auto find = [&](const auto& rows, const QString& prefix) -> std::optional<QString> {
        for (const auto& r : rows) {
            // The prefix turns a row's own name into its full path: for "/main/wallet" the row
            // "/wallet" of kMain matches once "/main" is put before it, and its key "wallet" is
            // returned.
            if (prefix + QString::fromUtf8(r.path) == fullPath) {
                if (!r.title) return std::nullopt;
                return QString::fromUtf8(r.title);
            }
        }
        return std::nullopt;
    };
    using namespace app_pages_detail;
    // Shells are not rows of any table, so their keys are repeated here from buildRoot() and must
    // be changed in both places. "/guide" and "/pay" are absent because their shells have no
    // title.
    if (fullPath == QLatin1String("/home")) return QStringLiteral("home");
    if (fullPath == QLatin1String("/im")) return QStringLiteral("im_chats");
    if (fullPath == QLatin1String("/main")) return QStringLiteral("settings");
    // The list is filled before the loop starts, so all six tables are searched each time; the
    // first hit in this order is returned.
    for (auto r : {find(kGuide, QStringLiteral("/guide")), find(kHome, QStringLiteral("/home")),
                   find(kPay, QStringLiteral("/pay")), find(kIm, QStringLiteral("/im")),
                   find(kMain, QStringLiteral("/main")), find(kTop, QString())}) {
        if (r) return r;
    }
    return std::nullopt;
}

QStringList AppPages::allPaths() {
    QStringList out;
    app_pages_detail::collectPaths(root(), QString(), out);
    return out;
}

// Flattened once from the built tree and then kept, so looking up a path's guards needs no walk.
// Asking for it builds the tree if that has not happened yet, with the same consequence for pages
// set later.
const QHash<QString, std::vector<RouteGuardPtr>>& AppPages::guardsByPath() {
    auto& s = app_pages_detail::state();
    if (!s.guardsBuilt) {
        for (const auto& top : routes()) app_pages_detail::walkGuards(*top, QString(), {}, s.guardsByPath);
        s.guardsBuilt = true;
    }
    return s.guardsByPath;
}

void AppPages::setSession(SessionGateway* session) { app_pages_detail::state().session = session; }

void setSetupDeadlineSource(std::function<qint64()> source) {
    app_pages_detail::state().setupDeadline = std::move(source);
}

// Asks the source anew on each call, so a deadline that changes during the session is seen without
// touching the routes. Without a source the answer is 0; calling an empty std::function would
// throw.
qint64 setupDeadlineNow() {
    const auto& source = app_pages_detail::state().setupDeadline;
    return source ? source() : 0;
}

SessionGateway* AppPages::session() { return app_pages_detail::state().session; }

RouteTracker& AppPages::routeTracker() { return *app_pages_detail::state().tracker; }

// Returns the route table to its unbuilt state: the next routes() call builds from the pages and
// fallback set since. The session, the deadline source and the tracker are kept, so a test that
// needs others must replace the first two itself and work with the same tracker.
void AppPages::resetForTests() {
    auto& s = app_pages_detail::state();
    s.routes.clear();
    s.pages.clear();
    s.paged.clear();
    s.fallback = nullptr;
    s.built = false;
    s.guardsByPath.clear();
    s.guardsBuilt = false;
}

}  // namespace zk
