// Passing stores on: the store-link sheet's input and its errors, and the
// store's QR card, whose code the scanner's link reader opens again.
#include "services/shop/store/ui/shop_store_links.h"

#include "core/translator.h"
#include "services/shop/share/shop_link.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

void skin(Skins s) {
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

QString webBase() { return ShopStoreLink::base(); }

}  // namespace

TEST(ShopStoreLinksTest, TheSheetTakesStoreLinksAndNumbersOnly) {
    const struct {
        QString typed;
        std::optional<QString> id;
    } cases[] = {
        {QStringLiteral(" 1001 "), QStringLiteral("1001")},
        {QStringLiteral("https://market.example/shop/store?merchantid=12"), QStringLiteral("12")},
        {QStringLiteral("https://market.example/shop/product?merchantid=12&productid=5"), std::nullopt},
        {QStringLiteral("01001"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(shopStoreLinkInput(c.typed), c.id) << c.typed.toStdString();
}

// A wrong text shows the error and answers nothing; the next edit takes the
// error away before any submit; a good one answers its merchant id.
TEST(ShopStoreLinksTest, AnErrorShowsUntilTheNextEdit) {
    QStringList done;
    std::unique_ptr<QWidget> form(shopStoreLinkForm([&](QString id) { done.append(id); }));
    form->resize(400, 200);
    form->show();
    auto* field = form->findChild<AppTextField*>();
    auto* ok = form->findChild<QPushButton*>(QStringLiteral("shop_store_link_ok"));
    ASSERT_TRUE(field && ok);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("https://market.example/shop/product?merchantid=12&productid=5"));
    ok->click();
    EXPECT_TRUE(done.isEmpty());
    EXPECT_EQ(field->shownError(), tr(QStringLiteral("shopcln_bad_store_link")));
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(field->shownError(), std::nullopt);
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), QStringLiteral(" 1001 "));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(done, QStringList{QStringLiteral("1001")});
}

// The card's code is the store's shared link, which the scanner's link reader
// turns back into the store; a store without a name is titled by its number.
TEST(ShopStoreLinksTest, TheQrCardCarriesTheStoresLinkAndNamesItsPicture) {
    QStringList files;
    ShopStoreQrArgs args;
    args.merchantid = QStringLiteral("123");
    args.entries = [&](QWidget*, QString fileName, QString keyPrefix) {
        files.append(fileName + QLatin1Char('|') + keyPrefix);
        return QList<QWidget*>{};
    };
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        QWidget page;
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        for (QWidget* w : shopStoreQrContent(args)) column->addWidget(w);
        // The sheet's form under the card, as a user sees both.
        column->addWidget(shopStoreLinkForm({}));
        page.resize(420, 720);
        page.show();
        auto* qr = page.findChild<AppQrImage*>(QStringLiteral("app_qr_card_qr"));
        ASSERT_TRUE(qr);
        EXPECT_EQ(qr->data(), webBase() + QStringLiteral("/shop/store?merchantid=123"));
        const std::optional<ShopLink> read = shopLinkOf(qr->data());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kind, ShopLinkKind::store);
        EXPECT_EQ(read->merchantId, "123");
        auto* title = page.findChild<QLabel*>(QStringLiteral("app_qr_card_name"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "123");
        auto* number = page.findChild<QPushButton*>(QStringLiteral("shop_store_qr_id"));
        ASSERT_TRUE(number);
        EXPECT_TRUE(number->text().endsWith(QStringLiteral("123")));
        page.grab().save(shotPath(s == Skins::dark ? QStringLiteral("shop_store_qr_dark") : QStringLiteral("shop_store_qr_light")));
    }
    qApp->setStyleSheet(QString());
    EXPECT_EQ(files.first(), "shop-123.png|shop_store_qr");

    // A profile's id that is no shop id makes neither a link nor a file name.
    for (const char* bad : {"", "0", "../x", "12/../../a", "0123"}) {
        args.merchantid = QString::fromLatin1(bad);
        EXPECT_TRUE(shopStoreQrContent(args).isEmpty()) << bad;
        EXPECT_TRUE(shopStoreLinkRows(args).isEmpty()) << bad;
    }
    EXPECT_EQ(files.size(), 2);
}

}  // namespace zk::test
