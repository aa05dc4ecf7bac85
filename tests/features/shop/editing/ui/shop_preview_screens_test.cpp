// Pictures of the product preview, the sortable list and the batch bar in
// English under the light skin, for docs/screens/shop/editing. Each picture is
// checked for what it must show before it is saved.
#include "features/shop/editing/ui/shop_product_list_view.h"
#include "features/shop/editing/ui/shop_product_preview_view.h"

#include "core/json.h"
#include "core/registry.h"
#include "core/translator.h"
#include "core/waker.h"
#include "locales/locales.h"
#include "services/shop/product/ui/shop_product_gallery.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace zk {
namespace shop_preview_screens_test {

// A translator that reads the English pack from the source tree. If the file is missing or does
// not parse, the pack stays an empty object and every text comes out as its key, so the pictures
// show keys but the checks by widget name still work.
class English : public Translator {
public:
    English() {
        QFile f(test::dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        // An unknown key, or one whose entry is not a string, gives back the key itself, and the
        // parameters are not filled in.
        if (it == m_pack.end() || !it->is_string()) return key;
        return fillTextParams(toQString(it->get<std::string>()), params);
    }

private:
    Json m_pack = Json::object();
};

// Regular is sold out and Large has 3 left, so the preview opens with Large picked and has a stock
// line to draw. The option group is there for the section that the test checks before taking its
// picture.
Json previewProduct() {
    return Json::parse(R"({
      "merchantid": "1001", "productid": "5", "title": "Kopi O, Ipoh roast", "subtitle": "Dark roast, brewed to order",
      "preview": true, "official": true, "member_hint": true,
      "price_range": {"min": "350", "max": "450", "currency": "MYR"},
      "qty": {"scale": 0, "min": "1", "max": "0", "step": "1"},
      "specs": [{"dimid": "11", "name": "Size", "values": [{"valid": "1", "name": "Regular"}, {"valid": "2", "name": "Large"}]}],
      "skus": [{"spec": {"11": "1"}, "price": {"unit_price": "350"}, "stock": {"in_stock": false}},
               {"spec": {"11": "2"}, "price": {"unit_price": "450"}, "stock": {"in_stock": true, "left": "3"}}],
      "optgroups": [{"name": "Sugar", "options": [{"name": "Less"}, {"name": "Normal"}, {"name": "None"}]}],
      "desc": [{"t": "h", "text": "From the kopitiam"}, {"t": "p", "text": "Beans roasted with margarine and sugar, pulled through a sock."}],
      "attrs": [{"label": "Origin", "value": "Perak"}, {"label": "Volume", "value": "350", "unit": "ml"}],
      "aftersale": {"policy": 1, "days": 7, "note": "Unopened only"}
    })");
}

// Rows differ in id, title and audit state alone; price and version are the same throughout.
Json listRow(int n, const char* title, int audit = 0) {
    return Json{{"productid", std::to_string(n)}, {"title", title}, {"version", "1"}, {"price_min", "350"},
                {"price_max", "450"}, {"currency", "MYR"}, {"audit", audit}};
}

QCoro::Task<ShopProductPage> answer(ShopProductPage page) { co_return page; }
QCoro::Task<ShopProductDetail> detail() { co_return ShopProductDetail::fromJson(previewProduct()); }
// Holds back a finished result until the gate is notified. The shared pointer is taken by value,
// so the gate lives as long as a call is waiting on it.
QCoro::Task<Result> gated(std::shared_ptr<Waker> gate, Result r) {
    co_await gate->next();
    co_return r;
}

class ShopPreviewScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        find<Themes>().updateTheme(Skins::light);
        const ThemeData& theme = themeDataOf(Skins::light);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    void shot(QWidget* w, const char* name) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) w->grab().save(test::shotPath(QString::fromLatin1(name)));
    }
    // Unlike a check relative to a parent, isVisible() also needs the window itself to be shown,
    // so the pages below call show() before anything is looked up. Hidden widgets of the same name
    // are skipped.
    static QWidget* visible(QWidget* root, const QString& name) {
        for (QWidget* w : root->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    ShopManage store() {
        ShopManage s;
        s.merchantid = "1001";
        s.state = 1;
        s.my.rel = 1;
        return s;
    }
    Json rows() {
        return Json::array({listRow(1, "Kopi O"), listRow(2, "Teh Tarik"), listRow(3, "Roti Bakar"), listRow(4, "Nasi Lemak"),
                            listRow(5, "Kaya toast")});
    }

    English texts;
};

TEST_F(ShopPreviewScreensTest, ThePreviewTheSortableListAndTheBatchBar) {
    ShopPreviewDeps pd;
    // The request is the one dependency set: the preview is drawn without a cache and without the
    // picture callbacks.
    pd.preview = [](QString, QString) { return detail(); };
    ShopProductPreviewController preview(std::move(pd), "1001", "5");
    ShopProductPreviewViewParts parts;
    // The page leaves the gallery to its caller. The callback among the parameters is left unused,
    // and the fixed height gives the gallery its space although the product has no pictures.
    parts.gallery = [](const ShopProductDetail& d, const ShopMediaRef& ref, std::function<void()>, QWidget* parent) -> QWidget* {
        ShopProductGalleryArgs a;
        a.media = d.media;
        a.owner = ref;
        a.name = d.title;
        auto* g = new ShopProductGallery(std::move(a), parent);
        g->setFixedHeight(240);
        return g;
    };
    ShopProductPreviewView page(preview, std::move(parts));
    page.resize(420, 1280);
    page.show();
    ASSERT_TRUE(test::spinUntil([&] { return visible(&page, "shop_preview_stock") != nullptr; }));
    ASSERT_NE(visible(&page, "shop_preview_optgroups"), nullptr);
    shot(&page, "shop-product-preview");

    ShopProductListDeps d;
    // Both lists below reply with these rows. The lambdas keep their own copies, as they are
    // called later, when the controllers load.
    const Json items = rows();
    d.list = [items](QString, QString, ShopProductListArgs) {
        return answer(ShopProductPage::fromJson(Json{{"items", items}, {"next", "c1"}, {"counts", {{"on", 5}}}}));
    };
    // Stands in for the filter sheet and answers at once with a fixed filter. The lambda is a
    // coroutine itself but captures nothing, so nothing in it can go stale while it runs.
    d.pickFilter = [](ShopProductFilter, QList<QPair<QString, QString>>, QList<QPair<QString, QString>>)
        -> QCoro::Task<std::optional<ShopProductFilter>> { co_return ShopProductFilter{"501", {}, "all", {}}; };
    ShopProductListController sorting(std::move(d), store(), "all");
    ShopProductListView sortView(sorting, {});
    sortView.resize(420, 620);
    sortView.show();
    // The drag handles are expected once this filter is applied, so it has to be finished before
    // the wait for the last row's handle.
    test::await(sorting.openFilter());
    ASSERT_TRUE(test::spinUntil([&] { return visible(&sortView, "shop_product_drag_5") != nullptr; }));
    shot(&sortView, "shop-product-sort");

    // Holds the publish reply back, so that the progress bar stays up long enough to be pictured.
    auto gate = std::make_shared<Waker>();
    ShopProductListDeps b;
    b.list = [items](QString, QString, ShopProductListArgs) {
        return answer(ShopProductPage::fromJson(Json{{"items", items}, {"counts", {{"draft", 5}}}}));
    };
    // Builds the reply from the products it is given, so each gets its own outcome: 2 fails with a
    // rule violation, 4 with a conflict, 3 is accepted but goes to audit, and 1 and 5 simply go
    // through.
    b.publish = [gate](QString, QList<ShopProductVersion> chunk, bool) {
        Json out = Json::array();
        for (const ShopProductVersion& v : chunk)
            out.push_back(v.productid == "2" ? Json{{"productid", "2"}, {"violations", Json::array({Json{{"path", "attrs"}, {"key", "shopp_v_required"}}})}}
                          : v.productid == "4" ? Json{{"productid", "4"}, {"key", "shop.conflict"}}
                                               : Json{{"productid", v.productid.toStdString()}, {"audit", v.productid == "3" ? 1 : 0}});
        // The reply as a whole succeeds with state 1; failures are told per product inside
        // "items".
        return gated(gate, Result::fromMap(Json{{"state", 1}, {"value", Json{{"items", out}}}}));
    };
    ShopProductListController batch(std::move(b), store(), "draft");
    ShopProductListView batchView(batch, {});
    batchView.resize(420, 620);
    batchView.show();
    ASSERT_TRUE(test::spinUntil([&] { return visible(&batchView, "shop_product_row_5") != nullptr; }));
    // Selection starts after the last row is there, so the ids handed over belong to rows already
    // loaded.
    batch.select().enter();
    batch.select().selectAll({"1", "2", "3", "4", "5"});
    ASSERT_TRUE(test::spinUntil([&] { return visible(&batchView, "shop_product_select_act") != nullptr; }));
    shot(&batchView, "shop-product-select");
    // Not awaited: it cannot end before the gate opens, and the gate opens further down in this
    // same function.
    batch.publish();
    ASSERT_TRUE(test::spinUntil([&] { return batchView.findChild<QProgressBar*>() != nullptr; }));
    shot(&batchView, "shop-product-batch-progress");
    // Released only after the progress picture has been taken, as the result takes the bar's
    // place.
    gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return visible(&batchView, "shop_product_fail_2") != nullptr; }));
    // The product sent to audit has its own mark, apart from the failed ones, and it has to be
    // there by the time the failure of product 2 is shown.
    ASSERT_NE(visible(&batchView, "shop_product_pending_3"), nullptr);
    shot(&batchView, "shop-product-batch-result");
}

}  // namespace shop_preview_screens_test
}  // namespace zk
