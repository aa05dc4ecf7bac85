// The catalogue pages drawn offscreen over the test peer's catalogue, in the
// English pack and the present skin (ZK_TEST_SHOTS names the folder the
// pictures go to): the search page browsing and searching, the large grid's
// columns, selection mode, the product page, the add sheets, the submit page,
// the submissions with the pushed one tinted, and the source and menu sheets.
// Each picture's page is also checked for what it must show.
#include "features/shop/catalog/shop_catalog_add_controller.h"
#include "features/shop/catalog/shop_catalog_controller.h"
#include "features/shop/catalog/shop_catalog_detail_controller.h"
#include "features/shop/catalog/shop_catalog_mine_controller.h"
#include "features/shop/catalog/shop_catalog_submit_controller.h"
#include "features/shop/catalog/ui/shop_catalog_add_sheet.h"
#include "features/shop/catalog/ui/shop_catalog_detail_view.h"
#include "features/shop/catalog/ui/shop_catalog_mine_view.h"
#include "features/shop/catalog/ui/shop_catalog_submit_view.h"
#include "features/shop/catalog/ui/shop_catalog_view.h"

#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "page_parts/shop/catalog/ui/shop_catalog_sheets.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/catalog/shop_catalog_api.h"
#include "services/shop/kit/ui/shop_select_bar.h"
#include "services/shop/catalog/shop_catalog_resident.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/translate_service.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_translate_bar.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::shop_catalog_views_test {

const QString kStore = QStringLiteral("1001");

// Wraps a value already at hand as a task, for callbacks that must return one. The value is taken
// by copy, so it lives in the coroutine's own frame and not in the caller's.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// A decoded cover: a colour of the id and its first letter.
class Cover : public QWidget {
public:
    // Built without a parent; each callback that makes one calls setParent, which hands the widget
    // over to Qt's ownership.
    Cover(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect(), 8, 8);
        // The hash modulo 360 picks the hue, so the same id is drawn in the same colour wherever
        // it appears in a run.
        p.fillPath(path, QColor::fromHsv(int(qHash(m_id) % 360), 90, 225));
        p.setPen(Qt::white);
        QFont f = font();
        // The letter is a third of the height but at least 12 pixels: a 280 high gallery draws it
        // at 93, a 30 high cover at 12 instead of 10.
        f.setPixelSize(std::max(12, height() / 3));
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, m_name.left(1).toUpper());
    }

private:
    QString m_id, m_name;
};

// Answers each fetch at once with the same title and keeps nothing: remembered is false whatever
// was passed to remember, so no choice carries over between controllers.
class FakeTranslate : public TranslateService {
public:
    QCoro::Task<std::optional<QMap<QString, QString>>> fetch(int, QString) override {
        co_return QMap<QString, QString>{{"title", "[en] Translated title"}};
    }
    QCoro::Task<bool> remembered(int, QString) override { co_return false; }
    QCoro::Task<> remember(int, QString) override { co_return; }
    QCoro::Task<> forget(int, QString) override { co_return; }
};

class ShopCatalogViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KvBox::closeAll();
        // The boxes are closed and moved to this test's temporary folder before "langs" is opened,
        // so stored values of another test are not picked up.
        KvBox::setDirectory(dir.path());
        KvBox::open(QStringLiteral("langs"));
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        // The registry gets a bare pointer while the fixture keeps ownership, which is why
        // TearDown has to unbind it.
        Registry::instance().bind<Translator>(locales.get());
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        // The style sheet is set on the whole application and would outlast the test; TearDown
        // puts back an empty one.
        qApp->setStyleSheet(data.styleSheet);
        shop.install(peer);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        // Unbound before the reset, so that the registry never points at a destroyed Locales.
        Registry::instance().bind<Translator>(nullptr);
        locales.reset();
        KvBox::closeAll();
    }

    // Stands in for the network: finds the peer's handler for the path and runs it within the
    // call, without suspending. Each call carries the owner's sn, whatever role the ShopManage of
    // the page has, so the staff cases below test what the pages do with that role and not what
    // the peer would refuse.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        // A path without a handler becomes an ordinary failed result with the key "no.handler", so
        // a wrong path shows up as a failure in the page under test and not as a crash.
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    // The defaults give the owner: rel 1 needs no permissions listed. The staff cases pass rel 2
    // with an explicit list, such as {"orders"}.
    ShopManage store(QStringList perms = {}, qint64 rel = 1) const {
        ShopManage s;
        s.merchantid = kStore;
        s.currency = QStringLiteral("MYR");
        s.lang = QStringLiteral("en");
        s.my.rel = rel;
        s.my.perms = std::move(perms);
        return s;
    }

    ShopCatalogViewParts parts() {
        ShopCatalogViewParts p;
        p.cover = [](const ShopCatalogItem& item, int size, QWidget* parent) -> QWidget* {
            auto* c = new Cover(item.catalogid, item.title);
            c->setParent(parent);
            // A size of 0 or less leaves the cover free, to be sized by whoever placed it.
            if (size > 0) c->setFixedSize(size, size);
            return c;
        };
        p.back = [] {};
        return p;
    }

    // Builds a search page over the peer. The callbacks hold this and the address of the fixture's
    // cache, so the controller must not outlive the fixture; the tests keep it in a local. Pages
    // made in one test share that cache.
    std::unique_ptr<ShopCatalogController> page(ShopManage s) {
        ShopCatalogDeps d;
        d.results.cache = &cache;
        d.results.loader = [this](QString m, ShopCatalogQuery q) { return ShopCatalogResident::loader(&api, m, q); };
        d.results.next = [this](QString m, ShopCatalogQuery q, QString after) { return api.search(m, q, after); };
        const ShopCategoryTree tree = ShopCategoryTree::fromJson(shop.treeOf("en"), QStringLiteral("en"));
        // The tree is captured by value because both callbacks are called after this function has
        // returned.
        d.cachedTree = [tree] { return std::optional<ShopCategoryTree>(tree); };
        d.tree = [tree] { return ready(std::optional<ShopCategoryTree>(tree)); };
        return std::make_unique<ShopCatalogController>(std::move(d), std::move(s));
    }

    // The widget at a size, shown and settled until the predicate holds; saved as name.
    void shoot(QWidget* w, QSize size, const QString& name, const std::function<bool()>& until = {}) {
        // Sized before it is shown, so the first layout already has the width that the picture is
        // for.
        w->resize(size);
        w->show();
        // A timeout after 30 seconds is reported but does not stop the function, so the picture of
        // the stuck page is still saved and can be looked at.
        if (until) EXPECT_TRUE(test::spinUntil(until, 30'000)) << name.toStdString();
        // A few more rounds of events let layouts and repaints queued by the last change finish
        // before the grab.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        const QImage image = w->grab().toImage();
        // A fatal assertion returns from this helper only; callers that go on to use the page wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(test::shotPath(name)));
    }

    // Searches the whole tree below root by object name and gives null when there is none, so a
    // missing widget can be tested for directly. Results that get dereferenced need an ASSERT
    // first.
    template <typename T = QWidget>
    static T* child(QWidget* root, const QString& name) {
        return root->findChild<T*>(name);
    }

    QTemporaryDir dir;
    std::unique_ptr<Locales> locales;
    Themes* themes = nullptr;
    peer::TestPeer peer;
    peer::ShopPeer shop;
    // Declared before the cache, which keeps its address; members are destroyed in reverse order,
    // so the clock goes last of the two.
    test::ManualClock clock;
    ResidentCache cache{&clock};
    // The api's requests go through post, with the flag in the third argument ignored.
    ShopCatalogApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); }, {}};
};

TEST_F(ShopCatalogViewsTest, TheSearchPageBrowsesSearchesAndSelects) {
    auto c = page(store());
    c->start();
    ShopCatalogView view(*c, parts());
    // The pointers are tested before use, because the predicate also runs while the view has not
    // built these parts yet.
    ASSERT_NO_FATAL_FAILURE(shoot(&view, {720, 900}, "shopcat_browse", [&] {
        return view.layout() && view.results() && !view.results()->results().state().get().loading;
    }));
    ASSERT_TRUE(child(&view, "shopcat_layout"));
    EXPECT_TRUE(child(&view, "shopcat_select")) << "the owner may add";

    // A submitted text swaps the browse layout for results. The wait is for the first page of
    // those results, as the row checks below need it.
    c->submitted(QStringLiteral("tea"));
    ASSERT_NO_FATAL_FAILURE(shoot(&view, {720, 900}, "shopcat_search_tea", [&] {
        return view.results() && view.results()->results().state().get().page.has_value();
    }));
    EXPECT_TRUE(child(&view, "shopcat_row_5001"));
    EXPECT_TRUE(child(&view, "shopcat_price_5001"));
    EXPECT_FALSE(view.layout()) << "searching leaves the browse layout";

    // Selection mode is entered first and the ids toggled after it. 5001 is then checked by its
    // row's check mark in the picture.
    c->selection().enter();
    c->selection().toggle(QStringLiteral("5001"));
    c->selection().toggle(QStringLiteral("5041"));
    ASSERT_NO_FATAL_FAILURE(shoot(&view, {720, 900}, "shopcat_search_selecting", [&] {
        auto* bottom = view.findChild<ShopSelectBottom*>();
        // The bottom bar slides in; shown() reaching 1.0 means that it has arrived, and an earlier
        // grab would catch it halfway.
        return child(&view, "shopcat_check_5001") != nullptr && bottom && bottom->shown() >= 1.0;
    }));
    EXPECT_TRUE(child(&view, "shopcat_select_cancel"));
    EXPECT_TRUE(child(&view, "shopcat_select_act"));
    // The first back is spent on leaving selection mode, so the page and its search stay as they
    // were.
    view.back();
    EXPECT_FALSE(c->selection().on()) << "back leaves selection mode first";
}

TEST_F(ShopCatalogViewsTest, TheLargeGridTakesItsColumnsFromTheWidth) {
    auto c = page(store());
    ShopCatalogResultsView large(*c, c->makeResults(ShopCatalogQuery{}), ShopViewMode::large, parts());
    ASSERT_NO_FATAL_FAILURE(shoot(&large, {1200, 1000}, "shopcat_grid_1200",
                                  [&] { return large.results().state().get().page.has_value(); }));
    auto* grid = child<ShopCatalogGridView>(&large, "shopcat_list_large");
    ASSERT_TRUE(grid);
    // 1200 / 160 is 7.5, held to the upper limit of 6.
    EXPECT_EQ(grid->columns(), 6);
    // One loaded page is 30 tiles; the "shopcat_more" widget shows that further ones can follow.
    EXPECT_EQ(grid->tiles().size(), 30);
    EXPECT_TRUE(child(&large, "shopcat_more"));
    EXPECT_TRUE(child(&large, "shopcat_std_5003")) << "a standard product's badge over its tile";
    // The same grid is resized instead of a new one made, which proves that the columns are worked
    // out again on resize: 500 / 160 gives 3, and 420 / 160 below gives 2.
    large.resize(500, 1000);
    QApplication::processEvents();
    EXPECT_EQ(grid->columns(), 3);
    ASSERT_NO_FATAL_FAILURE(shoot(&large, {420, 900}, "shopcat_grid_420"));
    EXPECT_EQ(grid->columns(), 2);

    // Without "product" there is nothing to select, but products still open.
    auto staff = page(store({"orders"}, 2));
    ShopCatalogView view(*staff, parts());
    view.resize(600, 800);
    EXPECT_FALSE(child(&view, "shopcat_select"));
}

TEST_F(ShopCatalogViewsTest, TheProductPageShowsEveryPartAndOffersATranslation) {
    // Declared ahead of the controllers that get its address through the deps, so it is destroyed
    // after them.
    FakeTranslate translate;
    ShopCatalogDetailDeps d;
    d.get = [this](QString m, QString c) { return api.get(m, c); };
    d.pickReport = [] { return ready(std::optional<ShopCatalogReport>()); };
    d.uiLang = [] { return QStringLiteral("en"); };
    d.translate = &translate;
    // The deps are passed to three controllers in turn, so the entry and the role are all that
    // differs between the cases.
    ShopCatalogDetailController full(d, store(), QStringLiteral("5012"));
    ShopCatalogDetailViewParts p;
    p.gallery = [](const QList<ShopMedia>& media, const QString& name, QWidget* parent) -> QWidget* {
        // Takes the first medium as the picture's id, so the list must not be empty.
        auto* g = new Cover(media.first().k, name);
        g->setParent(parent);
        g->setFixedHeight(280);
        return g;
    };
    p.image = [](const ShopMedia& m, bool, int, QWidget* parent) -> QWidget* {
        auto* c = new Cover(m.k, "d");
        c->setParent(parent);
        return c;
    };
    full.start();
    ShopCatalogDetailView view(full, p);
    ASSERT_NO_FATAL_FAILURE(
        shoot(&view, {480, 1500}, "shopcat_detail", [&] { return full.state().get().detail.has_value(); }));
    // The _0 names are the first of a numbered row of parts, and og_sweet is named by its group; a
    // failure prints the missing name.
    for (const char* key : {"shopcat_detail_gallery", "shopcat_detail_standard", "shopcat_detail_name",
                            "shopcat_detail_price", "shopcat_detail_spec_0", "shopcat_detail_og_sweet",
                            "shopcat_detail_desc", "shopcat_detail_attr_0", "shopcat_report", "shopcat_detail_add"})
        EXPECT_TRUE(child(&view, QString::fromLatin1(key))) << key;
    EXPECT_FALSE(child(&view, "shopcat_detail_translate")) << "the entry has an English title";

    // Written in Chinese only: offered translated; its description is the Chinese one.
    ShopCatalogDetailController zh(d, store(), QStringLiteral("5007"));
    zh.start();
    ShopCatalogDetailView zhView(zh, p);
    ASSERT_NO_FATAL_FAILURE(
        shoot(&zhView, {480, 1100}, "shopcat_detail_translate", [&] { return zh.state().get().detail.has_value(); }));
    // Fatal, because without a translation the checks after it would say nothing about the offer.
    ASSERT_TRUE(zh.translation());
    EXPECT_TRUE(child(&zhView, "shopcat_detail_translate"));
    EXPECT_EQ(zh.descLang(), "zh");

    // A staff member without "product": no add button, the report still there.
    ShopCatalogDetailController staff(d, store({"orders"}, 2), QStringLiteral("5012"));
    staff.start();
    ShopCatalogDetailView staffView(staff, p);
    staffView.resize(480, 800);
    ASSERT_TRUE(test::spinUntil([&] { return staff.state().get().detail.has_value(); }, 30'000));
    // The button exists for staff too but is hidden, so its visibility is checked and not its
    // absence. isVisibleTo tells whether it would be seen if the view were shown, which this view
    // never is.
    EXPECT_FALSE(child(&staffView, "shopcat_detail_add")->isVisibleTo(&staffView));
}

TEST_F(ShopCatalogViewsTest, TheAddSheetsOfOneProductAndOfABatch) {
    ShopCatalogAddDeps d;
    d.sections = [](QString) {
        ShopSection s1;
        s1.sectionid = "s1";
        s1.name = ShopLabels({{"en", "Drinks"}});
        return ready(QList<ShopSection>{s1});
    };
    // Counts the calls that would add something, so the test can prove that a refused price stops
    // the submit before any request.
    int used = 0;
    d.use = [this, &used](QString m, QList<ShopCatalogUseItem> items) {
        ++used;
        return api.use(m, items);
    };
    // Fetched up front, as the controller takes the finished detail. Passing a detail with an
    // empty item list makes the sheet for one product; the batch below passes items and no detail.
    const ShopCatalogDetail three = test::await(api.get(kStore, "5004"));
    auto* single = new ShopCatalogAddController(d, store(), {}, three);
    ShopCatalogAddSheet sheet(single);
    single->setChosen({"s1"});
    // "1:2" names one variant. "1,5" is refused because the comma does not close a group of three
    // digits; reading it as 15 or as 1.5 would set a wrong price.
    single->skuPrice("1:2")->setText("1,5");
    // Awaited to its end, so the errors are already in the state when the next line reads them.
    test::await(single->submitTask());
    EXPECT_EQ(single->state().get().errors.value("1:2"), zk::tr("shopcat_err_price"));
    ASSERT_NO_FATAL_FAILURE(shoot(&sheet, {420, 900}, "shopcat_add_sku_prices"));
    // The name may belong to more than one field in the sheet, so the one that would be visible is
    // picked; findChild alone could return a hidden one.
    AppTextField* medium = nullptr;
    for (AppTextField* f : sheet.findChildren<AppTextField*>(QStringLiteral("shopcat_add_sku_1:2")))
        if (f->isVisibleTo(&sheet)) medium = f;
    ASSERT_TRUE(medium);
    // Two messages exist for the same mistake: the controller's state holds shopcat_err_price
    // under the variant's id, while the field shows the text of its own read.
    EXPECT_EQ(medium->shownError(), std::optional<QString>(zk::tr("typed_dec_bad")))
        << "a decimal comma is refused by the field's own read";
    EXPECT_EQ(medium->controller().value(), "1,5") << "kept as typed";
    EXPECT_EQ(used, 0) << "nothing is added";
    EXPECT_TRUE(child(&sheet, "shopcat_add_sku_1:1"));
    EXPECT_TRUE(child(&sheet, "shopcat_add_sec_clear"));
    // The hint about editing belongs to the batch sheet, which has one price field for the batch
    // and none for each variant.
    EXPECT_FALSE(child(&sheet, "shopcat_add_edit_hint"));

    QList<ShopCatalogItem> items;
    for (const char* id : {"5001", "5002", "5003"}) items << test::await(api.get(kStore, id)).item;
    auto* batch = new ShopCatalogAddController(d, store(), items);
    ShopCatalogAddSheet batchSheet(batch);
    ASSERT_NO_FATAL_FAILURE(shoot(&batchSheet, {420, 700}, "shopcat_add_batch"));
    EXPECT_TRUE(child(&batchSheet, "shopcat_add_edit_hint"));
    EXPECT_TRUE(child(&batchSheet, "shopcat_add_price"));
}

TEST_F(ShopCatalogViewsTest, TheSubmitPageAndTheSubmissions) {
    shop.merchant.record(kStore, "0");
    QString productid;
    for (const peer::ShopPeer::Product& p : shop.products()) {
        const std::optional<Json> r = shop.merchant.record(p.merchantid, p.productid);
        // The product is looked up by its state and not by a fixed id: it must be of this store,
        // in state 1, with audit and ban at 0 and no held locations. The first match is taken.
        if (p.merchantid == kStore && r && (*r)["state"] == 1 && (*r)["audit"] == 0 && (*r)["ban"] == 0 &&
            (*r)["hold_locs"].empty()) {
            productid = p.productid;
            break;
        }
    }
    // If the peer's data holds no such product the test stops here, instead of opening the submit
    // page on an empty id.
    ASSERT_FALSE(productid.isEmpty());
    ShopLocalNumbers numbers;
    ShopCatalogSubmitDeps d;
    // A coroutine lambda reads its captures through the lambda object and not from its own frame.
    // This one still uses numbers after the co_await, so the object has to stay alive until then,
    // which is what the wrapper is for.
    d.product = keepCaptures([this, &numbers](QString m, QString p) -> QCoro::Task<ShopProductEdit> {
        Json body = Json::object();
        body["merchantid"] = toStd(m);
        body["productid"] = toStd(p);
        auto asking = post(QStringLiteral("/shop/product/get"), std::move(body));
        const Result r = co_await asking;
        // A failed request has no value and is read as an empty Json, so the parser runs in either
        // case.
        co_return ShopProductEdit::fromJson(r.value().value_or(Json()), numbers);
    });
    d.preview = [this](QString m, QString p, QString l) { return api.submitPreview(m, p, l); };
    ShopCatalogSubmitController submit(d, ShopCatalogSubmitArgs{store(), productid, "0", {}, false});
    submit.start();
    ShopCatalogSubmitView view(submit);
    ASSERT_NO_FATAL_FAILURE(shoot(&view, {480, 1400}, "shopcat_submit", [&] { return submit.preview().has_value(); }));
    EXPECT_TRUE(child(&view, "shopcat_submit_notice"));
    EXPECT_TRUE(child(&view, "shopcat_submit_desc_en"));
    // The preview alone does not enable the button; it stays off until the notice is acknowledged.
    EXPECT_FALSE(child<QWidget>(&view, "shopcat_submit_go")->isEnabled()) << "until acknowledged";

    // A staff member, rel 2, is refused even with the "product" permission, although the owner
    // above gets in with no permissions listed.
    ShopCatalogSubmitController refused(d, ShopCatalogSubmitArgs{store({"product"}, 2), productid, "0", {}, false});
    refused.start();
    ShopCatalogSubmitView refusedView(refused);
    refusedView.resize(480, 600);
    EXPECT_TRUE(child(&refusedView, "shopcat_submit_forbidden"));

    ShopCatalogMineDeps m;
    m.mine = [this](QString id, QString after) { return api.mine(id, after); };
    // Must come before submissions() is indexed. The checks below rely on the seeded order: index
    // 2 is in state 3 and index 3 in state 4.
    shop.catalog.seedSubmissions(kStore);
    // The sixth submission lies far enough down that a 560 high view has to scroll to reach it.
    const QString focus = shop.catalog.submissions().at(5).catalogid;
    ShopCatalogMineController mine(m, store(), focus);
    mine.start();
    ShopCatalogMineViewParts mp;
    mp.cover = [](const ShopCatalogItem& item, QWidget* parent) -> QWidget* {
        auto* c = new Cover(item.catalogid, item.title);
        c->setParent(parent);
        return c;
    };
    ShopCatalogMineView mineView(mine, mp);
    ASSERT_NO_FATAL_FAILURE(shoot(&mineView, {480, 560}, "shopcat_mine", [&] {
        QScrollBar* bar = mineView.scroll() ? mineView.scroll()->verticalScrollBar() : nullptr;
        // Waits for three things: the entry was found, the bar has moved, and no animation is left
        // under the bar. Without the last one the picture could be taken in mid-scroll.
        return mine.focused() && bar && bar->value() > 0 && !bar->findChild<QPropertyAnimation*>();
    }));
    EXPECT_TRUE(child(&mineView, "shopcat_mine_state_" + shop.catalog.submissions().at(0).catalogid));
    EXPECT_TRUE(child(&mineView, "shopcat_mine_note_" + shop.catalog.submissions().at(2).catalogid))
        << "state 3 shows its reason";
    EXPECT_FALSE(child(&mineView, "shopcat_mine_note_" + shop.catalog.submissions().at(3).catalogid))
        << "state 4 shows none";
    // The actions depend on the submission: index 0 can be withdrawn, index 4 submitted again.
    EXPECT_TRUE(child(&mineView, "shopcat_mine_withdraw_" + shop.catalog.submissions().at(0).catalogid));
    EXPECT_TRUE(child(&mineView, "shopcat_mine_resubmit_" + shop.catalog.submissions().at(4).catalogid));
    // The tint is read from the block's "focused" property, so the check does not depend on the
    // colours of the skin.
    EXPECT_TRUE(child(&mineView, "shopcat_mine_block_" + focus)->property("focused").toBool());
}

TEST_F(ShopCatalogViewsTest, TheSourceAndMenuSheets) {
    ShopProductSourceSheet source;
    ASSERT_NO_FATAL_FAILURE(shoot(&source, {420, 260}, "shopcat_source_sheet"));
    // Opened for a product with nothing live, the noLive case of the menu's submit entry.
    ShopProductMenuSheet menu(ShopProductSubmitState::noLive);
    shoot(&menu, {420, 200}, "shopcat_menu_no_live");
}

}  // namespace zk::shop_catalog_views_test
