// The shared catalogue's records as the catalogue calls exchange them: a search
// item and a page of items, the search query, a product's full detail with its
// specs, option groups, attributes and reference SKUs, "use" and its outcome,
// the submission preview, the submission and the store's own submissions.
//
// Every reader takes any value and never fails: a missing key or a value of
// the wrong kind reads as its default. The readers are this unit's own (see
// the .cpp): a flag is true only for true, the number 1 and the text "1".
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/common/shop_product.h"
#include "models/shop/common/shop_values.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// One catalogue product as a search result, and the summary inside a detail and a submission.
struct ShopCatalogItem {
    QString catalogid;
    qint64 ver = 0;
    QString title;
    QString subtitle;
    std::optional<ShopMedia> cover;
    QString category;
    QString refPrice;  // minor units of the store's currency; "" without one
    qint64 skusN = 0;
    qint64 tier = 2;  // 1 a standard product, 2 a shared one (also when absent)
    qint64 uses = 0;
    QString usedByMe;  // a product of the asking store made from this entry; "" or "0": none

    static ShopCatalogItem fromJson(const Json& value);
    bool usedBefore() const;
};

struct ShopCatalogPage {
    QList<ShopCatalogItem> items;
    QString next;  // "" at the end

    static ShopCatalogPage fromJson(const Json& value);
    // This page's items, then those of next whose catalogue id was not seen
    // yet (the first one wins), with next's cursor. Neither page changes.
    ShopCatalogPage append(const ShopCatalogPage& next) const;
};

// A search: five texts, all "" in the empty query.
struct ShopCatalogQuery {
    QString keyword;
    QString category;
    QString barcode;
    QString form;  // "1" to "6"
    QString tier;  // "1" or "2"

    // "k=<keyword>|c=<category>|b=<barcode>|f=<form>|t=<tier>".
    QString key() const;
    Json toJson() const;
    ShopCatalogQuery copyWith(std::optional<QString> keyword = std::nullopt,
                              std::optional<QString> category = std::nullopt,
                              std::optional<QString> barcode = std::nullopt, std::optional<QString> form = std::nullopt,
                              std::optional<QString> tier = std::nullopt) const;
    // A keyword or a barcode is set.
    bool searching() const { return !keyword.isEmpty() || !barcode.isEmpty(); }

    bool operator==(const ShopCatalogQuery& other) const { return key() == other.key(); }
};

size_t qHash(const ShopCatalogQuery& query, size_t seed = 0);

struct ShopCatalogSpec {
    ShopLabels name;
    QList<ShopLabels> values;
    static ShopCatalogSpec fromJson(const Json& value);
};

struct ShopCatalogOption {
    ShopLabels name;
    static ShopCatalogOption fromJson(const Json& value);
};

struct ShopCatalogOptGroup {
    QString key;
    ShopLabels name;
    QList<ShopCatalogOption> options;
    static ShopCatalogOptGroup fromJson(const Json& value);
};

struct ShopCatalogAttr {
    QString key;
    QString label;
    QString value;  // a list is joined with "、"
    QString unit;
    static ShopCatalogAttr fromJson(const Json& value);
};

struct ShopCatalogSkuView {
    QString specKey;  // the key of the per-SKU prices of "use"
    QString label;
    QString refPrice;  // minor units; "" without one
    static ShopCatalogSkuView fromJson(const Json& value);
};

using ShopCatalogDesc = QMap<QString, QList<ShopDescBlock>>;  // language -> blocks

struct ShopCatalogDetail {
    ShopCatalogItem item;
    ShopLabels title;
    ShopLabels subtitle;
    QList<ShopMedia> media;
    QList<ShopCatalogSpec> specs;
    QList<ShopCatalogOptGroup> optGroups;
    ShopCatalogDesc desc;  // a language only when the reply held a list for it
    QList<ShopCatalogAttr> attrs;
    QList<ShopCatalogSkuView> skus;

    static ShopCatalogDetail fromJson(const Json& value);
    // The first of "zh", "en", "ms" with a title text; "" when none has one.
    QString sourceLang() const;
    // The first non-empty block list of lang, sourceLang, "zh", "en", "ms"; else none.
    QList<ShopDescBlock> descFor(const QString& lang) const;
    // The language whose blocks descFor(lang) gives; lang when none has blocks.
    QString descLangFor(const QString& lang) const;
};

// One entry of a "use" request.
struct ShopCatalogUseItem {
    QString catalogid;
    qint64 ver = 0;
    QStringList sections;
    QString price;  // one price for the whole product; "" when given per SKU or left to the server
    QList<QPair<QString, QString>> skuPrices;  // SKU option key -> price, in the order sent

    // {"catalogid", "ver", "sections", "price", "skus": [{"spec_key", "price"}]}.
    Json toJson() const;
};

struct ShopCatalogUseResult {
    QString catalogid;
    QString productid;  // "" or "0": none made
    QString key;        // the entry's failure; "" when it worked
    QList<ShopViolation> violations;

    static ShopCatalogUseResult fromJson(const Json& value);
    // The "items" of a reply value; empty when it holds no list.
    static QList<ShopCatalogUseResult> listOf(const Json& value);
    bool ok() const;
};

struct ShopCatalogPreviewSku {
    QString skuid;
    QString spec;  // the option text; only a text is taken
    QString barcode;
    static ShopCatalogPreviewSku fromJson(const Json& value);
};

// What the server prepared for submitting one store product.
struct ShopCatalogSubmitPreview {
    qint64 liveRev = 0;
    ShopLabels title;     // only from an object
    ShopLabels subtitle;  // only from an object
    ShopCatalogDesc blocks;
    QHash<QString, ShopMedia> media;  // storage key -> signed picture
    QList<ShopCatalogPreviewSku> skus;
    bool hasDraft = false;

    static ShopCatalogSubmitPreview fromJson(const Json& value);
};

// A submission request; the optional texts are none when unchanged (sent as null).
struct ShopCatalogSubmit {
    QString merchantid;
    QString productid;
    QString catalogid = QStringLiteral("0");  // "0" or "": a new entry
    QString version;
    qint64 rev = 0;
    std::optional<ShopLabels> title;
    std::optional<ShopLabels> subtitle;
    std::optional<ShopCatalogDesc> desc;
    QList<QPair<QString, QString>> barcodes;  // skuid -> barcode
    bool ackPlatform = false;

    // "merchantid", "productid", "rev", "catalogid", "version" (only for an
    // existing entry), "title", "subtitle", "desc", "barcodes", "ack_platform".
    Json toJson() const;
};

// One submission of the store.
struct ShopCatalogMine {
    ShopCatalogItem item;
    qint64 state = 0;  // 2 shared, 3 unlisted, 4 under review, 5 withdrawn
    QString reasonText;
    QString rejectText;
    QString srcProductid;
    QString version;
    bool canResubmit = false;
    bool canWithdraw = false;

    static ShopCatalogMine fromJson(const Json& value);
    // The reject text, else the reason text for state 3, else "".
    QString note() const;
};

struct ShopCatalogMinePage {
    QList<ShopCatalogMine> items;
    QString next;
    static ShopCatalogMinePage fromJson(const Json& value);
};

// "" passes; else 1 to 32 ASCII letters, digits and hyphens.
bool shopCatalogBarcodeOk(const QString& text);

// The unit's readers, open to the catalogue client for its own replies.
namespace shop_catalog_read {
const Json& obj(const Json& value);
const Json& arr(const Json& value);
const Json& at(const Json& value, const char* key);
// The key is present and not null.
bool has(const Json& value, const char* key);
QString text(const Json& value);
// An integer as it is, a number cut toward zero, else a decimal text; 0 otherwise.
qint64 integer(const Json& value);
// True for true, the number 1 and the text "1".
bool flag(const Json& value);
QStringList texts(const Json& value);
}  // namespace shop_catalog_read

}  // namespace zk
