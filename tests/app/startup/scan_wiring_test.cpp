// The scanner as the app puts it together: the rule slots filled by the areas
// built so far, the scan result page reached by route with its text, and the
// scanner page over the host's camera facility, which here has no camera.
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/register_scan_ui.h"

#include "core/registry.h"
#include "layout/ui/root_window.h"
#include "platform/platform_pc.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/scan_picker.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace zk {
namespace scan_wiring_test_ns {

// The host's camera facility on a machine without a camera.
class NoCamera : public CameraScanController {
public:
    // The state is the same before and after start(), so a page reading it at either moment finds
    // no camera.
    CameraControllerState state() const override {
        CameraControllerState s;
        s.errorCode = QStringLiteral("unsupported");
        s.cameraCount = 0;
        return s;
    }
    // Starting does not throw; it only signals a change, and whoever listens finds the error by
    // reading state() again.
    QCoro::Task<> start() override {
        Q_EMIT changed();
        co_return;
    }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<> toggleTorch() override { co_return; }
    QCoro::Task<> switchCamera() override { co_return; }
    // The caller's parent owns the blank preview, as with any Qt child widget.
    QWidget* createPreview(QWidget* parent) override { return new QWidget(parent); }
};

class ScanWiringTest : public test::ComposedAppTest {};

}  // namespace scan_wiring_test_ns

using scan_wiring_test_ns::ScanWiringTest;

// Checks the wiring without navigating: route entries are looked up in the table and their pages
// built by hand.
TEST_F(ScanWiringTest, SlotsPagesAndPickerAreWired) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    const ScanRegistry& rules = find<StartupRegistries>().scan;
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // names of the slots left without a rule.
    EXPECT_EQ(rules.unfilled(), QStringList());
    EXPECT_TRUE(Registry::instance().isRegistered<ScanPicker>());

    // The pages the route table holds, built as the router builds them.
    const auto entryOf = [](const QString& shell, const QString& name) -> const RouteEntry* {
        // Looks at two levels only: with no shell given, the name is matched among the root's
        // children; otherwise among the children of the entry named as the shell. Null means not
        // found, which the callers assert on.
        for (const auto& e : AppPages::root().children) {
            if (shell.isEmpty() && e->name == name) return e.get();
            if (e->name == shell)
                for (const auto& c : e->children)
                    if (c->name == name) return c.get();
        }
        return nullptr;
    };
    // Bindings are applied before the page function runs, so the view can find what they register.
    // The page gets no parent, which leaves the returned pointer as its sole owner.
    const auto build = [](const RouteEntry* entry, std::any argument) {
        RoutePage page;
        page.registry = &Registry::instance();
        page.arguments = std::move(argument);
        for (const RouteBinding& b : entry->bindings) b.apply(page);
        return std::unique_ptr<QWidget>(entry->page(page, nullptr));
    };
    const RouteEntry* result = entryOf(QStringLiteral("/main"), QStringLiteral("/scan_result"));
    ASSERT_TRUE(result && result->page);
    // The text travels as a QString inside std::any, and the label checked below must show it
    // unchanged.
    std::unique_ptr<QWidget> resultView = build(result, QStringLiteral("plain text"));
    auto* text = resultView->findChild<QLabel*>(QStringLiteral("scan_result_text"));
    ASSERT_TRUE(text) << "the placeholder is replaced";
    EXPECT_EQ(text->text(), QStringLiteral("plain text"));
    EXPECT_TRUE(resultView->findChild<QPushButton*>(QStringLiteral("scan_result_copy"))->isEnabled());

    // Over the host's camera facility, which finds no camera here.
    find<PlatformPC>().setCameraFactory([](bool) { return std::make_unique<scan_wiring_test_ns::NoCamera>(); });
    const RouteEntry* guest = entryOf({}, QStringLiteral("/guest_scan"));
    ASSERT_TRUE(guest && guest->page);
    // The camera factory has to be in place by now, as building or showing the page may already
    // ask for a camera.
    std::unique_ptr<QWidget> scanView = build(guest, {});
    scanView->show();
    // The notice may appear only after the camera start has run. It must be visible, not just
    // exist, which is why the page is shown first.
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* w : scanView->findChildren<QWidget*>(QStringLiteral("scan_unavailable")))
            if (w->isVisible()) return true;
        return false;
    }));
}

// Runs the shop rule alone with a recording replace, so no page opens and each move can be
// compared by route and query.
TEST_F(ScanWiringTest, AShopLinkReplacesTheScannerByItsPageAndOtherTextsPassOn) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    const ScanRule* rule = find<StartupRegistries>().scan.slot(scan_slot::shopLink);
    ASSERT_TRUE(rule);
    struct Replaced {
        RouteId id;
        RouteQuery query;
    };
    QList<Replaced> replaced;
    ScanMoves moves;
    moves.replace = [&](RouteId id, RouteQuery query, std::any) { replaced.append({id, query}); };
    const auto run = [&](const char* text) { return test::await((*rule)(QString::fromUtf8(text), moves)); };

    // With the key given twice the last value wins: 12 then 34 opens store 34.
    EXPECT_TRUE(run("https://market.example.com/shop/store?merchantid=12&merchantid=34"));
    // Blanks around the text are ignored, and a valid location of 7 is carried along.
    EXPECT_TRUE(run(" https://x.example/shop/product?merchantid=12&productid=56&locationid=7 "));
    // A location written 007 is dropped, yet the product still opens: a bad optional number does
    // not spoil the link.
    EXPECT_TRUE(run("https://x.example/shop/product?merchantid=12&productid=56&locationid=007"));
    // Fatal, because the entries are indexed right after it.
    ASSERT_EQ(replaced.size(), 3);
    EXPECT_EQ(replaced[0].id, RouteId::shopStore);
    EXPECT_EQ(replaced[0].query, (RouteQuery{{"merchantid", "34"}}));
    EXPECT_EQ(replaced[1].id, RouteId::shopProduct);
    EXPECT_EQ(replaced[1].query, (RouteQuery{{"merchantid", "12"}, {"productid", "56"}, {"locationid", "7"}}));
    EXPECT_EQ(replaced[2].query, (RouteQuery{{"merchantid", "12"}, {"productid", "56"}})) << "an invalid location is left out";

    // Not a shop link: the next rule gets it, nothing opens.
    for (const char* other : {"1234", "https://x.example/shop/product?merchantid=12&productid=0",
                              "https://x.example/shop/store?merchantid=9223372036854775808", "zemko://im/group"})
        EXPECT_FALSE(run(other)) << other;
    // Still the three moves from above. The refused texts include a product id of 0 and a merchant
    // id of 9223372036854775808, one more than a signed 64-bit number can hold; unlike a bad
    // location, a bad required id makes the rule pass the whole text on.
    EXPECT_EQ(replaced.size(), 3);
}

}  // namespace zk
