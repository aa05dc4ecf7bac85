// The checkout page's view over the peer: the signed-in page with a card per
// store, its pay option sheet (unavailable rows carry their reason and cannot
// be taken) and the price-changed sheet, then the guest's page with its login;
// pictures of each in both skins.
#include "features/shop/cart/ui/shop_checkout_view.h"

#include "features/shop/cart/shop_checkout_fixture.h"
#include "features/shop/cart/ui/shop_checkout_sheets.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include "core/registry.h"
#include "core/translator.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace zk::test {

namespace shop_checkout_view_test_detail {

template <typename W = QWidget>
W* shown(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

// The skin applied and registered: the cards paint the registered theme's surface.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// The English pack, so the pictures read as a user sees them.
using EnglishTexts = ::zk::test::EnglishPack;

// Stands in for the balance area's icon: a round tile named by the method it was asked for.
ShopCheckoutViewParts withPayIcons() {
    ShopCheckoutViewParts parts;
    parts.payIcon = [](const ShopPayOption& option, QWidget* parent) -> QWidget* {
        auto* icon = new QLabel(QString::number(option.method), parent);
        icon->setObjectName(QStringLiteral("pay_icon_") + QString::number(option.method));
        icon->setFixedSize(40, 40);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("border-radius: 20px; background: #8088a0; color: white;"));
        return icon;
    };
    return parts;
}

// Whether the row holding the widget named key leads with the icon of a method.
bool iconBeside(QWidget* root, const QString& key, int method) {
    QWidget* w = shown(root, key);
    return w && w->parentWidget() && w->parentWidget()->findChild<QWidget*>(QStringLiteral("pay_icon_") + QString::number(method));
}

QString shot(const char* name, Skins s) {
    return shotPath(QString::fromLatin1(name) + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
}

}  // namespace shop_checkout_view_test_detail

using namespace shop_checkout_view_test_detail;

class ShopCheckoutViewTest : public ShopCheckoutFixture {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
        ShopCheckoutFixture::TearDown();
    }
    // A line of the first store and one of another store.
    Json twoStores() {
        const QString first = cartLine(0);
        int other = 1;
        while (shop.products().at(other).merchantid == shop.products().at(0).merchantid) ++other;
        return Json{{"items", Json::array({toStd(first), toStd(cartLine(other, "1"))})}};
    }
    EnglishTexts texts;
};

TEST_F(ShopCheckoutViewTest, TheSignedInPageShowsACardPerStoreAndItsSheets) {
    // The buyer holds one of the first store's coupons; the platform offers its automatic one.
    shop.promos.seedDemo();
    ASSERT_FALSE(shop.promos.grant(sn, shop.products().at(0).merchantid, shop.promos.demoCoupon).isEmpty());
    ShopCheckoutController& c = open(twoStores());
    ASSERT_TRUE(spinUntil([&] { return c.preview() && !c.isLoading(); }));
    ASSERT_EQ(c.preview()->stores.size(), 2);
    const QString key = c.preview()->stores.first().key();
    c.setPayOption(key, QStringLiteral("3:31"));
    ASSERT_TRUE(spinUntil([&] { return !c.isLoading() && c.choiceOf(key)->method == 3; }));
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(420, 1400);
        auto* view = new ShopCheckoutView(c, withPayIcons(), &window);
        view->resize(window.size());
        window.show();
        ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_checkout_submit")) != nullptr; }));
        // The totals below the stores come once the list has its size.
        ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_checkout_totals")) != nullptr; }));
        for (const ShopCheckoutStore& st : c.preview()->stores) {
            EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_store_") + st.key())) << st.key().toStdString();
            EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_payable_") + st.key()));
            EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_total_") + st.key()));
        }
        EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_warn_") + key)) << "crypto goes without escrow";
        EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_coupon_") + key));
        EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_platform")));
        // The platform card's heading stands where the totals card's does.
        const auto titleX = [&](const char* card) {
            QWidget* box = shown(view, QString::fromLatin1(card));
            return box->findChild<QWidget*>(QStringLiteral("app_form_section_title"))->mapTo(box, QPoint()).x();
        };
        EXPECT_EQ(titleX("shop_checkout_platform"), titleX("shop_checkout_totals"));
        EXPECT_TRUE(shown<QPushButton>(view, QStringLiteral("shop_checkout_submit"))->isEnabled());
        // The chosen option's icon beside its price, in the totals, and the points icon on the points row.
        EXPECT_TRUE(iconBeside(view, QStringLiteral("shop_checkout_price_") + key, 3));
        for (const ShopCheckoutStore& st : c.preview()->stores)
            EXPECT_TRUE(iconBeside(view, QStringLiteral("shop_checkout_total_") + st.key(), st.selected()->method)) << st.key().toStdString();
        EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_pay_row_") + key)->findChild<QWidget*>(QStringLiteral("pay_icon_3")));
        QWidget* ptsSwitch = shown(view, QStringLiteral("shop_checkout_pts_") + key);
        ASSERT_NE(ptsSwitch, nullptr);
        EXPECT_TRUE(ptsSwitch->parentWidget()->findChild<QWidget*>(QStringLiteral("pay_icon_2")));
        window.grab().save(shot("shop_checkout", s));

        QWidget sheetWindow;
        sheetWindow.setAutoFillBackground(true);
        sheetWindow.resize(420, 520);
        const QString prefix = QStringLiteral("shop_pay_opt_") + key + QLatin1Char('_');
        QWidget* sheet = shopCheckoutPickSheet(zk::tr(QStringLiteral("shopc_pay_method")), prefix, QStringLiteral("3:31"),
                                               shopPayOptionRows(c.preview()->stores.first().payOptions), withPayIcons(),
                                               &sheetWindow);
        sheet->resize(sheetWindow.size());
        sheetWindow.show();
        ASSERT_TRUE(spinUntil([&] { return shown(sheet, prefix + QStringLiteral("4:41")) != nullptr; }));
        EXPECT_FALSE(shown(sheet, prefix + QStringLiteral("4:41"))->isEnabled());
        EXPECT_TRUE(shown(sheet, prefix + QStringLiteral("4:41_reason")));
        EXPECT_TRUE(shown(sheet, prefix + QStringLiteral("3:31_noescrow")));
        EXPECT_FALSE(shown(sheet, prefix + QStringLiteral("1:1"))->isEnabled()) << "the payment page cannot take balance";
        for (const ShopPayOption& o : c.preview()->stores.first().payOptions) {
            const QString row = prefix + QString::number(o.method) + QLatin1Char(':') + o.pmid;
            ASSERT_TRUE(shown(sheet, row)) << row.toStdString();
            EXPECT_TRUE(shown(sheet, row)->findChild<QWidget*>(QStringLiteral("pay_icon_") + QString::number(o.method)))
                << row.toStdString() << ": each option leads with its method's icon";
        }
        sheetWindow.grab().save(shot("shop_checkout_pay_sheet", s));
    }

    // The price-changed sheet lists the moved line, the store and the total.
    const peer::ShopPeer::Product& p = shop.products().at(0);
    shop.checkout.movePrice(p.merchantid, p.productid, QString::number(p.skus.first().price.toLongLong() + 100));
    const ShopCheckoutPreview fresh = test::await(api.preview(c.request()));
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        QWidget sheetWindow;
        sheetWindow.setAutoFillBackground(true);
        sheetWindow.resize(420, 560);
        AppFormSheet* sheet = shopPriceChangedSheet(fresh, c.preview(), {});
        sheet->setParent(&sheetWindow);
        sheet->resize(sheetWindow.size());
        sheetWindow.show();
        ASSERT_TRUE(spinUntil([&] { return shown(sheet, QStringLiteral("shop_price_changed_ok")) != nullptr; }));
        EXPECT_TRUE(shown(sheet, QStringLiteral("shop_price_changed_row_0")));
        EXPECT_TRUE(shown(sheet, QStringLiteral("shop_price_changed_line_0")));
        EXPECT_TRUE(shown(sheet, QStringLiteral("shop_price_changed_store_") + key));
        EXPECT_TRUE(shown(sheet, QStringLiteral("shop_price_changed_total_0")));
        sheetWindow.grab().save(shot("shop_checkout_price_changed", s));
    }
    const ShopPriceChanges none = ShopPriceChanges::of(*c.preview(), c.preview());
    EXPECT_FALSE(none.any()) << "the same preview twice: nothing to confirm";
}

// A short window: the cards below the fold still come, and a fresh preview (a pay option taken far down) keeps
// the list and its scroll place while the card shows the new choice.
TEST_F(ShopCheckoutViewTest, AFreshPreviewKeepsTheListInPlaceAndEveryCardComes) {
    ShopCheckoutController& c = open(twoStores());
    ASSERT_TRUE(spinUntil([&] { return c.preview() && !c.isLoading(); }));
    const QString last = c.preview()->stores.last().key();
    skin(Skins::light);
    QWidget window;
    window.resize(420, 360);
    auto* view = new ShopCheckoutView(c, {}, &window);
    view->resize(window.size());
    window.show();
    // The first frame builds what it shows: the totals below the stores come on a later turn.
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shop_checkout_totals")), nullptr);
    for (const ShopCheckoutStore& st : c.preview()->stores)
        ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_checkout_payable_") + st.key()) != nullptr; }))
            << st.key().toStdString();
    ASSERT_TRUE(spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("shop_checkout_totals")) != nullptr; }));
    for (const ShopCheckoutStore& st : c.preview()->stores)
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shop_checkout_total_") + st.key()), nullptr) << st.key().toStdString();
    const QPointer<QScrollArea> list = view->findChild<QScrollArea*>(QStringLiteral("shop_checkout_list"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(spinUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
    // The last cards' layout passes are posted: let them land so the range is the list's own, not a guess's.
    for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const int place = list->verticalScrollBar()->value();

    ASSERT_NE(c.choiceOf(last)->method, 3);
    c.setPayOption(last, QStringLiteral("3:31"));
    ASSERT_TRUE(spinUntil([&] { return !c.isLoading() && c.choiceOf(last)->method == 3; }));
    const QString wanted = zk::tr(shopPayMethodLabelKey(3));
    ASSERT_TRUE(spinUntil([&] {
        auto* value = shown<QLabel>(view, QStringLiteral("shop_checkout_pay_") + last + QStringLiteral("_value"));
        return value && value->text() == wanted;
    }));
    ASSERT_TRUE(list) << "the list is kept, not built anew";
    EXPECT_EQ(list->verticalScrollBar()->value(), place);
    // The replaced cards go by deleteLater: wait for their deletion, then exactly one card per store is left.
    const auto oneEach = [&] {
        for (const ShopCheckoutStore& st : c.preview()->stores)
            if (view->findChildren<QWidget*>(QStringLiteral("shop_checkout_store_") + st.key()).size() != 1) return false;
        return true;
    };
    EXPECT_TRUE(spinUntil(oneEach, 30000)) << "one card per store after the fresh preview";
    ASSERT_TRUE(spinUntil([&] { return view->findChildren<QWidget*>(QStringLiteral("shop_checkout_totals")).size() == 1; }))
        << "one totals card after the fresh preview";
    for (const ShopCheckoutStore& st : c.preview()->stores)
        EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_store_") + st.key())) << st.key().toStdString();
}

TEST_F(ShopCheckoutViewTest, AGuestSeesTheDeviceLinesPricedAndTheLogin) {
    sn.clear();
    const peer::ShopPeer::Product& p = shop.products().at(0);
    ShopGuestCartLine line;
    line.id = QStringLiteral("g17000000000001");
    line.merchantid = p.merchantid;
    line.productid = p.productid;
    line.skuid = p.skus.isEmpty() ? QStringLiteral("0") : p.skus.first().skuid;
    line.qty = QStringLiteral("2");
    guest = {line};
    ShopCheckoutController& c = open(Json{{"guest", true}});
    ASSERT_TRUE(spinUntil([&] { return c.guestList().has_value() && !c.isLoading(); }));
    skin(Skins::light);
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(420, 700);
    auto* view = new ShopCheckoutView(c, {}, &window);
    view->resize(window.size());
    window.show();
    ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_checkout_login")) != nullptr; }));
    EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_guest_hint")));
    EXPECT_TRUE(shown(view, QStringLiteral("shop_checkout_line_") + line.id));
    EXPECT_FALSE(shown(view, QStringLiteral("shop_checkout_submit")));
    window.grab().save(shot("shop_checkout_guest", Skins::light));
    shown<QPushButton>(view, QStringLiteral("shop_checkout_login"))->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains(QStringLiteral("from%3Dcart"))) << opened[0].toStdString();
}

}  // namespace zk::test
