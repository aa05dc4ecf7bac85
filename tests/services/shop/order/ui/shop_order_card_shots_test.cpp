// Pictures of the order card and the detail page's action column in the
// present skin and language (ZK_TEST_SHOTS names their folder): an order to
// pay with its deadline, a shipped crypto order without escrow, the column.
#include "core/kv_box.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "services/shop/order/shop_order_actions.h"
#include "services/shop/order/ui/shop_order_action_bar.h"
#include "services/shop/order/ui/shop_order_card_tile.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

// Renders shop widgets under the real theme and language and saves each one as an image. SetUp
// prepares storage, translator and theme in that order, since the widgets are built afterwards in
// the test body. tile() builds a card on the shared action registry, and save() takes over a
// widget, lays it out at a fixed width and grabs it. TearDown undoes the translator and the style
// sheet, which live outside the fixture and would otherwise reach later tests.
class ShopOrderCardShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        KvBox::open(QStringLiteral("langs"));
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        // The registry gets a plain pointer here while the fixture keeps ownership, unlike the
        // theme below, which is moved into the registry and only borrowed through themes.
        Registry::instance().bind<Translator>(locales.get());
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        qApp->setStyleSheet(data.styleSheet);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        // Unbound before the reset below, or the registry would be left pointing at a destroyed
        // Locales.
        Registry::instance().bind<Translator>(nullptr);
        locales.reset();
        KvBox::closeAll();
    }
    // The layout makes content a child of page, so the widget is deleted when this call returns:
    // pass a fresh one made with new and do not use it afterwards. The fatal assertion leaves only
    // this function, which is why callers that go on wrap the call in ASSERT_NO_FATAL_FAILURE.
    void save(QWidget* content, const QString& name) {
        QWidget page;
        page.setAutoFillBackground(true);
        auto* col = new QVBoxLayout(&page);
        col->setContentsMargins(16, 16, 16, 16);
        col->addWidget(content);
        // Takes up the spare height, so a short widget stays at the top instead of being stretched
        // over the page.
        col->addStretch(1);
        page.resize(400, 160);
        page.show();
        QApplication::processEvents();
        // The wrapped action row settles its height after the first layout.
        for (int i = 0; i < 3; ++i) {
            const int h = page.hasHeightForWidth() ? page.heightForWidth(400) : page.sizeHint().height();
            // The larger of the two heights wins, with 160 as the floor: a height for width of 210
            // against a hint of 190 gives 210.
            page.resize(400, std::max({160, h, page.sizeHint().height()}));
            QApplication::processEvents();
        }
        const QImage image = page.grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shotPath(name)));
    }
    QWidget* tile(const Json& card) {
        ShopOrderCardTileArgs a;
        a.card = ShopOrderCard::fromJson(card);
        a.actions = &actions;
        // A fixed clock in UTC keeps the deadline text the same on every run and every machine.
        a.basis = [] { return TimeBasis{QDateTime::fromMSecsSinceEpoch(1767000000000, QTimeZone::utc()), QTimeZone::utc()}; };
        return new ShopOrderCardTile(a);
    }

    QTemporaryDir dir;
    std::unique_ptr<Locales> locales;
    Themes* themes = nullptr;
    ShopOrderActions actions;
};

TEST_F(ShopOrderCardShotsTest, CardsAndTheActionColumn) {
    // The deadline lies 900000 ms, or 15 minutes, after the fixed clock in tile(). The second line
    // has no spec, so the picture shows a line with one and a line without.
    const Json toPay{{"orderid", "5100003"},
                     {"merchantid", "7"},
                     {"checkoutid", "880001"},
                     {"store", Json{{"name", "Kopi Corner"}}},
                     {"state", 10},
                     {"method", 1},
                     {"deadline_ms", 1767000900000},
                     {"more", 1},
                     {"total", Json{{"fiat", "MYR"}, {"amount", "2450"}, {"decimals", 2}}},
                     {"lines", Json::array({Json{{"title", "Iced white coffee"}, {"spec", "Large, less sugar"}, {"qty", "2"}},
                                            Json{{"title", "Kaya toast"}, {"qty", "1"}}})},
                     {"actions", Json::array({"cancel", "pay", "contact"})}};
    ASSERT_NO_FATAL_FAILURE(save(tile(toPay), QStringLiteral("shop-order-card-pay")));
    // Copied so that store, total and lines stay the same and the two pictures differ only in what
    // the fields below change. The new deadline is 900000000 ms after the fixed clock, that is 10
    // days and 10 hours.
    Json shipped = toPay;
    shipped["state"] = 40;
    shipped["method"] = 3;
    shipped["more"] = 0;
    shipped["deadline_ms"] = 1767900000000;
    shipped["actions"] = Json::array({"confirm_receipt", "extend_receipt", "refund", "contact"});
    ASSERT_NO_FATAL_FAILURE(save(tile(shipped), QStringLiteral("shop-order-card-shipped")));
    ShopOrderActionBarArgs column;
    column.card = ShopOrderCard::fromJson(shipped);
    column.actions = &actions;
    // Switches the bar from the card's row to the full-width column of the detail page.
    column.stacked = true;
    save(new ShopOrderActionBar(column), QStringLiteral("shop-order-actions-stacked"));
}

}  // namespace zk::test
