// Every part page of a template drawn offscreen in the present theme and the
// English pack over a filled document: no text on it is a bare pack key.
// Pictures go to ZK_TEST_SHOTS when set.
#include "features/staff/shop_industry/shop_industry_part_controllers.h"
#include "features/staff/shop_industry/ui/shop_industry_list_page.h"
#include "features/staff/shop_industry/ui/shop_industry_part_pages.h"

#include "core/kv_box.h"
#include "core/ready_task.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_industry_part_shots_test_detail {

// Draws page after page from this one JSON document, which the fixture parses into a fresh doc for
// the test. Controllers of whole lists reach it through ref(), while the single-entry controllers
// are built from one element picked by index. shootEntry and shootList put a view on a controller,
// and both end in shoot, which lays the page out, scans its labels and buttons and saves the
// picture. SetUp has to install the translator and the theme before a view is made. The test's
// indexes, such as products[1], depend on the order of the arrays here.
const char* kDoc = R"({
  "sections": [{"key": "s1", "name": {"zh": "咖啡", "en": "Coffee"}, "children": [{"key": "s2", "name": {"zh": "热", "en": "Hot"}}]},
               {"key": "s3", "name": {"zh": "甜点", "en": "Desserts"}}],
  "optgroups": [{"key": "og1", "name": {"zh": "杯型", "en": "Cup size"}, "pick": "1", "min_n": "1", "max_n": "1",
                 "options": [{"name": {"zh": "中杯", "en": "Medium"}, "dflt": "1", "ref": {}},
                             {"name": {"zh": "大杯", "en": "Large"}, "dflt": "0", "ref": {"MYR": "150"}}]}],
  "cfields": [{"key": "cf1", "type": "single", "label": {"zh": "甜度", "en": "Sweetness"}, "required": "1",
               "options": [{"zh": "少糖", "en": "Less"}, {"zh": "正常", "en": "Normal"}]}],
  "resgroups": [{"key": "rg1", "kind": 1, "name": {"zh": "餐桌", "en": "Tables"},
                 "resources": {"count": 12, "name": {"zh": "{n} 号桌", "en": "Table {n}", "ms": ""}, "seats": 4}}],
  "ship_tpls": [{"key": "std", "currency": "MYR"}],
  "products": [{"catalogid": "77", "sections": ["s1"], "optgroups": ["og1"], "price": {"MYR": "1290"}, "stock": {"mode": 1}},
               {"doc": {"v": "c1", "title": {"zh": "拿铁", "en": "Latte"}, "category": "5"}, "sections": ["s2"],
                "optgroups": [], "price": {"MYR": "1450"}, "sale_window": [{"d": 1, "s": 420, "e": 660}]}],
  "settings": {"hours": {"week": [{"d": 1, "s": 480, "e": 1320}, {"d": 6, "s": 600, "e": 1380}]}},
  "caps_on": ["delivery"]
})";

class ShopIndustryPartShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        KvBox::open(QStringLiteral("langs"));
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        // The registry gets a bare pointer while the fixture keeps the ownership, so TearDown
        // binds null before it resets locales; the other way round the registry would point at a
        // destroyed object.
        Registry::instance().bind<Translator>(locales.get());
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        // Palette, font and style sheet belong to the application, so they are set before the
        // first page is built and no view has to be handed the theme.
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        qApp->setStyleSheet(data.styleSheet);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        Registry::instance().bind<Translator>(nullptr);
        locales.reset();
        KvBox::closeAll();
    }
    ShopIndustryDocRef ref() {
        // The written return type matters: without it the lambda would return a copy of doc, and a
        // controller would edit that copy. It captures the fixture, so it must not outlive it.
        return [this]() -> Json& { return doc; };
    }
    // Draws the page whole, saves it and checks that no text shown is a bare key.
    void shoot(QWidget* page, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        page->resize(420, 900);
        page->show();
        QApplication::processEvents();
        // The first pass at 900 high lets the layout settle; then the page grows to its scrolled
        // content plus 120, so content 1500 high gives a page of 1620 and nothing is left below
        // the fold. A page without a scroll area keeps 420 by 900.
        if (auto* scroll = page->findChild<QScrollArea*>()) page->resize(420, scroll->widget()->sizeHint().height() + 120);
        QApplication::processEvents();
        // Hidden labels are skipped because the picture does not show them. The match is on a part
        // of the text, so a key inside a longer sentence fails too.
        for (const QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisible()) EXPECT_FALSE(l->text().contains(QStringLiteral("shoplib_"))) << l->text().toStdString();
        for (const QAbstractButton* b : page->findChildren<QAbstractButton*>())
            if (b->isVisible()) EXPECT_FALSE(b->text().contains(QStringLiteral("shoplib_"))) << b->text().toStdString();
        // save returns false when the file cannot be written, so a bad picture path fails the test
        // as well.
        EXPECT_TRUE(page->grab().save(shotPath(name)));
    }
    template <typename V, typename C>
    void shootEntry(C& controller, const QString& name) {
        // The view lives on the stack and borrows the caller's controller, so it is gone before
        // the controller is. Callers name V themselves, since only C can be deduced from the
        // arguments.
        V view(&controller, {});
        shoot(&view, name);
    }
    void shootList(ShopIndustryListSpec spec, const QString& name) {
        // Declared before the view, the list controller is destroyed after it, and the view's
        // pointer stays valid to the end.
        ShopIndustryListController list(spec.deps);
        list.updateTitle(spec.title);
        ShopIndustryListView view(&list, spec.prefix, spec.hint, {});
        shoot(&view, name);
    }

    QTemporaryDir dir;
    std::unique_ptr<Locales> locales;
    Themes* themes = nullptr;
    Json doc = Json::parse(kDoc);
};

TEST_F(ShopIndustryPartShotsTest, EveryPartPageDrawsWithItsTextsTranslated) {
    auto changed = [] {};
    // Stands in for an entry editor closed without a result: the task is already finished and
    // holds an empty optional.
    ShopIndustryEntryOpen none = [](Json) { return readyTask(std::optional<Json>()); };
    ShopIndustryProdPorts ports;
    ports.categoryName = [](const QString&) { return QStringLiteral("Coffee shops"); };

    ShopIndustryCapsLoad load = []() -> QCoro::Task<QList<std::pair<QString, QString>>> {
        co_return QList<std::pair<QString, QString>>{{"base", "Basics"}, {"delivery", "Local delivery"}, {"booking", "Table booking"}};
    };
    ShopIndustryCapsController caps(ref(), changed, load);
    // The capabilities arrive through a coroutine, so the page is drawn only once they are loaded;
    // a failed wait ends the test here.
    caps.onInit();
    ASSERT_TRUE(spinUntil([&] { return caps.loaded(); }));
    shootEntry<ShopIndustryCapsView>(caps, QStringLiteral("industry-caps"));

    // The getter returns a copy of the week and the setter drops what it is given, so drawing this
    // page leaves doc as it was for the pages after it.
    ShopIndustryWeekController week([this] { return doc["settings"]["hours"]["week"]; }, [](Json) {});
    shootEntry<ShopIndustryWeekView>(week, QStringLiteral("industry-hours"));
    ShopIndustrySectionsController sections(ref(), changed, {});
    shootEntry<ShopIndustrySectionsView>(sections, QStringLiteral("industry-sections"));

    shootList(shopIndustryOgList(ref(), changed, none), QStringLiteral("industry-optgroups"));
    shootList(shopIndustryCfList(ref(), changed, none), QStringLiteral("industry-cfields"));
    shootList(shopIndustryRgList(ref(), changed, none), QStringLiteral("industry-resgroups"));
    shootList(shopIndustryShipList(ref(), changed), QStringLiteral("industry-ship"));
    shootList(shopIndustryProdList(ref(), changed, ports, none), QStringLiteral("industry-products"));

    ShopIndustryOgController og(doc["optgroups"][0], {}, {});
    shootEntry<ShopIndustryOgView>(og, QStringLiteral("industry-optgroup"));
    // The second option is taken because it is the one with a price in its ref, MYR 150; the first
    // one's ref is empty.
    ShopIndustryOptController opt(doc["optgroups"][0]["options"][1], {});
    shootEntry<ShopIndustryOptView>(opt, QStringLiteral("industry-option"));
    ShopIndustryCfController cf(doc["cfields"][0], {}, {});
    shootEntry<ShopIndustryCfView>(cf, QStringLiteral("industry-cfield"));
    ShopIndustryRgController rg(doc["resgroups"][0], {});
    shootEntry<ShopIndustryRgView>(rg, QStringLiteral("industry-resgroup"));
    ShopIndustryProdController prod(doc["products"][1], shopIndustryProdChoices(doc), ports, {});
    // This product has no stock entry in kDoc, so stock is switched on by hand before a mode is
    // chosen, and the page is drawn with its stock and window parts turned on.
    prod.setStockOn(true);
    prod.setStockMode(2);
    prod.setWindowOn(true);
    shootEntry<ShopIndustryProdView>(prod, QStringLiteral("industry-product"));
    // The sheet has no controller, so it goes straight to shoot; its title is looked up here and
    // needs the translator bound in SetUp.
    ShopIndustryNameSheet sheet(zk::tr(QStringLiteral("shoplib_sec_add")), ShopLabels());
    shoot(&sheet, QStringLiteral("industry-name-sheet"));
}

}  // namespace shop_industry_part_shots_test_detail

}  // namespace zk::test
