// The store page's controller over the test peer's marketplace: the browse
// client and resident cache of ShopPeerFixture, a guest cart on a device in
// memory priced by a small fake, and the checkout and warnings recorded.
#pragma once

#include "features/shop/store/shop_store_controller.h"
#include "services/shop/kit/shop_mem_store.h"
#include "services/shop/kit/shop_peer_fixture.h"

namespace zk::test {

// Supplies the dependencies, opener and teardown that store page tests share. The controller made
// by open() reads through the base fixture's api and cache, while its side effects end up in
// checkouts and warnings for a test to read back. Each cart it asks for is a guest cart kept in
// mem, and cartLists counts how often such a cart asks for prices.
class ShopStoreFixture : public ShopPeerFixture {
protected:
    ShopStoreDeps deps() {
        ShopStoreDeps d;
        d.api = &api;
        d.cache = &cache;
        d.loggedIn = [] { return false; };
        d.makeCart = [this](QString m, QString l) {
            ShopStoreCartDeps c;
            c.server.list = [this](std::optional<QList<ShopGuestCartLine>> guest, QString m,
                                   QString l) -> QCoro::Task<ShopCartList> {
                ++cartLists;
                Json items = Json::array();
                for (const ShopGuestCartLine& g : guest.value_or(QList<ShopGuestCartLine>()))
                    items.push_back(Json{{"itemid", g.id.toStdString()},
                                         {"qty", g.qty.toStdString()},
                                         {"quote", {{"currency", "MYR"}, {"unit", "450"}, {"line", "900"}}}});
                co_return ShopCartList::fromJson(Json{
                    {"groups", Json::array({Json{
                                   {"merchantid", m.toStdString()}, {"locationid", l.toStdString()}, {"items", items}}})}});
            };
            c.guest = [this] { return ShopGuestCart(mem.device(QString::fromLatin1(ShopGuestCart::kKey))); };
            c.time = &source;
            c.loggedIn = [] { return false; };
            return std::make_unique<ShopStoreCart>(std::move(c), m, l);
        };
        d.checkout = [this](Json args) -> QCoro::Task<> {
            checkouts.append(args);
            co_return;
        };
        d.warn = [this](QString key) { warnings.append(key); };
        // Notices share the list with warnings; one with n = 3 is kept as its key followed by
        // ":3".
        d.notice = [this](QString key, QMap<QString, QString> args, bool) {
            warnings.append(args.isEmpty() ? key : key + QLatin1Char(':') + args.value(QStringLiteral("n")));
        };
        d.time = source;
        return d;
    }
    std::unique_ptr<ShopStoreController> open(const Json& arguments, const QMap<QString, QString>& query = {}) {
        auto c = std::make_unique<ShopStoreController>(deps(), ShopStoreArgs::of(arguments, query));
        c->onInit();
        return c;
    }
    void TearDown() override {
        // The page goes before the base fixture is torn down, because its dependencies point into
        // this fixture.
        if (page) page->onClose();
        page.reset();
        ShopPeerFixture::TearDown();
    }

    ShopMemStore mem;
    TimeSource source = time.source();
    int cartLists = 0;
    QList<Json> checkouts;
    QStringList warnings;
    std::unique_ptr<ShopStoreController> page;
};

}  // namespace zk::test
