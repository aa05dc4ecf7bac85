// The buyer's cart and a checkout as the server sends them: lines grouped by
// store and location, the priced preview per store and a submit's answer.
// Amounts are ShopAmount, quantities quantity texts.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_media.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>

namespace zk {

// An amount map, or a bare minor-unit value in currency; none when empty.
std::optional<ShopAmount> shopAmountEntry(const Json& value, const QString& currency);

struct ShopCartStore {
    QString name;
    std::optional<ShopMedia> logo;  // "logo", else "logo_media"
    static ShopCartStore fromJson(const Json& value);
};

struct ShopCartQuote {
    std::optional<ShopAmount> unit;
    std::optional<ShopAmount> line;
    static std::optional<ShopCartQuote> maybe(const Json& value);
};

struct ShopQtyRuleLite {
    int scale = 0;
    QString min = QStringLiteral("1");
    QString max = QStringLiteral("0");  // no maximum
    QString step = QStringLiteral("1");
    QString unit = QStringLiteral("piece");
    QString unitName;
    static ShopQtyRuleLite fromJson(const Json& value);
};

struct ShopCartItem {
    QString itemid;
    std::optional<QStringList> sections;
    Json ref = Json::object();
    std::optional<ShopProductItem> card;  // none: the product is gone
    QString picksView;
    QString qty = QStringLiteral("1");
    bool checked = true;
    std::optional<ShopCartQuote> quote;
    QString invalidReason;
    std::optional<ShopAmount> priceFrom;
    std::optional<ShopAmount> priceTo;
    ShopQtyRuleLite qtyRule;

    static ShopCartItem fromJson(const Json& value);
    ShopCartItem copyWith(std::optional<bool> checked, std::optional<QString> qty = std::nullopt) const;
    // Sign of the price's move since the line was added; 0 when unknown or across units.
    int priceMove() const;
};

struct ShopCartGroup {
    QString merchantid;
    QString locationid = QStringLiteral("0");
    ShopCartStore store;
    QList<qint64> deliveryOpts;
    QList<ShopCartItem> items;
    static ShopCartGroup fromJson(const Json& value);
    QString key() const { return merchantid + QLatin1Char(':') + locationid; }
};

struct ShopCartList {
    static constexpr qint64 kDefaultMax = 200;
    QList<ShopCartGroup> groups;
    qint64 count = 0;
    qint64 max = kDefaultMax;
    static ShopCartList fromJson(const Json& value);
    QList<ShopCartItem> items() const;
};

struct ShopPayOption {
    int method = 0;  // 1 balance, 2 points, 3 crypto, 4 offline, 5 QR code
    QString pmid;
    bool available = false;
    QString reason;
    std::optional<ShopAmount> price;
    bool noEscrow = false;
    static ShopPayOption fromJson(const Json& value);
};

struct ShopPointsOffset {
    bool allow = false;
    qint64 bps = 5000;
    std::optional<ShopAmount> max;
    std::optional<ShopAmount> used;
    static ShopPointsOffset fromJson(const Json& value);
};

struct ShopCheckoutWarn {
    QString itemid;
    QString key;
    Json args = Json::object();
    std::optional<ShopAmount> from;
    std::optional<ShopAmount> to;
    static ShopCheckoutWarn fromJson(const Json& value);
};

struct ShopCheckoutLine {
    QString itemid;
    QString productid;
    QString title;
    QString spec;
    QString qty = QStringLiteral("1");
    std::optional<ShopMedia> cover;
    std::optional<ShopAmount> line;
    std::optional<ShopAmount> allocDisc;
    std::optional<ShopAmount> allocSub;
    bool gift = false;
    static ShopCheckoutLine fromJson(const Json& value);
};

struct ShopCheckoutStore {
    QString merchantid;
    QString locationid = QStringLiteral("0");
    ShopCartStore store;
    QList<ShopCheckoutLine> lines;
    QList<qint64> deliveryOpts;
    qint64 delivery = 0;
    std::optional<qint64> distanceM;
    std::optional<bool> inRange;
    QList<ShopPayOption> payOptions;
    qint64 method = 0;
    QString pmid;
    std::optional<ShopAmount> goods, ship, discount, payable, subsidy;
    ShopPointsOffset pointsOffset;
    QList<ShopCheckoutWarn> warnings;
    // Promotions and coupons as sent; their records belong to the promotions area.
    Json promos = Json::array();
    Json coupons = Json::array();

    static ShopCheckoutStore fromJson(const Json& value);
    QString key() const { return merchantid + QLatin1Char(':') + locationid; }
    std::optional<ShopPayOption> selected() const;
};

struct ShopCheckoutPreview {
    QList<ShopCheckoutStore> stores;
    QList<ShopAmount> totals;
    std::optional<ShopAmount> ptsTotal;
    QString sign;  // sent back with the submit
    Json platform = Json::object();

    static ShopCheckoutPreview fromJson(const Json& value);
    // A map whose "sign" is a text and "stores" a list.
    static bool looksLike(const Json& value);

    struct ChangedLine {
        ShopCheckoutStore store;
        std::optional<ShopCheckoutLine> line;
        ShopCheckoutWarn warning;
    };
    // Every "price_changed" warning in order, with its line when one matches.
    QList<ChangedLine> changedLines() const;
};

struct ShopCheckoutResult {
    QString checkoutid;
    QList<Json> orders;
    qint64 expireMs = 0;
    std::optional<ShopCheckoutPreview> preview;

    static ShopCheckoutResult fromJson(const Json& value);
    ShopCheckoutResult withPreview(ShopCheckoutPreview p) const;
};

}  // namespace zk
