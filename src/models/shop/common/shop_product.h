// The content records every product is made of: SKUs, option dimensions and
// values, description blocks, option groups, custom fields, the quantity
// rule and the server's rule violations.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/common/shop_stock.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// Local numbers tell unsaved dimensions, values and options apart. Each counter
// only grows; the shop's composition owns one for the process, so two records
// never share a local reference within a run.
class ShopLocalNumbers {
public:
    qint64 nextDim() { return ++dims_; }
    qint64 nextValue() { return ++values_; }
    qint64 nextOption() { return ++options_; }

private:
    qint64 dims_ = 0;
    qint64 values_ = 0;
    qint64 options_ = 0;
};

struct ShopSku {
    QString skuid = QStringLiteral("0");
    QMap<QString, QString> spec;  // dimension ref -> value ref
    QString price;
    std::optional<QString> points;
    std::optional<QString> listPrice;
    QString barcode;
    QString code;
    std::optional<ShopMedia> image;
    qint64 weightG = 0;
    qint64 state = 1;
    qint64 deliveries = 0;  // 0: the product's delivery kinds apply
    Json attrs = Json::object();
    std::optional<ShopSkuStock> stock;

    static ShopSku fromJson(const Json& value);
    // specOut: the SKU's option choices (dimension ref -> value ref) as the product sends them.
    Json toJson(const QMap<QString, QString>& specOut) const;
    // As toJson with the choices already in the product's dimension order.
    Json toJsonWith(const Json& specOut) const;
    // A pending stock change becomes the binding it saved as; nothing without one.
    void stockSaved();
    QString key() const { return keyOf(spec); }

    // "d10:n1|d2:n5": keys sorted as texts.
    static QString keyOf(const QMap<QString, QString>& spec);
    // "3:40;12:7" over saved ids only; none while any id is local, zero or unreadable.
    static std::optional<QString> specKeyOf(const QMap<QString, QString>& spec);
};

struct ShopSpecValue {
    QString valid = QStringLiteral("0");
    ShopLabels name;
    qint64 opt = 0;
    std::optional<ShopMedia> image;
    qint64 state = 1;
    qint64 localNo = 0;

    static ShopSpecValue make(ShopLocalNumbers& numbers);
    static ShopSpecValue fromJson(const Json& value, ShopLocalNumbers& numbers);
    // The server's id once saved, else "n<local number>".
    QString ref() const;
    Json toJson() const;
};

struct ShopSpecDim {
    QString dimid = QStringLiteral("0");
    ShopLabels name;
    QString attr;
    QList<ShopSpecValue> values;
    qint64 localNo = 0;

    static ShopSpecDim make(ShopLocalNumbers& numbers, QString dimid = QStringLiteral("0"), ShopLabels name = {},
                            QString attr = {}, QList<ShopSpecValue> values = {});
    static ShopSpecDim fromJson(const Json& value, ShopLocalNumbers& numbers);
    // The server's id once saved, else "d<local number>".
    QString ref() const;
    Json toJson() const;
};

struct ShopDescBlock {
    QString t;  // "p", "h", "q", "img", "video"
    QString text;
    std::optional<ShopMedia> media;

    static ShopDescBlock fromJson(const Json& value);
    Json toJson() const;
    bool isText() const { return t == QLatin1String("p") || t == QLatin1String("h") || t == QLatin1String("q"); }
};

struct ShopOption2 {
    QString optid = QStringLiteral("0");
    QString nameText;
    QString addPrice = QStringLiteral("0");
    QString addPoints = QStringLiteral("0");
    ShopLabels name;
    bool dflt = false;
    qint64 state = 1;
    qint64 localNo = 0;

    static ShopOption2 make(ShopLocalNumbers& numbers);
    static ShopOption2 fromJson(const Json& value, ShopLocalNumbers& numbers);
};

struct ShopOptGroup {
    QString ogid = QStringLiteral("0");
    QString nameText;
    QString version = QStringLiteral("0");
    ShopLabels name;
    qint64 pick = 1;  // 1: a single choice
    qint64 minN = 0;
    qint64 maxN = 1;
    qint64 unitMax = 1;
    qint64 state = 1;
    qint64 inUse = 0;
    QList<ShopOption2> options;

    static ShopOptGroup fromJson(const Json& value, ShopLocalNumbers& numbers);
    Json toWrite(const QString& merchantid) const;
};

struct ShopCField {
    QString cfid = QStringLiteral("0");
    QString type = QStringLiteral("text");
    QString unit;
    QString labelText;
    QString version = QStringLiteral("0");
    ShopLabels label;
    QList<Json> options;
    bool required = false;
    qint64 maxN = 0;
    qint64 state = 1;
    qint64 inUse = 0;
    qint64 rkind = 0;  // resource kind for type "resource"
    Json apply = Json{{"all", true}};

    static ShopCField fromJson(const Json& value);
    Json toWrite(const QString& merchantid) const;
};

struct ShopQtyRule {
    int scale = 0;
    QString min = QStringLiteral("1");
    QString max = QStringLiteral("0");  // no limit
    QString step = QStringLiteral("1");
    std::optional<Json> formula;

    static ShopQtyRule fromJson(const Json& value);
    Json toJson() const;
    // max is always kept.
    ShopQtyRule copyWith(std::optional<int> scale, std::optional<QString> min = std::nullopt,
                         std::optional<QString> step = std::nullopt, std::optional<Json> formula = std::nullopt) const;
};

struct ShopViolation {
    QString path;
    QString key;
    Json args = Json::object();
};

QList<ShopViolation> shopViolations(const Json& value);

}  // namespace zk
