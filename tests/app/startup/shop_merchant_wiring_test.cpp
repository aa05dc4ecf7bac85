// A store owner's product calls as the composed app makes them, against the
// test peer's merchant side: a new product with two new dimensions saves and
// reads back under the server's ids with its prices; a stale version is
// refused and changes nothing; the product list pages through every tab
// without a repeat; after a stock change the next read of the product and of
// its store's lists loads again.
#include "core/keep_captures.h"
#include "core/registry.h"
#include "services/account/auth/auth_service.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/store/shop_resident_load.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace zk::shop_merchant_wiring_test {

// Sent with each product call below, and also the prefix of the list cache keys, such as
// "1001:all". The stock test asserts that the demo's first product belongs to this store before
// relying on it.
const QString kStore = QStringLiteral("1001");

// Tells an id the server gave from a temporary one. Text such as "d1" fails the conversion, which
// yields 0 and clears ok, so the result is false; an empty string and "0" are refused as well. ok
// is read after the conversion because && evaluates its left side first.
bool savedId(const QString& id) {
    bool ok = false;
    return id.toLongLong(&ok) > 0 && ok;
}

// Gives the text in English alone. pricesByName reads the same "en" entry, so names built here can
// be found again there.
ShopLabels labels(const char* en) { return ShopLabels(QMap<QString, QString>{{QStringLiteral("en"), QString::fromUtf8(en)}}); }

// Each test first calls composed() and then works through the services it returns, while the
// inherited shop peer plays the server. The tests reach into that peer to change stock or
// ownership and to count posts, without the app being told.
class ShopMerchantWiringTest : public test::ComposedAppTest {
protected:
    // Signs the session in as the store's owner, which the merchant calls need. The ownership test
    // relies on the session keeping this number when it later changes ownerSn.
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // Must run before anything that uses find(), saveAndApply included. It waits for the key
    // exchange as well as the window, so the first product call starts with a session in place.
    // The checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a
    // value; after a failure the test goes on.
    ShopServices& composed() {
        window = test::await(composeApp({}));
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(test::await(find<AuthService>().keyExchange()).result, KeyExchangeResult::success);
        return find<ShopServices>();
    }

    // A new product of the store with two new dimensions (colour, size) and a SKU for each pair.
    ShopProductEdit twoDimensionProduct(ShopServices& shopServices) {
        // An empty product id asks for the meta of a product that does not exist yet. Its limits
        // and caps shape the edit built on the next line.
        const ShopProductMeta meta = test::await(shopServices.products().meta(kStore, QString()));
        ShopProductEdit p(kStore, meta.limits, meta.caps);
        p.title = labels("Kopi sampler");
        // Both dimensions and all four values draw their local numbers from this one source, which
        // is why it is held by reference and passed on rather than copied.
        ShopLocalNumbers& numbers = shopServices.localNumbers();
        ShopSpecDim colour = ShopSpecDim::make(numbers, QStringLiteral("0"), labels("Colour"));
        ShopSpecDim size = ShopSpecDim::make(numbers, QStringLiteral("0"), labels("Size"));
        for (const char* name : {"Black", "White"}) {
            colour.values.append(ShopSpecValue::make(numbers));
            colour.values.last().name = labels(name);
        }
        for (const char* name : {"S", "M"}) {
            size.values.append(ShopSpecValue::make(numbers));
            size.values.last().name = labels(name);
        }
        // The dimensions are copied here, so their values have to be complete by now; a value
        // appended to colour or size later would not reach the product. The SKU loops can still
        // use the locals, since the copies carry the same refs.
        p.specs = {colour, size};
        // A buyer input and a combo group, under the temporary ids the editor gives them.
        p.inputs = {Json{{"inid", toStd(ShopProductEdit::tempIdFor({}, "inid"))}, {"type", "text"}, {"required", true}}};
        p.combo = Json{{"groups", Json::array({Json{{"cgid", "1"}, {"items", Json::array()}}})}};
        // A new edit already holds a SKU, the one the paging test prices as skus[0]. Left in place
        // it would make five SKUs instead of the four pairs.
        p.skus.clear();
        int price = 1200;
        for (const ShopSpecValue& c : colour.values)
            for (const ShopSpecValue& s : size.values) {
                ShopSku sku;
                sku.spec = {{colour.ref(), c.ref()}, {size.ref(), s.ref()}};
                // The price is raised before it is written, so the SKUs get 1350 for Black/S, 1500
                // for Black/M, 1650 for White/S and 1800 for White/M. With four different prices,
                // a SKU that came back under the wrong choices would show.
                sku.price = QString::number(price += 150);
                p.skus.append(sku);
            }
        return p;
    }

    // Saves and applies the answer as the editor does.
    Result saveAndApply(ShopProductEdit& p, const QString& intent) {
        // A refused save returns before anything is applied, so p keeps its ids and version and
        // can still be compared with what the server holds.
        const Result r = test::await(find<ShopServices>().products().save(p, intent));
        if (!r.isSuccess()) return r;
        const ShopSaveResult saved = ShopSaveResult::fromJson(r.value().value_or(Json()));
        // An answer without a product id leaves the present one alone. On a first save this is
        // where p gets its id, and the next save of p then addresses the same product.
        if (!saved.productid.isEmpty()) p.productid = saved.productid;
        // Brings the ids and version of the answer into p. Without it a second save would send the
        // old version, which the stale version test shows being refused.
        p.applySaved(saved);
        return r;
    }

    // Prices by the SKU's choices in names ("Black/S").
    static QMap<QString, QString> pricesByName(const ShopProductEdit& p) {
        // Keys are built from names in the order of the product's dimensions, not from refs,
        // because a save replaces the refs. A map taken before the save can therefore be compared
        // with one taken after it. Two SKUs with the same names would fall on one key, so the
        // caller checks the size too.
        QMap<QString, QString> out;
        for (const ShopSku& sku : p.skus) {
            QStringList names;
            for (const ShopSpecDim& d : p.specs)
                for (const ShopSpecValue& v : d.values)
                    if (sku.spec.value(d.ref()) == v.ref()) names << v.name.of(QStringLiteral("en"));
            out.insert(names.join(QLatin1Char('/')), sku.price);
        }
        return out;
    }
};

TEST_F(ShopMerchantWiringTest, ANewProductWithTwoNewDimensionsReadsBackUnderTheServersIds) {
    ShopServices& services = composed();
    ShopProductEdit p = twoDimensionProduct(services);
    // Taken while the product still has its temporary refs; it is compared at the end with the
    // prices read back under the server's ids.
    const QMap<QString, QString> prices = pricesByName(p);
    ASSERT_EQ(prices.size(), 4);
    ASSERT_TRUE(saveAndApply(p, QStringLiteral("draft")).isSuccess());
    ASSERT_TRUE(savedId(p.productid));

    // Nothing local is left in what the editor holds or would send again.
    const QString sent = toQString(p.toWrite(QStringLiteral("draft")).dump());
    for (const ShopSpecDim& d : p.specs) {
        EXPECT_TRUE(savedId(d.dimid)) << d.dimid.toStdString();
        for (const ShopSpecValue& v : d.values) EXPECT_TRUE(savedId(v.valid)) << v.valid.toStdString();
    }
    for (const ShopSku& sku : p.skus) {
        EXPECT_TRUE(savedId(sku.skuid)) << sku.skuid.toStdString();
        // Every choice of the SKU has to have moved to saved ids along with the dimensions, or the
        // SKU would point at refs that no dimension holds any more.
        EXPECT_TRUE(ShopSku::specKeyOf(sku.spec).has_value());
    }
    ASSERT_EQ(p.inputs.size(), 1);
    EXPECT_TRUE(savedId(toQString(p.inputs[0]["inid"].get<std::string>())));
    ASSERT_TRUE(p.combo);
    EXPECT_TRUE(savedId(toQString((*p.combo)["groups"][0]["cgid"].get<std::string>())));
    // The quotes are part of the pattern, so it finds a whole JSON string made of d or n and
    // digits, such as "d1" or "n12", and passes over words like "draft". The text searched is what
    // the next save would send.
    EXPECT_FALSE(sent.contains(QRegularExpression(QStringLiteral(R"("[dn]\d+")")))) << sent.toStdString();

    const ShopProductEdit back = test::await(services.products().get(kStore, p.productid));
    EXPECT_EQ(back.version, p.version);
    ASSERT_EQ(back.specs.size(), 2);
    // Compared by position, so the server must keep the order of dimensions and of their values as
    // well as their ids. The SKUs below are held to the same.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.specs[i].dimid, p.specs[i].dimid);
        ASSERT_EQ(back.specs[i].values.size(), 2);
        for (int k = 0; k < 2; ++k) EXPECT_EQ(back.specs[i].values[k].valid, p.specs[i].values[k].valid);
    }
    ASSERT_EQ(back.skus.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.skus[i].skuid, p.skus[i].skuid);
        EXPECT_EQ(back.skus[i].spec, p.skus[i].spec);
    }
    EXPECT_EQ(pricesByName(back), prices);
    ASSERT_EQ(back.inputs.size(), 1);
    EXPECT_EQ(back.inputs[0]["inid"], p.inputs[0]["inid"]);
    ASSERT_TRUE(back.combo);
    EXPECT_EQ((*back.combo)["groups"][0]["cgid"], (*p.combo)["groups"][0]["cgid"]);
}

TEST_F(ShopMerchantWiringTest, AStaleVersionIsRefusedAndChangesNothing) {
    ShopServices& services = composed();
    ShopProductEdit p = twoDimensionProduct(services);
    ASSERT_TRUE(saveAndApply(p, QStringLiteral("draft")).isSuccess());
    // A copy made between the two saves: it has the server's ids and the first version, while the
    // next save moves p alone to a newer one.
    const ShopProductEdit stale = p;
    p.title = labels("Kopi sampler, second roast");
    ASSERT_TRUE(saveAndApply(p, QStringLiteral("publish")).isSuccess());
    ASSERT_NE(p.version, stale.version);

    // The late edit names a real product and real SKUs, so its old version is what sets it apart
    // from a good save. It changes both a title and a price to show that neither gets through.
    ShopProductEdit late = stale;
    late.title = labels("Overwritten");
    late.skus[0].price = QStringLiteral("1");
    const Result refused = test::await(services.products().save(late, QStringLiteral("publish")));
    EXPECT_EQ(refused.key(), QStringLiteral("shop.conflict"));
    const ShopProductEdit back = test::await(services.products().get(kStore, p.productid));
    EXPECT_EQ(back.version, p.version);
    EXPECT_EQ(back.title, p.title);
    // Still 1350, the first SKU's price from the builder, and not the "1" of the refused edit.
    EXPECT_EQ(back.skus[0].price, p.skus[0].price);

    // A refused word is a violation at the check and refuses the save.
    ShopProductEdit word = p;
    // The copy comes from p with its current version, so a refusal here is due to the title and
    // not to a conflict.
    word.title = labels("Contraband coffee");
    const ShopProductCheck checked = test::await(services.products().check(word));
    ASSERT_EQ(checked.violations.size(), 1);
    EXPECT_EQ(checked.violations[0].path, QStringLiteral("title"));
    EXPECT_EQ(test::await(services.products().save(word, QStringLiteral("publish"))).key(), QStringLiteral("shop.bad_product"));
    EXPECT_EQ(test::await(services.products().get(kStore, p.productid)).version, p.version);
}

TEST_F(ShopMerchantWiringTest, TheProductListPagesThroughEveryTabWithoutARepeat) {
    ShopServices& services = composed();
    // 20 drafts more than the 37 demo products: "all" and "draft" take two pages.
    for (int i = 0; i < 20; ++i) {
        // The edit is built on default limits, without asking for the meta, and comes with one SKU
        // that needs just a price.
        ShopProductEdit draft(kStore, ShopProductLimits{}, {});
        draft.title = labels("Draft");
        draft.skus[0].price = QStringLiteral("500");
        ASSERT_TRUE(saveAndApply(draft, QStringLiteral("draft")).isSuccess());
    }
    QHash<QString, QSet<QString>> byTab;
    ShopProductPage last;
    for (const QString& tab : ShopProductApi::tabs()) {
        ShopProductListArgs args;
        int pages = 0;
        // An empty cursor means both the first page and no further page, so the body has to run
        // once before the cursor is tested. The bound of ten pages ends the loop if the cursor
        // never runs out.
        do {
            const ShopProductPage page = test::await(services.products().list(kStore, tab, args));
            EXPECT_LE(page.items.size(), ShopProductApi::kPageSize);
            for (const ShopProductBrief& b : page.items) {
                EXPECT_FALSE(byTab[tab].contains(b.productid)) << tab.toStdString() << " repeats " << b.productid.toStdString();
                byTab[tab].insert(b.productid);
            }
            args.after = page.next;
            // Kept outside the loop because page ends with each round. The count that the last
            // page reports for the tab is compared with the number of different products
            // collected.
            last = page;
            ++pages;
        } while (!args.after.isEmpty() && pages < 10);
        if (tab != QLatin1String("all")) EXPECT_EQ(byTab[tab].size(), last.count(tab)) << tab.toStdString();
    }
    // 37 demo products and the 20 drafts saved above.
    EXPECT_EQ(byTab[QStringLiteral("all")].size(), 57);
    // The other tabs must split "all" between them: none is empty, no product is in two of them,
    // and together they hold the same products as "all".
    QSet<QString> union_;
    for (const QString& tab : ShopProductApi::tabs()) {
        if (tab == QLatin1String("all")) continue;
        EXPECT_FALSE(byTab[tab].isEmpty()) << tab.toStdString();
        EXPECT_FALSE(union_.intersects(byTab[tab])) << tab.toStdString() << " shares a product with another tab";
        union_.unite(byTab[tab]);
    }
    EXPECT_EQ(union_, byTab[QStringLiteral("all")]);

    // The stock filter keeps the products with a sold-out SKU.
    ShopProductListArgs out;
    out.stock = QStringLiteral("out");
    const ShopProductPage soldOut = test::await(services.products().list(kStore, QStringLiteral("all"), out));
    ASSERT_FALSE(soldOut.items.isEmpty());
    for (const ShopProductBrief& b : soldOut.items) EXPECT_GT(b.stock.value_or(ShopProductStock{}).out, 0);
}

TEST_F(ShopMerchantWiringTest, AStockChangeMakesTheNextReadOfTheProductAndItsListsLoadAgain) {
    ShopServices& services = composed();
    ResidentCache& cache = *services.deps().resident;
    const peer::ShopPeer::Product& first = shop.products().first();
    ASSERT_EQ(first.merchantid, kStore);
    const QString other = shop.products()[1].productid;
    const QString lang = services.categories().currentShopLang();
    auto detail = [&](const QString& productid) {
        const QString key = ShopProductResident::detailKey(kStore, productid, QString(), lang);
        // The captures of a coroutine lambda live in the lambda object and not in the coroutine's
        // frame, so that object has to last until the coroutine ends; keepCaptures wraps it for
        // this. productid is captured by value because the enclosing call's parameter is a
        // reference.
        ResidentCache::Loader<ShopProductEdit> loader = keepCaptures([&services, productid]() -> QCoro::Task<std::optional<ShopProductEdit>> {
            co_return co_await services.products().get(kStore, productid);
        });
        return test::await(ShopResidentLoad::load<ShopProductEdit>(cache, ShopProductResident::detailZone(), key, loader));
    };
    auto list = [&] {
        return test::await(ShopResidentLoad::load<ShopProductPage>(
            cache, ShopProductResident::listZone(), kStore + QStringLiteral(":all"),
            ShopProductResident::listLoader(&services.products(), kStore, QStringLiteral("all"))));
    };
    auto outOf = [&](const ShopProductPage& page) {
        for (const ShopProductBrief& b : page.items)
            if (b.productid == first.productid) return b.stock.value_or(ShopProductStock{}).out;
        // A product that is not on the page gives -1, which can't be mistaken for a number of
        // sold-out SKUs.
        return qint64(-1);
    };
    ASSERT_TRUE(detail(first.productid));
    ASSERT_TRUE(detail(other));
    const std::optional<ShopProductPage> before = list();
    ASSERT_TRUE(before);
    // Counted after the cache has been filled, so the checks below compare against these numbers
    // and need not know how many reads came before.
    const int gets = shop.merchant.posts(QStringLiteral("/shop/product/get"));
    const int lists = shop.merchant.posts(QStringLiteral("/shop/product/list"));

    // Every SKU of the product sold out, as the stock pages would leave it.
    for (int k = 0; k < first.skus.size(); ++k) ASSERT_TRUE(shop.merchant.setSkuQty(kStore, first.productid, k, QStringLiteral("0")));
    // The quantities were changed at the peer and the cache has not been told, so this read must
    // still come from the entry loaded earlier.
    ASSERT_TRUE(detail(first.productid));
    EXPECT_EQ(shop.merchant.posts(QStringLiteral("/shop/product/get")), gets) << "fresh entries are served from the cache";

    // Drops what the change touches: the product's detail and the store's lists. The reads that
    // follow show one new get, one new list and the other product still served from its entry.
    ShopProductResident::stockChanged(cache, kStore, {first.productid});
    const std::optional<ShopProductEdit> again = detail(first.productid);
    ASSERT_TRUE(again);
    EXPECT_EQ(shop.merchant.posts(QStringLiteral("/shop/product/get")), gets + 1);
    ASSERT_TRUE(again->skus[0].stock);
    ASSERT_FALSE(again->skus[0].stock->items.isEmpty());
    EXPECT_EQ(again->skus[0].stock->items[0].qty, QStringLiteral("0"));
    ASSERT_TRUE(detail(other));
    EXPECT_EQ(shop.merchant.posts(QStringLiteral("/shop/product/get")), gets + 1) << "another product's detail stays";

    const std::optional<ShopProductPage> after = list();
    ASSERT_TRUE(after);
    EXPECT_EQ(shop.merchant.posts(QStringLiteral("/shop/product/list")), lists + 1);
    // Every SKU was set to "0", so the sold-out count in the reloaded list equals the number of
    // SKUs.
    EXPECT_EQ(outOf(*after), first.skus.size());
}

TEST_F(ShopMerchantWiringTest, OnlyTheOwnerReadsTheStoresProductsAndASwitchedOffShopThrows) {
    // The session was signed in under the former owner's number, so moving the ownership turns the
    // caller into a stranger to the store.
    shop.merchant.ownerSn = QStringLiteral("99");
    ShopServices& services = composed();
    try {
        test::await(services.products().list(kStore, QStringLiteral("all")));
        ADD_FAILURE() << "a stranger listed the store's products";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("shop.no_permission"));
    }
    // Switched off after the refused call, so the two errors stay apart: ShopManageError with a
    // key for a stranger, ShopFeatureOffError for the shop as a whole.
    shop.featureOff = true;
    ResidentCache& cache = *services.deps().resident;
    EXPECT_THROW(test::await(ShopResidentLoad::load<ShopProductPage>(
                     cache, ShopProductResident::listZone(), kStore + QStringLiteral(":on"),
                     ShopProductResident::listLoader(&services.products(), kStore, QStringLiteral("on")))),
                 ShopFeatureOffError);
    // A load that throws must leave no entry behind, or a later read could be served from it. The
    // earlier list call went straight to the product API and not through the cache.
    EXPECT_TRUE(cache.keys(ShopProductResident::listZone()).isEmpty());
}

}  // namespace zk::shop_merchant_wiring_test
