// The search page and the shop home as the composed app shows them against
// the test peer's demo marketplace: a search pages to its end without a
// repeat and comes back from the first-page cache, a one-letter text shows the
// short-text hint, and the home lists the marketplace's stores.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "features/shop/home/shop_home_body_state.h"
#include "features/shop/search/shop_search_view_state.h"
#include "services/shop/kit/shop_services.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_search_wiring_test {

class ShopSearchWiringTest : public test::ComposedAppTest {
protected:
    void openSearch(const RouteQuery& query = {}) {
        composeSignedIn(QStringLiteral("8800101"));
        if (HasFatalFailure()) return;
        window->resize(800, 900);
        ASSERT_TRUE(openRoute(RouteId::shopSearch, query));
        ASSERT_TRUE(test::spinUntil([] { return currentRouteName().startsWith(QStringLiteral("/shop/search")); }));
    }
    // Types text into the search field and presses Return.
    void submit(const QString& text) {
        QLineEdit* input = enabled<QLineEdit>(QStringLiteral("shop_search_input"));
        ASSERT_NE(input, nullptr);
        input->clear();
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
    }
    QStringList keysShown(QAbstractItemView* list) const {
        QStringList keys;
        for (int r = 0; r < list->model()->rowCount(); ++r) keys << list->model()->index(r, 0).data(Qt::UserRole + 1).toString();
        return keys;
    }
    int posts() const { return shop.posts(QStringLiteral("/shop/search/products")); }
};

TEST_F(ShopSearchWiringTest, ASearchPagesToTheEndWithoutARepeatAndComesBackFromTheFirstPageCache) {
    shop.search.pageAtMost = 6;
    shop.search.repeatAcrossPages = true;
    openSearch({{QStringLiteral("q"), QStringLiteral("tea")}});
    if (HasFatalFailure()) return;
    ShopSearchViewState& state = find<ShopSearchViewState>();
    QAbstractItemView* list = shown<QAbstractItemView>(QStringLiteral("shop_search_list_thumb"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 6);
    const QStringList first = keysShown(list);

    // Scrolling to the end asks page after page until the cursor runs out.
    for (int i = 0; i < 30 && !state.next().isEmpty(); ++i) {
        ASSERT_TRUE(test::spinUntil([&] { return !state.loadingMore().get() && list->verticalScrollBar()->maximum() > 0; }));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        ASSERT_TRUE(test::spinUntil([&] { return !state.loadingMore().get(); }));
    }
    ASSERT_TRUE(state.next().isEmpty());
    const QStringList all = keysShown(list);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << "a repeat was listed";
    // Every product of the buyer's country with the text, once.
    const QString country = find<ShopServices>().places().country();
    int expected = 0;
    for (const auto& p : shop.products()) {
        const auto store = std::find_if(shop.stores().begin(), shop.stores().end(),
                                        [&](const auto& s) { return s.merchantid == p.merchantid; });
        if (store != shop.stores().end() && store->country == country &&
            p.title.en.contains(QStringLiteral("tea"), Qt::CaseInsensitive))
            ++expected;
    }
    EXPECT_EQ(all.size(), expected);
    const int asked = posts();
    EXPECT_GE(asked, 3);

    // Another search, then back to the first: its first page comes from the cache.
    ASSERT_NO_FATAL_FAILURE(submit(QStringLiteral("coffee")));
    ASSERT_TRUE(test::spinUntil([&] { return posts() == asked + 1 && !state.firstLoading().get(); }));
    ASSERT_NO_FATAL_FAILURE(submit(QStringLiteral("tea")));
    QAbstractItemView* again = shown<QAbstractItemView>(QStringLiteral("shop_search_list_thumb"));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return keysShown(again) == first; }));
    EXPECT_EQ(posts(), asked + 1);
}

TEST_F(ShopSearchWiringTest, AOneLetterTextShowsTheShortTextHint) {
    openSearch();
    if (HasFatalFailure()) return;
    EXPECT_EQ(posts(), 0) << "an idle page sends no search";
    ASSERT_NO_FATAL_FAILURE(submit(QStringLiteral("k")));
    QLabel* hint = shown<QLabel>(QStringLiteral("shop_search_short"));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->text().isEmpty());
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("shop_search_error")), nullptr);
    // Two letters search.
    ASSERT_NO_FATAL_FAILURE(submit(QStringLiteral("kopi")));
    ASSERT_TRUE(test::spinUntil([&] {
        const ShopSearchViewState& state = find<ShopSearchViewState>();
        return state.queryText().get() == QLatin1String("kopi") && !state.tooShort().get() && !state.firstLoading().get();
    }, 15000));
    // The page's first run may follow its tree and meta too, so "k" may have gone out twice.
    EXPECT_GE(posts(), 2);
}

TEST_F(ShopSearchWiringTest, TheHomeListsTheStoresNearAChosenPlace) {
    composeSignedIn(QStringLiteral("8800102"));
    if (HasFatalFailure()) return;
    window->resize(800, 900);
    ShopPlaces& places = find<ShopServices>().places();
    AppBrowsePlace malaysia;
    malaysia.name = QStringLiteral("Kuala Lumpur");
    malaysia.country = QStringLiteral("MY");
    places.set(malaysia);
    ASSERT_TRUE(openRoute(RouteId::shopHome));
    QAbstractItemView* list = shown<QAbstractItemView>(QStringLiteral("shop_home_scroll"));
    ASSERT_NE(list, nullptr);
    auto storesIn = [&](const QString& country) {
        return static_cast<int>(std::count_if(shop.stores().begin(), shop.stores().end(),
                                              [&](const auto& s) { return s.country == country; }));
    };
    ASSERT_TRUE(test::spinUntil([&] { return list->model()->rowCount() == storesIn(QStringLiteral("MY")); }));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("shop_home_within")), nullptr) << "no position, no radius";

    // A place picked near Marina Bay: Singapore's stores, within the radius the first page reported.
    AppBrowsePlace marina;
    marina.name = QStringLiteral("Marina Bay");
    marina.lat = QStringLiteral("1.283");
    marina.lon = QStringLiteral("103.860");
    marina.country = QStringLiteral("SG");
    places.set(marina);
    ASSERT_TRUE(test::spinUntil([&] {
        QAbstractItemView* now = shown<QAbstractItemView>(QStringLiteral("shop_home_scroll"), 0);
        return now && now->model()->rowCount() == storesIn(QStringLiteral("SG"));
    }));
    EXPECT_NE(shown<QLabel>(QStringLiteral("shop_home_within")), nullptr);
    const Json sent = shop.search.lastBody();
    EXPECT_EQ(sent["country"], "SG");
    EXPECT_EQ(sent["near"]["lat"], "1.283");
}

// Pictures of the home and of the search page with its filter sheet, in the
// light and the dark skin (ZK_TEST_SHOTS, docs/screens/shop/common).
TEST_F(ShopSearchWiringTest, PicturesOfTheHomeAndTheSearchWithItsFilterSheet) {
    composeSignedIn(QStringLiteral("8800103"));
    if (HasFatalFailure()) return;
    window->resize(800, 900);
    auto shot = [&](const QString& name) {
        QCoreApplication::processEvents();
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        ASSERT_TRUE(window->grab().save(test::shotPath(name)));
    };
    for (const auto& [skin, suffix] : {std::pair{Skins::light, QStringLiteral("light")}, std::pair{Skins::dark, QStringLiteral("dark")}}) {
        find<Themes>().updateTheme(skin);
        ASSERT_TRUE(openRoute(RouteId::shopHome));
        QAbstractItemView* stores = shown<QAbstractItemView>(QStringLiteral("shop_home_scroll"));
        ASSERT_NE(stores, nullptr);
        ASSERT_TRUE(test::spinUntil([&] { return stores->model()->rowCount() > 0; }));
        ASSERT_NE(shown<QWidget>(QStringLiteral("shop_home_cat_all")), nullptr);
        ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shop_home_") + suffix));

        ASSERT_TRUE(openRoute(RouteId::shopSearch, {{QStringLiteral("q"), QStringLiteral("tea")}}));
        ASSERT_NE(shown<QAbstractItemView>(QStringLiteral("shop_search_list_thumb")), nullptr);
        QWidget* filter = enabled<QWidget>(QStringLiteral("search_filter"));
        ASSERT_NE(filter, nullptr);
        QTest::mouseClick(filter, Qt::LeftButton);
        ASSERT_NE(shown<QWidget>(QStringLiteral("shop_search_filter_category")), nullptr);
        // The sheet slides down from the top: the picture waits until it is all in view.
        QWidget* sheet = shown<QWidget>(QStringLiteral("shop_search_filter_sheet"));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(test::spinUntil([&] { return sheet->mapTo(window.data(), QPoint(0, 0)).y() >= 0; }));
        ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shop_search_filter_") + suffix));
        QWidget* close = enabled<QWidget>(QStringLiteral("shop_search_filter_close"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(test::spinUntil([&] {
            for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("shop_search_filter_sheet")))
                if (w->isVisible()) return false;
            return true;
        }));
        safeBack(QString());
        safeBack(QString());
    }
}

}  // namespace zk::shop_search_wiring_test
