// Pictures of the shipping template pages with the English pack over the test
// peer's demo store: the template list in both skins, the editor on the demo's
// express, weight and local-delivery templates, a new template after a save
// that did not pass, and the three sheets. Written to ZK_TEST_SHOTS when it is
// set (docs/screens/shop/ship/README.md); the test checks what each shows.
#include "features/shop/ship/shop_ship_edit_controller.h"
#include "features/shop/ship/shop_ship_list_controller.h"
#include "features/shop/ship/ui/shop_ship_edit_view.h"
#include "features/shop/ship/ui/shop_ship_list_view.h"
#include "features/shop/ship/ui/shop_ship_sheets_view.h"

#include "core/cache/resident_cache.h"
#include "core/registry.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/ship/ui/shop_region_editor.h"
#include "peer/address_peer.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "services/shop/ship/shop_ship_resident.h"
#include "services/shop/ship/shop_ship_texts.h"
#include "support/english_pack.h"
#include "support/kit_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::shop_ship_shots_test {

namespace shop_ship_shots_test_detail {

using test::dataPath;
using test::FakeDictService;
using test::ManualClock;
using test::shotPath;
using test::spinUntil;

const QString kStore = QStringLiteral("1001");

using EnglishTexts = ::zk::test::EnglishPack;

// Needs the Themes object that SetUp() registers. Palette and style sheet apply to the whole
// application, so this runs before a page is built and pictured.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// Turns the JSON nodes into dictionary items, calling itself for the children. A node without
// "children" gets an empty array, which ends the recursion, and anything that is not an array
// gives an empty list.
QList<DictItem> itemsOf(const Json& list) {
    QList<DictItem> out;
    if (!list.is_array()) return out;
    for (const Json& n : list)
        out << DictItem{toQString(n.value("id", std::string())),
                        toQString(n.value("name", std::string())),
                        {},
                        {},
                        itemsOf(n.value("children", Json::array()))};
    return out;
}

// The peer's region tree, as the dictionary service holds it once loaded.
DictTree regionTree() {
    const Json j = peer::AddressPeer::regionTree();
    DictTree t;
    t.name = QStringLiteral("shop_region");
    t.maxDepth = 2;
    t.items = itemsOf(j["items"]);
    return t;
}

// Carries the views' editor arguments over to the real region editor's own type. A field added to
// one struct has to be copied here to have an effect. The widget comes back without a parent, so
// the caller has to take it over.
QWidget* regionEditor(ShopShipRegionEditorArgs args) {
    ShopRegionEditorArgs a;
    a.regions = std::move(args.regions);
    a.onChanged = std::move(args.onChanged);
    a.keyPrefix = std::move(args.keyPrefix);
    a.caption = std::move(args.caption);
    a.enabled = args.enabled;
    a.error = std::move(args.error);
    return new ShopRegionEditor(std::move(a));
}

// The page as the app frames it: the bar with its title and a trailing control over the body.
QWidget* framed(const QString& title, QWidget* body, QWidget* trailing) {
    // The page has no parent and belongs to the caller. The layout makes the bar and body its
    // children, so they are deleted with it.
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar is given a pointer to the title, which must therefore outlive this function. It is
    // no child of the page, so the destroyed handler below frees it.
    auto* text = new Rx<QString>(title);
    AppbarArgs bar;
    bar.title = text;
    bar.backAction = [] {};
    bar.trailing = trailing;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    col->addWidget(body, 1);
    QObject::connect(page, &QObject::destroyed, [text] { delete text; });
    return page;
}

// Size and events come first, so that layout and pending updates are finished when the picture is
// taken. The skin only chooses the suffix: "list" in the dark skin is saved as "list_dark".
void grab(QWidget& w, const QString& name, Skins s, QSize size) {
    w.resize(size);
    w.show();
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    w.grab().save(shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
}

}  // namespace shop_ship_shots_test_detail

using namespace shop_ship_shots_test_detail;

// Runs the real controllers and APIs against an in-process peer. The registry and the kit ports
// are shared by the whole process and hold plain pointers into this fixture, so whatever SetUp()
// places there, TearDown() must take out before the members die.
class ShopShipShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // The region tree has to be in the dictionary service before an editor or region text
        // looks up a node.
        dicts.put(regionTree());
        kitPorts().dicts = &dicts;
        shop.install(peer);
        // Creates the templates behind demoExpress, demoWeight and demoLocal, so the tests can use
        // those ids only after this.
        shop.ships.seedDemo();
    }
    void TearDown() override {
        kitPorts().dicts = nullptr;
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    // Both APIs send through here, signed in as the store's owner. A path without a handler gives
    // a reply with state -1 and the key "no.handler", which goes through the same conversion as a
    // real one.
    QCoro::Task<Result> call(QString path, Json body) {
        peer::SealedCall c;
        c.body = withHostPlatform(body);
        c.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        c.request.path = QStringLiteral("/api/v1") + path;
        c.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(c.request.path);
        co_return Result::fromMap(handler ? handler(c).map : Json{{"state", -1}, {"key", "no.handler"}});
    }
    ShopManage store() const {
        ShopManage s;
        s.merchantid = kStore;
        s.kind = 2;
        s.currency = QStringLiteral("MYR");
        s.lang = QStringLiteral("en");
        s.state = 1;
        s.my.rel = 1;
        return s;
    }
    // Reads the store's list through the API and copies one template out of it, because the list
    // is a temporary. The result of find() is dereferenced at once, so the id must be one that was
    // seeded.
    ShopShipTpl demo(const QString& tplid) { return *test::await(api.list(kStore)).find(tplid); }

    // An empty tpl opens the editor on a new template. The locations are not loaded here; a caller
    // that shows them calls start() and waits.
    std::unique_ptr<ShopShipTplEditController> editor(std::optional<ShopShipTpl> tpl) {
        ShopShipEditDeps d;
        d.save = [this](QString m, ShopShipTpl t) { return api.save(std::move(m), std::move(t)); };
        d.locations = [this](QString m) { return manage.locations(std::move(m)); };
        d.regionStateOn = &shopRegionStateOn;
        d.regionsText = [](const std::optional<QList<ShopShipRegion>>& r) { return shopRegionsText(r); };
        return std::make_unique<ShopShipTplEditController>(std::move(d), store(), std::move(tpl));
    }
    // isNew changes only the title, so it has to agree with how the controller was made. The save
    // button is there for the picture and is connected to nothing; a test that wants a save calls
    // the controller.
    QWidget* editPage(ShopShipTplEditController& c, bool isNew) {
        auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
        save->setProperty("variant", QStringLiteral("text"));
        return framed(zk::tr(isNew ? QStringLiteral("shopship_add") : QStringLiteral("shopship_edit")),
                      new ShopShipTplEditView(c, &regionEditor), save);
    }

    EnglishTexts texts;
    FakeDictService dicts;
    peer::TestPeer peer;
    peer::ShopPeer shop;
    ShopShipApi api{[this](QString path, Json body, bool) { return call(std::move(path), std::move(body)); },
                    [](const Result&) {}};
    ShopManageApi manage{[this](QString path, Json body, bool) { return call(std::move(path), std::move(body)); }};
    // Declared before the cache, which keeps its address, and so destroyed after it.
    ManualClock clock;
    ResidentCache cache{&clock};
};

TEST_F(ShopShipShotsTest, Pictures) {
    // Another staff member switched the weight template off.
    ASSERT_TRUE(shop.ships.editMeanwhile(kStore, shop.ships.demoWeight, [](Json& record) { record["state"] = 2; }));
    // The list and the express editor are pictured in both skins, the remaining pages and sheets
    // in the light one only.
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        ShopShipListDeps d;
        d.load = [this](QString m, bool force) {
            return ShopShipResident::loadOrOff(cache, &api, std::move(m), force);
        };
        ShopShipTplListController c(std::move(d), store());
        c.start();
        // The page is built only once the list has arrived; otherwise the picture could show it
        // still loading.
        ASSERT_TRUE(spinUntil([&] { return c.state().get().list.has_value(); }, 30000));
        QToolButton* sim = AppbarWidget::iconButton(AppIcons::themed(AppIcon::calculate),
                                                    zk::tr(QStringLiteral("shopship_sim")), nullptr);
        // Declared after the controller its view refers to, so the page is destroyed first. The
        // editors and their pages below keep the same order.
        std::unique_ptr<QWidget> page(
            framed(zk::tr(QStringLiteral("shopship_title")), new ShopShipTplListView(c), sim));
        grab(*page, QStringLiteral("list"), s, QSize(420, 760));
        // The marker's name ends in the template's id, so this finds the mark of that one template
        // and not of some other.
        EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("shopship_off_") + shop.ships.demoWeight), nullptr)
            << "the demo's weight template is off";

        auto express = editor(demo(shop.ships.demoExpress));
        std::unique_ptr<QWidget> edit(editPage(*express, false));
        grab(*edit, QStringLiteral("edit_express"), s, QSize(420, 2300));
        EXPECT_NE(edit->findChild<QWidget*>(QStringLiteral("shopship_rule_1")), nullptr);
        if (s == Skins::dark) continue;

        auto weight = editor(demo(shop.ships.demoWeight));
        std::unique_ptr<QWidget> heavy(editPage(*weight, false));
        grab(*heavy, QStringLiteral("edit_weight"), s, QSize(420, 2100));
        QLabel* off = nullptr;
        // The hint is found by its translated text. The pointer stays null when no label carries
        // it, and the check below then fails.
        for (QLabel* l : heavy->findChildren<QLabel*>())
            if (l->text() == zk::tr(QStringLiteral("shopship_region_off_hint"))) off = l;
        EXPECT_NE(off, nullptr) << "the denied region the tree no longer has";

        auto local = editor(demo(shop.ships.demoLocal));
        // This template shows the place it is delivered from, so its locations must be there
        // before the page is built.
        local->start();
        ASSERT_TRUE(spinUntil([&] { return local->state().get().locations.has_value(); }, 30000));
        std::unique_ptr<QWidget> near(editPage(*local, false));
        grab(*near, QStringLiteral("edit_local"), s, QSize(420, 1700));
        EXPECT_NE(near->findChild<QWidget*>(QStringLiteral("shopship_from")), nullptr);
        EXPECT_NE(near->findChild<QWidget*>(QStringLiteral("shopship_tier_2")), nullptr);

        auto fresh = editor(std::nullopt);
        // Two decimal points make this no valid amount. The save is awaited before the page
        // exists, so the page opens with the error already on it.
        fresh->dflt().fee.setText(QStringLiteral("5.5.0"));
        test::await(fresh->save());
        std::unique_ptr<QWidget> failed(editPage(*fresh, true));
        grab(*failed, QStringLiteral("edit_error"), s, QSize(420, 1300));
        EXPECT_NE(failed->findChild<QWidget*>(QStringLiteral("shopship_err")), nullptr);

        const ShopShipTpl shown = demo(shop.ships.demoExpress);
        // The next statement takes regions[0], which must not be read from an empty list.
        ASSERT_FALSE(shown.regions.isEmpty());
        std::unique_ptr<AppFormSheet> rule(shopShipRuleSheet(
            std::make_unique<ShopShipRuleForm>(shown.regions[0], shown.calc, QStringLiteral("MYR")), &regionEditor));
        grab(*rule, QStringLiteral("sheet_rule"), s, QSize(420, 760));

        // A rule with no regions and a first fee of 0. It is confirmed before it moves into the
        // sheet, so the sheet opens with its errors showing, and the form can't be reached through
        // this pointer afterwards.
        auto emptyRule = std::make_unique<ShopShipRuleForm>(ShopShipRegionRule{}, 2, QStringLiteral("MYR"));
        emptyRule->fee().first.setText(QStringLiteral("0"));
        emptyRule->confirm();
        std::unique_ptr<AppFormSheet> refused(shopShipRuleSheet(std::move(emptyRule), &regionEditor));
        grab(*refused, QStringLiteral("sheet_rule_error"), s, QSize(420, 760));

        ShopShipFree regional;
        // Mixes the two ways to name a place: a node of the region tree and a postcode range, here
        // 50000 to 59999 in Malaysia. The amount below is in minor units, so 10000 is MYR 100.00.
        regional.match = QList<ShopShipRegion>{
            ShopShipRegion::node(QStringLiteral("1112")),
            ShopShipRegion::zip(QStringLiteral("MY"), QStringLiteral("50000"), QStringLiteral("59999"))};
        regional.amount = QStringLiteral("10000");
        std::unique_ptr<AppFormSheet> free(shopShipFreeSheet(
            std::make_unique<ShopShipFreeForm>(regional, QStringLiteral("MYR"), true), &regionEditor));
        grab(*free, QStringLiteral("sheet_free"), s, QSize(420, 760));

        // Tier and radius come from the same template, because the form is given the radius along
        // with the tier it edits. last() needs the template to have at least one tier.
        const ShopShipTpl near3 = demo(shop.ships.demoLocal);
        std::unique_ptr<AppFormSheet> tier(shopShipTierSheet(
            std::make_unique<ShopShipTierForm>(near3.tiers.last(), QStringLiteral("MYR"), near3.radiusM)));
        grab(*tier, QStringLiteral("sheet_tier"), s, QSize(420, 420));
    }
}

}  // namespace zk::shop_ship_shots_test
