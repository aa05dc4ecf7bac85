// A small route tree with the real shells, a router and the root window, for
// widget tests of the shells, the outlets and the back rules.
#pragma once

#include "layout/ui/page_view_host.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/overlay/overlay_host.h"

#include "routing/guards.h"
#include "core/controller/controller_test_env.h"
#include "core/controller/frame_scheduler.h"
#include "core/router/router.h"
#include "layout/guide_layout_controller.h"
#include "layout/main_layout_controller.h"
#include "layout/root_layout_controller.h"
#include "layout/ui/guide_layout_view.h"
#include "layout/ui/home_layout_view.h"
#include "layout/ui/main_layout_view.h"
#include "layout/ui/pay_layout_view.h"
#include "layout/ui/root_layout_view.h"
#include "layout/ui/root_window.h"
#include "layout/ui/shell_parts.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace zk::test {

// A "/main" page: its title and chrome are set from onInit.
class MainPageCtrl : public MainLayoutController {
public:
    using MainLayoutController::MainLayoutController;
    // Read in onInit, as is setup, so the code that makes the controller has to fill both before
    // it is registered; the wallet binding below does so. Assigning either one later changes
    // nothing.
    QString pageTitle;
    std::function<void(MainPageCtrl&)> setup;
    // The base runs first, so the page's title and whatever setup installs come after the base's
    // own initial chrome. An empty pageTitle leaves the title the base chose, and an empty setup
    // is skipped.
    void onInit() override {
        MainLayoutController::onInit();
        if (!pageTitle.isEmpty()) updateTitle(pageTitle);
        if (setup) setup(*this);
    }
};

// A page under the guide shell. It passes an empty field factory and a null gate, and reaches the
// shell's controller through the slot.
class GuidePageCtrl : public GuideLayoutController {
public:
    explicit GuidePageCtrl(const ShellSlot* slot) : GuideLayoutController({}, nullptr, slot) {}
    void onInit() override {
        GuideLayoutController::onInit();
        updateTitle(QStringLiteral("register"));
    }
};

// A page under the pay shell that can act as an ordinary page or as a picker. With picker false it
// may change the shell's chrome; with picker true touchesShell answers false. Set picker before
// the controller is registered, as its first effect on the shell comes with registration.
class PayPageCtrl : public PayLayoutController {
public:
    explicit PayPageCtrl(const ShellSlot* slot) : PayLayoutController(nullptr, slot) {}
    bool picker = false;
    bool touchesShell() const override { return !picker; }
};

// The name is one path segment with its leading slash: "/wallet" under "/main" is opened as
// "/main/wallet". The children's order counts, since the tests expect a shell opened alone to show
// its first child.
inline RouteEntryPtr routeEntry(const QString& name, std::vector<RouteEntryPtr> children = {}) {
    auto e = std::make_shared<RouteEntry>();
    e->name = name;
    e->children = std::move(children);
    return e;
}

// A lazily bound controller of type C under tag, made by make.
template <typename C>
RouteBinding lazyBinding(std::function<std::unique_ptr<C>()> make, QString tag = {}) {
    // make and tag are captured by value because the binding lives on in the route entry. Nothing
    // is built here: the first find runs make. If a controller of this type and tag is already
    // registered it stays in force, so a second page in the same shell does not replace the
    // shell's controller.
    return RouteBinding{[make, tag](const RoutePage&) {
        if (!Registry::instance().isRegistered<C>(tag)) Registry::instance().lazyPut<C>(make, tag);
    }};
}

// A plain page whose objectName is its full path.
inline std::function<QWidget*(const RoutePage&, QWidget*)> labelPage(const QString& name) {
    // The name is copied into the closure, which runs long after the caller's string may be gone.
    // The parent owns the label.
    return [name](const RoutePage&, QWidget* parent) {
        auto* l = new QLabel(name, parent);
        l->setObjectName(name);
        return l;
    };
}

// Builds the route tree first, then the router over it, then the window over the router, and
// registers router, window, overlay and page host for code that looks them up. Page and binding
// closures capture the fixture itself, so hooks set after construction still count as long as they
// are set before the route is opened.
class ShellFixture {
public:
    ShellFixture() {
        auto splash = routeEntry(QStringLiteral("/splash"));
        splash->page = labelPage(QStringLiteral("/splash"));
        auto top = routeEntry(QStringLiteral("/top"));
        top->page = labelPage(QStringLiteral("/top"));
        auto other = routeEntry(QStringLiteral("/other"));
        other->page = labelPage(QStringLiteral("/other"));

        auto settings = routeEntry(QStringLiteral("/settings"));
        settings->page = labelPage(QStringLiteral("/main/settings"));
        auto wallet = routeEntry(QStringLiteral("/wallet"));
        wallet->page = [this](const RoutePage&, QWidget* parent) {
            find<MainPageCtrl>();  // the page's controller is built with its view
            auto* l = new QLabel(QStringLiteral("wallet"), parent);
            l->setObjectName(QStringLiteral("/main/wallet"));
            return l;
        };
        // walletSetup is copied when the controller is built, not when the fixture is, so a test
        // assigns it before its first open of "/main/wallet".
        wallet->bindings.push_back(lazyBinding<MainPageCtrl>([this] {
            auto c = std::make_unique<MainPageCtrl>(&shells.main);
            c->pageTitle = QStringLiteral("Wallet page");
            c->setup = walletSetup;
            return c;
        }));
        auto main = routeEntry(QStringLiteral("/main"), {settings, wallet});
        main->page = [](const RoutePage&, QWidget* parent) {
            return new MainLayoutView(find<MainLayoutController>(), parent);
        };
        // Made through the slot, so pages that hold &shells.main find this controller while it
        // lives. A plain make_unique would leave them on their own chrome.
        main->bindings.push_back(
            lazyBinding<MainLayoutController>([this] { return shells.main.make<MainLayoutController>(); }));

        auto payHome = routeEntry(QStringLiteral("/pay_home"));
        payHome->page = labelPage(QStringLiteral("/pay/pay_home"));
        auto payMe = routeEntry(QStringLiteral("/pay_me"));
        payMe->page = labelPage(QStringLiteral("/pay/pay_me"));
        auto scan = routeEntry(QStringLiteral("/scan"));
        scan->page = [](const RoutePage&, QWidget* parent) {
            find<PayPageCtrl>();
            auto* l = new QLabel(QStringLiteral("scan"), parent);
            l->setObjectName(QStringLiteral("/pay/scan"));
            return l;
        };
        scan->bindings.push_back(lazyBinding<PayPageCtrl>([this] {
            auto c = std::make_unique<PayPageCtrl>(&shells.pay);
            // Read when the scanner's controller is built; changing scanAsPicker afterwards does
            // not affect a scanner already open.
            c->picker = scanAsPicker;
            return c;
        }));
        auto pay = routeEntry(QStringLiteral("/pay"), {payHome, payMe, scan});
        pay->page = [](const RoutePage&, QWidget* parent) {
            return new PayLayoutView(find<PayLayoutController>(), findOrPut<ShellParts>().pay, parent);
        };
        pay->bindings.push_back(lazyBinding<PayLayoutController>(
            [this] { return shells.pay.make<PayLayoutController>(&tracker->previous()); }));

        auto dashboard = routeEntry(QStringLiteral("/dashboard"));
        dashboard->page = labelPage(QStringLiteral("/home/dashboard"));
        auto my = routeEntry(QStringLiteral("/my"));
        my->page = labelPage(QStringLiteral("/home/my"));
        auto home = routeEntry(QStringLiteral("/home"), {dashboard, my});
        home->page = [](const RoutePage&, QWidget* parent) {
            // Looked up when the view is built, so a test can replace parts after the fixture
            // exists, then open or reopen "/home" to see them.
            const ShellParts& parts = findOrPut<ShellParts>();
            return new HomeLayoutView(find<HomeLayoutController>(), parts.home, parts.myQrCode, parent);
        };
        home->bindings.push_back(lazyBinding<HomeLayoutController>([] { return std::make_unique<HomeLayoutController>(); }));

        auto login = routeEntry(QStringLiteral("/login"));
        login->page = labelPage(QStringLiteral("/guide/login"));
        auto registrar = routeEntry(QStringLiteral("/registrar"));
        registrar->page = [](const RoutePage&, QWidget* parent) {
            find<GuidePageCtrl>();
            auto* l = new QLabel(QStringLiteral("registrar"), parent);
            l->setObjectName(QStringLiteral("/guide/registrar"));
            return l;
        };
        registrar->bindings.push_back(
            lazyBinding<GuidePageCtrl>([this] { return std::make_unique<GuidePageCtrl>(&shells.guide); }));
        auto guide = routeEntry(QStringLiteral("/guide"), {login, registrar});
        guide->page = [](const RoutePage&, QWidget* parent) {
            return new GuideLayoutView(find<GuideLayoutController>(), findOrPut<ShellParts>().myQrCode, parent);
        };
        guide->bindings.push_back(lazyBinding<GuideLayoutController>([this] {
            return shells.guide.make<GuideLayoutController>(findOrPut<ShellParts>().accountField, nullptr);
        }));

        root = routeEntry(QStringLiteral("/"), {splash, guide, home, pay, main, top, other});
        root->page = [](const RoutePage&, QWidget* parent) {
            return new RootLayoutView(find<RootLayoutController>(), parent);
        };
        root->bindings.push_back(lazyBinding<RootLayoutController>([] { return std::make_unique<RootLayoutController>(); }));
        // The guard shares the tracker that the pay binding reads from, which is how the pay shell
        // learns the previous route.
        root->guards.push_back(std::make_shared<GlobalRouteTracker>(tracker));

        // Order matters from here on: the window takes the router's pointer, and overlay and page
        // host belong to the window, so they can be bound only once it exists.
        router = std::make_unique<Router>(root, Registry::instance());
        Registry::instance().bind<Router>(router.get());
        window = std::make_unique<RootWindow>(router.get());
        Registry::instance().bind<RootNavigator>(window.get(), {}, false, window.get());
        Registry::instance().bind<OverlayHost>(window->overlay());
        kitPorts().overlay = window->overlay();
        Registry::instance().bind<PageViewHost>(window->pages());
    }
    // The global overlay port is cleared before the window that owns the overlay goes, and the
    // window goes before the router it points to. The remaining members follow in reverse order of
    // declaration, with the shell slots last.
    ~ShellFixture() {
        kitPorts().overlay = nullptr;
        window.reset();
        router.reset();
    }

    // The view an outlet shows now.
    template <typename V>
    V* shellView() const {
        // Views being dropped are hidden until their deletion runs.
        for (V* v : window->findChildren<V*>()) {
            // isVisibleTo answers whether the view would show if the window did. isVisible would
            // be false throughout the tests that never show the window.
            if (v->isVisibleTo(window.get())) return v;
        }
        return nullptr;
    }
    QWidget* pageShown(const QString& name) const {
        // Null both for a page that was never built and for one that is built but covered, so
        // tests use it to check absence as well as presence.
        auto* w = window->findChild<QWidget*>(name);
        return w && w->isVisibleTo(window.get()) ? w : nullptr;
    }

    // Where the shells' controllers are, and the route tracker; they outlive the controllers.
    ShellSlots shells;
    // Shared with the guard on the root route. Declared before env, so it is still there when env
    // is destroyed.
    std::shared_ptr<RouteTracker> tracker = std::make_shared<RouteTracker>();
    ControllerEnv env;
    RouteEntryPtr root;
    std::unique_ptr<Router> router;
    std::unique_ptr<RootWindow> window;
    std::function<void(MainPageCtrl&)> walletSetup;
    bool scanAsPicker = false;
};

}  // namespace zk::test
