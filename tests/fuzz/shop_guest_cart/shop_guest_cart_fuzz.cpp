// The stored guest cart as the device holds it: whatever is under
// "shop_guest_cart" reads without a throw, and every change keeps the cart
// readable, within 200 lines and free of a second line with the same key.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_local_store.h"
#include "services/shop/cart/shop_guest_cart.h"

#include <QSet>

#include <memory>

namespace {

class FixedClock : public zk::Clock {
public:
    qint64 nowMs() const override { return 1'700'000'000'000; }
    qint64 monotonicMs() const override { return 1; }
};

bool keysDistinct(const QList<zk::ShopGuestCartLine>& lines, const QSet<QString>& allowed) {
    QSet<QString> seen;
    for (const zk::ShopGuestCartLine& l : lines) {
        const QString key = zk::ShopGuestCart::keyOf(l);
        if (seen.contains(key) && !allowed.contains(key)) return false;
        seen.insert(key);
    }
    return true;
}

void run(const zk::Json& value) {
    using namespace zk;
    const FixedClock clock;
    auto box = std::make_shared<Json>(value);
    ShopLocalStore store;
    store.read = [box]() -> Json { return *box; };
    store.write = [box](const Json& v) { *box = v; };
    ShopGuestCart cart(store, &clock, [] { return 7; });

    const QList<ShopGuestCartLine> read = cart.items().value_or(QList<ShopGuestCartLine>());
    ZK_FUZZ_CHECK(cart.count() == read.size());
    // Keys the stored value already repeats may stay repeated; no change adds one.
    QSet<QString> repeated, seen;
    for (const ShopGuestCartLine& l : read) {
        const QString key = ShopGuestCart::keyOf(l);
        if (seen.contains(key)) repeated.insert(key);
        seen.insert(key);
        ZK_FUZZ_CHECK(ShopGuestCartLine::fromJson(l.toJson()).has_value());
    }

    const Json before = *box;
    const ShopGuestCartAdd added = cart.add(QStringLiteral("9"), {}, QStringLiteral("fuzz"), {}, Json::object(), QStringLiteral("1"));
    const QList<ShopGuestCartLine> after = *cart.items();
    if (added.state == ShopGuestCartAdd::State::full) {
        ZK_FUZZ_CHECK(read.size() >= ShopGuestCart::kMax && *box == before);
    } else {
        ZK_FUZZ_CHECK(!after.isEmpty() && after.first().id == added.id && after.first().checked);
        ZK_FUZZ_CHECK(after.size() <= std::max<qsizetype>(read.size(), ShopGuestCart::kMax));
    }
    ZK_FUZZ_CHECK(keysDistinct(after, repeated));

    if (!after.isEmpty()) cart.set(after.first().id, QStringLiteral("2.5"), false);
    // Put every line back where it was: only keys no longer present come back.
    QList<QPair<int, ShopGuestCartLine>> back;
    for (qsizetype i = 0; i < read.size(); ++i) back.append({int(i) * 3 - 1, read[i]});
    cart.removeAll(read);
    cart.restore(back);
    const QList<ShopGuestCartLine> restored = *cart.items();
    ZK_FUZZ_CHECK(restored.size() <= std::max<qsizetype>(read.size() + 1, ShopGuestCart::kMax));
    ZK_FUZZ_CHECK(keysDistinct(restored, repeated));

    cart.removeAll(restored);
    ZK_FUZZ_CHECK(box->is_null() && cart.count() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<zk::Json> json = zk::parseJson(zk::fuzz::bytesOf(data, size));
    if (!json) return 0;
    run(*json);
    return 0;
}
