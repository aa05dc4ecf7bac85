// Pages as the app puts them together, against the test peer: a page another
// page covered and that is back on top still shows, and acts through, the live
// controller its view was built on, for every page whose route binds one
// (whichever page stood above it, one of the same route included).
#include "app/startup/ui/app_composition.h"

#include "core/controller/base_controller.h"
#include "core/controller/ui/view_scope.h"
#include "core/diag/app_diag.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/rx.h"
#include "features/home/apps/public_list_controller.h"
#include "features/account/authenticator/authenticator_controller.h"
#include "features/account/device_security/device_info_controller.h"
#include "features/system/error_log/error_log_controller.h"
#include "features/account/guide_auth/login_controller.h"
#include "features/account/guide_auth/registrar_controller.h"
#include "features/account/guide_auth/reset_password_controller.h"
#include "features/home/bar/home_bar_controller.h"
#include "features/home/pages/dashboard_controller.h"
#include "features/home/pages/home_search_controller.h"
#include "features/home/my_page/my_controller.h"
#include "features/home/services/services_controller.h"
#include "features/system/storage/storage_controller.h"
#include "features/system/support/support_controller.h"
#include "features/system/pages/feedback_controller.h"
#include "features/system/pages/languages_controller.h"
#include "features/system/pages/system_controller.h"
#include "features/wallet/login/wallet_login_local_controller.h"
#include "layout/ui/root_window.h"
#include "peer/apps_peer.h"
#include "peer/home_peer.h"
#include "peer/system_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "services/account/auth/auth_service.h"
#include "services/diagnostics/error_report_service.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace zk {
namespace {

using SignedIn = test::SignedInGateway;

class RouteControllersWiringTest;

// A page A with a controller, the page opened above it, and what a user does
// on A once it is back on top: clicks the button named `click` and sees the
// widget named `seen`, or runs `act` (which checks its own outcome).
struct CoveredPage {
    const char* name;
    RouteId page;
    RouteId above;
    bool signedIn;
    const char* view;  // the objectName of A's view
    std::function<BaseController*()> registered;
    const char* click = nullptr;
    const char* seen = nullptr;
    std::function<void(RouteControllersWiringTest&)> act;
};

void PrintTo(const CoveredPage& c, std::ostream* os) {
    *os << c.name;
}

template <typename C>
CoveredPage covered(const char* name, RouteId page, RouteId above, bool signedIn, const char* view, const char* click,
                    const char* seen) {
    return {name,  page, above, signedIn, view, [] { return static_cast<BaseController*>(tryFind<C>()); },
            click, seen, {}};
}

template <typename C>
CoveredPage coveredActing(const char* name, RouteId page, RouteId above, bool signedIn, const char* view,
                          std::function<void(RouteControllersWiringTest&)> act) {
    CoveredPage c = covered<C>(name, page, above, signedIn, view, nullptr, nullptr);
    c.act = std::move(act);
    return c;
}

class RouteControllersWiringTest : public test::ComposedAppTest {
public:
    // A visible widget of that name in the window, once there is one.
    template <typename T>
    T* visible(const QString& name, int waitMs = 5000) {
        return shown<T>(name, waitMs);
    }

protected:
    void installPeer() override {
        home.install(peer);
        apps.install(peer);
        system.install(peer);
    }
    void TearDown() override {
        if (session) {
            Registry::instance().bind<SessionGateway>(&find<AuthService>());
            AppPages::setSession(&find<AuthService>());
        }
        test::ComposedAppTest::TearDown();
        session.reset();
    }

    // None (the test failed) when the app did not come up.
    Router* compose(bool signedIn) {
        window = test::await(composeApp({}));
        if (!window) {
            ADD_FAILURE() << "the app did not compose";
            return nullptr;
        }
        window->resize(1000, 720);
        window->show();
        if (!test::spinUntil([] { return bootState().bootGateReleased; }, 10000)) {
            ADD_FAILURE() << "the boot gate stayed shut";
            return nullptr;
        }
        if (signedIn) {
            session = std::make_unique<SignedIn>(find<AuthService>());
            Registry::instance().bind<SessionGateway>(session.get());
            AppPages::setSession(session.get());
        }
        return &find<Router>();
    }
    // Opens the page above the top one and waits until it is on top.
    void openAbove(Router& router, RouteId id) {
        const int depth = router.depth();
        router.open(routePath(id));
        ASSERT_TRUE(test::spinUntil([&] { return router.depth() == depth + 1; }))
            << routePath(id).toStdString() << " is at " << router.currentLocation().toStdString();
    }
    // Runs the deletions the last turn left, as the event loop does next.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<SignedIn> session;
    peer::HomePeer home;
    peer::AppsPeer apps;
    peer::SystemPeer system;
};

class CoveredPageTest : public RouteControllersWiringTest, public ::testing::WithParamInterface<CoveredPage> {};

TEST_P(CoveredPageTest, APageBackOnTopActsThroughTheControllerItsViewShows) {
    const CoveredPage& c = GetParam();
    Router* composed = compose(c.signedIn);
    ASSERT_NE(composed, nullptr);
    Router& router = *composed;
    ASSERT_NO_FATAL_FAILURE(openAbove(router, c.page));
    const int pageId = router.top()->id;
    QPointer<QWidget> view = visible<QWidget>(QString::fromLatin1(c.view));
    ASSERT_NE(view, nullptr) << "the page's view does not show at " << router.currentLocation().toStdString();
    QPointer<BaseController> built = c.registered();
    ASSERT_NE(built, nullptr);

    ASSERT_NO_FATAL_FAILURE(openAbove(router, c.above));
    settle();
    ASSERT_TRUE(router.back());
    ASSERT_EQ(router.top()->id, pageId);
    settle();

    // The controller the page's view was built on is the one in force, open,
    // and the page shows the view it had, over that controller.
    ASSERT_FALSE(built.isNull()) << "the page's controller went while the page was covered";
    EXPECT_FALSE(built->isClosed());
    EXPECT_EQ(c.registered(), built.data()) << "another controller took the page's place";
    ASSERT_FALSE(view.isNull());
    EXPECT_TRUE(test::spinUntil([&] { return view && view->isVisible(); }));
    if (auto* scope = view ? view->findChild<ViewScope*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        EXPECT_EQ(scope->controller(), built.data());

    // What the user does on the page reaches the controller.
    if (c.act) {
        c.act(*this);
    } else if (c.click) {
        auto* button = visible<QAbstractButton>(QString::fromLatin1(c.click));
        ASSERT_NE(button, nullptr) << c.click;
        button->click();
        EXPECT_NE(visible<QWidget>(QString::fromLatin1(c.seen), 10000), nullptr) << c.seen << " after " << c.click;
    }
    EXPECT_FALSE(built.isNull() || built->isClosed());
}

// An error recorded once the page is back reaches it through its controller.
void recordAnError(RouteControllersWiringTest& t) {
    ErrorReportService& reports = find<ErrorReportService>();
    test::await(reports.setEnabled(true));
    EXPECT_EQ(t.visible<QWidget>(QStringLiteral("error_log_tile"), 0), nullptr);
    test::await(reports.report(DiagError{QStringLiteral("std::runtime_error"), QStringLiteral("after coming back")}));
    EXPECT_NE(t.visible<QWidget>(QStringLiteral("error_log_tile")), nullptr);
}

// A query typed on the page turns it to its results, and a submitted one is
// kept in the recent searches.
void searchSomething(RouteControllersWiringTest& t) {
    auto* box = t.visible<QWidget>(QStringLiteral("home_search_box"));
    ASSERT_NE(box, nullptr);
    auto* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("wallet"));
    EXPECT_TRUE(test::spinUntil([&] {
        return t.visible<QWidget>(QStringLiteral("search_results"), 0) ||
               t.visible<QWidget>(QStringLiteral("search_empty"), 0);
    }));
    auto* submit = t.visible<QAbstractButton>(QStringLiteral("search_submit"));
    ASSERT_NE(submit, nullptr);
    submit->click();
    EXPECT_EQ(find<HomeSearchController>().history().get().value(0), QStringLiteral("wallet"));
}

// What is written on the page is the feedback its controller would send.
void writeFeedback(RouteControllersWiringTest& t) {
    auto* view = t.visible<QWidget>(QStringLiteral("feedback_view"));
    ASSERT_NE(view, nullptr);
    auto* field = view->findChild<QPlainTextEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("slow start"));
    EXPECT_EQ(find<FeedbackController>().content().get(), QStringLiteral("slow start"));
}

// The error report switch turns the reporting service on or off.
void switchErrorReports(RouteControllersWiringTest& t) {
    ErrorReportService& reports = find<ErrorReportService>();
    const bool before = reports.enabled().get();
    auto* sw = t.visible<QAbstractButton>(QStringLiteral("sys_error_report_switch"));
    ASSERT_NE(sw, nullptr);
    sw->click();
    EXPECT_TRUE(test::spinUntil([&] { return reports.enabled().get() != before; }));
}

// Clicks the button of that name and answers whether rx changed to a value
// that was wanted meanwhile (the change may be undone once its work ends).
template <typename T>
bool clickChanges(RouteControllersWiringTest& t, const QString& button, const Rx<T>& rx,
                  std::function<bool(const T&)> wanted) {
    auto* b = t.visible<QAbstractButton>(button);
    if (!b) return false;
    QObject context;
    bool seen = false;
    rx.changes(&context, [&](const T& v) { seen = seen || wanted(v); });
    b->click();
    return test::spinUntil([&] { return seen; });
}

// A language pack asked for on the page is fetched by its controller.
void fetchALanguage(RouteControllersWiringTest& t) {
    const bool refresh = t.visible<QAbstractButton>(QStringLiteral("lang_refresh"), 0) != nullptr;
    const QString name = refresh ? QStringLiteral("lang_refresh") : QStringLiteral("lang_download");
    EXPECT_TRUE(clickChanges<QString>(t, name, find<LanguagesController>().downloading(), [](const QString& code) {
        return !code.isEmpty();
    })) << name.toStdString();
}

// Importing a wallet starts on the page's controller.
void importAWallet(RouteControllersWiringTest& t) {
    EXPECT_TRUE(clickChanges<bool>(t, QStringLiteral("wallet-login-import"), find<WalletLoginLocalController>().busy(),
                                   [](bool on) { return on; }));
}

const CoveredPage kPages[] = {
    coveredActing<ErrorLogController>("ErrorLogUnderThemes", RouteId::errorLog, RouteId::themes, true, "error_log_view",
                                      &recordAnError),
    coveredActing<ErrorLogController>("ErrorLogUnderErrorLog", RouteId::errorLog, RouteId::errorLog, true,
                                      "error_log_view", &recordAnError),
    coveredActing<HomeSearchController>("SearchUnderThemes", RouteId::search, RouteId::themes, true, "home_search_view",
                                        &searchSomething),
    coveredActing<SystemController>("SystemUnderFeedback", RouteId::mainSystem, RouteId::feedback, true, "system_view",
                                    &switchErrorReports),
    coveredActing<LanguagesController>("LanguagesUnderLanguages", RouteId::languages, RouteId::languages, true,
                                       "languages_view", &fetchALanguage),
    coveredActing<FeedbackController>("FeedbackUnderThemes", RouteId::feedback, RouteId::themes, true, "feedback_view",
                                      &writeFeedback),
    covered<StorageController>("StorageUnderThemes", RouteId::mainStorage, RouteId::themes, true, "storage_view",
                               "storage_clear_all", "overlay_dialog"),
    covered<DeviceInfoController>("DeviceInfoUnderThemes", RouteId::mainDeviceInfo, RouteId::themes, true,
                                  "device_info_view", nullptr, nullptr),
    covered<HomeBarController>("HomeBarUnderThemes", RouteId::mainHomeBar, RouteId::themes, true, "home_bar_view",
                               nullptr, nullptr),
    covered<MyController>("MyUnderThemes", RouteId::homeMy, RouteId::themes, true, "my_view", "my_header_qr",
                          "my_qr_card"),
    covered<DashboardController>("DashboardUnderThemes", RouteId::homeDashboard, RouteId::themes, true,
                                 "dashboard_view", "news_compose", "app_select_sheet"),
    covered<ServicesController>("ServicesUnderThemes", RouteId::homeServices, RouteId::themes, true, "services_view",
                                nullptr, nullptr),
    covered<AuthenticatorController>("AuthenticatorUnderThemes", RouteId::authenticator, RouteId::themes, true,
                                     "authenticator_view", "totp_add", "totp_scan"),
    covered<SupportController>("SupportUnderThemes", RouteId::support, RouteId::themes, true, "support_view", nullptr,
                               nullptr),
    covered<PublicListController>("PublicAppsUnderLanguages", RouteId::appsPublic, RouteId::languages, true,
                                  "apps_public_view", nullptr, nullptr),
    covered<LoginController>("LoginUnderRegistrar", RouteId::guideLogin, RouteId::guideRegistrar, false, "login_view",
                             "login-more", "more_login_sheet"),
    covered<RegistrarController>("RegistrarUnderLogin", RouteId::guideRegistrar, RouteId::guideLogin, false,
                                 "registrar_view", nullptr, nullptr),
    covered<ResetPasswordController>("ResetPasswordUnderLogin", RouteId::guideResetPassword, RouteId::guideLogin, false,
                                     "reset_password_view", nullptr, nullptr),
    coveredActing<WalletLoginLocalController>("WalletLoginUnderLogin", RouteId::guideWalletLoginLocal,
                                              RouteId::guideLogin, false, "wallet_login_local_view", &importAWallet),
};

INSTANTIATE_TEST_SUITE_P(Pages, CoveredPageTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<CoveredPage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zk
