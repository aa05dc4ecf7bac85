// The entries of a template's own lists: option groups with their options,
// custom fields, resource groups and preset products. Each has a new entry,
// a form read from a stored entry, the form's check (an error key) and its
// write, which sets the form's keys and leaves every other key as it was.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_values.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// A three-language name in lang, else the first non-empty.
QString shopIndustryNameOf(const Json& value, const QString& lang);
// "-MYR 1.50 · JPY 150": each reference price in stored order; "" for none.
QString shopRefPricesLine(const Json& prices);

Json shopOgNew(const Json& list);
struct ShopIndOgForm {
    ShopLabels name;
    QString pick = QStringLiteral("1");  // "2" several
    QString min = QStringLiteral("0");
    QString max = QStringLiteral("1");
    Json options = Json::array();  // each a map

    static ShopIndOgForm fromJson(const Json& group);
};
std::optional<QString> shopOgError(const ShopIndOgForm& form);
void shopOgWrite(Json& group, const ShopIndOgForm& form);

Json shopOptNew();
struct ShopIndOptForm {
    ShopLabels name;
    bool dflt = false;
    Json ref = Json::object();  // currency -> minor units as text

    static ShopIndOptForm fromJson(const Json& option);
};
// pricesValid: what the price rows last said of themselves.
std::optional<QString> shopOptError(const ShopIndOptForm& form, bool pricesValid);
void shopOptWrite(Json& option, const ShopIndOptForm& form);

// The field types a template offers, in order ("resource" left out).
const QStringList& shopCfTypes();
// A stored type; "resource" and unknown types read as "text".
QString shopCfTypeOf(const Json& value);
Json shopCfNew(const Json& list);
struct ShopIndCfForm {
    static constexpr int kMaxUnit = 16;  // code points

    ShopLabels label;
    QString type = QStringLiteral("text");
    QString unit;
    bool required = false;
    Json options = Json::array();  // kept across type changes until written

    static ShopIndCfForm fromJson(const Json& field);
};
std::optional<QString> shopCfError(const ShopIndCfForm& form);
void shopCfWrite(Json& field, const ShopIndCfForm& form);

// zh holds "{n}"; en and ms are empty or hold it.
bool shopResPatternOk(const ShopLabels& pattern);
// A stored kind; 0 or unreadable gives 1.
qint64 shopRgKindOf(const Json& group);
// Resources the group names: a list's length, else the rule's count.
qint64 shopRgCount(const Json& group);
Json shopRgNew(const Json& list);
struct ShopIndRgForm {
    ShopLabels name;
    qint64 kind = 1;
    bool listed = false;  // an explicit list, kept as stored
    qint64 listed_n = 0;
    QString count;
    ShopLabels pattern;
    QString seats;

    static ShopIndRgForm fromJson(const Json& group);
};
std::optional<QString> shopRgError(const ShopIndRgForm& form);
void shopRgWrite(Json& group, const ShopIndRgForm& form);

Json shopProdFromCatalog(const QString& catalogid);
Json shopProdEmbedded();
struct ShopIndProdForm {
    bool embedded = false;
    Json doc = Json::object();  // the embedded entry's copy
    ShopLabels title;
    QStringList sections;
    QStringList optgroups;
    Json price = Json::object();
    bool pricesValid = true;
    bool stockOn = false;
    qint64 stockMode = 0;
    Json reset = Json::object();
    QString resetN = QStringLiteral("0");
    bool windowOn = false;
    Json window = Json::array();
    QString ship;

    static ShopIndProdForm fromJson(const Json& product);
};
// Checks in order (title, category, prices, reset quantity); the embedded
// copy takes the typed title and no media whatever the outcome.
std::optional<QString> shopProdCheck(ShopIndProdForm& form);
void shopProdWrite(Json& product, const ShopIndProdForm& form);
// The embedded title in lang or "shoplib_prod_untitled"; a reference: "shoplib_prod_catalog".
QString shopIndustryProductTitle(const Json& product, const QString& lang);

}  // namespace zk
