// Category browsing as the composed app builds it, against the test peer's
// demo marketplace: "/shop/browse" opens at a leaf category and lists its
// products, the filter sheet offers the category template's attributes and a
// chosen one narrows the list, the view modes draw the same cards, and a
// switched-off shop shows only the feature-off panel. With ZK_TEST_SHOTS set
// it grabs the page in its three modes, light and dark (docs/screens/shop/common/).
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/register_shop_ui.h"

#include "core/registry.h"
#include "peer/shop_browse_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/kit/shop_paged_list.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_card_ref_view.h"
#include "services/shop/kit/ui/shop_card_list_view.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_filter_group.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_browse_wiring_test {

// What a step waits for at most: the peer's replies, a list built, a cover
// fetched; the room the other composed tests give, which a machine at a load of
// 100 needs.
constexpr int kWaitMs = 30000;

class ShopBrowseWiringTest : public test::ComposedAppTest {
protected:
    void openBrowse(const QString& category) {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        passTheLockSetUp();
        if (HasFatalFailure()) return;
        window->resize(1100, 760);
        ASSERT_TRUE(openRoute(RouteId::shopBrowse, {{QStringLiteral("category"), category}}));
    }
    // The product list shown now, once it holds cards.
    ShopCardListView* cards() {
        ShopCardListView* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = shown<ShopCardListView>(QStringLiteral("shop_browse_list"), 0);
            return found && found->model()->rowCount() > 0;
        }, kWaitMs));
        return found;
    }
    // Once the list shown holds just these products (none of an earlier page or filter).
    [[nodiscard]] bool listed(const QStringList& want) {
        return test::spinUntil([&] {
            ShopCardListView* now = shown<ShopCardListView>(QStringLiteral("shop_browse_list"), 0);
            seen = now ? ids(now) : QStringList();
            return seen == want;
        }, kWaitMs);
    }
    std::string seenText() const { return seen.join(u' ').toStdString(); }
    QStringList seen;  // the products the list showed when last looked at
    // Clicks the button of that name once it is shown and enabled.
    bool press(const QString& name) {
        auto* b = enabled<QAbstractButton>(name, kWaitMs);
        if (!b) return false;
        b->click();
        return true;
    }
    // The product ids of the list shown.
    QStringList ids(ShopCardListView* list) {
        QStringList out;
        auto* model = static_cast<ShopCardListModel*>(list->model());
        for (const ShopCardValue& c : model->rows()) out.append(c.product ? c.product->productid : QString());
        return out;
    }
    QStringList expected(const QString& category, const std::function<bool(const peer::ShopPeer::Product&)>& keep) {
        // The products of the buyer's country, as the page asks for them.
        const QString country = find<ShopServices>().places().country();
        QStringList out;
        for (const auto& p : shop.products()) {
            const auto store = std::find_if(shop.stores().begin(), shop.stores().end(),
                                            [&](const auto& s) { return s.merchantid == p.merchantid; });
            if (store == shop.stores().end() || store->country != country) continue;
            if (p.category == category && keep(p)) out.append(p.productid);
        }
        return out.mid(0, 20);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariableIsEmpty("ZK_TEST_SHOTS")) return;
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
};

TEST_F(ShopBrowseWiringTest, BrowsingFiltersByTheTemplatesAttributes) {
    openBrowse(QStringLiteral("111"));  // coffee beans, with the "coffee" template
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_sel_1_11_111"), kWaitMs));
    const QStringList all = expected(QStringLiteral("111"), [](const auto&) { return true; });
    ASSERT_FALSE(all.isEmpty());
    EXPECT_TRUE(listed(all)) << seenText();

    // The sheet leads with the template's filterable attributes.
    ASSERT_TRUE(press(QStringLiteral("shop_filter_open")));
    ASSERT_TRUE(enabled<QAbstractButton>(QStringLiteral("shop_attr_roast_2"), kWaitMs)) << "the roast attribute's chips";
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_filter_attr_organic")));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("shop_filter_attr_weight"), 50)) << "not filterable";
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("shop_attr_origin_3"), 50)) << "an inactive option";
    ASSERT_TRUE(press(QStringLiteral("shop_attr_roast_2")));
    ASSERT_TRUE(press(QStringLiteral("shop_filter_confirm")));

    const QStringList medium = expected(QStringLiteral("111"), [](const peer::ShopPeer::Product& p) {
        return peer::ShopBrowsePeer::valuesOf(QStringLiteral("coffee"), p.productid).value(QStringLiteral("roast")) ==
               QList<qint64>{2};
    });
    ASSERT_FALSE(medium.isEmpty());
    ASSERT_LT(medium.size(), all.size());
    ASSERT_TRUE(listed(medium)) << "only the medium roasts: " << seenText();
    auto* filterButton = enabled<AppFilterButton>(QStringLiteral("shop_filter_open"), kWaitMs);
    ASSERT_TRUE(filterButton);
    EXPECT_EQ(filterButton->count(), 1) << "one facet: the attributes";

    // Another category drops the attribute choice.
    ASSERT_TRUE(press(QStringLiteral("shop_l3_112")));
    EXPECT_TRUE(listed(expected(QStringLiteral("112"), [](const auto&) { return true; }))) << seenText();
}

TEST_F(ShopBrowseWiringTest, TheThreeModesAndTheSwitchedOffShop) {
    openBrowse(QStringLiteral("111"));
    if (HasFatalFailure()) return;
    Themes& themes = find<Themes>();
    for (const bool dark : {false, true}) {
        themes.updateTheme(dark ? Skins::dark : Skins::light);
        for (int i = 0; i < 3; ++i) {
            ShopCardListView* list = cards();
            ASSERT_TRUE(list);
            const ShopViewMode before = list->mode();
            const QString mode = shopViewModeName(before);
            // The columns follow the list's width, which its layout gives it a turn after it shows.
            const int columns = before == ShopViewMode::large ? 3 : 1;
            EXPECT_TRUE(test::spinUntil([&] {
                list = shown<ShopCardListView>(QStringLiteral("shop_browse_list"), 0);
                return list && list->columns() == columns;
            }, kWaitMs)) << mode.toStdString() << ": " << (list ? list->columns() : -1);
            ASSERT_TRUE(list);
            // Outside the text mode the cards show their covers, downloaded from the peer's public addresses.
            const ShopCardValue& first = static_cast<ShopCardListModel*>(list->model())->rows().first();
            if (before != ShopViewMode::text && first.product && first.product->cover) {
                const ShopMedia cover = *first.product->cover;
                EXPECT_TRUE(test::spinUntil([&] { return find<ShopServices>().mediaStore().memory(cover, true).has_value(); },
                                            kWaitMs))
                    << mode.toStdString() << ": the first card's cover";
                for (int k = 0; k < 4; ++k) QCoreApplication::processEvents();
            }
            shot(QStringLiteral("shop_browse_") + mode + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
            ASSERT_TRUE(press(QStringLiteral("shop_view_mode")));
            ASSERT_TRUE(test::spinUntil([&] {
                ShopCardListView* now = shown<ShopCardListView>(QStringLiteral("shop_browse_list"), 0);
                return now && now->mode() != before;
            }, kWaitMs)) << "the mode button cycles";
        }
    }
    themes.updateTheme(Skins::light);

    shop.featureOff = true;
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_browse_off"), kWaitMs)) << "the feature-off panel";
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("shop_rail"), 50));
}

// A payment's store on the balance transaction page is the storefront's store card.
TEST_F(ShopBrowseWiringTest, APaymentsStoreIsAStoreCard) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    const auto row = shopStoreRowOf(find<ShopServices>(), ShopListUi{});
    std::unique_ptr<QWidget> widget(row(QStringLiteral("1007"), true));
    auto* card = qobject_cast<ShopCardRefView*>(widget.get());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->objectName(), "balance_txn_leg_1007") << "a leg keeps its key";
    EXPECT_TRUE(test::spinUntil([&] { return card->state().startsWith(QStringLiteral("shop_store_card_1007:")); }, kWaitMs))
        << card->state().toStdString();
    ASSERT_TRUE(card->value() && card->value()->store);
    EXPECT_EQ(card->value()->store->name, QStringLiteral("Tiong Bahru Bakery"));
}

}  // namespace zk::shop_browse_wiring_test
