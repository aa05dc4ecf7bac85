/*
 * Builds the app's fallback pages without a window and checks the texts they show, then checks the
 * page registrations against the route tree. A translator bound in the registry before each test
 * turns every key into a visible marker, so the expectations compare keys, not wording. The view
 * tests hand-build a RoutePage and search the resulting widget tree by object name or type. The
 * last test works on the static AppPages table instead and resets it before and after.
 */
#include "app/startup/register_session.h"
#include "app/startup/ui/app_pages_setup.h"
#include "layout/ui/shell_parts.h"
#include "app/startup/ui/register_session_ui.h"
#include "app/ui/feature_off_view.h"
#include "app/ui/unavailable_page.h"
#include "core/router/route.h"
#include "core/translator.h"
#include "widgets/ui/app_status_panel.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Answers "<language>:<key>" so that the tests see which key was shown.
class KeyTranslator : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // The replacement arguments are ignored, so a label shows the bare marked key:
    // feature_off_title becomes en:feature_off_title.
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        return QStringLiteral("en:") + key;
    }
};

class AppViewsTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the registry must be pointed at this test's
    // own translator before a view is built.
    void SetUp() override { Registry::instance().bind<Translator>(&translator); }
    KeyTranslator translator;
};

TEST_F(AppViewsTest, FeatureOffShowsDomainOrFeatureTexts) {
    // An unknown reason such as why=other must give the same texts as no reason at all.
    struct Case {
        const char* location;
        const char* title;
        const char* desc;
    } cases[] = {
        {"/feature_off?why=domain", "en:feature_domain_off_title", "en:feature_domain_off_desc"},
        {"/feature_off", "en:feature_off_title", "en:feature_off_desc"},
        {"/feature_off?why=other", "en:feature_off_title", "en:feature_off_desc"},
        {"/feature_off?why=staff", "en:staff_only_title", "en:staff_only_desc"},
    };
    for (const auto& c : cases) {
        RoutePage page;
        page.location = QString::fromUtf8(c.location);
        // The query is parsed from the location, so why=domain reaches the view as it would from a
        // real address.
        page.query = locationQuery(page.location);
        // Built without a parent, the view is owned by the unique_ptr.
        std::unique_ptr<QWidget> view(FeatureOffView::build(page, nullptr));
        auto* panel = view->findChild<AppStatusPanel*>(QStringLiteral("feature_off_panel"));
        ASSERT_NE(panel, nullptr) << c.location;
        EXPECT_EQ(panel->titleLabel()->text(), QString::fromUtf8(c.title));
        ASSERT_NE(panel->descriptionLabel(), nullptr);
        EXPECT_EQ(panel->descriptionLabel()->text(), QString::fromUtf8(c.desc));
        EXPECT_EQ(view->findChild<AppbarWidget*>()->titleText(), QString::fromUtf8(c.title));
    }
}

TEST_F(AppViewsTest, UnavailablePageNamesTheRoute) {
    RouteEntry root;
    root.name = QStringLiteral("/");
    RouteEntry news;
    news.name = QStringLiteral("/news");
    news.title = QStringLiteral("News");
    RoutePage page;
    page.branch = {&root, &news};
    std::unique_ptr<QWidget> view(UnavailablePage::build(page, nullptr));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("page_unavailable"))->text(), QStringLiteral("en:page_unavailable"));
    // The route's title appears without the en: marker, so it is shown as given, not looked up as
    // a key.
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("page_unavailable_title"))->text(), QStringLiteral("News"));
    EXPECT_NE(view->findChild<AppbarWidget*>(), nullptr);  // a top-level route gets a way back
    RouteEntry shell;
    shell.name = QStringLiteral("/main");
    // With /main between the root and the page, the same route must come without its own app bar.
    page.branch = {&root, &shell, &news};
    std::unique_ptr<QWidget> inShell(UnavailablePage::build(page, nullptr));
    EXPECT_EQ(inShell->findChild<AppbarWidget*>(), nullptr);
}

// Every page the app registers sits on a route of the tree, and that route shows it.
TEST_F(AppViewsTest, EveryRegisteredPageIsInTheTree) {
    AppPages::resetForTests();
    const ShellParts parts;
    ShellSlots shells;
    registerFoundationPages({}, parts, shells, {});
    registerSessionPages(SessionArea{}, &shells.main);  // as the window phase does, right after
    const std::vector<RouteId> paged = AppPages::pagedRoutes();
    // The lower bound keeps the loop below from passing on an empty or nearly empty list.
    EXPECT_GE(paged.size(), 9u);
    const QStringList paths = AppPages::allPaths();
    for (RouteId id : paged) {
        const QString path = routePath(id);
        EXPECT_TRUE(paths.contains(path)) << path.toStdString();
    }
    EXPECT_NE(std::find(paged.begin(), paged.end(), RouteId::mainDeviceInfo), paged.end());
    AppPages::resetForTests();
}

}  // namespace
}  // namespace zk
