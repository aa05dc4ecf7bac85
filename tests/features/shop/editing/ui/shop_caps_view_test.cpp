// The capabilities page as drawn over the test peer's store: the notices, the
// groups in order, what each row says and whether its switch reacts, the save
// button following unsaved switches, the read-only store and the in-use
// sheet; then pictures of the page and the pack difference sheet in English
// for docs/screens/shop/editing.
#include "features/shop/editing/ui/shop_caps_view.h"

#include "core/registry.h"
#include "core/translator.h"
#include "features/shop/editing/shop_caps_controller.h"
#include "locales/locales.h"
#include "page_parts/shop/editing/ui/shop_cap_pack_diff_sheet.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk::shop_caps_view_test {

// The store whose pack the tests alter in the peer before the page opens; owner() and the pack
// difference request use the same id.
const QString kStore = QStringLiteral("1001");

// Stands in for the network: the call is built by hand and answered in the same process. The peer
// gets the short path to choose its answer, while the request inside the call carries the full one
// with "/api/v1" in front.
QCoro::Task<Result> post(peer::ShopPeer* shop, QString sn, QString path, Json body) {
    peer::SealedCall call;
    call.body = std::move(body);
    call.session.sn = std::move(sn);
    call.request.path = QStringLiteral("/api/v1") + path;
    co_return Result::fromMap(shop->storeCaps.answer(path, call).map);
}

// Collects the texts that are not empty, the widget's own first if it is a label itself. Null
// gives an empty list, so a missing widget and one without text look alike; where the difference
// matters, tests check the widget for null as well.
QStringList labels(QWidget* w) {
    QStringList out;
    if (!w) return out;
    if (auto* self = qobject_cast<QLabel*>(w); self && !self->text().isEmpty()) out << self->text();
    for (QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    return out;
}

// The members are declared in the order they depend on each other and are destroyed in reverse.
// The view goes before the controller it refers to, and before the window that is its parent,
// which would otherwise delete it a second time.
class ShopCapsViewTest : public ::testing::Test {
protected:
    // Builds the page for a store and waits until it is drawn. A failed assertion in here only
    // leaves this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test too.
    // Changes to the peer's data belong before this call, since the page loads here.
    void open(ShopManage store) {
        ShopCapsDeps d;
        // The callbacks hold a plain pointer; api is declared above the controller and so outlives
        // it.
        ShopPriceApi* a = &api;
        d.caps = [a](QString m) { return a->caps(std::move(m)); };
        d.save = [a](QString m, QString v, QSet<QString> on) { return a->saveCaps(std::move(m), std::move(v), std::move(on)); };
        d.packDiff = [a](QString m) { return a->packDiff(std::move(m)); };
        controller = std::make_unique<ShopCapsController>(std::move(d), std::move(store));
        controller->updateTitle(zk::tr(QStringLiteral("shopcap_title")));
        ShopCapsViewParts parts;
        parts.categoryName = [](const QString& id) { return QStringLiteral("Coffee #") + id; };
        view = std::make_unique<ShopCapsView>(*controller, std::move(parts), &window);
        view->resize(420, 2400);
        window.resize(420, 2400);
        window.show();
        view->show();
        controller->start();
        // start() returns before the page has its data. The hint is the sign that the loaded page
        // is drawn.
        ASSERT_TRUE(test::spinUntil([&] { return named(QStringLiteral("shopcap_hint")) != nullptr; }));
    }
    ShopManage owner() const {
        ShopManage s;
        s.merchantid = kStore;
        s.my.rel = 1;
        return s;
    }
    // Finds the first widget of that name which is not hidden within the view, and null if there
    // is none. Hidden widgets of the same name are passed over. The search runs anew on every
    // call, so a wait that calls it follows the page when rows are redrawn.
    template <typename T = QWidget>
    T* named(const QString& name) {
        for (T* w : view->findChildren<T*>(name))
            if (w->isVisibleTo(view.get())) return w;
        return nullptr;
    }
    AppSwitch* switchOf(const char* code) { return named<AppSwitch>(QStringLiteral("shopcap_%1_switch").arg(QLatin1String(code))); }

    peer::ShopPeer shop;
    // Every request is sent as the store's owner, whatever store open() was given. The read-only
    // page below therefore follows from the controller's ShopManage and not from a refusal by the
    // peer.
    ShopPriceApi api{[this](QString path, Json body, bool) {
        return post(&shop, shop.merchant.ownerSn, std::move(path), withHostPlatform(body));
    }};
    QWidget window;
    OverlayHost host{&window};
    std::unique_ptr<ShopCapsController> controller;
    std::unique_ptr<ShopCapsView> view;
};

TEST_F(ShopCapsViewTest, NoticesGroupsAndRowsOfAStoreThatMayEdit) {
    // With the name emptied, the pack line is expected to be the plain "shopcap_pack_by" text.
    shop.storeCaps.pack(kStore)["name"] = "";
    ASSERT_NO_FATAL_FAILURE(open(owner()));
    EXPECT_EQ(labels(named(QStringLiteral("shopcap_hint"))), QStringList{"shopcap_hint"});
    EXPECT_EQ(labels(named(QStringLiteral("shopcap_pack"))), QStringList{"shopcap_pack_by"});
    EXPECT_TRUE(labels(named(QStringLiteral("shopcap_pack_update"))).contains("shopcap_pack_updated"));
    ASSERT_NE(named(QStringLiteral("shopcap_pack_diff")), nullptr);

    // The group cards top to bottom; an unknown group comes last.
    QList<QWidget*> cards;
    for (const char* g : {"base", "price", "sale", "form", "channel", "delivery", "stock", "ship", "extras"}) {
        QWidget* card = named(QStringLiteral("shopcap_group_") + QLatin1String(g));
        ASSERT_NE(card, nullptr) << g;
        cards << card;
    }
    // Cards may sit in different parents, so their positions are brought into the view's
    // coordinates before they are compared. Strictly less also rejects two cards that start at the
    // same height.
    for (qsizetype i = 1; i < cards.size(); ++i)
        EXPECT_LT(cards[i - 1]->mapTo(view.get(), QPoint()).y(), cards[i]->mapTo(view.get(), QPoint()).y()) << i;

    // What one row is expected to show. Whether the switch reacts and whether it is on are
    // separate: a locked row can be on or off.
    struct Row {
        const char* code;
        QStringList why;
        bool badge;
        bool reacts;
        bool on;
    };
    // Between them the rows cover the reasons for a locked switch. "desc" and "age_gate" are
    // locked on, "points_price" and "dlv_dine" locked off. "options" shows that being in use gives
    // a reason but leaves the switch working, and "buy_code" has a badge and no reason.
    const QList<Row> rows = {
        {"desc", {"shopcap_core"}, false, false, true},
        {"points_price", {"shopcap_why_dep"}, false, false, false},
        {"dlv_pickup", {"shopcap_why_category_must"}, false, false, true},
        {"dlv_dine", {"shopcap_why_not_ready"}, false, false, false},
        {"age_gate", {"shopcap_why_category_must"}, false, false, true},
        {"options", {"shopcap_in_use_n"}, false, true, true},
        {"buy_code", {}, true, true, true},
        {"points", {}, false, true, false},
    };
    for (const Row& r : rows) {
        // The row's parts share its name: "options" gives shopcap_options, shopcap_options_why and
        // shopcap_options_badge.
        const QString key = QStringLiteral("shopcap_") + QLatin1String(r.code);
        ASSERT_NE(named(key), nullptr) << r.code;
        // An empty expected list also fits a row that has no reason widget at all.
        EXPECT_EQ(labels(named(key + QStringLiteral("_why"))), r.why) << r.code;
        EXPECT_EQ(named(key + QStringLiteral("_badge")) != nullptr, r.badge) << r.code;
        ASSERT_NE(switchOf(r.code), nullptr) << r.code;
        EXPECT_EQ(switchOf(r.code)->isEnabled(), r.reacts) << r.code;
        EXPECT_EQ(switchOf(r.code)->isChecked(), r.on) << r.code;
    }

    // Save follows unsaved switches.
    auto* save = named<QPushButton>(QStringLiteral("shopcap_save"));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    // Switched on and back off again: the button has to compare with the saved set, so returning
    // to it disables save, though the switch was touched twice.
    switchOf("points")->click();
    ASSERT_TRUE(test::spinUntil([&] { return switchOf("points") && switchOf("points")->isChecked(); }));
    EXPECT_TRUE(save->isEnabled());
    switchOf("points")->click();
    ASSERT_TRUE(test::spinUntil([&] { return switchOf("points") && !switchOf("points")->isChecked(); }));
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(ShopCapsViewTest, AReadOnlyStoreAndAChangedCategory) {
    // The first test shows that this pack already has an update waiting, so both notices apply
    // here and one has to give way.
    shop.storeCaps.pack(kStore)["cat_changed"] = true;
    ShopManage staff = owner();
    // Staff whose one permission is "product"; for this page that means reading without editing.
    staff.my.rel = 2;
    staff.my.perms = {QStringLiteral("product")};
    ASSERT_NO_FATAL_FAILURE(open(staff));
    EXPECT_EQ(labels(named(QStringLiteral("shopcap_hint"))), QStringList{"shopcap_readonly"});
    EXPECT_EQ(named(QStringLiteral("shopcap_save")), nullptr);
    const QList<AppSwitch*> switches = view->findChildren<AppSwitch*>();
    // none_of holds for an empty list as well, so without this count the next check would pass on
    // a page that drew no switches.
    EXPECT_GT(switches.size(), 20);
    EXPECT_TRUE(std::none_of(switches.begin(), switches.end(), [](AppSwitch* s) { return s->isEnabled(); }));
    EXPECT_TRUE(labels(named(QStringLiteral("shopcap_pack_update"))).contains("shopcap_pack_cat_changed"))
        << "a changed category wins over an update";
}

TEST_F(ShopCapsViewTest, TheInUseSheetListsTheProductsOrSaysItCannot) {
    window.resize(420, 820);
    window.show();
    // Called on the class with just a title, ids and the overlay host, so this test needs neither
    // open() nor a controller.
    ShopCapsView::showInUse(QStringLiteral("Option groups"), {QStringLiteral("5"), QStringLiteral("9")}, &host);
    ASSERT_TRUE(test::spinUntil([&] { return window.findChild<QWidget*>("shopcap_in_use_9") != nullptr; }));
    EXPECT_NE(window.findChild<QWidget*>("shopcap_in_use_5"), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>("shopcap_in_use_unknown"), nullptr);
    ASSERT_TRUE(host.closeTop());
    // No ids does not mean no products: the sheet then shows the "unknown" notice in place of
    // rows.
    ShopCapsView::showInUse(QStringLiteral("Option groups"), {}, &host);
    ASSERT_TRUE(test::spinUntil([&] { return window.findChild<QWidget*>("shopcap_in_use_unknown") != nullptr; }));
    ASSERT_TRUE(host.closeTop());
}

using EnglishTexts = ::zk::test::EnglishPack;

// Repeats the setup with real texts and a theme. Members of this class are destroyed before those
// of the base class, so texts goes before the view would; TearDown() has to deal with that.
class ShopCapsScreensTest : public ShopCapsViewTest {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // The theme object has to be in the registry first, as find() looks it up there.
        find<Themes>().updateTheme(Skins::light);
        const ThemeData& theme = themeDataOf(Skins::light);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    void TearDown() override {
        // The view goes first, while the theme and the translator it was drawn with are still
        // registered. Left to the fixture's destructor it would outlive both.
        view.reset();
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    // Several rounds of events let layouts and queued redraws settle before the picture is taken.
    // Without ZK_TEST_SHOTS no file is written, but the events still run, so the checks see the
    // same course either way.
    void shot(QWidget* w, const char* name) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) w->grab().save(test::shotPath(QString::fromLatin1(name)));
    }
    EnglishTexts texts;
};

TEST_F(ShopCapsScreensTest, ThePageAndThePackDifference) {
    ASSERT_NO_FATAL_FAILURE(open(owner()));
    window.resize(420, 2150);
    view->resize(420, 2150);
    // Compares with the text from the same English pack, so rewording the pack does not break the
    // test.
    ASSERT_TRUE(labels(named(QStringLiteral("shopcap_pack_update"))).contains(texts.translate("shopcap_pack_updated", {})));
    switchOf("vis")->click();  // its need is switched off by the platform: the save stays on
    ASSERT_TRUE(test::spinUntil([&] { return switchOf("vis") && switchOf("vis")->isChecked(); }));
    shot(&window, "shop_caps_page");

    const ShopPackDiff diff = test::await(api.packDiff(kStore));
    ASSERT_FALSE(diff.empty());
    window.resize(420, 820);
    // The sheet is opened directly and not through the page's button. Names are looked up through
    // the controller while the sheet is open, so the controller has to live until it is closed.
    auto sheet = ShopCapPackDiffSheet::open(
        ShopCapPackDiffArgs{diff, [this](const QString& code) { return controller->nameOf(code); }, true}, &host);
    ASSERT_TRUE(test::spinUntil([&] { return window.findChild<QWidget*>("shopcap_pack_diff_p_points_channels") != nullptr; }));
    shot(&window, "shop_cap_pack_diff");
    ASSERT_TRUE(host.closeTop());
    // Closing the sheet from outside ends its task, and the result counts as not accepted.
    // Awaiting it before closeTop() would never return.
    EXPECT_FALSE(test::await(std::move(sheet)));
}

}  // namespace zk::shop_caps_view_test
