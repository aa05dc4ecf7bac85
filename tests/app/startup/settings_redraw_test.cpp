// A change of language, skin or text size with a page open redraws the page:
// its texts, colours and fonts are those of the new setting, as if the page had
// been opened afresh under it (no text of the old language, no colour a fresh
// page does not show, every text at the new size). Every registered page of the composed
// app is visited against the test peer; the text size also across a restart.
#include "app/startup/ui/app_composition.h"

#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "peer/account_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/app_peer.h"
#include "peer/apps_peer.h"
#include "peer/auth_peer.h"
#include "peer/default_endpoints.h"
#include "peer/entity_peer.h"
#include "peer/home_peer.h"
#include "peer/oauth_peer.h"
#include "peer/system_peer.h"
#include "peer/wallet_login_peer.h"
#include "peer/wallet_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "services/account/auth/auth_service.h"
#include "services/display/text_scale_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace zk::settings_redraw_test {

// The app's session as a signed-in account (the pages' guards and the home
// bar ask the registered gateway); the rest goes to the real session.
class SignedIn : public SessionGateway {
public:
    explicit SignedIn(SessionGateway& real) : m_real(real) {}
    quint64 sessionEpoch() const override { return m_real.sessionEpoch(); }
    bool isLoggedIn() const override { return true; }
    QString sn() const override { return QStringLiteral("1001"); }
    QString token() const override { return m_real.token(); }
    QByteArray sessionKey() const override { return m_real.sessionKey(); }
    int cryptoAlgoId() const override { return m_real.cryptoAlgoId(); }
    void wipeSession() override { m_real.wipeSession(); }
    void setToken(const QString& t) override { m_real.setToken(t); }
    QCoro::Task<KexOutcome> keyExchange() override { return m_real.keyExchange(); }
    QCoro::Task<> logout(std::optional<ResponseCode> code) override { return m_real.logout(code); }
    QCoro::Task<> reencryptSafe() override { return m_real.reencryptSafe(); }
    void requireSetup() override { m_real.requireSetup(); }

private:
    SessionGateway& m_real;
};

struct PageCase {
    const char* path;
    bool signedIn;
    // Its rows are painted by an item delegate: each row grows with the text too.
    bool paintedRows = false;
};

// Every page the app registers (AppPages::pagedRoutes, checked below), and two
// routes not in this build, which show the "not available" page.
const PageCase kPages[] = {
    {"/home/dashboard", true},
    {"/home/services", true},
    {"/home/my", true},
    {"/search", true},
    {"/balance", true},
    {"/balance_transfer", true},
    {"/pay/pay_home", true},
    {"/main/system", true},
    {"/languages", true},
    {"/themes", true},
    {"/text_scale", true},
    {"/content_width", true},
    {"/feedback", true},
    {"/main/storage", true},
    {"/main/settings", true},
    {"/main/my_applications", true},
    {"/main/bind_email", true},
    {"/main/bind_phone", true},
    {"/main/bind_totp", true},
    {"/main/login_password", true},
    {"/main/trading_password", true},
    {"/main/username", true},
    {"/main/profile", true},
    {"/main/antiphish", true},
    {"/main/account_link", true},
    {"/main/identity_verify", true},
    {"/main/identity_doc", true},
    {"/main/device_info", true},
    {"/main/sys_msg", true},
    {"/main/approval", true},  // without an id: the failure panel
    {"/main/qr_login", true},  // likewise
    {"/main/account_switch", true},
    {"/main/entity_verify", true},
    {"/main/entity_app", true},  // without a target: a new application
    {"/main/entity_doc", true},  // without arguments: a new application's form
    {"/main/home_bar", true},
    {"/authenticator", true},
    {"/support", true},
    {"/error_log", true},
    {"/apps_public", true},
    {"/main/wallet_history", true},
    {"/main/wallet_soft_intro", true},
    {"/main/wallet", true},
    {"/main/wallet_receive", true},
    {"/main/wallet_settings", true},
    {"/main/wallet_add_token", true},  // without a network: the page's error
    {"/im/backup", true},
    {"/im/device-pair", true},
    {"/im/settings", true},
    {"/im/list", true, true},
    {"/im/chat", true, true},
    {"/im/contacts", true},
    {"/im/friend", true},
    {"/im/add-friend", true},
    {"/im/groups", true},
    {"/im/group", true},
    {"/im/group-new", true},
    {"/im/group-find", true},
    {"/balance_asset", true},
    {"/balance_entries", true},
    {"/balance_bill", true},
    {"/pay/pay_bill", true},
    {"/pay/pay_wallet", true},
    {"/balance_txn", true},
    {"/pay/payment", true},
    {"/pay/receive", true},
    {"/balance_methods", true},
    {"/balance_methods_bank", true},
    {"/balance_methods_qr", true},
    {"/pay/scan", true},
    {"/pay/pay_me", true},
    {"/balance_collect", true},  // without a scanned code: the load error
    {"/balance_pay_to", true},
    {"/totp_scan", true},
    {"/main/scan_result", true},
    {"/shop/home", true},
    {"/shop/search", true},
    {"/shop/browse", true},
    {"/shop/product", true},  // without ids: the gone panel
    {"/shop/store", true},    // likewise
    {"/shop/fav", true},
    {"/shop/cart", true},
    {"/shop/checkout", true},  // without lines
    {"/shop/pay", true},       // without a checkout: the not-found state
    {"/shop/orders", true},
    {"/shop/order", true},     // without ids: the not-found state
    {"/shop/m/orders", true},  // without a store
    {"/shop/mine", true},      // the account's stores
    {"/shop/manage", true},    // without a store
    {"/shop/open", true},      // the open check and the new-store form
    {"/shop/coupons", true},   // the account's coupons and the platform's
    {"/shop/bcast", true},     // without a notice id: the gone panel
    {"/shop/clone_job", true},  // without a job id: the error state
    {"/shop/catalog/mine", true},  // without a store: the error state
    {"/shop/paymethod", true},     // without a store: the error state
    {"/shop/license", true},       // without a store: the error state
    {"/address", true},       // the peer's seeded default address
    {"/news_publish", true},  // a new article: one empty paragraph
    {"/address/edit", true},  // without an id: a new address
    {"/news_follow", true, true},     // the followed authors a new account starts with
    {"/news_mine", true, true},       // the score card and its defaults
    {"/guide/login", false},
    {"/guide/registrar", false},
    {"/guide/reset_password", false},
    {"/guide/wallet_login_local", false},
    {"/guest", false},
    {"/guest_scan", false},
};

// Registered routes the table leaves out, and why.
const std::set<RouteId> kNotVisited = {
    RouteId::root, RouteId::guide, RouteId::home, RouteId::pay, RouteId::main, RouteId::im,  // shells: each page shows in one
    RouteId::splash,      // the start; it leaves on its own
    RouteId::featureOff,  // a message page opened with its reason
    RouteId::web,         // the web engine's page: outside the widgets' drawing
    RouteId::newsAuthor,  // opened only with an author (NewsAuthorWiringTest draws one)
    // On this vault the create page's gate replaces it by the software-wallet
    // notice (visited above) unless the notice's acceptance comes with it.
    RouteId::mainWalletCreate,
    RouteId::mainWalletImport,
    // Without a wallet in the vault the backup page leaves at once.
    RouteId::mainWalletBackup,
    // Likewise the send page closes with a toast (WalletSendWiringTest draws it with a wallet).
    RouteId::mainWalletSend,
    // The sign-request pages read the wallet's server calls, which this suite's
    // peer leaves out (WalletRelayWiringTest draws them against the wallet module).
    RouteId::mainWalletRelayCreate,
    RouteId::mainWalletRelayWait,
    RouteId::mainWalletRelayList,
    RouteId::mainWalletSendRelay,
    // The notice pages read the notice calls, which this suite's peer leaves out
    // (NoticeWiringTest draws them in both skins against the notice peer).
    RouteId::mainNotice,
    RouteId::mainAnnounce,
    RouteId::mainAnnounceDetail,
    // The external wallet page leaves when its address is not bound (WalletExtWiringTest draws a bound one).
    RouteId::mainWalletExtDetail,
    // The connect page asks the wallet relay for a pairing each time it opens
    // (WalletExtConnectWiringTest draws it against the peer's relay and wallet).
    RouteId::mainWalletExtConnect,
    // The article page shows an article named by its argument (NewsDetailWiringTest draws one in both skins).
    RouteId::newsDetail,
    // The staff console turns a session without staff roles away
    // (BalanceAdminWiringTest draws its pages as staff).
    RouteId::adminBalanceRecon,
    RouteId::adminBalanceAccount,
    RouteId::adminBalanceBanks,
    // The flow pages are staff pages too (FlowWiringTest, FlowDetailWiringTest
    // and FlowDefsWiringTest draw them as staff).
    RouteId::adminFlowTodo,
    RouteId::adminFlowDetail,
    RouteId::adminSysFlow,
    // The platform coupons page is a staff page (ShopPCouponWiringTest draws it as staff).
    RouteId::adminShopPcoupon,
    // The points rules page is a staff page too (ShopPointsWiringTest draws it as staff).
    RouteId::adminShopPoints,
    // Every other staff console turns this session (no staff role) to the
    // staff-only page before it is built (AppPagesTest holds them all).
    RouteId::adminNews, RouteId::adminUgc, RouteId::adminUgcEmergency, RouteId::adminDict, RouteId::adminAttempt,
    RouteId::adminShopCategory, RouteId::adminShopTemplate, RouteId::adminShopStore, RouteId::adminShopDispute,
    RouteId::adminShopOps, RouteId::adminNotice, RouteId::adminApps, RouteId::adminSysRoles, RouteId::adminSysUsers,
    RouteId::adminSysConfig, RouteId::adminSysChainNodes, RouteId::adminSysFeatures, RouteId::adminSysBalanceBreaker,
    RouteId::adminSysErrors, RouteId::adminSysDevices, RouteId::staffDeviceKey, RouteId::adminShopProduct,
    RouteId::adminShopCaps, RouteId::adminShopLibrary,
    // The first-login set-up opens only while the session's set-up deadline is set.
    RouteId::accountSetup,
};

// The support page turns into its chat room, whose title is the name it was
// opened with ("Customer support", translated then): the language suite leaves
// it out until the room makes that title again in the new language. The friend
// and group pages, visited here without a person or group, have an empty
// title, which the shell takes for its own and retitles "messages".
// The chat room keeps the title it was opened with likewise.
const std::set<QString> kOldTitlePages = {"/im/friend", "/im/group", "/im/chat"};
// The article editor keeps the article's language it opened with (the app's
// language then), where a fresh editor takes the new app language.
const std::set<QString> kLanguageKept = {"/news_publish"};
// Visited without a group, the group page's read fails and its busy mark stays.
const std::set<QString> kBusyStays = {"/im/group"};


// The bound of a wait for the app's next step (a page built, a reply in): each
// wait ends once that has happened, however long a loaded machine takes over it.
constexpr int kStepWaitMs = 60000;
// Marks the views on show before a change: the ones built after it lack it.
constexpr char kShownBefore[] = "settings_redraw_shown_before";

// What a user sees of the page: its texts, and the sizes they are drawn at.
struct Seen {
    QStringList texts;
    std::multimap<QString, double> sizes;  // text -> font size in points (pixels as points at 96 dpi)
    double largest = 0;
};

class SettingsRedrawTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        home.install(peer);
        apps.install(peer);
        system.install(peer);
        accountSettings.install(peer);
        oauth.install();
        walletLogins.attach();
        // The entity pages: the feature on, and the seeded lines of the signed-in account.
        features.featuresValue = Json{{"rev", 8}, {"features", {{"entity", true}}}, {"units", Json::object()}};
        features.install(peer);
        entity.seedDemo(QStringLiteral("1001"));
        peer.onSealedCall(QStringLiteral("/api/v1/user/entity/get"), [this](const peer::SealedCall&) {
            return peer::SealedReply::success(entity.summary(QStringLiteral("1001")));
        });
    }

    void TearDown() override {
        if (Registry::instance().tryFind<AuthService>()) AppPages::setSession(&find<AuthService>());
        test::ComposedAppTest::TearDown();
    }

    void compose() {
        window = test::await(composeApp({}));
        ASSERT_TRUE(window);
        window->resize(1000, 720);
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        // The server's snapshot, which switches the entity pages on.
        test::await(find<FeatureGate>().reload());
        ASSERT_TRUE(FeatureGate::isOn(QStringLiteral("entity")));
        // No caret blinks between two pictures of the same page.
        QApplication::setCursorFlashTime(0);
    }

    // Starts the app again over the same stored settings.
    void restart() {
        window->close();
        QCoreApplication::processEvents();
        session.reset();
        Registry::instance().clear();
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        compose();
    }

    void signIn(bool in) {
        if (in) {
            session = std::make_unique<SignedIn>(find<AuthService>());
            Registry::instance().bind<SessionGateway>(session.get());
            AppPages::setSession(session.get());
        } else {
            Registry::instance().bind<SessionGateway>(&find<AuthService>());
            AppPages::setSession(&find<AuthService>());
        }
    }

    // The view of the page on top, once it shows.
    QWidget* topView() {
        Router* r = Registry::instance().tryFind<Router>();
        if (!r || !r->top()) return nullptr;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const QVariant id = w->property("zk_route_page");
            if (id.isValid() && id.toInt() == r->top()->id && w->isVisible()) return w;
        }
        // A shell not in this build stands in for its page.
        for (auto* w : window->findChildren<QWidget*>(QStringLiteral("page_unavailable_view")))
            if (w->isVisible()) return w;
        return nullptr;
    }

    // The pages as they are drawn now. A busy mark that stays turns, so no two
    // pictures of it match: its place is left blank.
    QImage grabPages() {
        QWidget* pages = window->rootView();
        if (!pages) return QImage();
        QImage image = pages->grab().toImage();
        const Router& r = find<Router>();
        if (!r.top() || !kBusyStays.count(r.top()->path)) return image;
        QPainter blank(&image);
        for (const QWidget* w : pages->findChildren<QWidget*>()) {
            if (!w->inherits("zk::AppLogoBusy") || !w->isVisible()) continue;
            const qreal dpr = image.devicePixelRatio();
            blank.fillRect(QRect(w->mapTo(pages, QPoint(0, 0)) * dpr, w->size() * dpr), Qt::black);
        }
        return image;
    }

    // The picture of the pages (shells and their bars included; not the lock
    // screen or toasts over them) once it stops changing: loads answered,
    // layouts done.
    QImage settled() {
        QImage last;
        int same = 0;
        // A page that keeps moving (a busy mark) is taken as it is after the
        // wait: the comparisons that follow judge it.
        static_cast<void>(test::spinUntil([&] {
            QCoreApplication::processEvents();
            const QImage now = grabPages();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 2;
        }, 4000));
        return last;
    }

    void open(const QString& path) {
        Router& r = find<Router>();
        r.open(path);
        ASSERT_TRUE(test::spinUntil([&] { return r.top() && r.top()->path == path && topView(); }, kStepWaitMs))
            << path.toStdString() << " is at " << r.currentLocation().toStdString();
    }

    // Marks the views on show (the shell's and the page's).
    void markShown() {
        for (QWidget* w : {window->rootView(), topView()})
            if (w) w->setProperty(kShownBefore, true);
    }
    // The page on top (with its shell, when withShell) is a view built since markShown().
    bool rebuilt(bool withShell) {
        QWidget* top = topView();
        QWidget* root = window->rootView();
        return top && root && !top->property(kShownBefore).isValid() &&
               (!withShell || !root->property(kShownBefore).isValid());
    }
    // The page shows its data: no call on its way to the peer, no busy mark.
    bool loaded() {
        if (find<HttpProvider>().inFlight() != 0) return false;
        QWidget* pages = window->rootView();
        if (!pages) return false;
        const Router& r = find<Router>();
        if (r.top() && kBusyStays.count(r.top()->path)) return true;
        // The wallet's busy page keeps its logo hidden for its first moments: it is loading all the same.
        for (const QWidget* w : pages->findChildren<QWidget*>())
            if ((w->inherits("zk::AppLogoBusy") || w->inherits("zk::WalletBusy")) && w->isVisible()) return false;
        return true;
    }

    // The picture of the page once it shows its data and has stopped changing.
    QImage settledLoaded() {
        QImage shot;
        EXPECT_TRUE(test::spinUntil([&] {
            if (!loaded()) return false;
            shot = settled();
            return loaded();
        }, kStepWaitMs)) << "the page is still loading";
        return shot;
    }

    // The same page opened afresh under the settings in force (the support
    // page turns into its chat room meanwhile).
    QImage fresh(const QString& path) {
        Router& r = find<Router>();
        markShown();
        r.replace(path);
        EXPECT_TRUE(test::spinUntil([&] { return rebuilt(false); }, kStepWaitMs))
            << path.toStdString() << " opened afresh is at " << r.currentLocation().toStdString();
        return settledLoaded();
    }

    // The texts and sizes the pages show (the shells' bars included), the
    // page's own largest size; with paintedRows, the heights of the rows its
    // item views paint, as "row <view> <n>".
    Seen seen(bool paintedRows = false) {
        Seen s;
        QWidget* page = topView();
        QWidget* pages = window->rootView();
        if (!pages) return s;
        for (QWidget* w : pages->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(pages)) continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
            else if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text().isEmpty() ? e->placeholderText() : e->text();
            text = text.trimmed();
            if (text.isEmpty()) continue;
            s.texts << text;
            // Sizes of the widgets that draw their text in their own font (a
            // button that paints itself picks its own).
            const QByteArray kind = w->metaObject()->className();
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QLineEdit*>(w) && kind != "QPushButton") continue;
            const QFont f = w->font();
            const double size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
            s.sizes.emplace(text, size);
            if (page && page->isAncestorOf(w)) s.largest = std::max(s.largest, size);
        }
        if (!paintedRows || !page) return s;
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
            if (!view->isVisibleTo(pages) || !view->model()) continue;
            const int rows = std::min(view->model()->rowCount(), 12);
            for (int row = 0; row < rows; ++row) {
                const QRect at = view->visualRect(view->model()->index(row, 0));
                if (at.height() > 0)
                    s.sizes.emplace(QStringLiteral("row %1 %2").arg(view->objectName()).arg(row), double(at.height()));
            }
        }
        return s;
    }

    static QHash<QString, QString> pack(const QString& code) {
        QFile f(Locales::resourcePath(Locales::builtinAssetPath(code)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << code.toStdString();
        return Locales::decodePack(f.readAll(), false).value_or(LangPack{});
    }

    // Texts of language from that the page still shows after a switch to to:
    // a pack text of from whose key reads differently in to.
    // Names the server gives (the wallet's networks and coins, the mini-apps)
    // stay as they come, even where one reads like a text of ours ("Bitcoin",
    // "Notes").
    static const QSet<QString>& serverNames() {
        static const QSet<QString> names = [] {
            QSet<QString> out;
            const peer::WalletPeer wallet;
            for (const char* net : {"mainnet", "testnet"}) {
                const Json config = wallet.config(QLatin1String(net));
                for (const Json& n : config["networks"]) {
                    out.insert(QString::fromStdString(n.value("name", std::string())));
                    if (n.contains("native")) out.insert(QString::fromStdString(n["native"].value("name", std::string())));
                }
            }
            const peer::AppsPeer apps;
            for (const peer::AppsPeer::App& a : apps.apps()) out.insert(a.name);
            return out;
        }();
        return names;
    }
    static QStringList stale(const Seen& s, const QString& from, const QString& to) {
        const QHash<QString, QString> a = pack(from);
        const QHash<QString, QString> b = pack(to);
        QSet<QString> inTo;
        for (const QString& v : b) inTo.insert(v);
        QStringList out;
        for (const QString& text : s.texts) {
            if (inTo.contains(text) || serverNames().contains(text)) continue;
            for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
                if (it.value() == text && b.value(it.key()) != text && !b.value(it.key()).isEmpty()) {
                    out << text;
                    break;
                }
            }
        }
        return out;
    }

    // Pixels of a whose colour the picture b never shows: a colour the page
    // kept from before the change. (Where things sit may differ: the data
    // behind a page, such as the bytes a cache holds, can change meanwhile.)
    static int foreignColours(const QImage& a, const QImage& b) {
        const QImage x = a.convertToFormat(QImage::Format_ARGB32);
        const QImage y = b.convertToFormat(QImage::Format_ARGB32);
        // A page is mostly runs of one colour: each run is looked up once.
        QSet<QRgb> known;
        for (int row = 0; row < y.height(); ++row) {
            const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
            for (int col = 0; col < y.width(); ++col)
                if (col == 0 || q[col] != q[col - 1]) known.insert(q[col]);
        }
        int n = 0;
        for (int row = 0; row < x.height(); ++row) {
            const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
            bool isKnown = true;
            for (int col = 0; col < x.width(); ++col) {
                if (col == 0 || p[col] != p[col - 1]) isKnown = known.contains(p[col]);
                n += isKnown ? 0 : 1;
            }
        }
        return n;
    }

    // Pixels that differ between two pictures of the same size.
    static int differing(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return a.width() * a.height();
        const QImage x = a.convertToFormat(QImage::Format_ARGB32);
        const QImage y = b.convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int row = 0; row < x.height(); ++row) {
            const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
            const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
            for (int col = 0; col < x.width(); ++col) n += p[col] != q[col] ? 1 : 0;
        }
        return n;
    }

    // Every text shown at both sizes is larger at the second; a text shown
    // several times is compared smallest with smallest.
    static void expectLarger(const Seen& old, const Seen& now) {
        for (auto it = old.sizes.begin(); it != old.sizes.end(); it = old.sizes.upper_bound(it->first)) {
            std::vector<double> a, b;
            for (auto [i, end] = old.sizes.equal_range(it->first); i != end; ++i) a.push_back(i->second);
            for (auto [i, end] = now.sizes.equal_range(it->first); i != end; ++i) b.push_back(i->second);
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
                EXPECT_GT(b[k], a[k]) << it->first.toStdString() << " kept its size";
        }
    }

    void save(const QImage& image, const QString& name) { image.save(test::shotPath(name)); }

    // Opens each page of the table, changes the setting with it open, and checks
    // that the page is drawn as it would be when opened under the new setting.
    // change(true) goes to the new setting, change(false) back.
    // One part of the page table: every of-th page, from index on.
    struct Shard {
        int index = 0;
        int of = 1;
    };
    void languageRedraw(Shard part);
    void skinRedraw(Shard part);
    void textSizeRedraw(Shard part);
    // landed, when given, is what the page shows once the change has reached it all.
    template <typename Check>
    void visitAll(const QString& label, const std::function<void(bool)>& change, Check check,
                  const std::set<QString>& skip = {}, Shard part = {},
                  const std::function<bool(const Seen&)>& landed = {}) {
        for (bool signedInPass : {true, false}) {
            ASSERT_NO_FATAL_FAILURE(signIn(signedInPass));
            for (std::size_t i = 0; i < std::size(kPages); ++i) {
                const PageCase& c = kPages[i];
                if (static_cast<int>(i % part.of) != part.index) continue;
                if (c.signedIn != signedInPass || skip.count(QString::fromLatin1(c.path))) continue;
                const QString path = QString::fromLatin1(c.path);
                SCOPED_TRACE(label.toStdString() + " " + c.path);
                open(path);
                if (HasFatalFailure()) return;
                // Once it shows its data: a page that loads from the peer shows
                // only its busy mark at first.
                const QImage before = settledLoaded();
                const Seen old = seen(c.paintedRows);
                markShown();
                change(true);
                // The redraw: the views built again under the new setting. A page
                // that asks the server again for it (the shop's category tree in
                // the new language) redraws once more when the answer lands.
                ASSERT_TRUE(test::spinUntil([&] {
                    return rebuilt(true) && loaded() && (!landed || landed(seen(c.paintedRows)));
                }, kStepWaitMs)) << "the page was not redrawn";
                const QImage after = settledLoaded();
                const Seen now = seen(c.paintedRows);
                QImage reference = fresh(path);
                const QString name = label + QString(c.path).replace(QLatin1Char('/'), QLatin1Char('_'));
                int foreign = foreignColours(after, reference);
                // On a busy machine a fresh page can look settled before its
                // pictures (from the peer or the caches) arrive: wait for them
                // (it ends once they match).
                if (foreign > 0 && !test::spinUntil([&] {
                        QCoreApplication::processEvents();
                        reference = grabPages();
                        foreign = foreignColours(after, reference);
                        return foreign == 0;
                    }, kStepWaitMs)) {
                    save(after, name + QStringLiteral("_redrawn"));
                    save(reference, name + QStringLiteral("_fresh"));
                }
                EXPECT_EQ(foreign, 0) << "the page after the change shows colours a fresh page does not (see "
                                      << test::shotPath(name).toStdString() << ")";
                EXPECT_GT(differing(before, after), 0) << "nothing changed on the page";
                check(old, now);
                change(false);
                settled();
                find<Router>().back();
            }
        }
    }

    std::unique_ptr<SignedIn> session;
    peer::HomePeer home;
    peer::AppsPeer apps;
    peer::SystemPeer system;
    // The account settings pages' reads (a fixed clock: no cooldown runs).
    peer::AuthPeer plans{[] { return qint64(1'800'000'000'000); }};
    peer::AccountPeer accounts{plans};
    peer::AccountSettingsPeer accountSettings{accounts, plans, [] { return qint64(1'800'000'000'000); }};
    peer::OAuthPeer oauth{peer, accounts, plans};
    peer::WalletLoginPeer walletLogins{peer};
    peer::AppPeer features;
    peer::EntityPeer entity{&plans, nullptr, [] { return qint64(1'800'000'000'000); }};
};

TEST_F(SettingsRedrawTest, TheTableVisitsEveryRegisteredPage) {
    ASSERT_NO_FATAL_FAILURE(compose());
    std::set<QString> visited;
    for (const PageCase& c : kPages) visited.insert(QString::fromLatin1(c.path));
    for (RouteId id : AppPages::pagedRoutes()) {
        if (kNotVisited.count(id)) continue;
        EXPECT_TRUE(visited.count(routePath(id))) << routePath(id).toStdString() << " is registered but not visited";
    }
}

void SettingsRedrawTest::languageRedraw(Shard part) {
    ASSERT_NO_FATAL_FAILURE(compose());
    Locales& locales = find<Locales>();
    locales.updateLocale(QStringLiteral("en_US"));
    settled();
    visitAll(QStringLiteral("lang"), [&](bool on) { locales.updateLocale(on ? QStringLiteral("zh_CN") : QStringLiteral("en_US")); },
             [](const Seen& old, const Seen& now) {
                 EXPECT_NE(old.texts, now.texts) << "no text changed";
                 EXPECT_EQ(stale(now, QStringLiteral("en_US"), QStringLiteral("zh_CN")), QStringList())
                     << "English texts left on the page: "
                     << stale(now, QStringLiteral("en_US"), QStringLiteral("zh_CN")).join(QStringLiteral(" | ")).toStdString();
             },
             [] {
                 std::set<QString> skip = kOldTitlePages;
                 skip.insert(kLanguageKept.begin(), kLanguageKept.end());
                 return skip;
             }(),
             part, [](const Seen& now) { return stale(now, QStringLiteral("en_US"), QStringLiteral("zh_CN")).isEmpty(); });
}

void SettingsRedrawTest::skinRedraw(Shard part) {
    ASSERT_NO_FATAL_FAILURE(compose());
    Themes& themes = find<Themes>();
    themes.updateTheme(Skins::dark);
    settled();
    // Built dark, switched to light: nothing keeps a colour of the dark skin.
    visitAll(QStringLiteral("skin"), [&](bool on) { themes.updateTheme(on ? Skins::light : Skins::dark); },
             [](const Seen&, const Seen&) {}, {}, part);
}

void SettingsRedrawTest::textSizeRedraw(Shard part) {
    ASSERT_NO_FATAL_FAILURE(compose());
    TextScaleService& scale = find<TextScaleService>();
    scale.setIndex(TextScaleService::kDefaultLevel);
    settled();
    const double ratio = TextScaleService::factorOf(TextScaleService::kMaxLevel) /
                         TextScaleService::factorOf(TextScaleService::kDefaultLevel);
    visitAll(QStringLiteral("scale"),
             [&](bool on) { scale.setIndex(on ? TextScaleService::kMaxLevel : TextScaleService::kDefaultLevel); },
             [ratio](const Seen& old, const Seen& now) {
                 EXPECT_NEAR(now.largest, old.largest * ratio, 1.0) << "the page's largest text";
                 expectLarger(old, now);
             }, {}, part);
}

// Each setting's visit of the pages is split in parts of a few pages, and the
// restart apart, a suite each: each is a test of its own for CTest, short even
// on a loaded machine, and a slow machine spreads them.
constexpr int kParts = 8;
#define ZK_SETTINGS_REDRAW_PART(Suite, Name, visit, n) \
    using Suite##n##Test = SettingsRedrawTest;          \
    TEST_F(Suite##n##Test, Name) { visit({n - 1, kParts}); }
#define ZK_LANGUAGE_PART(n) \
    ZK_SETTINGS_REDRAW_PART(SettingsRedrawLanguagePart, ALanguageChangeRedrawsEveryPageInTheNewLanguage, \
                            languageRedraw, n)
#define ZK_SKIN_PART(n) \
    ZK_SETTINGS_REDRAW_PART(SettingsRedrawSkinPart, ASkinChangeRedrawsEveryPageInTheNewColours, skinRedraw, n)
#define ZK_TEXT_SIZE_PART(n) \
    ZK_SETTINGS_REDRAW_PART(SettingsRedrawTextSizePart, TheLargestTextSizeRedrawsEveryPageLarger, textSizeRedraw, n)

ZK_LANGUAGE_PART(1)
ZK_LANGUAGE_PART(2)
ZK_LANGUAGE_PART(3)
ZK_LANGUAGE_PART(4)
ZK_LANGUAGE_PART(5)
ZK_LANGUAGE_PART(6)
ZK_LANGUAGE_PART(7)
ZK_LANGUAGE_PART(8)

ZK_SKIN_PART(1)
ZK_SKIN_PART(2)
ZK_SKIN_PART(3)
ZK_SKIN_PART(4)
ZK_SKIN_PART(5)
ZK_SKIN_PART(6)
ZK_SKIN_PART(7)
ZK_SKIN_PART(8)

ZK_TEXT_SIZE_PART(1)
ZK_TEXT_SIZE_PART(2)
ZK_TEXT_SIZE_PART(3)
ZK_TEXT_SIZE_PART(4)
ZK_TEXT_SIZE_PART(5)
ZK_TEXT_SIZE_PART(6)
ZK_TEXT_SIZE_PART(7)
ZK_TEXT_SIZE_PART(8)

#undef ZK_TEXT_SIZE_PART
#undef ZK_SKIN_PART
#undef ZK_LANGUAGE_PART
#undef ZK_SETTINGS_REDRAW_PART

using SettingsRedrawTextSizeRestartTest = SettingsRedrawTest;

// "Largest", chosen once, is stored and applied from the next start on: the
// pages are built at that size.
TEST_F(SettingsRedrawTextSizeRestartTest, TheLargestTextSizeHoldsAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(compose());
    ASSERT_NO_FATAL_FAILURE(signIn(true));
    const QStringList paths = {QStringLiteral("/main/system"), QStringLiteral("/home/my"), QStringLiteral("/guide/login")};
    std::map<QString, Seen> normal;
    for (const QString& path : paths) {
        ASSERT_NO_FATAL_FAILURE(signIn(!path.startsWith(QLatin1String("/guide"))));
        ASSERT_NO_FATAL_FAILURE(open(path));
        ASSERT_FALSE(HasFatalFailure());
        settled();
        normal[path] = seen();
        find<Router>().back();
    }
    find<TextScaleService>().setIndex(TextScaleService::kMaxLevel);
    settled();

    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(find<TextScaleService>().level().get(), TextScaleService::kMaxLevel);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_NO_FATAL_FAILURE(signIn(!path.startsWith(QLatin1String("/guide"))));
        ASSERT_NO_FATAL_FAILURE(open(path));
        ASSERT_FALSE(HasFatalFailure());
        settled();
        const Seen large = seen();
        EXPECT_NEAR(large.largest, normal[path].largest * 1.5, 1.0);
        expectLarger(normal[path], large);
        find<Router>().back();
    }
}

}  // namespace zk::settings_redraw_test
