/*
 * Checks the registry of open verification pages, where each page is entered under a kind with an
 * owner object and a reload callback. openVerifyPage reloads the open pages of a kind, or
 * navigates if there are none, while refreshVerifyPage reloads and leaves the route alone. The
 * fixture starts every test on "/web", so the top location shows whether a call navigated.
 */
#include "core/registry.h"
#include "core/router/router.h"
#include "routing/navigation.h"
#include "services/account/verification/verify_live_pages.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

class VerifyLivePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto root = std::make_shared<RouteEntry>();
        root->name = QStringLiteral("/");
        // Only these routes exist in the test's tree: the start page and the two that opening a
        // verification page can lead to.
        for (RouteId id : {RouteId::mainIdentityVerify, RouteId::mainEntityVerify, RouteId::web}) {
            auto e = std::make_shared<RouteEntry>();
            e->name = routePath(id);
            root->children.push_back(e);
        }
        // openVerifyPage is handed the pages but no router, so the router is bound in the
        // registry. The fixture keeps ownership, as the binding takes a raw pointer.
        router = std::make_unique<Router>(root, Registry::instance());
        Registry::instance().bind<Router>(router.get());
        router->open(QStringLiteral("/web"));
    }
    void TearDown() override {
        router.reset();
        // The registry is shared by the whole process; clearing it keeps this router from reaching
        // the next test.
        Registry::instance().clear();
    }
    QString top() const { return router->top() ? router->top()->location : QString(); }
    std::unique_ptr<Router> router;
    VerifyLivePages pages;
};

TEST_F(VerifyLivePagesTest, AnOpenPageReloadsInPlaceAndAClosedOneOpens) {
    // Plain objects are enough as owners, because they serve only to identify an entry and to end
    // it.
    QObject identity, entityList, entityApp;
    int identityLoads = 0, entityLoads = 0;
    pages.add(VerifyPage::identity, &identity, [&] { ++identityLoads; });
    pages.add(VerifyPage::entity, &entityList, [&] { ++entityLoads; });
    // Two owners under the same kind share a counter, so one call that reaches both adds 2.
    pages.add(VerifyPage::entity, &entityApp, [&] { ++entityLoads; });

    openVerifyPage(&pages, VerifyPage::identity);
    openVerifyPage(&pages, VerifyPage::entity);
    EXPECT_EQ(identityLoads, 1);
    EXPECT_EQ(entityLoads, 2);  // the list and the application page
    EXPECT_EQ(top(), QStringLiteral("/web"));

    // Once its only owner is removed the kind counts as closed: the next open navigates and the
    // old callback is not run again.
    pages.remove(&identity);
    EXPECT_FALSE(pages.isOpen(VerifyPage::identity));
    openVerifyPage(&pages, VerifyPage::identity);
    EXPECT_EQ(identityLoads, 1);
    EXPECT_EQ(top(), routePath(RouteId::mainIdentityVerify));
}

TEST_F(VerifyLivePagesTest, APushInTheForegroundOnlyReloadsWhatIsOpen) {
    int loads = 0;
    {
        QObject gone;
        pages.add(VerifyPage::identity, &gone, [&] { ++loads; });
    }  // destroyed without closing: its entry goes with it
    EXPECT_FALSE(pages.isOpen(VerifyPage::identity));
    refreshVerifyPage(&pages, QStringLiteral("identity_verify"));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(top(), QStringLiteral("/web"));

    QObject open;
    pages.add(VerifyPage::identity, &open, [&] { ++loads; });
    pages.add(VerifyPage::identity, &open, [&] { ++loads; });  // once per owner
    // Only the first name matches an open page. The second names a closed one and the last two
    // name no verification page, so the total stays 1 and the route does not change.
    for (const char* page : {"identity_verify", "entity_verify", "flow_todo", ""})
        refreshVerifyPage(&pages, QString::fromLatin1(page));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(top(), QStringLiteral("/web"));
}

TEST_F(VerifyLivePagesTest, AReloadThatClosesAPageSkipsNothingElse) {
    auto first = std::make_unique<QObject>();
    QObject second;
    int secondLoads = 0;
    // The callback removes its own entry while reload is still going through the entries. The
    // second one must still be reached, so reload cannot rely on the list staying unchanged under
    // it.
    pages.add(VerifyPage::entity, first.get(), [&] { pages.remove(first.get()); });
    pages.add(VerifyPage::entity, &second, [&] { ++secondLoads; });
    EXPECT_TRUE(pages.reload(VerifyPage::entity));
    EXPECT_EQ(secondLoads, 1);
    // The remaining owner keeps the kind open, so reload still returns true and only the second
    // counter grows.
    EXPECT_TRUE(pages.reload(VerifyPage::entity));
    EXPECT_EQ(secondLoads, 2);
}

}  // namespace zk::test
