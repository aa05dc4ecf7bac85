/*
 * Serves the pricing side of a store: its capability codes, price lists and their items, price
 * rules, a price simulation, and the product lookups these need. Body builders in the detail
 * namespace prepare each request, and static parsers turn answers into records without touching
 * the network. Requests take one of two paths: read is silent and throws on failure, write is loud
 * and returns the Result. Changes to existing records carry the version the caller passes in, so
 * callers have to keep it from an earlier read.
 */
#include "repositories/shop/common/shop_price_repository.h"

#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "repositories/shop/common/shop_repository.h"

#include <algorithm>

namespace zk {

namespace shop_price_repository_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json storeBody(const QString& merchantid) { return Json{{"merchantid", toStd(merchantid)}}; }

Json saveBody(const QString& merchantid, const QString& version, const QStringList& on) {
    Json codes = Json::array();
    for (const QString& c : on) codes.push_back(toStd(c));
    // Each inner brace is a pair that starts with a string, which is what makes the outer list a
    // JSON object and not an array.
    return Json{{"merchantid", toStd(merchantid)}, {"version", toStd(version)}, {"on", std::move(codes)}};
}

Json adoptBody(const QString& merchantid, const QString& version, const QString& to) {
    return Json{{"merchantid", toStd(merchantid)}, {"version", toStd(version)}, {"to", toStd(to)}};
}

// Takes keyword before after, the reverse of productPage. Both are strings, so the compiler would
// not notice a swap.
Json pageBody(const QString& merchantid, const QString& keyword, const QString& after) {
    return Json{{"merchantid", toStd(merchantid)}, {"tab", "all"}, {"keyword", toStd(keyword)},
                {"after", toStd(after)}, {"limit", ShopPriceApi::kProductPageSize}};
}

Json productBody(const QString& merchantid, const QString& productid) {
    return Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}};
}

// Serves new and existing lists alike: plid and version are sent even when empty, while the two
// location fields are only sent when given.
Json listSaveBody(const QString& merchantid, const ShopPriceList& list, const QString& locationid,
                  const std::optional<QStringList>& locations) {
    Json j = storeBody(merchantid);
    j["plid"] = toStd(list.plid);
    j["version"] = toStd(list.version);
    j["name"] = toStd(list.name.trimmed());
    j["adjust_bp"] = list.adjustBp;
    j["round_to"] = toStd(list.roundTo);
    j["state"] = list.state;
    // An absent optional leaves the key out, whereas an engaged but empty one sends "locations":
    // []. Keep the two apart, since only the second states a value.
    if (locations) {
        Json ids = Json::array();
        for (const QString& id : *locations) ids.push_back(toStd(id));
        j["locations"] = std::move(ids);
    }
    if (!locationid.isEmpty()) j["locationid"] = toStd(locationid);
    return j;
}

// Shared by the two deletions; idKey names the id field. With idKey "ruleid", id "8" and version
// "3" the body holds "ruleid": "8" and "version": "3" beside the merchant id.
Json versionedBody(const QString& merchantid, const char* idKey, const QString& id, const QString& version) {
    Json j = storeBody(merchantid);
    j[idKey] = toStd(id);
    j["version"] = toStd(version);
    return j;
}

Json itemsBody(const QString& merchantid, const QString& plid, const QString& after) {
    return Json{{"merchantid", toStd(merchantid)}, {"plid", toStd(plid)}, {"productid", ""},
                {"after", toStd(after)}, {"limit", ShopPriceApi::kItemPageSize}};
}

// Gives an explicit JSON null for an absent text, so the key stays in the row. Both arms are
// spelled as Json to give the conditional one type.
Json optText(const std::optional<QString>& text) { return text ? Json(toStd(*text)) : Json(nullptr); }

// A row with skuid "9", price "12.50" and no points becomes {"skuid": "9", "price": "12.50",
// "points": null}. Rows are sent in the order given, without merging duplicates.
Json itemsSaveBody(const QString& merchantid, const QString& plid, const QList<ShopPriceItemRow>& rows,
                   const QString& locationid) {
    Json items = Json::array();
    for (const ShopPriceItemRow& r : rows) {
        Json row = Json::object();
        row["skuid"] = toStd(r.skuid);
        row["price"] = optText(r.price);
        row["points"] = optText(r.points);
        items.push_back(std::move(row));
    }
    Json j = storeBody(merchantid);
    j["plid"] = toStd(plid);
    j["items"] = std::move(items);
    if (!locationid.isEmpty()) j["locationid"] = toStd(locationid);
    return j;
}

Json ruleSaveBody(const QString& merchantid, const ShopPriceRule& rule) {
    Json j = storeBody(merchantid);
    // Kept in a local because begin and end must come from the same object; calling toJson twice
    // would compare iterators of two temporaries.
    const Json r = rule.toJson();
    // Copies the rule's fields to the top level beside "merchantid" instead of nesting them. A
    // rule field with that same name would replace it.
    for (auto it = r.begin(); it != r.end(); ++it) j[it.key()] = it.value();
    return j;
}

// Only part of the body comes from the query: options, combo and inputs are sent as empty arrays
// and channel as 1, so a simulation does not cover choices made through them. qty travels as text,
// at_ms as a number.
Json simulateBody(const QString& merchantid, const ShopSimQuery& q) {
    Json j = storeBody(merchantid);
    j["productid"] = toStd(q.productid);
    j["skuid"] = toStd(q.skuid);
    j["locationid"] = toStd(q.locationid);
    j["qty"] = toStd(q.qty);
    j["options"] = Json::array();
    j["combo"] = Json::array();
    j["inputs"] = Json::array();
    j["channel"] = 1;
    j["as"] = q.as.toJson();
    j["at_ms"] = q.atMs;
    j["use_date"] = "";
    return j;
}

}  // namespace shop_price_repository_detail

// Falls back to a translated general message when the server sent none, so there is text to show
// for a silent failure.
QString ShopPriceError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : m_result.message();
}

ShopPriceApi ShopPriceApi::over(ShopRepository* repository) {
    return ShopPriceApi([repository](QString path, Json body, bool silent) {
        return repository->call(std::move(path), std::move(body), silent);
    });
}

// A QSet has no defined order, so sorting makes equal sets give equal bodies: {"b", "a"} and {"a",
// "b"} are both sent as ["a", "b"].
QStringList ShopPriceApi::sortedCodes(const QSet<QString>& on) {
    QStringList out(on.begin(), on.end());
    std::sort(out.begin(), out.end());  // QString orders by UTF-16 code units
    return out;
}

// For lookups only, as a failure shows nothing by itself and the caller has to handle the
// exception. "feature.off" is tested first so that it keeps its own type.
QCoro::Task<Json> ShopPriceApi::read(QString path, Json body) {
    const Result r = co_await m_post(std::move(path), std::move(body), true);
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopPriceError(r);
    // A success without a value reads as an empty object, so the parsers find missing keys and not
    // a missing answer.
    co_return r.value().value_or(Json::object());
}

// Does not throw for a failed Result, not even for "feature.off"; callers must test what they get
// back.
QCoro::Task<Result> ShopPriceApi::write(QString path, Json body) {
    co_return co_await m_post(std::move(path), std::move(body), false);
}

QCoro::Task<ShopCaps> ShopPriceApi::caps(QString merchantid) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/caps/get"), d::storeBody(merchantid));
    co_return ShopCaps::fromJson(value);
}

// Sends the whole set it is given and not a difference, so a code missing from on is simply absent
// from the request.
QCoro::Task<Result> ShopPriceApi::saveCaps(QString merchantid, QString version, QSet<QString> on) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/caps/save"), d::saveBody(merchantid, version, sortedCodes(on)));
}

QCoro::Task<ShopPackDiff> ShopPriceApi::packDiff(QString merchantid) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/caps/pack_diff"), d::storeBody(merchantid));
    co_return ShopPackDiff::fromJson(value);
}

QCoro::Task<Result> ShopPriceApi::adoptPack(QString merchantid, QString version, QString to) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/caps/pack_adopt"), d::adoptBody(merchantid, version, to));
}

// Entries that are not objects are skipped, so a page can hold fewer rows than the server sent.
// next is read separately and stays usable even when no row was kept.
ShopPriceProductPage ShopPriceApi::productPageOf(const Json& value) {
    namespace rd = shop_read;
    ShopPriceProductPage page;
    const Json items = rd::at(value, "items");
    if (items.is_array())
        for (const Json& it : items)
            if (it.is_object()) page.items.append({rd::str(rd::at(it, "productid")), rd::str(rd::at(it, "title"))});
    page.next = rd::str(rd::at(value, "next"));
    return page;
}

// Keeps the SKUs whose state reads as "1", and those that carry no state at all: of {"skuid":
// "5"}, {"skuid": "6", "state": "1"} and {"skuid": "7", "state": "0"}, the first two remain. Each
// pair is the id followed by the spec text.
QList<QPair<QString, QString>> ShopPriceApi::skusOf(const Json& value) {
    namespace rd = shop_read;
    QList<QPair<QString, QString>> out;
    const Json skus = rd::at(value, "skus");
    if (!skus.is_array()) return out;
    for (const Json& s : skus) {
        if (!s.is_object()) continue;
        // contains comes first because operator[] on a const object requires the key to exist.
        if (s.contains("state") && rd::str(s["state"]) != QLatin1String("1")) continue;
        out.append({rd::str(rd::at(s, "skuid")), rd::str(rd::at(s, "spec"))});
    }
    return out;
}

QList<ShopPriceList> ShopPriceApi::listsOf(const Json& value) {
    return shop_read::listOf<ShopPriceList>(shop_read::at(value, "lists"), &ShopPriceList::fromJson);
}

// next is the cursor to pass to items as after for the following page.
ShopPriceItemPage ShopPriceApi::itemPageOf(const Json& value) {
    namespace rd = shop_read;
    return ShopPriceItemPage{rd::listOf<ShopPriceItem>(rd::at(value, "items"), &ShopPriceItem::fromJson),
                             rd::str(rd::at(value, "next"))};
}

QList<ShopPriceRule> ShopPriceApi::rulesOf(const Json& value) {
    return shop_read::listOf<ShopPriceRule>(shop_read::at(value, "rules"), &ShopPriceRule::fromJson);
}

QCoro::Task<QList<ShopPriceList>> ShopPriceApi::lists(QString merchantid) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/pricelist/list"), d::storeBody(merchantid));
    co_return listsOf(value);
}

// locationid and locations are independent: either, both or neither may be sent, as listSaveBody
// adds each one on its own condition.
QCoro::Task<Result> ShopPriceApi::saveList(QString merchantid, ShopPriceList list, QString locationid,
                                           std::optional<QStringList> locations) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/pricelist/save"),
                             d::listSaveBody(merchantid, list, locationid, locations));
}

QCoro::Task<Result> ShopPriceApi::deleteList(QString merchantid, QString plid, QString version) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/pricelist/delete"), d::versionedBody(merchantid, "plid", plid, version));
}

QCoro::Task<ShopPriceItemPage> ShopPriceApi::items(QString merchantid, QString plid, QString after) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/pricelist/items"), d::itemsBody(merchantid, plid, after));
    co_return itemPageOf(value);
}

// Only the rows passed in are sent. A row without a price still carries "price" as null, so leave
// a row out entirely if it is not meant to be part of the save.
QCoro::Task<Result> ShopPriceApi::saveItems(QString merchantid, QString plid, QList<ShopPriceItemRow> rows,
                                            QString locationid) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/pricelist/items_save"),
                             d::itemsSaveBody(merchantid, plid, rows, locationid));
}

QCoro::Task<QList<ShopPriceRule>> ShopPriceApi::rules(QString merchantid) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/pricerule/list"), d::storeBody(merchantid));
    co_return rulesOf(value);
}

QCoro::Task<Result> ShopPriceApi::saveRule(QString merchantid, ShopPriceRule rule) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/pricerule/save"), d::ruleSaveBody(merchantid, rule));
}

QCoro::Task<Result> ShopPriceApi::deleteRule(QString merchantid, QString ruleid, QString version) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/pricerule/delete"), d::versionedBody(merchantid, "ruleid", ruleid, version));
}

// Uses write although it is a question and not a change, so the transport may show a failure and
// the caller gets none instead of an exception.
QCoro::Task<std::optional<ShopPriceBreakdown>> ShopPriceApi::simulate(QString merchantid, ShopSimQuery query) {
    namespace d = shop_price_repository_detail;
    const Result r = co_await write(QStringLiteral("/shop/price/simulate"), d::simulateBody(merchantid, query));
    if (!r.isSuccess()) co_return std::nullopt;
    // The breakdown lies under "price"; an answer without a value is treated as an empty object
    // before the lookup.
    co_return ShopPriceBreakdown::fromJson(shop_read::at(r.value().value_or(Json::object()), "price"));
}

// Fetches a single page and drops its cursor. A caller that needs further products has to use
// productPage and follow next.
QCoro::Task<QList<QPair<QString, QString>>> ShopPriceApi::products(QString merchantid) {
    ShopPriceProductPage page = co_await productPage(std::move(merchantid));
    // The explicit move is needed because items is a member: only a whole local would be moved
    // without it.
    co_return std::move(page.items);
}

// Here "title" is a set of labels by language from which pick chooses, unlike the product list,
// where productPageOf reads it as plain text.
QCoro::Task<QString> ShopPriceApi::productTitle(QString merchantid, QString productid, QString lang, QString fallback) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/product/get"), d::productBody(merchantid, productid));
    co_return ShopLabels::fromJson(shop_read::at(value, "title")).pick(lang, fallback);
}

QCoro::Task<ShopPriceProductPage> ShopPriceApi::productPage(QString merchantid, QString after, QString keyword) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/product/list"), d::pageBody(merchantid, keyword, after));
    co_return productPageOf(value);
}

// Returns only what skusOf lets through, so the result can be empty for a product that does have
// SKUs.
QCoro::Task<QList<QPair<QString, QString>>> ShopPriceApi::productSkus(QString merchantid, QString productid) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/product/skus"), d::productBody(merchantid, productid));
    co_return skusOf(value);
}

}  // namespace zk
