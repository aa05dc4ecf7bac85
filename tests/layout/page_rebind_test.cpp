// A page that another page covered and that is back on top: its view shows a
// live controller, for each way a route binds one and each kind of page above.
#include "core/controller/base_binding.h"
#include "core/controller/base_controller.h"
#include "core/controller/ui/view_scope.h"
#include "layout_test_env.h"
#include "routing/route_binding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <cctype>

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace zk {
namespace {

class RebindCtrl : public BaseController {};

// How page "/a" binds its controller.
enum class RebindBound {
    kept,  // bindController: a controller registered under its type stays in force
    anew,  // a binding that registers anew each time it runs
};
// What the page opened above "/a" does.
enum class RebindAbove {
    plain,     // binds nothing
    sameType,  // binds the same controller type with bindController
    taker,     // registers a controller of that type anew (and takes it away when it goes)
};

struct RebindCase {
    const char* name;
    RebindBound bound;
    DepMode mode;
    RebindAbove above;
    bool keeps;  // the page keeps its view and controller (else: a view built over the new one)
};
// gtest prints a parameter it cannot name as its bytes, padding and all.
void PrintTo(const RebindCase& c, std::ostream* os) { *os << c.name; }

// The page's view: the controller registered now, shown through a view scope.
QWidget* rebindPage(const RoutePage&, QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("/a"));
    auto* box = new QVBoxLayout(view);
    box->addWidget(new ViewScope(&find<RebindCtrl>(), new QLabel(QStringLiteral("a")), view));
    return view;
}

RouteBinding bindingOf(RebindBound bound, DepMode mode) {
    auto make = [] { return std::make_unique<RebindCtrl>(); };
    if (bound == RebindBound::kept) return bindController<RebindCtrl>(make, mode);
    return RouteBinding{
        [make, mode](const RoutePage& page) { BaseBinding<RebindCtrl>(make, mode).apply(*page.registry); }};
}

class PageRebindTest : public ::testing::TestWithParam<RebindCase> {
protected:
    void SetUp() override {
        const RebindCase& c = GetParam();
        auto a = test::routeEntry(QStringLiteral("/a"));
        a->page = &rebindPage;
        a->bindings.push_back(bindingOf(c.bound, c.mode));
        auto above = test::routeEntry(QStringLiteral("/above"));
        above->page = test::labelPage(QStringLiteral("/above"));
        if (c.above == RebindAbove::sameType) {
            above->page = &rebindPage;
            above->bindings.push_back(bindController<RebindCtrl>([] { return std::make_unique<RebindCtrl>(); }));
        } else if (c.above == RebindAbove::taker) {
            above->bindings.push_back(
                RouteBinding{[](const RoutePage& page) { page.registry->put(std::make_unique<RebindCtrl>()); }});
        }
        f.root->children.push_back(a);
        f.root->children.push_back(above);
    }
    // The page "/a" shown in the window now.
    QWidget* shownA() const {
        for (QWidget* w : f.window->findChildren<QWidget*>(QStringLiteral("/a")))
            if (w->isVisibleTo(f.window.get())) return w;
        return nullptr;
    }
    static BaseController* controllerOf(const QWidget* view) {
        auto* scope = view ? view->findChild<ViewScope*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        return scope ? scope->controller() : nullptr;
    }
    // Runs what the last turn left to the event loop (deletions, ready hooks).
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    test::ShellFixture f;
};

TEST_P(PageRebindTest, APageBackOnTopShowsALiveController) {
    const RebindCase& c = GetParam();
    f.router->open(QStringLiteral("/splash"));
    f.router->open(QStringLiteral("/a"));
    QPointer<QWidget> view = shownA();
    ASSERT_NE(view, nullptr);
    QPointer<BaseController> built = tryFind<RebindCtrl>();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(controllerOf(view), built.data());

    f.router->open(QStringLiteral("/above"));
    if (c.above == RebindAbove::sameType) {
        // The page above shares the controller of the page below.
        EXPECT_EQ(tryFind<RebindCtrl>(), built.data());
        EXPECT_EQ(controllerOf(shownA()), built.data());
    }
    settle();
    ASSERT_TRUE(f.router->back());
    settle();

    auto* live = tryFind<RebindCtrl>();
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->isClosed());
    QWidget* now = shownA();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(controllerOf(now), live) << "the page shown acts on another controller than the one in force";
    if (c.keeps) {
        EXPECT_EQ(live, built.data());
        EXPECT_EQ(now, view.data()) << "the page below keeps its view";
    } else {
        EXPECT_NE(now, view.data()) << "a view over a controller that went is built again";
    }

    // The page's controller goes with the page.
    ASSERT_TRUE(f.router->back());
    EXPECT_FALSE(Registry::instance().isRegistered<RebindCtrl>());
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, PageRebindTest,
    ::testing::Values(
        RebindCase{"kept put, plain page above", RebindBound::kept, DepMode::put, RebindAbove::plain, true},
        RebindCase{"kept lazy, plain page above", RebindBound::kept, DepMode::lazy, RebindAbove::plain, true},
        RebindCase{"kept create, plain page above", RebindBound::kept, DepMode::create, RebindAbove::plain, true},
        RebindCase{"kept put, same type above", RebindBound::kept, DepMode::put, RebindAbove::sameType, true},
        RebindCase{"kept create, same type above", RebindBound::kept, DepMode::create, RebindAbove::sameType, true},
        RebindCase{"kept create, taker above", RebindBound::kept, DepMode::create, RebindAbove::taker, false},
        RebindCase{"kept put, taker above", RebindBound::kept, DepMode::put, RebindAbove::taker, false},
        RebindCase{"anew create, plain page above", RebindBound::anew, DepMode::create, RebindAbove::plain, false},
        RebindCase{"anew put, plain page above", RebindBound::anew, DepMode::put, RebindAbove::plain, false}),
    [](const ::testing::TestParamInfo<RebindCase>& info) {
        std::string out;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
        return out;
    });

}  // namespace
}  // namespace zk
