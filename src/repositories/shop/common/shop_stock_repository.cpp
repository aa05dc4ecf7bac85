/*
 * Builds the JSON body of each stock call, posts it through the injected send function and decodes
 * the answer into records. Traffic runs through two private coroutines: read turns a failure into
 * an exception, while write hands the Result back after showing it where needed. Writes that
 * change what buyers see follow one order: copy the stale hook, build the body, await the answer,
 * then call the hook on success alone. Past the await they work from locals and by-value
 * parameters, not from the client's members. The two free functions at the end let a page pick the
 * details out of a failed write's Result.
 */
#include "repositories/shop/common/shop_stock_repository.h"

#include "core/json.h"
#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_stock.h"

namespace zk {

namespace rd = shop_read;

namespace shop_stock_repository_detail {

// The stock pages map these to their own texts; any other failure is shown here.
bool keptForPage(const Result& r) {
    return r.key() == QLatin1String("shop.conflict") || r.key() == QLatin1String("shop.bad_stock") ||
           r.key() == QLatin1String("shop.stock_in_use");
}

// The show function used when the constructor gets none; shouldToast may still keep a failure
// silent.
void showByToastRule(const Result& r) {
    if (shouldToast(r)) SnackbarUtil::show(r);
}

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json pairBody(const QString& merchantid, const char* key, const QString& id) {
    Json body{{"merchantid", toStd(merchantid)}};
    body[key] = toStd(id);
    return body;
}

// Keeps a key in the body when its value is not given, by sending null. The test is for presence,
// not truth, so a closed of false goes as false and a mode of 0 as 0. QString needs its own branch
// because it goes through toStd, while numbers and flags convert to Json directly.
template <typename T>
Json orNull(const std::optional<T>& value) {
    if (!value) return Json();
    if constexpr (std::is_same_v<T, QString>)
        return toStd(*value);
    else
        return *value;
}

Json deleteBody(const QString& merchantid, const QString& stockid, const QString& version) {
    return Json{{"merchantid", toStd(merchantid)}, {"stockid", toStd(stockid)}, {"version", toStd(version)}};
}

Json bindGroupBody(const QString& merchantid, const QString& locationid, qint64 src, const QString& srcid) {
    return Json{{"merchantid", toStd(merchantid)}, {"src", src}, {"srcid", toStd(srcid)},
                {"locationid", toStd(locationid)}};
}

// The span is fixed at 7 days here, so a caller moves through time by changing from alone.
Json slotsBody(const QString& merchantid, const QString& stockid, const QString& from) {
    return Json{{"merchantid", toStd(merchantid)}, {"stockid", toStd(stockid)}, {"from", toStd(from)}, {"days", 7}};
}

// Pages by kSoldoutPageSize (30), not by the kPageSize (50) that pools and the log use.
Json soldoutsBody(const QString& merchantid, const QString& locationid, const QString& keyword, bool only,
                  const QString& after) {
    return Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)}, {"keyword", toStd(keyword)},
                {"only", only},
                {"after", toStd(after)},
                {"limit", ShopStockApi::kSoldoutPageSize}};
}

Json setSoldoutBody(const QString& merchantid, const QString& locationid, const QList<ShopSoldoutMark>& items) {
    // Starts as an array because a default Json is null: without marks the body carries [] and not
    // null.
    Json list = Json::array();
    // Each mark carries its own on, so one call can switch some entries sold out and others back.
    for (const ShopSoldoutMark& m : items) list.push_back(Json{{"src", m.src}, {"srcid", toStd(m.srcid)}, {"on", m.on}});
    return Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)}, {"items", std::move(list)}};
}

Json resGroupsBody(const QString& merchantid, const QString& locationid) {
    return Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)}, {"kind", Json()}};
}

// A saved pool's bindings name the products whose hints it feeds.
QStringList bindProducts(const ShopStockItem& pool) {
    // Keeps each product once, in order of first appearance: bindings of products "7", "9", "7"
    // give ("7", "9").
    QStringList out;
    for (const ShopStockBind& b : pool.binds)
        if (!out.contains(b.productid)) out.append(b.productid);
    return out;
}

}  // namespace shop_stock_repository_detail

namespace stock_repo_detail = shop_stock_repository_detail;

// An empty show is replaced here, so write can call m_show unchecked. An empty stale stays empty,
// which is why each use tests it first. send has no fallback: calling an empty std::function
// throws std::bad_function_call.
ShopStockApi::ShopStockApi(Send send, Stale stale, Show show)
    : m_send(std::move(send)),
      m_stale(std::move(stale)),
      m_show(show ? std::move(show) : Show(&stock_repo_detail::showByToastRule)) {}

// Only mode can go as null; an empty keyword, locationid or after goes as "".
Json ShopStockApi::listBody(const QString& merchantid, const QString& keyword, const QString& locationid,
                            std::optional<qint64> mode, bool low, const QString& after) {
    return Json{{"merchantid", toStd(merchantid)},
                {"locationid", toStd(locationid)},
                {"mode", stock_repo_detail::orNull(mode)},
                {"keyword", toStd(keyword)},
                {"low", low},
                {"after", toStd(after)},
                {"limit", kPageSize}};
}

// qty travels as text, after shopQtyTrim, so no floating-point rounding touches it on the way out.
Json ShopStockApi::adjustBody(const QString& merchantid, const QString& stockid, const QString& version,
                              const QString& op, const QString& qty, const QString& note) {
    return Json{{"merchantid", toStd(merchantid)}, {"stockid", toStd(stockid)}, {"version", toStd(version)},
                {"op", toStd(op)},
                {"qty", toStd(shopQtyTrim(qty))},
                {"note", toStd(note)}};
}

Json ShopStockApi::bindBody(const QString& merchantid, const QString& locationid, qint64 src, const QString& srcid,
                            const QList<ShopStockBindItem>& items) {
    // An explicit array, so that unbinding sends "items" as [] rather than null.
    Json list = Json::array();
    for (const ShopStockBindItem& it : items)
        list.push_back(Json{{"stockid", toStd(it.stockid)}, {"factor", toStd(shopQtyTrim(it.factor))}});
    return Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)}, {"src", src},
                {"srcid", toStd(srcid)}, {"items", std::move(list)}};
}

Json ShopStockApi::logBody(const QString& merchantid, const QString& stockid, std::optional<qint64> reason,
                           const QString& before) {
    return Json{{"merchantid", toStd(merchantid)}, {"stockid", toStd(stockid)},
                {"reason", stock_repo_detail::orNull(reason)},
                {"before", toStd(before)},
                {"limit", kPageSize}};
}

// An absent cap goes as null, but a cap holding "" goes as "", so the two stay distinct in the
// body. With cap "12" and closed none the body has "cap": "12" and "closed": null.
Json ShopStockApi::slotSaveBody(const QString& merchantid, const QString& stockid, qint64 startMs,
                                const QString& version, const std::optional<QString>& cap,
                                const std::optional<bool>& closed) {
    return Json{{"merchantid", toStd(merchantid)}, {"stockid", toStd(stockid)}, {"start_ms", startMs},
                {"version", toStd(version)},
                {"cap", stock_repo_detail::orNull(cap)},
                {"closed", stock_repo_detail::orNull(closed)}};
}

// Lenient reader: a reply of another shape gives an empty list, and a bad entry is dropped without
// losing the rest. For items [{"stockid": "a", "factor": "2"}, {"stockid": "b", "factor": ""}, 5]
// it returns a with "2" and b with "1", and skips the 5.
QList<ShopStockBindItem> ShopStockApi::bindItemsOf(const Json& value) {
    QList<ShopStockBindItem> out;
    if (!value.is_object() || !rd::at(value, "items").is_array()) return out;
    for (const Json& item : rd::at(value, "items")) {
        if (!item.is_object()) continue;
        const QString stockid = rd::str(rd::at(item, "stockid"));
        // Without a stockid the entry names no pool, so it could not be sent back in a later bind.
        if (stockid.isEmpty()) continue;
        const QString factor = rd::str(rd::at(item, "factor"));
        out.append(ShopStockBindItem{stockid, factor.isEmpty() ? QStringLiteral("1") : factor});
    }
    return out;
}

// Unlike bindItemsOf, this keeps an entry whose id reads as empty; only entries that are not maps
// are skipped.
QList<ShopResGroupBrief> ShopStockApi::resGroupsOf(const Json& value) {
    QList<ShopResGroupBrief> out;
    if (!value.is_object() || !rd::at(value, "groups").is_array()) return out;
    for (const Json& g : rd::at(value, "groups")) {
        if (!g.is_object()) continue;
        const Json& state = rd::at(g, "state");
        // Filled by position, so the order must match the struct: name, rgid, state. A state that
        // is not a JSON integer, such as "0" as text or true, counts as 1; an integer 0 stays 0.
        out.append(ShopResGroupBrief{rd::str(rd::at(g, "name_text")), rd::str(rd::at(g, "rgid")),
                                     state.is_number_integer() ? state.get<qint64>() : 1});
    }
    return out;
}

// Uses m_send before the first suspension and no member after it. The exceptions reach the caller
// when it awaits the task.
QCoro::Task<Json> ShopStockApi::read(QString path, Json body) {
    auto sending = m_send(std::move(path), std::move(body));
    Result r = co_await sending;
    // Must come before the general check, which would otherwise turn this key into a
    // ShopManageError as well.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    // A success without a value becomes a null Json, so the decoders must accept null.
    co_return r.value().value_or(Json());
}

QCoro::Task<Result> ShopStockApi::write(QString path, Json body) {
    // Copied before the await, as the client may be gone by the time the answer arrives.
    const Show show = m_show;
    auto sending = m_send(std::move(path), std::move(body));
    Result r = co_await sending;
    // A failure is returned whether or not it was shown, so a caller that shows failures itself
    // should do so only for the keys keptForPage names. "feature.off" gets no special treatment
    // here, unlike in read.
    if (!r.isSuccess() && !stock_repo_detail::keptForPage(r)) show(r);
    co_return r;
}

// The text parameters are taken by value, here and in the other calls, so that they live in the
// coroutine's frame and not in the caller's. A failed read leaves through the co_await, before
// anything is decoded.
QCoro::Task<ShopStockPage> ShopStockApi::list(QString merchantid, QString keyword, QString locationid,
                                              std::optional<qint64> mode, bool low, QString after) {
    auto reading = read(QStringLiteral("/shop/stock/list"), listBody(merchantid, keyword, locationid, mode, low, after));
    const Json value = co_await reading;
    co_return ShopStockPage::fromJson(value);
}

QCoro::Task<ShopStockItem> ShopStockApi::get(QString merchantid, QString stockid) {
    auto reading = read(QStringLiteral("/shop/stock/get"), stock_repo_detail::pairBody(merchantid, "stockid", stockid));
    const Json value = co_await reading;
    co_return ShopStockItem::fromJson(value);
}

QCoro::Task<Result> ShopStockApi::save(QString merchantid, ShopStockItem pool) {
    // The client holds no state of its own but the hook: copy it before suspending.
    const Stale stale = m_stale;
    // Takes its content from pool now, yet pool is needed again after the await for isNew and its
    // bindings; do not move it away here.
    auto writing = write(QStringLiteral("/shop/stock/save"), pool.toWrite(merchantid));
    Result r = co_await writing;
    // A new pool has no bindings yet, so no buyer sees it.
    if (r.isSuccess() && !pool.isNew() && stale) stale(merchantid, stock_repo_detail::bindProducts(pool));
    co_return r;
}

// Not a coroutine: it returns write's task directly. That works because the body holds its own
// copies of the texts, so the parameters may end with this function.
QCoro::Task<Result> ShopStockApi::deletePool(QString merchantid, QString stockid, QString version) {
    return write(QStringLiteral("/shop/stock/delete"), stock_repo_detail::deleteBody(merchantid, stockid, version));
}

// The call knows the pool only by stockid, so the caller must name the products bound to it. An
// empty productids still calls the hook, which also covers the store's product lists.
QCoro::Task<Result> ShopStockApi::adjust(QString merchantid, QString stockid, QString version, QString op,
                                         QString qty, QString note, QStringList productids) {
    const Stale stale = m_stale;
    auto writing = write(QStringLiteral("/shop/stock/adjust"), adjustBody(merchantid, stockid, version, op, qty, note));
    Result r = co_await writing;
    if (r.isSuccess() && stale) stale(merchantid, productids);
    co_return r;
}

QCoro::Task<Result> ShopStockApi::bind(QString merchantid, QString locationid, qint64 src, QString srcid,
                                       QList<ShopStockBindItem> items, QString productid) {
    const Stale stale = m_stale;
    auto writing = write(QStringLiteral("/shop/stock/bind"), bindBody(merchantid, locationid, src, srcid, items));
    Result r = co_await writing;
    // With the default productid "0" the hook gets ("0"), which stands for every product detail of
    // the store.
    if (r.isSuccess() && stale) stale(merchantid, {productid});
    co_return r;
}

// The reading side of bind: the same target and location give the set that bind would replace as a
// whole, so a page can load it, edit it and send all of it back.
QCoro::Task<QList<ShopStockBindItem>> ShopStockApi::bindGroup(QString merchantid, QString locationid, qint64 src,
                                                              QString srcid) {
    auto reading =
        read(QStringLiteral("/shop/stock/binds"), stock_repo_detail::bindGroupBody(merchantid, locationid, src, srcid));
    const Json value = co_await reading;
    co_return bindItemsOf(value);
}

// To page back, pass the last shown entry's logid as before; each step asks for up to kPageSize
// entries.
QCoro::Task<ShopStockLogPage> ShopStockApi::log(QString merchantid, QString stockid, std::optional<qint64> reason,
                                                QString before) {
    auto reading = read(QStringLiteral("/shop/stock/log"), logBody(merchantid, stockid, reason, before));
    const Json value = co_await reading;
    co_return ShopStockLogPage::fromJson(value);
}

// Qt defines slots as an empty macro unless its keywords are turned off (QT_NO_KEYWORDS), and with
// that macro in force this name would not parse.
QCoro::Task<ShopStockSlots> ShopStockApi::slots(QString merchantid, QString stockid, QString from) {
    auto reading = read(QStringLiteral("/shop/stock/slots"), stock_repo_detail::slotsBody(merchantid, stockid, from));
    const Json value = co_await reading;
    co_return ShopStockSlots::fromJson(value);
}

// Hands back write's task without being a coroutine, as deletePool does.
QCoro::Task<Result> ShopStockApi::slotSave(QString merchantid, QString stockid, qint64 startMs, QString version,
                                           std::optional<QString> cap, std::optional<bool> closed) {
    return write(QStringLiteral("/shop/stock/slot_save"),
                 slotSaveBody(merchantid, stockid, startMs, version, cap, closed));
}

QCoro::Task<ShopSoldoutPage> ShopStockApi::soldouts(QString merchantid, QString locationid, QString keyword,
                                                    bool only, QString after) {
    auto reading = read(QStringLiteral("/shop/soldout/list"),
                        stock_repo_detail::soldoutsBody(merchantid, locationid, keyword, only, after));
    const Json value = co_await reading;
    co_return ShopSoldoutPage::fromJson(value);
}

// The marks name SKUs or options, not products, so productids must list the products they belong
// to. The hook runs once for the whole batch.
QCoro::Task<Result> ShopStockApi::setSoldout(QString merchantid, QString locationid, QList<ShopSoldoutMark> items,
                                             QStringList productids) {
    const Stale stale = m_stale;
    auto writing =
        write(QStringLiteral("/shop/soldout/set"), stock_repo_detail::setSoldoutBody(merchantid, locationid, items));
    Result r = co_await writing;
    if (r.isSuccess() && stale) stale(merchantid, productids);
    co_return r;
}

QCoro::Task<QList<ShopResGroupBrief>> ShopStockApi::resGroups(QString merchantid, QString locationid) {
    auto reading =
        read(QStringLiteral("/shop/resgroup/list"), stock_repo_detail::resGroupsBody(merchantid, locationid));
    const Json value = co_await reading;
    co_return resGroupsOf(value);
}

// Meant for the Result of a failed write; a success gives an empty map even if its value has
// "args". For a failure value {"path": "cap", "args": {"max": 5}} this gives max with 5, and
// shopStockErrPath gives "cap".
QMap<QString, Json> shopStockErrArgs(const Result& result) {
    QMap<QString, Json> out;
    // The order matters: the value must be known to exist before it is dereferenced.
    if (result.isSuccess() || !result.value() || !result.value()->is_object()) return out;
    const Json& args = rd::at(*result.value(), "args");
    if (!args.is_object()) return out;
    // Uses iterators because a range-for over a Json map yields the values without their keys.
    for (auto it = args.begin(); it != args.end(); ++it) out.insert(toQString(it.key()), it.value());
    return out;
}

QString shopStockErrPath(const Result& result) {
    if (result.isSuccess() || !result.value() || !result.value()->is_object()) return {};
    return rd::str(rd::at(*result.value(), "path"));
}

}  // namespace zk
