// Pictures of the shipping pieces in both skins with the English pack: the
// region editor with tree picks, a switched-off node and two postcode ranges,
// the postcode sheet showing a range error, and the product editor's
// shipping slot with both fields and its warnings, and failed. Written to
// ZK_TEST_SHOTS when it is set (docs/screens/shop/ship/README.md).
#include "page_parts/shop/ship/ui/shop_region_editor.h"
#include "page_parts/shop/ship/ui/shop_ship_slot.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test::shop_ship_parts_shots_test {

using EnglishTexts = ::zk::test::EnglishPack;

// Renders the shipping widgets off a real page and saves a picture of each state, once per skin. A
// test applies the skin to the whole application, then builds the widgets, puts most of them in a
// Frame, and hands the result to grab(), which lets the layout settle before saving. The skin has
// to be set first so that the widgets are built and painted with the right colours. The fixture
// supplies the English texts, the theme holder and the region tree that the widgets look up
// globally, and takes them away again afterwards.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// The rounds of event handling let layouts and loaded data settle before the picture is taken. A
// failed assertion here leaves this function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to stop the test too. The skin is added to the name, which keeps the light picture from being
// overwritten by the dark one.
void grab(QWidget& w, const char* name, Skins s) {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(
        shotPath(QString::fromLatin1(name) + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")))));
}

DictItem node(const char* id, const char* name, QList<DictItem> children = {}) {
    return DictItem{QString::fromUtf8(id), QString::fromUtf8(name), {}, {}, std::move(children)};
}

// Node 1115 is missing from this tree, and that is what makes the editor show it as a switched-off
// row in the picture.
DictTree tree() {
    DictTree t;
    t.name = QStringLiteral("shop_region");
    t.maxDepth = 2;
    t.items = {node("1001", "Malaysia", {node("1101", "Kuala Lumpur"), node("1110", "Sabah"), node("1111", "Sarawak")}),
               node("1002", "Singapore", {node("1201", "Central")}), node("1003", "China", {node("1301", "Guangdong")}),
               node("1004", "Hong Kong", {node("1401", "Kowloon")})};
    return t;
}

// A page-like column on the window colour with the part on a form card.
struct Frame {
    explicit Frame(QWidget* part) {
        // The page paints the window colour itself, so the picture has the skin's background
        // behind the card.
        page.setAutoFillBackground(true);
        auto* col = new QVBoxLayout(&page);
        col->setContentsMargins(16, 16, 16, 16);
        col->addWidget(new AppFormCard({part}));
        // The stretch takes the spare height, so the card stays at the top in its natural size.
        col->addStretch(1);
        page.resize(420, 560);
        page.show();
    }
    QWidget page;
};

// The list the slot is offered. Template 12 is the one chosen for express in the pictures, 21 is
// of the second kind, and there is no 29, so a product naming that id points at a template the
// list does not have.
QCoro::Task<std::optional<ShopShipTplList>> templates() {
    ShopShipTplList l;
    ShopShipTpl standard;
    standard.tplid = QStringLiteral("11");
    standard.name = QStringLiteral("Standard post");
    ShopShipTpl heavy;
    heavy.tplid = QStringLiteral("12");
    heavy.name = QStringLiteral("Heavy parcels");
    heavy.calc = 2;
    ShopShipTpl rider;
    rider.tplid = QStringLiteral("21");
    rider.kind = 2;
    rider.name = QStringLiteral("Bangsar rider");
    l.tpls = {standard, heavy, rider};
    co_return l;
}

// An empty optional means the load failed, which the slot shows differently from a list.
QCoro::Task<std::optional<ShopShipTplList>> nothing() {
    co_return std::nullopt;
}

class ShopShipPartsShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        kitPorts().dicts = &dicts;
        dicts.put(tree());
    }
    // The registry and the ports hold plain pointers to members of this fixture, so they are
    // cleared before those members die. The style sheet belongs to the whole application and would
    // otherwise carry over into later tests.
    void TearDown() override {
        kitPorts().dicts = nullptr;
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    EnglishTexts texts;
    FakeDictService dicts;
};

TEST_F(ShopShipPartsShotsTest, RegionEditorAndPostcodeSheet) {
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        ShopRegionEditorArgs a;
        a.regions = {ShopShipRegion::node("1110"),
                     ShopShipRegion::node("1111"),
                     ShopShipRegion::country("SG"),
                     ShopShipRegion::node("1115"),
                     ShopShipRegion::zip("MY", "87000", "87033"),
                     ShopShipRegion::zip("SG", "018900", "018999")};
        a.keyPrefix = QStringLiteral("shopship_deny_");
        a.caption = zk::tr(QStringLiteral("shopship_deny"));
        a.onChanged = [](QList<ShopShipRegion>) {};
        a.ports.toast = [](const QString&, MessageType) {};
        Frame editor(new ShopRegionEditor(std::move(a)));
        // Checks that the switched-off row is there before the picture is saved, so a picture
        // without it cannot pass unnoticed.
        ASSERT_NE(editor.page.findChild<QWidget*>(QStringLiteral("shopship_deny_off_1115")), nullptr);
        ASSERT_NO_FATAL_FAILURE(grab(editor.page, "region_editor", s));

        ShopRegionEditorArgs off;
        off.regions = a.regions;
        off.keyPrefix = QStringLiteral("shopship_rule_r_");
        off.enabled = false;
        off.error = zk::tr(QStringLiteral("shopship_err_rule_empty"));
        off.ports.toast = [](const QString&, MessageType) {};
        Frame disabled(new ShopRegionEditor(std::move(off)));
        ASSERT_NO_FATAL_FAILURE(grab(disabled.page, "region_editor_disabled", s));

        std::unique_ptr<AppFormSheet> sheet(shopZipSheet(zk::tr(QStringLiteral("shopship_deny"))));
        sheet->resize(420, 520);
        sheet->show();
        sheet->findChild<AppTextField*>(QStringLiteral("shopship_zip_from"))
            ->controller()
            .setText(QStringLiteral("100"));
        sheet->findChild<AppTextField*>(QStringLiteral("shopship_zip_to"))->controller().setText(QStringLiteral("99"));
        // The click is needed for the picture: the form keeps quiet about 100 to 99 until the
        // first confirm.
        sheet->findChild<QPushButton*>(QStringLiteral("shopship_zip_ok"))->click();
        ASSERT_NO_FATAL_FAILURE(grab(*sheet, "zip_sheet", s));
    }
}

TEST_F(ShopShipPartsShotsTest, ShippingSlot) {
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        ShopProductEdit p(QStringLiteral("1001"), ShopProductLimits{},
                          {ShopCapEffective{QStringLiteral("ship_tpl"), true},
                           ShopCapEffective{QStringLiteral("local_delivery"), true}});
        // With 3 the slot has both its express and its local field; the last picture below uses 1
        // instead.
        p.deliveries = 3;
        p.shipExpress = QStringLiteral("12");
        // Not in the list from templates(), so the local field has a chosen template it cannot
        // find.
        p.shipLocal = QStringLiteral("29");
        p.skus[0].weightG = 0;
        // A warning that comes with the product itself, apart from anything the slot finds by
        // comparing the choices with the list.
        p.shipWarn = {QStringLiteral("local_disabled")};
        Frame slot(new ShopShipSlot(new ShopShipSlotModel(
            p.merchantid, p, [](QString) { return templates(); }, [] {})));
        ASSERT_NO_FATAL_FAILURE(grab(slot.page, "slot", s));

        // A copy with the same choices and warnings, so the failed picture differs from the first
        // one just in how the load ended.
        ShopProductEdit q = p;
        Frame failed(new ShopShipSlot(new ShopShipSlotModel(
            q.merchantid, q, [](QString) { return nothing(); }, [] {})));
        ASSERT_NO_FATAL_FAILURE(grab(failed.page, "slot_failed", s));

        // The ship_tpl capability is left out while an express template is still stored on the
        // product, which shows the slot for a store that has a choice but may not use templates.
        ShopProductEdit r(QStringLiteral("1001"), ShopProductLimits{},
                          {ShopCapEffective{QStringLiteral("local_delivery"), true}});
        r.deliveries = 1;
        r.shipExpress = QStringLiteral("12");
        Frame capOff(new ShopShipSlot(new ShopShipSlotModel(
            r.merchantid, r, [](QString) { return templates(); }, [] {})));
        ASSERT_NO_FATAL_FAILURE(grab(capOff.page, "slot_cap_off", s));
    }
}

}  // namespace zk::test::shop_ship_parts_shots_test
