// Pictures of the shipping simulation in both skins with the English pack,
// over scripted replies: a basket of three lines priced in two groups, the
// same basket refused for a destination beyond the radius, local delivery
// asked for without a distance, and the line sheet showing its errors.
// Written to ZK_TEST_SHOTS when it is set (docs/screens/shop/ship/README.md).
#include "features/shop/ship/shop_ship_sim_controller.h"
#include "features/shop/ship/ui/shop_ship_sim_line_sheet.h"
#include "features/shop/ship/ui/shop_ship_sim_view.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace zk::test::shop_ship_sim_shots_test {

using EnglishTexts = ::zk::test::EnglishPack;

// Themes must be registered already, which SetUp() does. It is called before the widgets of a pass
// are built, so that they are made and drawn in that skin.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// The caller sizes and shows the widget first. ASSERT_TRUE only leaves this function, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test when a picture can't be saved.
void grab(QWidget& w, const char* name, Skins s) {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(
        shotPath(QString::fromLatin1(name) + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")))));
}

QCoro::Task<ShopShipSimResult> answer(ShopShipSimResult r) {
    co_return r;
}

template <typename T>
QCoro::Task<T> ready(T v) {
    co_return v;
}

// The SKU id is the product id with a 1 behind it, so "501" gives "5011". Title and spec are read
// as UTF-8 because they may hold characters such as the middle dot, which fromLatin1 would break
// into two.
ShopShipSimLine line(const char* product, const char* title, const char* spec, const char* qty, const char* amount) {
    ShopShipSimLine l;
    l.productid = QString::fromLatin1(product);
    l.skuid = l.productid + QStringLiteral("1");
    l.productTitle = QString::fromUtf8(title);
    l.specText = QString::fromUtf8(spec);
    l.qty = QString::fromLatin1(qty);
    l.amount = QString::fromLatin1(amount);
    return l;
}

// The figures are scripted but add up: 800 + 400 + 100 = 1300 for the first group, and with 150
// for the second the total is 1450. The items, 3 and 1, match the four pieces that fill() puts in
// the basket. Change one figure and the others must follow.
ShopShipSimResult priced() {
    ShopShipSimResult r;
    r.fee = QStringLiteral("1450");
    ShopShipGroup post;
    post.name = QStringLiteral("Standard post");
    post.items = QStringLiteral("3");
    post.base = QStringLiteral("800");
    post.add = QStringLiteral("400");
    post.pack = QStringLiteral("100");
    post.fee = QStringLiteral("1300");
    post.match = QStringLiteral("region");
    ShopShipGroup heavy;
    heavy.name = QStringLiteral("Heavy parcels");
    heavy.items = QStringLiteral("1");
    heavy.weightGrams = QStringLiteral("2500");
    heavy.pack = QStringLiteral("150");
    heavy.fee = QStringLiteral("150");
    heavy.match = QStringLiteral("default");
    // Free delivery takes away the postage but not the packing, so this group still costs its 150.
    heavy.free = true;
    r.groups = {post, heavy};
    return r;
}

// No server is involved: the controller's requests and dialogs are answered from the fields below,
// read at the moment of each call. A test therefore sets them before it starts the task that uses
// them.
class ShopShipSimShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        // The registry holds a plain pointer to texts and outlives the fixture, so both entries
        // are taken out here.
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    std::unique_ptr<ShopShipSimController> controller() {
        ShopShipSimDeps d;
        // Ignores basket and destination and returns a copy of reply, so the outcome on a page is
        // whatever the test put there.
        d.simulate = [this](QString, int, QList<ShopShipSimLine>, Json) { return answer(reply); };
        d.pickProduct = [this](QString) { return ready(std::optional<QPair<QString, QString>>(nextProduct)); };
        // Offers a single SKU, since no pickOne is supplied to choose among several.
        d.productSkus = [this](QString, QString) { return ready(QList<QPair<QString, QString>>{{"1", nextSpec}}); };
        d.lineSheet = [this](ShopShipSimLine, QString) { return ready(std::optional<ShopShipSimLine>(nextLine)); };
        d.regionsReady = [] { return false; };
        d.countryLabel = [](QString code) { return code == QLatin1String("MY") ? QStringLiteral("Malaysia") : code; };
        ShopManage store;
        store.merchantid = QStringLiteral("1001");
        store.currency = QStringLiteral("MYR");
        store.country = QStringLiteral("MY");
        return std::make_unique<ShopShipSimController>(std::move(d), store);
    }
    // Adds the lines one at a time, loading the next answers and awaiting each task before the
    // fields are overwritten. The sheet stub returns the whole prepared line. An empty amount
    // leaves the price out, while 2490 stands for MYR 24.90.
    void fill(ShopShipSimController& c) {
        const ShopShipSimLine lines[] = {line("501", "House blend beans", "500 g · Whole bean", "2", ""),
                                         line("502", "Drip bags", "Box of 10", "1", "2490"),
                                         line("503", "Espresso machine", "", "1", "")};
        for (const ShopShipSimLine& l : lines) {
            nextProduct = {l.productid, l.productTitle};
            nextSpec = l.specText;
            nextLine = l;
            test::await(c.addLineTask());
        }
        c.postcode().setText(QStringLiteral("59100"));
    }

    EnglishTexts texts;
    ShopShipSimResult reply;
    QPair<QString, QString> nextProduct;
    QString nextSpec;
    ShopShipSimLine nextLine;
};

TEST_F(ShopShipSimShotsTest, SimulationPage) {
    // Each block makes its own controller, so no basket or delivery choice carries over to the
    // next picture. The view is declared after the controller it refers to and is destroyed before
    // it.
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        {
            auto c = controller();
            fill(*c);
            reply = priced();
            test::await(c->runTask());
            ShopShipSimView view(*c);
            view.resize(420, 1320);
            view.show();
            ASSERT_NE(view.findChild<QWidget*>(QStringLiteral("shopship_sim_result")), nullptr);
            ASSERT_NO_FATAL_FAILURE(grab(view, "sim_result", s));
        }
        {
            auto c = controller();
            fill(*c);
            c->setDelivery(2);
            c->distance().setText(QStringLiteral("12500"));
            // Reply belongs to the fixture and still holds the priced groups of the block before,
            // so it is cleared before it becomes a refusal.
            reply = ShopShipSimResult{};
            reply.ok = false;
            reply.key = QStringLiteral("shop.not_deliverable");
            // The reason travels as an argument beside the general key, so the page can name the
            // radius as the cause. The distance of 12500 is only shown, as the scripted reply
            // doesn't look at it.
            reply.args = Json{{"why", "radius"}};
            test::await(c->runTask());
            ShopShipSimView view(*c);
            view.resize(420, 1040);
            view.show();
            ASSERT_NE(view.findChild<QWidget*>(QStringLiteral("shopship_sim_fail")), nullptr);
            ASSERT_NO_FATAL_FAILURE(grab(view, "sim_refused", s));
        }
        {
            auto c = controller();
            // fill() is left out, so the run starts with neither a distance nor a basket line.
            c->setDelivery(2);
            test::await(c->runTask());
            ShopShipSimView view(*c);
            view.resize(420, 760);
            view.show();
            ASSERT_NO_FATAL_FAILURE(grab(view, "sim_missing", s));
        }
        {
            std::unique_ptr<AppFormSheet> sheet(shopShipSimLineSheet(
                line("501", "House blend beans", "500 g · Whole bean", "1", ""), QStringLiteral("MYR")));
            sheet->resize(420, 480);
            sheet->show();
            // Zero is no valid quantity, and 1.234 has three decimals where MYR has two. Both are
            // typed in before the click, so that one press of the button brings up both errors.
            // The fields are used without a null check and must keep these object names.
            sheet->findChild<AppTextField*>(QStringLiteral("shopship_sim_qty"))
                ->controller()
                .setText(QStringLiteral("0"));
            sheet->findChild<AppTextField*>(QStringLiteral("shopship_sim_amount"))
                ->controller()
                .setText(QStringLiteral("1.234"));
            sheet->findChild<QPushButton*>(QStringLiteral("shopship_sim_line_ok"))->click();
            ASSERT_NO_FATAL_FAILURE(grab(*sheet, "sim_line_sheet", s));
        }
    }
}

}  // namespace zk::test::shop_ship_sim_shots_test
