// A product as its merchant edits it: the editable content, the fields only the
// server sets, the store's editing limits and capabilities, the form sent to
// check and save, and how a save answer swaps local references for the
// server's ids.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_product.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zk {

struct ShopProductLimits {
    qint64 titleMax = 120;
    qint64 imagesMax = 9;
    qint64 videosMax = 1;
    qint64 skusMax = 500;
    qint64 specDimsMax = 3;
    qint64 specValuesMax = 50;
    qint64 inputsMax = 10;
    qint64 descBlocksMax = 60;
    qint64 descCharsMax = 20000;
    qint64 descImagesMax = 30;
    qint64 descVideosMax = 3;
    qint64 optgroupsPerProduct = 20;
    qint64 buyCodesMax = 5;
    QString priceMax = QStringLiteral("1000000000000");
    QString qtyHardMax = QStringLiteral("1000000");

    // A present limit that is no number reads as 0, as stored records expect.
    static ShopProductLimits fromJson(const Json& value);
};

struct ShopCapEffective {
    QString code;
    bool effective = false;

    static ShopCapEffective fromJson(const Json& value);
};

struct ShopSaveResult {
    QString productid;
    QString version;
    qint64 audit = 0;                             // 1: waits for review
    QMap<QString, QString> skus;                  // spec key -> SKU id
    QMap<QString, QString> dims;                  // local dimension ref -> dimension id
    QMap<QString, QMap<QString, QString>> values; // dimension id -> (local value ref -> value id)
    QMap<QString, QString> inputs;                // temporary "inid" -> input id
    QMap<QString, QString> groups;                // temporary "cgid" -> combo group id
    QList<ShopViolation> violations;

    static ShopSaveResult fromJson(const Json& value);
};

// One language's description, in the order the product holds them.
struct ShopDescLang {
    QString lang;
    QList<ShopDescBlock> blocks;
};

// A copy of the sale map; buy codes the server holds but sent without their text go back with "keep".
Json shopSaleOf(const Json& value);

class ShopProductEdit {
public:
    ShopProductEdit(QString merchantid, ShopProductLimits limits, QList<ShopCapEffective> capsEffective);

    static ShopProductEdit fromJson(const Json& value, ShopLocalNumbers& numbers);

    QString merchantid;
    QString productid = QStringLiteral("0");
    QString version = QStringLiteral("0");
    QString category;
    QString tplid;
    qint64 kind = 1;
    qint64 form = 1;
    bool tplOutdated = false;
    QStringList sections;
    QStringList locs;
    ShopLabels title;
    ShopLabels subtitle;
    QList<ShopMedia> media;
    QList<ShopDescLang> desc;
    Json attrs = Json::object();
    QList<std::pair<QString, ShopLabels>> attrTexts;
    QList<ShopSpecDim> specs;
    QList<ShopSku> skus = {ShopSku{}};
    QList<Json> optgroups;
    QString unit = QStringLiteral("piece");
    ShopLabels unitName;
    ShopQtyRule qty;
    qint64 channels = 1;
    qint64 deliveries = 1;  // bit 1 express by template, bit 2 local delivery
    Json sale = Json::object();
    Json aftersale = defaultAftersale();
    qint64 payMask = 15;
    QStringList payIds;
    QStringList caps;
    qint64 vis = 0;
    bool comboOnly = false;
    QString shipExpress = QStringLiteral("0");
    QString shipLocal = QStringLiteral("0");
    QStringList shipWarn;
    std::optional<Json> combo;
    QList<Json> inputs;
    // Set by the server only.
    QString currency;  // what its prices are in ("PTS": whole points); "" while new
    qint64 state = 0;
    qint64 audit = 0;
    qint64 rejectCode = 0;
    qint64 ban = 0;
    qint64 hold = 0;
    qint64 rev = 0;
    qint64 liveRev = 0;
    qint64 priv = 0;
    QString banReason;
    QStringList holdReasons;
    QStringList holdLocs;
    ShopProductLimits limits;
    QList<ShopCapEffective> capsEffective;
    QString originKind;
    QString originId;
    QString submitted;
    bool canSubmit = false;
    // Client only, never written: the sale limit's scope last chosen here, kept
    // while every limit is 0 and "limit" holds none.
    QString limitScope;

    static Json defaultAftersale();

    bool isNew() const { return productid.isEmpty() || productid == QLatin1String("0"); }
    // "base", "attrs" and "aftersale" always; others only when the store has them in effect.
    bool capOn(const QString& code) const;
    bool anyCapOn(const QStringList& codes) const;
    // The SKU's choices for the dimensions the product still has, in the product's order.
    Json specOut(const ShopSku& sku) const;
    // The form "/shop/product/check" and "/shop/product/save" take; intent "draft" or "publish".
    Json toWrite(const QString& intent) const;
    void applySaved(const ShopSaveResult& result);
    // A reload's server fields over the merchant's unsaved edits.
    void takeServerFields(const ShopProductEdit& fresh);

    // The smallest whole number from 1 not yet used under field.
    static QString tempIdFor(const QList<Json>& rows, const char* field);
};

}  // namespace zk
