// The shop's readers of what the device keeps and of the merge replies: trail
// entries and trails, guest favourites, guest cart lines, search histories,
// and the answers of the favourites and cart merges.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/cart/shop_guest_cart_line.h"
#include "services/shop/fav/shop_fav_api.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"
#include "services/shop/cart/shop_cart_api.h"

#include <QHash>

#include <memory>

namespace {

// Runs the parsed input through each reader of device-kept shop data, with a shared in-memory map
// standing in for the device box. The entry point calls readStored on the whole value and then on
// its direct children, and each call builds its own box, so nothing carries over. Within a call
// the value is seeded under the key a reader looks up, the reader is built on that box, and its
// rules are checked. The clock stands still, so an age limit is tested against the same instant
// the reader used.
class FixedClock : public zk::Clock {
public:
    qint64 nowMs() const override { return 1'700'000'000'000; }
    qint64 monotonicMs() const override { return 1; }
};

// One key's value in memory, as the device box holds it.
zk::ShopStoreOf memoryOver(std::shared_ptr<QHash<QString, zk::Json>> box) {
    // Both lambdas hold the shared pointer by value, so a slot keeps the map alive however long a
    // reader holds it.
    return [box](const QString& key) {
        zk::ShopLocalStore slot;
        // A key that was not stored reads as JSON null.
        slot.read = [box, key]() -> zk::Json { return box->value(key, zk::Json()); };
        slot.write = [box, key](const zk::Json& v) {
            // Writing null drops the key, which the favourites check below relies on.
            if (v.is_null()) box->remove(key);
            else box->insert(key, v);
        };
        return slot;
    };
}

void readStored(const zk::Json& value) {
    using namespace zk;
    const FixedClock clock;
    auto box = std::make_shared<QHash<QString, Json>>();
    const ShopStoreOf storeOf = memoryOver(box);

    if (auto item = ShopTrailItem::fromJson(value)) {
        ZK_FUZZ_CHECK(!item->merchantid.isEmpty() && !item->productid.isEmpty() && item->atMs > 0);
        // Both sides are optionals, so a second read that yields nothing fails here too.
        ZK_FUZZ_CHECK(ShopTrailItem::fromJson(item->toJson()) == item);
    }
    // The key ends in the same "o" the owner callback returns. Change both together, or the trail
    // may read an empty slot and the checks would prove nothing.
    box->insert(QStringLiteral("shop_trail:o"), value);
    ShopTrail trail(storeOf, [] { return QStringLiteral("o"); }, &clock);
    const QList<ShopTrailItem> read = trail.read();
    for (const ShopTrailItem& i : read) ZK_FUZZ_CHECK(i.atMs >= clock.nowMs() - ShopTrail::kKeepMs);
    // Each entry is merged in twice, so the size check below shows that duplicates collapse.
    trail.mergeAll(read + read);
    const QList<ShopTrailItem> merged = trail.read();
    ZK_FUZZ_CHECK(merged.size() <= ShopTrail::kMax && merged.size() <= read.size());
    // Newest comes first; equal times are allowed.
    for (qsizetype i = 1; i < merged.size(); ++i) ZK_FUZZ_CHECK(merged[i - 1].atMs >= merged[i].atMs);

    box->insert(QStringLiteral("shop_search_hist:o"), value);
    ShopSearchHistory history([] { return QStringLiteral("o"); }, storeOf);
    for (const QString& t : history.read()) ZK_FUZZ_CHECK(!t.isEmpty());
    ZK_FUZZ_CHECK(history.add(QStringLiteral("tea")).size() <= ShopSearchHistory::kMax);

    box->insert(QStringLiteral("shop_guest_fav"), value);
    ShopGuestFav fav(storeOf(QStringLiteral("shop_guest_fav")), &clock);
    const QList<ShopGuestFavItem> products = fav.items(ShopGuestFavItem::kProduct);
    for (const ShopGuestFavItem& f : products) ZK_FUZZ_CHECK(!f.merchantid.isEmpty());
    // Adding a store makes sure there is something to remove even when the input held no
    // favourites.
    fav.set(ShopGuestFavItem::kStore, QStringLiteral("m"), {}, true);
    fav.removeAll(products + fav.items(ShopGuestFavItem::kStore));
    // An emptied list has to be written as null: an empty array would leave the key in the box.
    ZK_FUZZ_CHECK(!box->contains(QStringLiteral("shop_guest_fav")));

    if (auto line = ShopGuestCartLine::fromJson(value)) {
        ZK_FUZZ_CHECK(!line->id.isEmpty() && ShopQty::milli(line->qty).has_value());
        const auto again = ShopGuestCartLine::fromJson(line->toJson());
        ZK_FUZZ_CHECK(again && again->toJson() == line->toJson());
        line->toRequest();
    }

    // 5 stands for the number of lines sent, so only positions 0 to 4 may be mapped.
    const ShopCartMergeResult cart = ShopCartMergeResult::fromJson(value, 5);
    for (auto it = cart.mapped.cbegin(); it != cart.mapped.cend(); ++it)
        ZK_FUZZ_CHECK(it.key() >= 0 && it.key() < 5 && shopCartIdOk(it.value()));
    ShopFavMergeResult::fromJson(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readStored(*json);
    // Children are read too, so an array of three items gives four runs and one input can hold
    // several record shapes.
    if (json->is_array() || json->is_object()) {
        for (const Json& item : *json) readStored(item);
    }
    return 0;
}
