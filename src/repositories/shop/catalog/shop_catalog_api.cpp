/*
 * Builds the bodies of the catalogue calls, posts them through an injected function and reads the
 * answers into models. Each public call goes through one of two private paths: read, which throws
 * on failure and otherwise hands back the raw value for parsing, or write, which returns the
 * Result and may show it. The poster and the toast are the only state, so calls do not depend on
 * each other; paging rests on the "after" the caller passes in.
 */
#include "repositories/shop/catalog/shop_catalog_api.h"

#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_query.h"
#include "repositories/shop/common/shop_repository.h"

#include <QRegularExpression>

namespace zk {

namespace shop_catalog_api_detail {

namespace rd = shop_catalog_read;

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json searchBody(const QString& merchantid, const ShopCatalogQuery& q, const QString& after) {
    // All filters are sent, even empty ones, and the page size is fixed here rather than chosen by
    // the caller.
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["keyword"] = toStd(q.keyword);
    j["category"] = toStd(q.category);
    j["barcode"] = toStd(q.barcode);
    j["form"] = toStd(q.form);
    j["tier"] = toStd(q.tier);
    j["after"] = toStd(after);
    j["limit"] = ShopCatalogApi::kPageSize;
    return j;
}

// The base of several bodies: the merchant plus one id under the given key, to which callers add
// their own fields.
Json idsBody(const QString& merchantid, const char* key, const QString& id) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j[key] = toStd(id);
    return j;
}

Json useBody(const QString& merchantid, const QList<ShopCatalogUseItem>& items) {
    Json list = Json::array();
    for (const ShopCatalogUseItem& i : items) list.push_back(i.toJson());
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["items"] = std::move(list);
    j["publish"] = false;
    return j;
}

Json previewBody(const QString& merchantid, const QString& productid, const QString& lang) {
    Json j = idsBody(merchantid, "productid", productid);
    j["lang"] = toStd(lang);
    return j;
}

Json mineBody(const QString& merchantid, const QString& after) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["after"] = toStd(after);
    j["limit"] = ShopCatalogApi::kPageSize;
    return j;
}

Json withdrawBody(const QString& merchantid, const QString& catalogid, const QString& version) {
    Json j = idsBody(merchantid, "catalogid", catalogid);
    j["version"] = toStd(version);
    return j;
}

// Carries no merchant, unlike the other bodies here; the entry is named by target type and id.
Json reportBody(const QString& catalogid, qint64 reason, const QString& detail, const QString& evidence) {
    Json j = Json::object();
    j["targettype"] = ShopCatalogApi::kReportTarget;
    j["targetid"] = toStd(catalogid);
    j["reason"] = reason;
    j["detail"] = toStd(detail);
    j["evidenceurl"] = toStd(evidence);
    return j;
}

Json signBody(const QString& merchantid, const QString& catalogid, const QStringList& keys) {
    Json list = Json::array();
    for (const QString& k : keys) list.push_back(toStd(k));
    Json j = idsBody(merchantid, "catalogid", catalogid);
    j["keys"] = std::move(list);
    return j;
}

// An integer as it is; anything else only as a decimal text.
qint64 expiryOf(const Json& value) {
    if (value.is_number_integer()) return rd::integer(value);
    // The whole text must match, which also refuses the surrounding spaces toLongLong would
    // accept: "+15" gives 15, while " 15" and "12.5" give 0.
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString t = rd::text(value);
    if (!decimal.match(t).hasMatch()) return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Digits too large for qint64 pass the pattern but fail the conversion, and so give 0 as well.
    return ok ? n : 0;
}

// For writes whose page handles only a version conflict itself; write takes its own copy of the
// set.
const QSet<QString>& conflictOnly() {
    static const QSet<QString> keys{QStringLiteral("shop.conflict")};
    return keys;
}

}  // namespace shop_catalog_api_detail

ShopCatalogApi::ShopCatalogApi(Post post, Show show) : m_post(std::move(post)), m_show(std::move(show)) {}

// The lambda keeps the bare pointer and uses it on every post, so copies of the client depend on
// the repository too.
ShopCatalogApi ShopCatalogApi::over(ShopRepository* repository) {
    return ShopCatalogApi(
        [repository](QString path, Json body, bool silent) {
            return repository->call(std::move(path), std::move(body), silent);
        },
        [](const Result& r) { SnackbarUtil::show(r); });
}

const QSet<QString>& ShopCatalogApi::submitPageKeys() {
    static const QSet<QString> keys{QStringLiteral("shop.conflict"), QStringLiteral("shop.catalog_store_name"),
                                    QStringLiteral("shop.text_blocked"), QStringLiteral("shop.bad_media"),
                                    QStringLiteral("shop.catalog_ack_required")};
    return keys;
}

// Returns the raw value, or null when a success carries none, so the model readers called on it
// must cope with null. On a failure the exception leaves through the calling method before
// anything is parsed.
QCoro::Task<Json> ShopCatalogApi::read(QString path, Json body) {
    auto sending = m_post(std::move(path), std::move(body), true);
    Result r = co_await sending;
    // Tested before the general failure, which would otherwise turn a switched-off feature into a
    // ShopManageError.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    co_return r.value().value_or(Json());
}

QCoro::Task<Result> ShopCatalogApi::write(QString path, Json body, QSet<QString> pageKeys) {
    // Copied before the suspension, so nothing after the await touches this object.
    const Show show = m_show;
    auto sending = m_post(std::move(path), std::move(body), true);
    Result r = co_await sending;
    // A toast needs all four: a failed state, a key the page does not explain, the transport's
    // consent and a function to show it. A "shop.conflict" from withdraw is therefore returned
    // without a toast. The Result goes back to the caller either way.
    if (r.state() < 1 && !pageKeys.contains(r.key()) && shouldToast(r) && show) show(r);
    co_return r;
}

QCoro::Task<ShopCatalogPage> ShopCatalogApi::search(QString merchantid, ShopCatalogQuery query, QString after) {
    auto reading =
        read(QStringLiteral("/shop/catalog/search"), shop_catalog_api_detail::searchBody(merchantid, query, after));
    const Json value = co_await reading;
    co_return ShopCatalogPage::fromJson(value);
}

QCoro::Task<ShopCatalogDetail> ShopCatalogApi::get(QString merchantid, QString catalogid) {
    auto reading =
        read(QStringLiteral("/shop/catalog/get"), shop_catalog_api_detail::idsBody(merchantid, "catalogid", catalogid));
    const Json value = co_await reading;
    co_return ShopCatalogDetail::fromJson(value);
}

QCoro::Task<ShopCatalogUseOutcome> ShopCatalogApi::use(QString merchantid, QList<ShopCatalogUseItem> items) {
    namespace d = shop_catalog_api_detail;
    auto writing = write(QStringLiteral("/shop/catalog/use"), d::useBody(merchantid, items), d::conflictOnly());
    Result r = co_await writing;
    ShopCatalogUseOutcome out;
    // The items are read before r is moved into the outcome; on a failure the list stays empty and
    // the caller has to look at the Result.
    if (r.state() >= 1) out.items = ShopCatalogUseResult::listOf(r.value().value_or(Json()));
    out.result = std::move(r);
    co_return out;
}

QCoro::Task<ShopCatalogSubmitPreview> ShopCatalogApi::submitPreview(QString merchantid, QString productid,
                                                                    QString lang) {
    auto reading = read(QStringLiteral("/shop/catalog/submit_preview"),
                        shop_catalog_api_detail::previewBody(merchantid, productid, lang));
    const Json value = co_await reading;
    co_return ShopCatalogSubmitPreview::fromJson(value);
}

QCoro::Task<Result> ShopCatalogApi::submit(ShopCatalogSubmit submission) {
    // The body comes from the submission itself, and the page keys are the wider set, since the
    // submit page explains more failures than a conflict.
    auto writing = write(QStringLiteral("/shop/catalog/submit"), submission.toJson(), submitPageKeys());
    co_return co_await writing;
}

QCoro::Task<ShopCatalogMinePage> ShopCatalogApi::mine(QString merchantid, QString after) {
    auto reading = read(QStringLiteral("/shop/catalog/mine"), shop_catalog_api_detail::mineBody(merchantid, after));
    const Json value = co_await reading;
    co_return ShopCatalogMinePage::fromJson(value);
}

// The version travels with the request, and a "shop.conflict" answer is left to the page.
QCoro::Task<Result> ShopCatalogApi::withdraw(QString merchantid, QString catalogid, QString version) {
    namespace d = shop_catalog_api_detail;
    auto writing = write(QStringLiteral("/shop/catalog/withdraw"), d::withdrawBody(merchantid, catalogid, version),
                         d::conflictOnly());
    co_return co_await writing;
}

QCoro::Task<Result> ShopCatalogApi::report(QString catalogid, qint64 reason, QString detail, QString evidenceUrl) {
    // The path lies outside "/shop/catalog/". With no page keys, each failure is put to the
    // transport's toast rule, a conflict included.
    auto writing = write(QStringLiteral("/report"),
                         shop_catalog_api_detail::reportBody(catalogid, reason, detail, evidenceUrl), QSet<QString>());
    co_return co_await writing;
}

// Never fails as a whole: an answer of the wrong shape gives an empty map, and entries that are
// not objects or have no key are skipped. When a key comes twice, the later entry replaces the
// earlier one.
QHash<QString, ShopCatalogSigned> ShopCatalogApi::signedOf(const Json& value) {
    namespace rd = shop_catalog_read;
    QHash<QString, ShopCatalogSigned> out;
    if (!value.is_object()) return out;
    const Json& items = rd::at(value, "items");
    if (!items.is_array()) return out;
    for (const Json& e : items) {
        if (!e.is_object()) continue;
        const QString key = rd::text(rd::at(e, "key"));
        if (key.isEmpty()) continue;
        out.insert(
            key, ShopCatalogSigned{rd::text(rd::at(e, "url")), shop_catalog_api_detail::expiryOf(rd::at(e, "exp_ms"))});
    }
    return out;
}

// The result may hold fewer keys than were asked for, so look each one up rather than assume it is
// there. A failed call throws from read instead of giving an empty map.
QCoro::Task<QHash<QString, ShopCatalogSigned>> ShopCatalogApi::sign(QString merchantid, QString catalogid,
                                                                    QStringList keys) {
    auto reading =
        read(QStringLiteral("/shop/catalog/sign"), shop_catalog_api_detail::signBody(merchantid, catalogid, keys));
    const Json value = co_await reading;
    co_return signedOf(value);
}

}  // namespace zk
