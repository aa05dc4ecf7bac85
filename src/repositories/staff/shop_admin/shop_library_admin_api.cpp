/*
 * Builds the bodies for the staff calls on industry templates, catalogue entries and clone jobs,
 * and reads the replies into records. Reads share one path that throws ShopAdminError on refusal;
 * writes share another that answers an outcome, which the two sort calls reduce to a bool. Paged
 * lists go through pageOf, which pairs the items with the reply's "next" text. An import from a
 * store answers a job id, and importStatus then reads that job by it.
 */
#include "repositories/staff/shop_admin/shop_library_admin_api.h"

#include "models/staff/shop_admin/shop_admin_read.h"
#include "models/staff/shop_admin/shop_catalog_doc.h"

namespace zk {

namespace shop_library_admin_api_detail {

namespace rd = shop_admin_read;

Json idBody(const char* key, const QString& id) {
    Json j = Json::object();
    j[key] = toStd(id);
    return j;
}

// Keeps the caller's order, which is the very thing the sort calls save; no ids give [] rather
// than null.
Json idList(const QStringList& ids) {
    Json list = Json::array();
    for (const QString& id : ids) list.push_back(toStd(id));
    return list;
}

template <typename T>
AdminLibPage<T> pageOf(const Json& reply) {
    AdminLibPage<T> page;
    // m refers into the reply, so the reply must outlive the loop; the records and the "next" text
    // are stored in the page itself.
    const Json& m = rd::map(reply);
    for (const Json& item : rd::list(rd::at(m, "items"))) page.items.append(T::fromJson(item));
    page.next = rd::text(rd::at(m, "next"));
    return page;
}

}  // namespace shop_library_admin_api_detail

// The list is built once, on the first call, and lives until the program ends, so the returned
// reference stays valid.
const QStringList& ShopLibraryAdminApi::importParts() {
    static const QStringList parts = {
        QStringLiteral("settings"),  QStringLiteral("caps"),       QStringLiteral("sections"),
        QStringLiteral("roles"),     QStringLiteral("products"),   QStringLiteral("optgroups"),
        QStringLiteral("cfields"),   QStringLiteral("resources"),  QStringLiteral("ship_tpls"),
        QStringLiteral("stocks"),    QStringLiteral("pricelists"), QStringLiteral("price_rules"),
        QStringLiteral("visibility"),
    };
    return parts;
}

ShopLibraryAdminApi::Signed ShopLibraryAdminApi::signedOf(const Json& reply) {
    namespace rd = shop_library_admin_api_detail::rd;
    Signed out;
    for (const Json& item : rd::list(rd::at(rd::map(reply), "items"))) {
        const Json& m = rd::map(item);
        const QString key = rd::text(rd::at(m, "key"));
        if (key.isEmpty()) continue;
        // Only the key is checked, not the URL or the expiry. insert replaces an earlier entry: if
        // "a" comes with exp_ms 100 and then 200, the pair with 200 remains.
        out.insert(key, {rd::text(rd::at(m, "url")), rd::integer(rd::at(m, "exp_ms"))});
    }
    return out;
}

QCoro::Task<Json> ShopLibraryAdminApi::read(QString path, Json body) {
    // A missing operation is reported like a refused read, so callers handle a single kind of
    // exception.
    if (!m_post) throw ShopAdminError(Result());
    const Result r = co_await m_post(std::move(path), std::move(body), true);
    if (!r.isSuccess()) throw ShopAdminError(r);
    // A success without a value is passed on as null Json.
    co_return r.value().value_or(Json());
}

QCoro::Task<WriteOutcome<Json>> ShopLibraryAdminApi::write(QString path, Json body) {
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    const WriteOutcome<Json> reply = co_await m_stepUp(std::move(path), std::move(body));
    // Later lookups by member name rely on getting an object, so any other value is replaced by
    // {}.
    co_return reply.map([](const Json& value) { return value.is_object() ? value : Json::object(); });
}

QCoro::Task<QList<AdminIndustryRow>> ShopLibraryAdminApi::industryList() {
    Json body = Json::object();
    body["state"] = 0;
    const Json reply = co_await read(QStringLiteral("/admin/shop/industry/list"), std::move(body));
    // The request carries neither "after" nor "limit", and the page's next is dropped: the caller
    // gets the items of this one reply.
    co_return shop_library_admin_api_detail::pageOf<AdminIndustryRow>(reply).items;
}

QCoro::Task<bool> ShopLibraryAdminApi::industrySort(QStringList ids) {
    Json body = Json::object();
    body["ids"] = shop_library_admin_api_detail::idList(ids);
    const WriteOutcome<Json> reply = co_await write(QStringLiteral("/admin/shop/industry/sort"), std::move(body));
    // False covers each outcome that is not done, including a missing step-up, so the caller
    // cannot tell from it why the order was not saved.
    co_return reply.isDone();
}

QCoro::Task<AdminIndustryDetail> ShopLibraryAdminApi::industryGet(QString industryid) {
    co_return AdminIndustryDetail::fromJson(co_await read(
        QStringLiteral("/admin/shop/industry/get"), shop_library_admin_api_detail::idBody("industryid", industryid)));
}

QCoro::Task<WriteOutcome<Json>> ShopLibraryAdminApi::industrySave(AdminIndustryDetail detail) {
    // The record builds the whole body itself; nothing is added here, so whatever the save needs
    // must already be in detail.
    co_return co_await write(QStringLiteral("/admin/shop/industry/save"), detail.saveBody());
}

QCoro::Task<WriteOutcome<Json>> ShopLibraryAdminApi::industryState(QString industryid, QString version, QString op) {
    Json body = shop_library_admin_api_detail::idBody("industryid", industryid);
    // The version is sent as text, exactly as the caller holds it; no default is put in for an
    // empty one, unlike in catalogSave.
    body["version"] = toStd(version);
    body["op"] = toStd(op);
    co_return co_await write(QStringLiteral("/admin/shop/industry/state"), std::move(body));
}

QCoro::Task<WriteOutcome<Json>> ShopLibraryAdminApi::industryRoles(QString industryid, QString version,
                                                                   QList<ShopTplRole> roles) {
    Json body = shop_library_admin_api_detail::idBody("industryid", industryid);
    body["version"] = toStd(version);
    // shopTplRolesBody turns the presets into their sent form; the complete list goes out, not
    // single changes.
    body["roles"] = shopTplRolesBody(roles);
    co_return co_await write(QStringLiteral("/admin/shop/industry/roles_save"), std::move(body));
}

QCoro::Task<WriteOutcome<QString>> ShopLibraryAdminApi::importStore(QString merchantid, QMap<QString, bool> parts) {
    namespace rd = shop_library_admin_api_detail::rd;
    Json flags = Json::object();
    // Loops over the known parts, not over the caller's map, so all thirteen flags are sent. With
    // {"products": true, "other": true}, "products" goes as true, the remaining twelve as false,
    // and "other" is left out.
    for (const QString& part : importParts()) flags[toStd(part)] = parts.value(part, false);
    Json body = shop_library_admin_api_detail::idBody("merchantid", merchantid);
    body["industryid"] = "0";
    body["parts"] = std::move(flags);
    const WriteOutcome<Json> reply =
        co_await write(QStringLiteral("/admin/shop/industry/import_store"), std::move(body));
    co_return reply.map([](const Json& value) { return shopIdText(rd::at(value, "jobid")); });
}

QCoro::Task<AdminCloneJob> ShopLibraryAdminApi::importStatus(QString jobid) {
    // Asks once and returns; repeating the question until the job ends is up to the caller. The
    // reply is read into the same record as cloneGet's, though from another path.
    co_return AdminCloneJob::fromJson(co_await read(QStringLiteral("/admin/shop/industry/import_status"),
                                                    shop_library_admin_api_detail::idBody("jobid", jobid)));
}

QCoro::Task<AdminLibPage<AdminCatalogRow>> ShopLibraryAdminApi::catalogList(AdminCatalogFilter filter, QString after,
                                                                            QString keyword, QString barcode) {
    Json body = Json::object();
    // Every filter member is sent, even when its text is empty, so the body has the same shape for
    // each page.
    body["keyword"] = toStd(keyword);
    body["category"] = toStd(filter.category);
    body["barcode"] = toStd(barcode);
    body["state"] = filter.state;
    body["tier"] = filter.tier;
    body["source"] = filter.source;
    body["after"] = toStd(after);
    body["limit"] = kPageSize;
    const Json reply = co_await read(QStringLiteral("/admin/shop/catalog/list"), std::move(body));
    co_return shop_library_admin_api_detail::pageOf<AdminCatalogRow>(reply);
}

QCoro::Task<AdminCatalogDetail> ShopLibraryAdminApi::catalogGet(QString catalogid) {
    co_return AdminCatalogDetail::fromJson(co_await read(QStringLiteral("/admin/shop/catalog/get"),
                                                         shop_library_admin_api_detail::idBody("catalogid", catalogid)));
}

QCoro::Task<WriteOutcome<Json>> ShopLibraryAdminApi::catalogSave(QString catalogid, Json doc, QString lang,
                                                                 Json refPrice, QString version) {
    Json body = Json::object();
    // A new entry has neither id nor version, and both empty texts go out as "0". An existing
    // entry sends its own id and version.
    body["catalogid"] = catalogid.isEmpty() ? std::string("0") : toStd(catalogid);
    body["version"] = version.isEmpty() ? std::string("0") : toStd(version);
    body["lang"] = toStd(lang);
    body["doc"] = shopCatalogDocWrite(doc);
    // "ref_price" is an object in every request: null or any other kind of value becomes {}.
    body["ref_price"] = refPrice.is_object() ? std::move(refPrice) : Json::object();
    co_return co_await write(QStringLiteral("/admin/shop/catalog/save"), std::move(body));
}

QCoro::Task<WriteOutcome<Json>> ShopLibraryAdminApi::catalogState(QString catalogid, QString version, QString op,
                                                                  QString reason, bool takedown) {
    // The reason and the flag are filtered by op, so leftovers from a form do no harm. With
    // "promote", reason "x" and takedown true, the body carries "" and false; with "delete" the
    // reason is still "" but the flag stays true. Both members are present either way.
    const bool unlist = op == QLatin1String("unlist");
    Json body = shop_library_admin_api_detail::idBody("catalogid", catalogid);
    body["version"] = toStd(version);
    body["op"] = toStd(op);
    body["reason"] = unlist ? toStd(reason) : std::string();
    body["takedown"] = (unlist || op == QLatin1String("delete")) && takedown;
    co_return co_await write(QStringLiteral("/admin/shop/catalog/state"), std::move(body));
}

QCoro::Task<bool> ShopLibraryAdminApi::catalogSort(QString category, QStringList ids) {
    Json body = shop_library_admin_api_detail::idBody("category", category);
    // The ids are ordered within the one category named in the body.
    body["ids"] = shop_library_admin_api_detail::idList(ids);
    const WriteOutcome<Json> reply = co_await write(QStringLiteral("/admin/shop/catalog/sort"), std::move(body));
    co_return reply.isDone();
}

QCoro::Task<ShopLibraryAdminApi::Signed> ShopLibraryAdminApi::catalogSign(QString catalogid, QStringList keys) {
    Json body = shop_library_admin_api_detail::idBody("catalogid", catalogid);
    // mid returns the whole list when it is shorter than kSignMax. Of 60 keys the first 50 are
    // sent, and the other ten are simply absent from the result, so a caller with more must split
    // them over several calls.
    body["keys"] = shop_library_admin_api_detail::idList(keys.mid(0, kSignMax));
    co_return signedOf(co_await read(QStringLiteral("/admin/shop/catalog/sign"), std::move(body)));
}

QCoro::Task<AdminLibPage<AdminCloneJob>> ShopLibraryAdminApi::cloneList(AdminCloneFilter filter, QString after) {
    Json body = Json::object();
    // The filter's members go out unchanged, and kPageSize limits the page as it does in
    // catalogList.
    body["state"] = filter.state;
    body["user_sn"] = toStd(filter.userSn);
    body["merchantid"] = toStd(filter.merchantid);
    body["stuck"] = filter.stuck;
    body["after"] = toStd(after);
    body["limit"] = kPageSize;
    const Json reply = co_await read(QStringLiteral("/admin/shop/clone/list"), std::move(body));
    co_return shop_library_admin_api_detail::pageOf<AdminCloneJob>(reply);
}

QCoro::Task<AdminCloneJob> ShopLibraryAdminApi::cloneGet(QString jobid) {
    co_return AdminCloneJob::fromJson(
        co_await read(QStringLiteral("/admin/shop/clone/get"), shop_library_admin_api_detail::idBody("jobid", jobid)));
}

QCoro::Task<WriteOutcome<Json>> ShopLibraryAdminApi::cloneCancel(QString jobid) {
    // Only the job id is sent, with no version to compare, and the same holds for cloneRetry.
    co_return co_await write(QStringLiteral("/admin/shop/clone/cancel"),
                             shop_library_admin_api_detail::idBody("jobid", jobid));
}

QCoro::Task<WriteOutcome<Json>> ShopLibraryAdminApi::cloneRetry(QString jobid) {
    co_return co_await write(QStringLiteral("/admin/shop/clone/retry"),
                             shop_library_admin_api_detail::idBody("jobid", jobid));
}

}  // namespace zk
