/*
 * Reads a catalogue document into dimensions, SKUs and prices keyed by spec, and turns that form
 * back into the document's two arrays. Reading hands each SKU a position-based id and leaves at
 * least one SKU in place. Writing first settles the final ids of dimensions and values, then
 * translates each SKU's spec through them, so the dimension pass has to come before the SKU pass.
 * Beside this stand the checks of typed price rows: one stops at the first failure, the other
 * judges each row and collects the amounts converted to minor units.
 */
#include "services/staff/shop_admin/shop_catalog_specs.h"

#include "core/json.h"
#include "core/text/shop_money.h"
#include "models/staff/shop_admin/shop_admin_read.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace zk {

namespace shop_catalog_specs_detail {

namespace rd = shop_admin_read;

// A positive whole number in plain decimal; none otherwise.
std::optional<qint64> idNumber(const QString& id) {
    // Text, zero, negatives and numbers too large for 64 bits all yield none, which write takes as
    // "not numbered yet".
    bool ok = false;
    const qint64 n = id.toLongLong(&ok, 10);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

QString decimal(qint64 n) { return QString::number(n); }

Json mediaOrNull(const std::optional<ShopMedia>& media) { return media ? media->toWrite() : Json(); }

}  // namespace shop_catalog_specs_detail

ShopRefPrices shopRefPricesOf(const Json& value) {
    ShopRefPrices out;
    for (const auto& [currency, amount] : shop_admin_read::map(value).items())
        out.append({toQString(currency), shop_admin_read::text(amount)});
    return out;
}

Json shopRefPricesJson(const ShopRefPrices& prices) {
    // Keys of a JSON object are unique, so if a currency occurs twice the later amount replaces
    // the earlier one.
    Json out = Json::object();
    for (const auto& [currency, amount] : prices) out[toStd(currency)] = toStd(amount);
    return out;
}

ShopCatalogSpecs ShopCatalogSpecs::fromDoc(const Json& doc, ShopLocalNumbers& numbers) {
    namespace rd = shop_catalog_specs_detail::rd;
    const Json& m = rd::map(doc);
    ShopCatalogSpecs specs;
    for (const Json& item : rd::list(rd::at(m, "specs"))) specs.dims.append(ShopSpecDim::fromJson(item, numbers));
    int position = 0;
    for (const Json& item : rd::list(rd::at(m, "skus"))) {
        const Json& s = rd::map(item);
        ShopSku sku;
        // The ids count from "c1" in document order. They are given afresh on each read, and write
        // does not put them in the document.
        sku.skuid = QStringLiteral("c") + QString::number(++position);
        for (const auto& [k, v] : rd::map(rd::at(s, "spec")).items()) sku.spec.insert(toQString(k), rd::text(v));
        sku.barcode = rd::text(rd::at(s, "barcode"));
        sku.weightG = rd::integer(rd::at(s, "weight_g"));
        // Only a null state falls back to 1; a stored 0 stays 0.
        sku.state = rd::at(s, "state").is_null() ? 1 : rd::integer(rd::at(s, "state"));
        sku.image = ShopMedia::maybe(rd::at(s, "image"));
        sku.attrs = rd::map(rd::at(s, "attrs"));
        // Prices live outside the SKU, under the key of its spec. Whoever changes a spec has to
        // move the prices to the new key, or write finds none for that SKU. SKUs with equal keys
        // share one entry, the last one read.
        specs.refs.insert(ShopSku::keyOf(sku.spec), shopRefPricesOf(rd::at(s, "ref")));
        specs.skus.append(std::move(sku));
    }
    // A document without SKUs still gets one blank SKU, which keeps the promise that the list is
    // not empty after reading and gives an entry without specs something to write.
    if (specs.skus.isEmpty()) {
        ShopSku sku;
        sku.skuid = QStringLiteral("c1");
        specs.skus.append(std::move(sku));
    }
    return specs;
}

// Only the first SKU's spec is looked at; it stands for the whole list.
bool ShopCatalogSpecs::hasSpecs() const { return !dims.isEmpty() && !skus.isEmpty() && !skus.first().spec.isEmpty(); }

std::pair<Json, Json> ShopCatalogSpecs::write(const ShopRefPrices& single) const {
    namespace d = shop_catalog_specs_detail;
    // The highest numbers are gathered over the whole form before any id is given out. With
    // dimensions "3" and one not numbered, the new one becomes "4". Dimensions without values
    // count too, although they are not written. Value ids share one counter across all dimensions.
    qint64 topDim = 0;
    qint64 topValue = 0;
    for (const ShopSpecDim& dim : dims) {
        topDim = std::max(topDim, d::idNumber(dim.dimid).value_or(0));
        for (const ShopSpecValue& v : dim.values) topValue = std::max(topValue, d::idNumber(v.valid).value_or(0));
    }

    QHash<QString, QString> dimIds;    // dimension ref -> written id
    // The dimension's ref is part of the key, so equal value refs under two dimensions stay apart.
    QHash<QString, QString> valueIds;  // dimension ref "=" value ref -> written id
    Json specsOut = Json::array();
    for (const ShopSpecDim& dim : dims) {
        if (dim.values.isEmpty()) continue;
        const QString dimid = d::idNumber(dim.dimid) ? dim.dimid : d::decimal(++topDim);
        dimIds.insert(dim.ref(), dimid);
        Json values = Json::array();
        for (const ShopSpecValue& v : dim.values) {
            const QString valid = d::idNumber(v.valid) ? v.valid : d::decimal(++topValue);
            // The same ref, "=", ref form is built again from each SKU's spec below; the two have
            // to stay alike or no value is found.
            valueIds.insert(dim.ref() + QLatin1Char('=') + v.ref(), valid);
            Json value = Json::object();
            value["valid"] = toStd(valid);
            value["name"] = v.name.toJson();
            value["opt"] = toStd(d::decimal(v.opt));
            value["image"] = d::mediaOrNull(v.image);
            value["state"] = toStd(d::decimal(v.state));
            values.push_back(std::move(value));
        }
        Json out = Json::object();
        out["dimid"] = toStd(dimid);
        out["attr"] = toStd(dim.attr);
        out["name"] = dim.name.toJson();
        out["values"] = std::move(values);
        specsOut.push_back(std::move(out));
    }

    const bool withSpecs = hasSpecs();
    Json skusOut = Json::array();
    for (const ShopSku& sku : skus) {
        // A sorted map, so the pairs reach specKeyOf ordered by written dimension id as text,
        // whatever order the refs had: "10" comes before "2".
        QMap<QString, QString> written;
        if (withSpecs) {
            for (auto it = sku.spec.cbegin(); it != sku.spec.cend(); ++it) {
                const auto dimIt = dimIds.constFind(it.key());
                const auto valueIt = valueIds.constFind(it.key() + QLatin1Char('=') + it.value());
                // A pair whose dimension or value was not written above is dropped, while the SKU
                // itself stays with its remaining pairs.
                if (dimIt == dimIds.cend() || valueIt == valueIds.cend()) continue;
                written.insert(*dimIt, *valueIt);
            }
        }
        Json spec = Json::object();
        for (auto it = written.cbegin(); it != written.cend(); ++it) spec[toStd(it.key())] = toStd(it.value());
        Json out = Json::object();
        out["spec"] = std::move(spec);
        out["spec_key"] = toStd(written.isEmpty() ? QString() : ShopSku::specKeyOf(written).value_or(QString()));
        out["state"] = toStd(d::decimal(sku.state));
        out["image"] = d::mediaOrNull(sku.image);
        out["attrs"] = sku.attrs;
        out["barcode"] = toStd(sku.barcode.trimmed());
        out["weight_g"] = toStd(d::decimal(sku.weightG));
        // The lookup uses the SKU's own spec, not the rewritten one, because refs is keyed by the
        // refs the form holds.
        out["ref"] = shopRefPricesJson(withSpecs ? refs.value(ShopSku::keyOf(sku.spec)) : single);
        skusOut.push_back(std::move(out));
        // Without specs the entry is a single SKU, so just the first is written, with an empty
        // spec and the prices passed in as single.
        if (!withSpecs) break;
    }
    return {std::move(skusOut), std::move(specsOut)};
}

std::optional<QString> shopCatalogRefError(const ShopRefPrices& rows) {
    QSet<QString> seen;
    for (const auto& [currency, amount] : rows) {
        if (currency.isEmpty() || seen.contains(currency)) return QStringLiteral("shoplib_ref_err_currency");
        // The currency is marked as seen before its amount is checked, but the first bad amount
        // returns at once, so the order cannot hide a later repeat.
        seen.insert(currency);
        if (amount.trimmed().isEmpty() || !ShopMoney::parse(amount, currency))
            return QStringLiteral("shoplib_ref_err_amount");
    }
    return std::nullopt;
}

// Every row gets an entry in rowErrors, so its indexes match the typed rows, whereas valid holds
// only the rows that passed and may be shorter.
ShopLibMoneyCheck shopLibMoneyCheck(const ShopRefPrices& typed) {
    ShopLibMoneyCheck check;
    QSet<QString> taken;
    for (const auto& [currency, amount] : typed) {
        QString error;
        if (currency.isEmpty() || taken.contains(currency)) {
            error = QStringLiteral("shoplib_ref_err_currency");
        } else if (const std::optional<QString> minor = ShopMoney::parse(amount, currency)) {
            // Only a passing row takes its currency. If a first MYR row has an unreadable amount
            // and a second MYR row a good one, the first reports the amount and the second passes.
            taken.insert(currency);
            check.valid.append({currency, *minor});
        } else {
            error = QStringLiteral("shoplib_ref_err_amount");
        }
        // The row's error is not appended yet, so the list's size is this row's index: in the
        // third row it is 2. Appending first would shift it by one.
        if (!error.isEmpty() && check.firstError < 0) check.firstError = int(check.rowErrors.size());
        check.rowErrors.append(error);
    }
    return check;
}

QString shopLibMoneyInput(const QString& minorUnits, const QString& currency) {
    return ShopMoney::input(minorUnits.trimmed(), currency);
}

QString shopLibMoneyNewCurrency(const ShopRefPrices& rows) {
    // The empty code given once MYR is taken fails both row checks, so such a row needs a currency
    // chosen before it can pass.
    const bool hasMyr =
        std::any_of(rows.cbegin(), rows.cend(), [](const auto& row) { return row.first == QLatin1String("MYR"); });
    return hasMyr ? QString() : QStringLiteral("MYR");
}

}  // namespace zk
