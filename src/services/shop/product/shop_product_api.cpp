/*
 * Turns each call into one JSON request through the injected m_send, and the answer into records
 * or a Result. Bodies are mostly built first by plain functions; read then throws on failure and
 * hands on the value, while write returns the Result and shows the failures its caller does not
 * mark. checkForm and stateBatch call m_send themselves because their failure rules differ. A
 * coroutine that needs a member after its wait copies it beforehand, so the code after a
 * suspension uses locals only; keep to that when adding calls. The static functions at the end
 * take apart answers already received and send nothing.
 */
#include "services/shop/product/shop_product_api.h"

#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "core/text/big_int.h"
#include "models/shop/common/shop_read.h"

#include <limits>

namespace zk {

namespace rd = shop_read;

namespace shop_product_api_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json listBody(const QString& merchantid, const QString& tab, const ShopProductListArgs& args) {
    Json body{{"merchantid", toStd(merchantid)}, {"tab", toStd(tab)},           {"section", toStd(args.section)},
              {"category", toStd(args.category)}, {"keyword", toStd(args.keyword)}, {"after", toStd(args.after)},
              {"limit", ShopProductApi::kPageSize}};
    // The other filters are sent even when empty, but "stock" is left out altogether: default args
    // give empty texts for section, category, keyword and after, "limit" 50 and no "stock" key.
    if (!args.stock.isEmpty()) body["stock"] = toStd(args.stock);
    return body;
}

// The second key is chosen by the caller: "category" with "7" gives {"merchantid": ...,
// "category": "7"}. The products, categories and opening hours reads share this shape.
Json pairBody(const char* key, const QString& merchantid, const QString& other) {
    Json body{{"merchantid", toStd(merchantid)}};
    body[key] = toStd(other);
    return body;
}

// The editor marks these on its fields; any other failure is shown here.
bool keptForCaller(const Result& r) {
    return r.key() == QLatin1String("shop.conflict") || r.key() == QLatin1String("shop.bad_product") ||
           r.key() == QLatin1String("shop.cat_closed");
}

Json versionBody(const char* idKey, const QString& merchantid, const QString& id, const QString& version) {
    Json body{{"merchantid", toStd(merchantid)}};
    body[idKey] = toStd(id);
    body["version"] = toStd(version);
    return body;
}

Json moveBody(const QString& merchantid, const QString& section, const QString& productid, const QString& after) {
    return Json{{"merchantid", toStd(merchantid)}, {"section", toStd(section)}, {"productid", toStd(productid)},
                {"after", toStd(after)}};
}

Json signBody(const QList<ShopSignItem>& items, bool admin, bool draft) {
    // Starting from Json::array() makes an empty input go out as []; a default Json would go out
    // as null.
    Json list = Json::array();
    for (const ShopSignItem& it : items) list.push_back(it.toJson());
    Json body{{"items", std::move(list)}};
    if (!admin) body["draft"] = draft;
    return body;
}

Json batchBody(const QString& merchantid, const QList<ShopProductVersion>& items) {
    Json list = Json::array();
    for (const ShopProductVersion& it : items)
        list.push_back(Json{{"productid", toStd(it.productid)}, {"version", toStd(it.version)}});
    return Json{{"merchantid", toStd(merchantid)}, {"op", "publish"}, {"items", std::move(list)}};
}

Json reportBody(const QString& productid, const QString& reason, const QString& detail, const QString& evidenceurl) {
    return Json{{"targettype", 19}, {"targetid", toStd(productid)}, {"reason", toStd(reason)},
                {"detail", toStd(detail)}, {"evidenceurl", toStd(evidenceurl)}};
}

// An integer as it is, anything else by its text; 0 when that is no integer.
qint64 integerOrText(const Json& value) {
    if (value.is_number_integer()) return rd::integer(value);
    // The text is parsed into a wider type first, so the cast below comes only after the range
    // check: "9223372036854775807" is returned as it is, while "9223372036854775808", one above
    // the qint64 maximum, gives 0.
    const auto v = parseBigInt(rd::str(value));
    if (!v || *v > std::numeric_limits<qint64>::max() || *v < std::numeric_limits<qint64>::min()) return 0;
    return static_cast<qint64>(*v);
}

// The default for m_show. A failure that shouldToast turns down passes without a message, though
// the caller of write still gets it in the Result.
void showByToastRule(const Result& r) {
    if (shouldToast(r)) SnackbarUtil::show(r);
}

}  // namespace shop_product_api_detail

Json ShopSignItem::toJson() const {
    Json list = Json::array();
    for (const QString& k : keys) list.push_back(toStd(k));
    return Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}, {"locationid", toStd(locationid)},
                {"keys", std::move(list)}};
}

ShopSignResult ShopSignResult::fromJson(const Json& value) {
    ShopSignResult out;
    for (const Json& item : rd::list(rd::at(value, "items"))) {
        if (!item.is_object()) continue;
        // An item with merchantid "5" and productid "9" that was not found adds "5:9" to gone.
        // There is no continue here, so any urls the same item carries are still read below.
        if (rd::str(rd::at(item, "key")) == QLatin1String("shop.not_found"))
            out.gone.insert(rd::str(rd::at(item, "merchantid")) + QLatin1Char(':') + rd::str(rd::at(item, "productid")));
        for (const Json& u : rd::list(rd::at(item, "urls"))) {
            if (!u.is_object()) continue;
            ShopSignedUrl entry;
            entry.key = rd::str(rd::at(u, "k"));
            // urls is looked up by key, so an entry without one could not be found and is dropped.
            if (entry.key.isEmpty()) continue;
            entry.url = rd::str(rd::at(u, "url"));
            entry.thUrl = rd::str(rd::at(u, "th_url"));
            entry.expMs = shop_product_api_detail::integerOrText(rd::at(u, "exp_ms"));
            // Only the JSON boolean true counts as pending; a missing value, 1 or the text "true"
            // reads as false.
            const Json& pending = rd::at(u, "pending");
            entry.pending = pending.is_boolean() && pending.get<bool>();
            out.urls.insert(entry.key, entry);
        }
    }
    return out;
}

// An empty show is replaced here, so write and stateBatch can call their copy without a test;
// calling an empty std::function would throw.
ShopProductApi::ShopProductApi(Send send, ShopLocalNumbers* numbers, Show show)
    : m_send(std::move(send)),
      m_numbers(numbers),
      m_show(show ? std::move(show) : Show(&shop_product_api_detail::showByToastRule)) {}

const QStringList& ShopProductApi::tabs() {
    static const QStringList all = {QStringLiteral("all"),    QStringLiteral("on"),     QStringLiteral("off"),
                                    QStringLiteral("review"), QStringLiteral("draft"), QStringLiteral("banned"),
                                    QStringLiteral("hold")};
    return all;
}

// "feature.off" is a failure too, so it is tested before the general one; the other way round,
// callers could not tell a switched-off feature from a failed read. A success without a value
// comes back as a null Json, not as an error.
QCoro::Task<Json> ShopProductApi::read(QString path, Json body) {
    auto sending = m_send(std::move(path), std::move(body));
    Result r = co_await sending;
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    co_return r.value().value_or(Json());
}

// key is a bare pointer used after the wait, while path and merchantid are copies held by the
// coroutine; a pointer into a temporary string would dangle by then. The template is defined in
// this source, so it can be instantiated only here. readOne is a plain function pointer and takes
// no capturing lambda.
template <typename T>
QCoro::Task<QList<T>> ShopProductApi::storeList(QString path, QString merchantid, const char* key,
                                                T (*readOne)(const Json&)) {
    auto reading = read(std::move(path), Json{{"merchantid", toStd(merchantid)}});
    const Json value = co_await reading;
    co_return rd::listOf<T>(rd::at(value, key), readOne);
}

// Showing a failure does not consume it: the Result is returned either way, so callers must still
// test it. Failures listed in keptForCaller come back without a message, and the caller has to
// present them.
QCoro::Task<Result> ShopProductApi::write(QString path, Json body) {
    const Show show = m_show;
    auto sending = m_send(std::move(path), std::move(body));
    Result r = co_await sending;
    if (!r.isSuccess() && !shop_product_api_detail::keptForCaller(r)) show(r);
    co_return r;
}

QCoro::Task<ShopProductPage> ShopProductApi::list(QString merchantid, QString tab, ShopProductListArgs args) {
    auto reading = read(QStringLiteral("/shop/product/list"), shop_product_api_detail::listBody(merchantid, tab, args));
    const Json value = co_await reading;
    co_return ShopProductPage::fromJson(value);
}

QCoro::Task<ShopProductEdit> ShopProductApi::get(QString merchantid, QString productid) {
    // Copied before the wait so that building the record does not go through this; the object
    // pointed to must still be alive then.
    ShopLocalNumbers* numbers = m_numbers;
    auto reading = read(QStringLiteral("/shop/product/get"),
                        shop_product_api_detail::pairBody("productid", merchantid, productid));
    const Json value = co_await reading;
    co_return ShopProductEdit::fromJson(value, *numbers);
}

QCoro::Task<ShopProductMeta> ShopProductApi::meta(QString merchantid, QString category) {
    auto reading = read(QStringLiteral("/shop/product/meta"),
                        shop_product_api_detail::pairBody("category", merchantid, category));
    const Json value = co_await reading;
    const Json& m = rd::map(value);
    co_return ShopProductMeta{ShopProductLimits::fromJson(rd::at(m, "limits")),
                              rd::listOf<ShopCapEffective>(rd::at(m, "caps_effective"), ShopCapEffective::fromJson)};
}

// Deliberately no coroutine: toWrite runs before this returns, so the product reference need not
// outlive the call. Written with co_await, it could be read after the caller's object is gone.
QCoro::Task<ShopProductCheck> ShopProductApi::check(const ShopProductEdit& product) {
    return checkForm(product.toWrite(QStringLiteral("publish")));
}

// Goes past read so that "feature.off" gets no exception type of its own. Violations are part of a
// successful answer: they are returned in the record, and only a failed request throws.
QCoro::Task<ShopProductCheck> ShopProductApi::checkForm(Json form) {
    auto sending = m_send(QStringLiteral("/shop/product/check"), std::move(form));
    Result r = co_await sending;
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    const Json value = r.value().value_or(Json());
    const Json& m = rd::map(value);
    ShopProductCheck out;
    out.violations = shopViolations(rd::at(m, "violations"));
    // A missing or null "review" keeps the record's default "none"; reading it regardless would
    // overwrite that default.
    if (!rd::at(m, "review").is_null()) out.review = rd::str(rd::at(m, "review"));
    co_return out;
}

// As in check, the form is built before write starts, so product and intent may go away while the
// request runs.
QCoro::Task<Result> ShopProductApi::save(const ShopProductEdit& product, const QString& intent) {
    return write(QStringLiteral("/shop/product/save"), product.toWrite(intent));
}

QCoro::Task<Result> ShopProductApi::report(QString productid, QString reason, QString detail, QString evidenceurl) {
    return write(QStringLiteral("/report"), shop_product_api_detail::reportBody(productid, reason, detail, evidenceurl));
}

QCoro::Task<Result> ShopProductApi::deleteProduct(QString merchantid, QString productid, QString version) {
    return write(QStringLiteral("/shop/product/delete"),
                 shop_product_api_detail::versionBody("productid", merchantid, productid, version));
}

QCoro::Task<Result> ShopProductApi::move(QString merchantid, QString section, QString productid, QString after) {
    return write(QStringLiteral("/shop/product/sort"),
                 shop_product_api_detail::moveBody(merchantid, section, productid, after));
}

QCoro::Task<ShopProductDetail> ShopProductApi::preview(QString merchantid, QString productid) {
    Json body = shop_product_api_detail::pairBody("productid", merchantid, productid);
    body["locationid"] = "";
    auto reading = read(QStringLiteral("/shop/product/preview"), std::move(body));
    const Json value = co_await reading;
    co_return ShopProductDetail::fromJson(value);
}

QCoro::Task<ShopSignResult> ShopProductApi::sign(QList<ShopSignItem> items, bool admin, bool draft) {
    const QString path = admin ? QStringLiteral("/admin/shop/media/sign") : QStringLiteral("/shop/media/sign");
    auto reading = read(path, shop_product_api_detail::signBody(items, admin, draft));
    const Json value = co_await reading;
    co_return ShopSignResult::fromJson(value);
}

// Does not use write, whose fixed list of silent keys does not fit here. With toast set,
// "shop.conflict" is handed to show although write would keep it back, and "shop.write_too_often"
// stays silent. With toast false nothing is shown and the caller has only the Result.
QCoro::Task<Result> ShopProductApi::stateBatch(QString merchantid, QList<ShopProductVersion> items, bool toast) {
    const Show show = m_show;
    auto sending = m_send(QStringLiteral("/shop/product/state_batch"),
                          shop_product_api_detail::batchBody(merchantid, items));
    Result r = co_await sending;
    if (toast && !r.isSuccess() && r.key() != QLatin1String("shop.write_too_often")) show(r);
    co_return r;
}

// storeList cannot serve here: reading a group needs numbers, and a lambda that captures it does
// not convert to the function pointer storeList takes.
QCoro::Task<QList<ShopOptGroup>> ShopProductApi::optGroups(QString merchantid) {
    ShopLocalNumbers* numbers = m_numbers;
    auto reading = read(QStringLiteral("/shop/optgroup/list"), Json{{"merchantid", toStd(merchantid)}});
    const Json value = co_await reading;
    co_return rd::listOf<ShopOptGroup>(rd::at(value, "groups"),
                                       [numbers](const Json& g) { return ShopOptGroup::fromJson(g, *numbers); });
}

QCoro::Task<Result> ShopProductApi::saveOptGroup(QString merchantid, const ShopOptGroup& group) {
    return write(QStringLiteral("/shop/optgroup/save"), group.toWrite(merchantid));
}

// Only the group's ogid and version are sent, so a group edited locally but not saved is deleted
// by the version it was read with.
QCoro::Task<Result> ShopProductApi::deleteOptGroup(QString merchantid, const ShopOptGroup& group) {
    return write(QStringLiteral("/shop/optgroup/delete"),
                 shop_product_api_detail::versionBody("ogid", merchantid, group.ogid, group.version));
}

QCoro::Task<QList<ShopCField>> ShopProductApi::cfields(QString merchantid) {
    return storeList<ShopCField>(QStringLiteral("/shop/cfield/list"), merchantid, "fields", ShopCField::fromJson);
}

QCoro::Task<Result> ShopProductApi::saveCField(QString merchantid, const ShopCField& field) {
    return write(QStringLiteral("/shop/cfield/save"), field.toWrite(merchantid));
}

QCoro::Task<Result> ShopProductApi::deleteCField(QString merchantid, const ShopCField& field) {
    return write(QStringLiteral("/shop/cfield/delete"),
                 shop_product_api_detail::versionBody("cfid", merchantid, field.cfid, field.version));
}

QCoro::Task<QList<ShopSection>> ShopProductApi::sections(QString merchantid) {
    return storeList<ShopSection>(QStringLiteral("/shop/section/list"), merchantid, "sections", ShopSection::fromJson);
}

QCoro::Task<QList<ShopLocation>> ShopProductApi::locations(QString merchantid) {
    return storeList<ShopLocation>(QStringLiteral("/shop/location/list"), merchantid, "locations",
                                   ShopLocation::fromJson);
}

QCoro::Task<ShopHours> ShopProductApi::hours(QString merchantid, QString locationid) {
    auto reading = read(QStringLiteral("/shop/hours/get"),
                        shop_product_api_detail::pairBody("locationid", merchantid, locationid));
    const Json value = co_await reading;
    co_return ShopHours::fromJson(value);
}

// Accepts the count as a number or as text, so 12 and "12" both give 12.
qint64 ShopProductApi::rereviewOf(const Result& success) {
    const std::optional<Json> value = success.value();
    if (!value || !value->is_object()) return 0;
    return shop_product_api_detail::integerOrText(rd::at(*value, "rereview"));
}

QList<ShopBatchItem> ShopProductApi::batchItems(const Json& value) {
    QList<ShopBatchItem> out;
    for (const Json& entry : rd::list(rd::at(value, "items"))) {
        if (!entry.is_object()) continue;
        ShopBatchItem item;
        item.productid = rd::str(rd::at(entry, "productid"));
        item.audit = shop_product_api_detail::integerOrText(rd::at(entry, "audit"));
        item.key = rd::str(rd::at(entry, "key"));
        // failed() treats any key as an error, so the success key has to be cleared: an entry with
        // "system.success" and no violations then reads as not failed, while one with violations
        // still fails.
        if (item.key == QLatin1String("system.success")) item.key.clear();
        item.violations = shopViolations(rd::at(entry, "violations"));
        out.append(std::move(item));
    }
    return out;
}

std::optional<Json> ShopProductApi::shopErrArgs(const Result& result) {
    const std::optional<Json> value = result.value();
    if (!value || !value->is_object() || !rd::has(*value, "args")) return std::nullopt;
    // The return copies the args out, because value is a local copy that ends with this call.
    return rd::at(*value, "args");
}

}  // namespace zk
