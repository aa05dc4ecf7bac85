/*
 * Plays the server side of a services catalogue and its mini-apps for tests, with all state held
 * in memory. install() routes each sealed path to answer(), which records the call, applies a
 * scripted failure if one is set, and then handles the path. serve() publishes icons and pages as
 * plain GETs and has to run before addresses can be handed out. Catalogue entries come from fixed
 * tables and mini-apps from m_apps. Opening a hosted app creates a ticket that its page handler
 * later looks up. Submitted apps wait in state 1 until decide() moves them to 2 or 3.
 */
#include "peer/apps_peer.h"

#include "core/net/response_code.h"
#include "peer/admin_peer.h"
#include "peer/admin_ugc_peer.h"
#include "peer/sys_ops_peer.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>

#include <tuple>
#include <QImage>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace zk::peer {

namespace apps_peer_detail {

// Page size of "/apps/public/list" when the request names none; a requested size is clamped to
// 1..100 instead.
constexpr int kPageSize = 20;
// In bytes, inclusive: an icon of exactly 1,048,576 bytes still passes the upload check.
constexpr qint64 kIconMax = 1'048'576;

// One built-in service. The icon is a symbolic name sent as it is, unlike a mini-app's icon, which
// iconUrl() turns into an address. The three texts are UTF-8 and pick() chooses between them.
struct Item {
    int id;
    const char* route;
    const char* icon;
    const char* en;
    const char* zh;
    const char* ms;
};

// A titled group of services. The fixed flag is only passed on to the client; nothing in this peer
// enforces it.
struct Sort {
    int id;
    bool fixed;
    const char* en;
    const char* zh;
    const char* ms;
    QList<Item> items;
};

// Built once on first use and shared by reference. Order matters twice: "seq" is counted from it,
// and answer() appends extraItems to index 1, so "Messages" has to stay second. Group ids 6 and 7
// are taken by operationsSort() and systemSort(). Item ids stay far below those of the seeded apps
// (100001 and up), because one account list mixes both kinds.
const QList<Sort>& table() {
    static const QList<Sort> sorts = {
        {1, true, "Base services", "基础服务", "Perkhidmatan asas",
         {{60, "/main/system", "settings", "Settings", "设置", "Tetapan"},
          {61, "/main/device_info", "devices", "Devices", "设备", "Peranti"},
          {62, "/main/settings", "security", "Security", "安全", "Keselamatan"},
          {49, "/home/services", "apps", "Services", "服务", "Perkhidmatan"}}},
        {2, false, "Messages", "消息", "Mesej",
         {{45, "/im", "message", "Chats", "聊天", "Sembang"},
          {44, "/home/dashboard", "newspaper", "News", "资讯", "Berita"},
          {82, "/main/notice", "notifications", "Notices", "通知", "Notis"},
          {83, "/im/backup", "backup", "Chat backup", "聊天备份", "Sandaran sembang"},
          {46, "/home/my", "person", "Me", "我的", "Saya"},
          {84, "/main/announce", "campaign", "Announcements", "公告", "Pengumuman"}}},
        {3, false, "Pay", "支付", "Bayar",
         {{3, "/pay/scan", "qr_code_scanner", "Scan", "扫一扫", "Imbas"},
          {80, "/pay/receive", "qr_code", "Receive", "收款", "Terima"},
          {81, "/main/wallet", "account_balance", "Wallet", "钱包", "Dompet"}}},
        {4, false, "Help", "帮助", "Bantuan",
         {{70, "/feedback", "feedback", "Feedback", "意见反馈", "Maklum balas"},
          {71, "/support", "support_agent", "Support", "客服", "Sokongan"}}},
        {5, false, "Shop", "商城", "Kedai",
         {{90, "/shop/home", "storefront", "Shop", "商城", "Kedai"},
          {91, "/shop/mine", "store", "My stores", "我的店铺", "Kedai saya"},
          {92, "/shop/coupons", "local_offer", "My coupons", "我的优惠券", "Kupon saya"}}},
    };
    return sorts;
}

// Matches by prefix, so "zh_CN" and "zh-TW" both give Chinese; an empty or unknown language falls
// back to English.
const char* pick(const QString& lang, const char* en, const char* zh, const char* ms) {
    if (lang.startsWith(QLatin1String("zh"))) return zh;
    if (lang.startsWith(QLatin1String("ms"))) return ms;
    return en;
}

// Tells a missing number from a real 0: a body that is no object, an absent key and a non-number
// all give nullopt. Fractions are cut toward zero, so 4.9 reads as 4.
std::optional<qint64> numberAt(const Json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number()) return std::nullopt;
    return static_cast<qint64>(it->get<double>());
}

// An absent key, a non-string value and an empty string all read as empty, so callers cannot tell
// them apart.
QString textAt(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Every refusal shares the customError code; a client tells them apart by the key, such as
// "apps.not_found".
SealedReply fail(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

// Looks at the leading bytes only and decodes nothing: PNG, JPEG, GIF, or a RIFF container whose
// bytes 8 to 11 say "WEBP". RIFF alone is not enough, since other formats use the same container.
bool isPicture(const QByteArray& b) {
    return b.startsWith("\x89PNG") || b.startsWith("\xFF\xD8\xFF") || b.startsWith("GIF8") ||
           (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP");
}

// Knows the ids of table() only. Those of the operations and system groups, such as 93 or 120, are
// not found here, so "/apps/mine/set" leaves them out of an account's list.
bool isCatalogId(qint64 id) {
    for (const Sort& s : table())
        for (const Item& i : s.items)
            if (i.id == id) return true;
    return false;
}

// The text of a language ("zh_CN" reads "zh") when there is one, else the default.
QString textIn(const QString& lang, const QString& fallback, const QHash<QString, QString>& others) {
    // Cuts at the underscore first and then at the dash, so "zh-Hans_CN" also ends as "zh";
    // lower-casing makes "MS" find "ms". The keys of others therefore have to be bare lower-case
    // language codes.
    return others.value(lang.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower(), fallback);
}

}  // namespace apps_peer_detail

QString AppsPeer::App::nameIn(const QString& lang) const { return apps_peer_detail::textIn(lang, name, names); }
QString AppsPeer::App::remarkIn(const QString& lang) const { return apps_peer_detail::textIn(lang, remark, remarks); }
QString AppsPeer::App::categoryIn(const QString& lang) const {
    return apps_peer_detail::textIn(lang, category, categories);
}

AppsPeer::AppsPeer() {
    struct Texts {
        const char* en;
        const char* zh;
        const char* ms;
    };
    // Stores one ready-made app under its id. It is entered as public and in state 2, so the
    // public lists show it at once without a decide() call.
    const auto seed = [this](qint64 id, Texts name, const char* icon, Texts remark, qint64 cat, Texts category,
                             bool verified, qint64 clicks) {
        // English becomes the default text. An empty translation is not stored, because a stored
        // empty string would win over the English fallback in textIn().
        const auto set = [](QString& en, QHash<QString, QString>& others, const Texts& t) {
            en = QString::fromUtf8(t.en);
            if (*t.zh) others.insert(QStringLiteral("zh"), QString::fromUtf8(t.zh));
            if (*t.ms) others.insert(QStringLiteral("ms"), QString::fromUtf8(t.ms));
        };
        App a;
        a.id = id;
        set(a.name, a.names, name);
        a.icon = QString::fromLatin1(icon);
        set(a.remark, a.remarks, remark);
        a.categoryid = cat;
        set(a.category, a.categories, category);
        a.isPublic = true;
        a.state = 2;
        a.verified = verified;
        a.clicks = clicks;
        m_apps.insert(id, a);
    };
    const Texts tools{"Tools", "工具", "Alatan"};
    seed(100001, {"Calculator", "计算器", "Kalkulator"}, "calc",
         {"Sums and percentages in a tap.", "一点即得加总与百分比。", "Jumlah dan peratusan dengan satu ketikan."}, 1, tools,
         true, 420);
    seed(100002, {"Notes", "便签", "Nota"}, "notes",
         {"Short notes kept on the page.", "在页面上保存简短便签。", "Nota ringkas disimpan pada halaman."}, 1, tools, true, 310);
    seed(100003, {"Weather", "天气", "Cuaca"}, "weather",
         {"Today's sky at a glance.", "一眼看清今天的天气。", "Langit hari ini sekilas pandang."}, 2,
         {"Life", "生活", "Kehidupan"}, false, 150);
    seed(100004, {"Tiny Game", "小游戏", "Permainan Kecil"}, "game", {"", "", ""}, 3, {"Games", "游戏", "Permainan"},
         false, 90);
}

// Full request paths, which install() registers one by one. answer() compares the same paths
// without "/api/v1", so a new endpoint needs an entry here and a branch there.
QStringList AppsPeer::paths() {
    return {QStringLiteral("/api/v1/apps/catalog"),        QStringLiteral("/api/v1/apps/mine/get"),
            QStringLiteral("/api/v1/apps/mine/set"),       QStringLiteral("/api/v1/apps/app/open"),
            QStringLiteral("/api/v1/apps/app/score"),      QStringLiteral("/api/v1/apps/public/list"),
            QStringLiteral("/api/v1/apps/public/top"),     QStringLiteral("/api/v1/apps/app/mine"),
            QStringLiteral("/api/v1/apps/app/create"),     QStringLiteral("/api/v1/apps/app/update"),
            QStringLiteral("/api/v1/apps/app/delete"),     QStringLiteral("/api/v1/apps/app/icon/upload")};
}

// Renders table() in one language. Both "seq" counters start at 1 and the item counter restarts in
// each group, so the first item of every group has seq 1.
Json AppsPeer::sorts(const QString& lang) {
    using namespace apps_peer_detail;
    Json out = Json::array();
    int seq = 0;
    for (const Sort& s : table()) {
        Json items = Json::array();
        int itemSeq = 0;
        for (const Item& i : s.items) {
            items.push_back(Json{{"id", i.id},
                                 {"name", pick(lang, i.en, i.zh, i.ms)},
                                 {"icon", i.icon},
                                 {"route", i.route},
                                 {"minbuild", 0},
                                 {"seq", ++itemSeq}});
        }
        out.push_back(Json{{"id", s.id},
                           {"name", pick(lang, s.en, s.zh, s.ms)},
                           {"seq", ++seq},
                           {"fixed", s.fixed},
                           {"services", std::move(items)}});
    }
    return out;
}

QByteArray AppsPeer::iconPng(const QString& name, int edge) {
    // A colour of the name's own with a white ring: pixels only, since the
    // peer runs without a GUI application (no fonts).
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    // The digest makes the colour repeatable: the same name gives the same icon in every run.
    QImage image(edge, edge, QImage::Format_ARGB32);
    // Each channel lands in 64..191 (a byte of 255 gives 127 + 64 = 191), which keeps the white
    // ring visible. The quint8 casts matter because char may be signed, and a negative byte would
    // fall below 64.
    image.fill(QColor(quint8(digest[0]) / 2 + 64, quint8(digest[1]) / 2 + 64, quint8(digest[2]) / 2 + 64));
    // The centre lies between pixels when the edge is even: 31.5 for an edge of 64.
    const double c = (edge - 1) / 2.0;
    for (int y = 0; y < edge; ++y) {
        for (int x = 0; x < edge; ++x) {
            // The distance is a fraction of the edge, so the ring scales with the icon: at an edge
            // of 64 it covers radii from about 11.5 to 17.9 pixels.
            const double d = std::hypot(x - c, y - c) / edge;
            if (d > 0.18 && d < 0.28) image.setPixel(x, y, 0xFFFFFFFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Name and remark are escaped, so markup in them shows as text. All three values go into a single
// arg() call, which fills the places in one pass; with chained calls a "%2" inside a name would
// itself be replaced.
QByteArray AppsPeer::pageHtml(const App& app) {
    const QString name = app.name.toHtmlEscaped();
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family:sans-serif;margin:24px\"><h1 id=\"name\">%1</h1>"
                          "<p id=\"remark\">%2</p><p>Mini-app %3 of the test peer.</p>"
                          "<input id=\"field\" placeholder=\"Type here\"></body></html>")
        .arg(name, app.remark.toHtmlEscaped(), QString::number(app.id))
        .toUtf8();
}

// Compares with the path as answer() received it, so ask for "/apps/catalog" without "/api/v1".
// Calls that were answered with a scripted failure count too.
int AppsPeer::count(const QString& path) const {
    return int(std::count_if(calls.cbegin(), calls.cend(), [&path](const Call& c) { return c.path == path; }));
}

// An account that has stored nothing gets a starter list of two built-in services and the
// calculator app. A stored empty list is an entry of its own and stays empty.
QList<qint64> AppsPeer::mine(const QString& sn) const {
    const auto it = m_mine.constFind(sn);
    return it == m_mine.constEnd() ? QList<qint64>{60, 70, 100001} : *it;
}

void AppsPeer::setMine(const QString& sn, QList<qint64> ids) { m_mine.insert(sn, std::move(ids)); }

// Adds the app or replaces the one with the same id. Before serve() has run it is only stored, and
// serve() publishes it later; afterwards its page and icon are published right here. No check is
// made on the fields, those are the business of the create and update branch.
void AppsPeer::addApp(App app) {
    m_apps.insert(app.id, app);
    if (m_api) {
        servePage(app);
        serveIcon(app.icon, iconPng(app.name));
    }
}

// Empty until serve() has set m_api, since the address starts with the peer's own base URL.
QString AppsPeer::iconUrl(const QString& icon) const {
    if (!m_api || icon.isEmpty()) return {};
    return m_api->baseUrl().toString() + QStringLiteral("/apps/icon/") + icon + QStringLiteral(".png");
}

void AppsPeer::serveIcon(const QString& name, const QByteArray& png) {
    // The first picture under a name wins: a later call with the same name changes nothing.
    // m_servedIcons also serves as the list of icon names that create and update accept.
    if (!m_api || name.isEmpty() || m_servedIcons.contains(name)) return;
    m_servedIcons.insert(name);
    m_api->on(QStringLiteral("/apps/icon/") + name + QStringLiteral(".png"), PeerReply::bytes(png, "image/png"));
}

void AppsPeer::servePage(const App& a) {
    // An app with its own address is hosted elsewhere, so only apps without one get a page here.
    if (!m_api || !a.url.isEmpty()) return;
    // Rendered once and captured by value; changing the app afterwards does not alter a page
    // already registered.
    const QByteArray html = pageHtml(a);
    // Only an address handed out by "/apps/app/open" shows the app.
    m_api->on(QStringLiteral("/apps/web/") + QString::number(a.id), [this, html](const PeerRequest& r) {
        const QString ticket = QUrlQuery(r.query).queryItemValue(QStringLiteral("t"));
        // Looked up at request time, so tickets issued after the page was registered count. The
        // ticket is not used up, and the same address can be loaded again.
        if (!m_tickets.contains(ticket)) {
            PeerReply denied = PeerReply::bytes("<!doctype html><title>Expired</title><h1>Link expired</h1>",
                                                "text/html; charset=utf-8");
            denied.status = 403;
            return denied;
        }
        return PeerReply::bytes(html, "text/html; charset=utf-8");
    });
}

// Everyone sees an app that is public and in state 2; its owner sees it in any state. The check
// for an empty sn keeps a signed-out caller from matching apps whose owner is empty.
bool AppsPeer::visibleTo(const App& a, const QString& sn) const {
    return (a.isPublic && a.state == 2) || (!sn.isEmpty() && a.owner == sn);
}

// The caller decides which address goes out: none in mineReply(), the ticketed or external one
// when opening, and the stored one in the owner's own list.
Json AppsPeer::appJson(const App& a, const QString& sn, const QString& url, const QString& lang) const {
    return Json{{"id", a.id},
                {"name", a.nameIn(lang).toStdString()},
                {"url", url.toStdString()},
                {"icon", iconUrl(a.icon).toStdString()},
                {"public", a.isPublic},
                {"state", a.state},
                {"remark", a.remarkIn(lang).toStdString()},
                {"mine", !sn.isEmpty() && a.owner == sn}};
}

// Carries no address at all; a client gets that by opening the app. The rank stays 0 except in the
// top list, which overwrites it.
Json AppsPeer::publicJson(const App& a, const QString& lang) const {
    double avg = 0;
    const auto scores = m_scores.value(a.id);
    for (int s : scores) avg += s;
    // Guards the division: an app without scores reports avg 0 and count 0. Scores of 5 and 2 give
    // 3.5.
    if (!scores.isEmpty()) avg /= scores.size();
    return Json{{"id", a.id},
                {"name", a.nameIn(lang).toStdString()},
                {"icon", iconUrl(a.icon).toStdString()},
                {"remark", a.remarkIn(lang).toStdString()},
                {"categoryid", a.categoryid},
                {"category", a.categoryIn(lang).toStdString()},
                {"verified", a.verified},
                {"clicks", a.clicks},
                {"avg", avg},
                {"count", scores.size()},
                {"rank", 0}};
}

// "ids" is the whole list, built-in services included, while "apps" describes only the mini-apps
// this account may see. An id whose app is no longer visible therefore stays in "ids" without a
// matching entry in "apps".
SealedReply AppsPeer::mineReply(const QString& sn, const QString& lang) {
    Json apps = Json::array();
    for (qint64 id : mine(sn)) {
        const auto it = m_apps.constFind(id);
        if (it != m_apps.constEnd() && visibleTo(*it, sn)) apps.push_back(appJson(*it, sn, {}, lang));
    }
    Json ids = Json::array();
    for (qint64 id : mine(sn)) ids.push_back(id);
    return SealedReply::success(Json{{"ids", std::move(ids)}, {"fhidden", fhidden}, {"apps", std::move(apps)}});
}

// Built per request, because its content depends on the account's roles. place is the position
// after the groups already in the list, while the id stays 6.
Json AppsPeer::operationsSort(const QString& lang, bool moderates, int place) {
    const bool zh = lang.startsWith(QLatin1String("zh"));
    const bool ms = lang.startsWith(QLatin1String("ms"));
    Json ops = Json::array();
    int seq = 0;
    for (const auto& [id, route, icon, en, zhName, msName] :
         {std::tuple{93, "/admin/shop_pcoupon", "local_offer", "Platform coupons", "平台优惠券", "Kupon platform"},
          std::tuple{94, "/admin/news", "newspaper", "News review", "资讯审核", "Semakan berita"},
          std::tuple{98, "/admin/shop_ops", "storefront", "Shop operations", "商城运营", "Operasi kedai"},
          std::tuple{99, "/admin/shop_dispute", "gavel", "Dispute judging", "纠纷裁决", "Penghakiman pertikaian"},
          std::tuple{110, "/admin/shop_category", "account_tree", "Shop categories", "商城类目", "Kategori kedai"},
          std::tuple{111, "/admin/shop_template", "category", "Category templates", "类目模板", "Templat kategori"},
          std::tuple{112, "/admin/shop_caps", "toggle_on", "Capability switches", "能力开关", "Suis keupayaan"},
          std::tuple{113, "/admin/shop_library", "library_books", "Shop library", "商城素材库", "Pustaka kedai"},
          std::tuple{114, "/admin/shop_store", "store", "Store moderation", "店铺管理", "Moderasi kedai"},
          std::tuple{115, "/admin/shop_product", "inventory", "Product moderation", "商品管理", "Moderasi produk"},
          std::tuple{116, "/admin/notice", "message", "Notices", "通知公告", "Notis"},
          std::tuple{117, "/admin/apps", "apps", "Mini-app review", "小程序审核", "Semakan aplikasi mini"},
          std::tuple{119, "/admin/dict", "list_alt", "Dictionaries", "数据字典", "Kamus data"},
          // Every staff member applies for this device's signing key.
          std::tuple{118, "/staff/device_key", "phonelink_lock", "Device key", "设备密钥", "Kunci peranti"}}) {
        ops.push_back(Json{{"id", id}, {"name", zh ? zhName : ms ? msName : en}, {"icon", icon}, {"route", route},
                           {"minbuild", 0}, {"seq", ++seq}});
    }
    // Content moderators reach their console and the takedowns.
    if (moderates) {
        // seq runs on from the loop above: after its 14 entries these two get 15 and 16.
        for (const auto& [id, route, icon, en, zhName, msName] :
             {std::tuple{126, "/admin/ugc", "fact_check", "Content moderation", "内容审核", "Moderasi kandungan"},
              std::tuple{127, "/admin/ugc/emergency", "admin_panel_settings", "Emergency takedown", "紧急下架",
                         "Penurunan kecemasan"}}) {
            ops.push_back(Json{{"id", id}, {"name", zh ? zhName : ms ? msName : en}, {"icon", icon},
                               {"route", route}, {"minbuild", 0}, {"seq", ++seq}});
        }
    }
    return Json{{"id", 6}, {"name", zh ? "运营" : ms ? "Operasi" : "Operations"}, {"seq", place}, {"fixed", false},
                {"services", std::move(ops)}};
}

// The id is always 7, but place varies: 7 when the operations group precedes it, 6 when it follows
// the five base groups directly.
Json AppsPeer::systemSort(const QString& lang, int place) {
    const bool zh = lang.startsWith(QLatin1String("zh"));
    const bool ms = lang.startsWith(QLatin1String("ms"));
    Json pages = Json::array();
    int seq = 0;
    for (const auto& [id, route, icon, en, zhName, msName] :
         {std::tuple{95, "/admin/sys/users", "manage_accounts", "Staff accounts", "员工账号", "Akaun kakitangan"},
          std::tuple{96, "/admin/attempt", "lock_person", "Login locks", "登录锁定", "Kunci log masuk"},
          std::tuple{97, "/admin/sys/config", "settings", "Server configuration", "服务器配置", "Konfigurasi pelayan"},
          std::tuple{120, "/admin/sys/balance_breaker", "power_settings_new", "Balance breaker", "余额熔断", "Pemutus baki"},
          std::tuple{121, "/admin/sys/errors", "bug_report", "Error reports", "错误报告", "Laporan ralat"},
          std::tuple{122, "/admin/sys/features", "toggle_on", "Feature switches", "功能开关", "Suis ciri"},
          std::tuple{123, "/admin/sys/chain_nodes", "hub", "Chain catalogue", "链目录", "Katalog rantaian"},
          std::tuple{124, "/admin/sys/roles", "policy", "Roles and IP allow-lists", "角色与 IP 白名单", "Peranan dan senarai IP"},
          std::tuple{125, "/admin/sys/devices", "devices", "Staff devices", "员工设备", "Peranti kakitangan"}}) {
        pages.push_back(Json{{"id", id}, {"name", zh ? zhName : ms ? msName : en}, {"icon", icon}, {"route", route},
                             {"minbuild", 0}, {"seq", ++seq}});
    }
    return Json{{"id", 7}, {"name", zh ? "系统" : ms ? "Sistem" : "System"}, {"seq", place}, {"fixed", false},
                {"services", std::move(pages)}};
}

SealedReply AppsPeer::answer(const QString& path, const SealedCall& call) {
    using namespace apps_peer_detail;
    const QString lang = QString::fromUtf8(call.request.header("lang"));
    const QString& sn = call.session.sn;
    const Json& body = call.body;
    // Recorded before anything can refuse the call, so tests also see failed and signed-out
    // requests.
    calls << Call{path, lang, body, int(call.blobs.size())};
    // Runs before failNext is read, so the hook can still script a failure for this very call.
    if (onCall) onCall(path);
    if (const auto it = failNext.constFind(path); it != failNext.constEnd()) {
        // Copied out first, because erasing the entry invalidates the iterator. Erasing makes the
        // failure a one-off: the next call to the path is handled normally.
        const QString message = *it;
        failNext.erase(it);
        return fail("system.server_error", message);
    }

    if (path == QLatin1String("/apps/catalog")) {
        Json list = sorts(lang);
        // Goes into the second group, "Messages". The digest below is taken later, so extra items
        // change the version as well.
        for (const Json& extra : extraItems) list[1]["services"].push_back(extra);
        if (isStaff && isStaff(sn))
            list.push_back(operationsSort(lang, rolesOf && AdminUgcPeer::moderates(rolesOf(sn)), int(list.size()) + 1));
        // Without a rolesOf hook neither branch runs. They exclude each other because both produce
        // the group with id 7, which must appear only once.
        if (rolesOf && AdminPeer::grants(rolesOf(sn), StaffRight::sysadmin)) {
            list.push_back(systemSort(lang, int(list.size()) + 1));
        } else if (rolesOf && rolesOf(sn).contains(BreakerPeer::kRequestRole)) {
            // A breaker requester reaches the breaker alone: it files the resume requests an administrator confirms.
            const bool zh = lang.startsWith(QLatin1String("zh"));
            const bool ms = lang.startsWith(QLatin1String("ms"));
            Json pages = Json::array();
            pages.push_back(Json{{"id", 120}, {"name", zh ? "余额熔断" : ms ? "Pemutus baki" : "Balance breaker"},
                                 {"icon", "power_settings_new"}, {"route", "/admin/sys/balance_breaker"}, {"minbuild", 0}, {"seq", 1}});
            list.push_back(Json{{"id", 7}, {"name", zh ? "系统" : ms ? "Sistem" : "System"}, {"seq", int(list.size()) + 1},
                                {"fixed", false}, {"services", std::move(pages)}});
        }
        // The version follows the content too, so a client that kept an older catalogue
        // (from a peer built before a service was added) is sent the new one.
        const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(list.dump()), QCryptographicHash::Sha1).toHex().left(8);
        // For revision 3 and "zh_CN" the version starts with "r3-zh_CN-". Language and digest are
        // filled in together, so a percent sign in the client's header cannot be taken for a
        // placeholder. The digest covers the role-dependent groups, so accounts with different
        // menus get different versions.
        const QString version = QStringLiteral("r%1-%2-%3").arg(catalogRev).arg(lang, QString::fromLatin1(digest));
        Json supportList = Json::array();
        for (const QString& s : supports) supportList.push_back(s.toStdString());
        Json value = {{"support", supportSn.toStdString()}, {"supports", std::move(supportList)}};
        // A client that sends no version reads as empty here and never matches, since a version
        // starts with "r". The support contacts go out in both cases.
        if (textAt(body, "version") == version) {
            value["unchanged"] = true;
            return SealedReply::success(value);
        }
        value["unchanged"] = false;
        value["version"] = version.toStdString();
        value["sorts"] = std::move(list);
        return SealedReply::success(value);
    }
    if (path == QLatin1String("/apps/public/top")) {
        QList<App> top;
        for (const App& a : m_apps)
            if (a.isPublic && a.state == 2) top << a;
        // Most clicks first; the stable sort keeps apps with equal clicks in the order m_apps
        // gives them, so ranks do not jump between calls.
        std::stable_sort(top.begin(), top.end(), [](const App& x, const App& y) { return x.clicks > y.clicks; });
        Json list = Json::array();
        for (int i = 0; i < top.size(); ++i) {
            Json j = publicJson(top[i], lang);
            j["rank"] = i + 1;
            list.push_back(std::move(j));
        }
        return SealedReply::success(Json{{"apps", std::move(list)}, {"ttl", 600}});
    }
    if (path == QLatin1String("/apps/public/list")) {
        const QString q = textAt(body, "q").trimmed();
        // 0 or a missing number means all categories.
        const qint64 category = numberAt(body, "categoryid").value_or(0);
        const qint64 page = std::max<qint64>(1, numberAt(body, "page").value_or(1));
        const qint64 size = std::clamp<qint64>(numberAt(body, "size").value_or(kPageSize), 1, 100);
        QList<App> found;
        for (const App& a : m_apps) {
            if (!a.isPublic || a.state != 2) continue;
            if (category != 0 && a.categoryid != category) continue;
            // Searches the default name and the name in the caller's language, so a "zh_CN" client
            // finds Notes by either "note" or "便签".
            if (!q.isEmpty() && !a.name.contains(q, Qt::CaseInsensitive) &&
                !a.nameIn(lang).contains(q, Qt::CaseInsensitive))
                continue;
            found << a;
        }
        Json list = Json::array();
        // Page 2 with size 20 covers indexes 20 to 39, cut at the number of matches. A page past
        // the end gives an empty list, while "total" still counts all matches.
        for (qint64 i = (page - 1) * size; i < std::min<qint64>(found.size(), page * size); ++i)
            list.push_back(publicJson(found[int(i)], lang));
        return SealedReply::success(Json{{"apps", std::move(list)}, {"total", found.size()}});
    }

    // Everything below belongs to an account.
    if (sn.isEmpty()) return fail("system.need_login", QStringLiteral("Sign in first."));

    if (path == QLatin1String("/apps/mine/get")) return mineReply(sn, lang);
    if (path == QLatin1String("/apps/mine/set")) {
        const auto it = body.find("ids");
        if (it == body.end() || !it->is_array())
            return fail("system.bad_request", QStringLiteral("The list is missing."));
        QList<qint64> ids;
        for (const Json& e : *it) {
            if (!e.is_number_integer()) continue;
            const qint64 id = e.get<qint64>();
            // contains() has to come first: operator[] on a missing id would insert an empty app.
            // Unknown ids and repeats are dropped without an error, so [60, 60, 70] is stored as
            // [60, 70].
            const bool known = isCatalogId(id) || (m_apps.contains(id) && visibleTo(m_apps[id], sn));
            if (known && !ids.contains(id)) ids << id;
        }
        // Hidden entries use up room as well: with fhidden at 2, two fewer ids fit. A refusal
        // leaves the former list untouched.
        if (ids.size() + fhidden > kMineLimit)
            return fail("apps.mine_full", QStringLiteral("At most %1 services fit in the list.").arg(kMineLimit));
        setMine(sn, ids);
        return mineReply(sn, lang);
    }
    if (path == QLatin1String("/apps/app/open")) {
        const qint64 id = numberAt(body, "id").value_or(0);
        const auto it = m_apps.find(id);
        if (it == m_apps.end() || !visibleTo(*it, sn))
            return fail("apps.not_found", QStringLiteral("This app is not available."));
        // Counted on every successful open, which in turn moves the app up in the top list.
        it->clicks += 1;
        QString url = it->url;
        if (url.isEmpty()) {
            // The number of earlier opens is part of the hash, so opening the same app twice gives
            // two tickets. This relies on m_opened growing only after the ticket is made.
            const QString ticket =
                QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(id) + sn.toUtf8() +
                                                                 QByteArray::number(m_opened.size()),
                                                             QCryptographicHash::Sha256)
                                        .toHex()
                                        .left(16));
            m_tickets.insert(ticket);
            // Needs m_api, so serve() must have run before a hosted app is opened.
            url = m_api->baseUrl().toString() + QStringLiteral("/apps/web/%1?t=%2").arg(id).arg(ticket);
        }
        m_opened << url;
        Json app = appJson(*it, sn, url, lang);
        // Replies once with a different id than the one asked for; the exchange clears the
        // setting, so the next open is answered normally.
        if (openAsId) app["id"] = *std::exchange(openAsId, std::nullopt);
        return SealedReply::success(Json{{"app", std::move(app)}});
    }
    if (path == QLatin1String("/apps/app/score")) {
        const qint64 id = numberAt(body, "id").value_or(0);
        const qint64 score = numberAt(body, "score").value_or(0);
        if (!m_apps.contains(id) || !m_apps[id].isPublic)
            return fail("apps.not_found", QStringLiteral("This app is not available."));
        if (score < 1 || score > 5) return fail("apps.bad_score", QStringLiteral("Give 1 to 5 stars."));
        // Keyed by account, so a second vote replaces the first: going from 2 to 5 stars leaves
        // the count as it was.
        m_scores[id].insert(sn, int(score));
        const Json pub = publicJson(m_apps[id], lang);
        return SealedReply::success(Json{{"avg", pub["avg"]}, {"count", pub["count"]}, {"mine", score}});
    }
    if (path == QLatin1String("/apps/app/mine")) {
        Json list = Json::array();
        // Lists the account's apps in every state, with the stored address and no ticket.
        for (const App& a : m_apps)
            if (a.owner == sn) list.push_back(appJson(a, sn, a.url, lang));
        return SealedReply::success(Json{{"apps", std::move(list)}});
    }
    if (path == QLatin1String("/apps/app/create") || path == QLatin1String("/apps/app/update")) {
        const bool create = path.endsWith(QLatin1String("create"));
        const QString name = textAt(body, "name").trimmed();
        const QString url = textAt(body, "url").trimmed();
        // Strict parsing does not repair a malformed address, so it is refused below instead of
        // being stored in altered form.
        const QUrl parsed(url, QUrl::StrictMode);
        // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji,
        // takes two of the 64.
        if (name.isEmpty() || name.size() > 64)
            return fail("apps.bad_name", QStringLiteral("Give the app a name of at most 64 characters."));
        if (!parsed.isValid() || parsed.host().isEmpty() ||
            (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http")))
            return fail("apps.bad_url", QStringLiteral("The address must start with https://."));
        App app;
        if (create) {
            // Taken before the icon is checked: a create refused for its icon still uses up an id,
            // though nothing is stored.
            app.id = m_nextId++;
            app.owner = sn;
            app.state = 1;
            app.icon = QStringLiteral("app");
        } else {
            // A missing app and one of another account get the same answer, so the reply does not
            // reveal which ids exist.
            const auto it = m_apps.constFind(numberAt(body, "id").value_or(0));
            if (it == m_apps.constEnd() || it->owner != sn)
                return fail("apps.not_found", QStringLiteral("This app is not yours."));
            // Works on a copy, so a refusal further down leaves the stored app unchanged, and
            // fields the request does not carry, such as clicks and category, survive.
            app = *it;
        }
        app.name = name;
        app.url = url;
        // A long remark is cut to 128 units, whereas a long name is refused.
        app.remark = textAt(body, "remark").trimmed().left(128);
        // Cleared on create and update alike, so visibleTo() then shows the app to its owner
        // alone.
        app.isPublic = false;
        // Without an icon in the request a new app keeps "app" and an updated one its former icon.
        if (const QString icon = textAt(body, "icon"); !icon.isEmpty()) {
            // Accepts only names this peer already serves, such as the "u1" an upload returned;
            // otherwise the app would point at an address with no picture.
            if (!m_servedIcons.contains(icon)) return fail("apps.bad_icon", QStringLiteral("Upload the icon again."));
            app.icon = icon;
        }
        addApp(app);
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/apps/app/delete")) {
        const qint64 id = numberAt(body, "id").value_or(0);
        const auto it = m_apps.constFind(id);
        if (it == m_apps.constEnd() || it->owner != sn)
            return fail("apps.not_found", QStringLiteral("This app is not yours."));
        m_apps.remove(id);
        // Clears the id from every account's stored list, not just the owner's, so no list keeps
        // pointing at a deleted app.
        for (auto& list : m_mine) list.removeAll(id);
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/apps/app/icon/upload")) {
        if (call.blobs.size() != 1 || call.blobs[0].isEmpty() || call.blobs[0].size() > kIconMax ||
            !isPicture(call.blobs[0]))
            return fail("apps.bad_icon", QStringLiteral("The icon must be a picture of at most 1 MB."));
        // The counter gives each upload a fresh name. That matters because serveIcon() ignores a
        // name it already serves. The client passes the returned name as "icon" on create or
        // update.
        const QString name = QStringLiteral("u%1").arg(m_nextUpload++);
        serveIcon(name, call.blobs[0]);
        return SealedReply::success(Json{{"icon", name.toStdString()}, {"url", iconUrl(name).toStdString()}});
    }
    return fail("system.not_found", QStringLiteral("Unknown path."));
}

QList<Json> AppsPeer::pendingJson() const {
    QList<Json> out;
    // Walks from the end to the beginning, stepping back before each read because constEnd() holds
    // no element. With no apps the loop does not run.
    for (auto it = m_apps.constEnd(); it != m_apps.constBegin();) {
        --it;
        if (it->state != 1) continue;
        out << Json{{"appid", QString::number(it->id).toStdString()}, {"name", it->name.toStdString()},
                    {"url", it->url.toStdString()},                   {"icon", iconUrl(it->icon).toStdString()},
                    {"remark", it->remark.toStdString()}};
    }
    return out;
}

// Only an app still in state 1 can be decided, so a second decision or an unknown id returns false
// and changes nothing. The reason is kept only for a rejection.
bool AppsPeer::decide(qint64 id, bool approve, const QString& reason) {
    auto it = m_apps.find(id);
    if (it == m_apps.end() || it->state != 1) return false;
    it->state = approve ? 2 : 3;
    it->isPublic = approve;
    it->reason = approve ? QString() : reason;
    // The revision is part of the catalogue version, so clients holding the earlier version no
    // longer get "unchanged".
    ++catalogRev;
    return true;
}

// Adds two submissions to decide on: an ordinary one and one whose address is no web address. The
// create branch would refuse the second for its scheme, but addApp() takes it as it is.
void AppsPeer::seedPending() {
    App tide;
    tide.id = m_nextId++;
    tide.name = QStringLiteral("Tide Tables");
    tide.url = QStringLiteral("https://tides.example.com/app");
    tide.icon = QStringLiteral("app");
    tide.remark = QStringLiteral("Tide times for the east coast ports, updated daily.");
    tide.owner = QStringLiteral("2002");
    tide.state = 1;
    tide.categoryid = 1;
    addApp(tide);
    App odd;
    odd.id = m_nextId++;
    odd.name = QStringLiteral("Quick Pay Helper");
    odd.url = QStringLiteral("zemko://pay?to=900001");
    odd.owner = QStringLiteral("2003");
    odd.state = 1;
    odd.categoryid = 1;
    addApp(odd);
}

// The handlers keep a pointer to this object, so it has to outlive the peer's use of them.
void AppsPeer::install(TestPeer& api) {
    for (const QString& path : paths()) {
        api.onSealedCall(path, [this, path](const SealedCall& call) {
            // Drops the 7 characters of "/api/v1", so "/api/v1/apps/catalog" reaches answer() as
            // "/apps/catalog".
            return answer(path.mid(int(qstrlen("/api/v1"))), call);
        });
    }
    serve(api);
}

void AppsPeer::serve(TestPeer& api) {
    // Set first: servePage() and serveIcon() return without doing anything while m_api is null.
    m_api = &api;
    for (const App& a : std::as_const(m_apps)) {
        servePage(a);
        serveIcon(a.icon, iconPng(a.name));
    }
    // The icon every newly created app starts with, so it must be served even when no stored app
    // uses it. If one already published that name, this call changes nothing.
    serveIcon(QStringLiteral("app"), iconPng(QStringLiteral("App")));
}

}  // namespace zk::peer
