/*
 * Turns catalogue administration calls into a path and a JSON body, sends them through the
 * operations the client was given, and reads the replies into records. Reads end in readReply,
 * which throws ShopAdminError unless the reply is a success. Writes end in write, which answers
 * left when no step-up was supplied and hands on an object whatever the reply's value was.
 * Templates and capability packs are saved against a base version and published by id in a
 * separate call. ShopCapsAdminApi follows the same two patterns with its own pair of operations.
 */
#include "repositories/staff/shop_admin/shop_admin_api.h"

#include "core/translator.h"
#include "models/staff/shop_admin/shop_admin_read.h"

namespace zk {

namespace shop_admin_api_detail {

namespace rd = shop_admin_read;

// The id goes out as a JSON string, so "12" becomes {"dictitem": "12"} and a long id keeps all its
// digits. Callers add their further members to the returned object.
Json idBody(const char* key, const QString& id) {
    Json j = Json::object();
    j[key] = toStd(id);
    return j;
}

}  // namespace shop_admin_api_detail

// The base class is initialised before m_result, so key() still reads the intact parameter; the
// move happens only afterwards.
ShopAdminError::ShopAdminError(Result result)
    : std::runtime_error(("ShopAdminError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}

QString ShopAdminError::text() const {
    return m_result.message().isEmpty() ? tr(QStringLiteral("sys_load_failed")) : m_result.message();
}

// Judged by the name alone, not by the bytes: "photo.PNG" is lowered first and gives "image/png",
// while a name without an extension gives "image/jpeg".
QString shopImageContentType(const ShopImageFile& file) {
    return file.name.toLower().endsWith(QLatin1String(".png")) ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

namespace shop_admin_api_detail {

// A read's success, else ShopAdminError.
QCoro::Task<Result> readReply(ShopAdminApi::Post post, QString path, Json body) {
    // Calling an empty std::function would throw std::bad_function_call; this way callers meet the
    // same ShopAdminError as for a refused read, built on a default Result. post is a copy held in
    // this coroutine's frame, so it outlives the suspension below.
    if (!post) throw ShopAdminError(Result());
    Result r = co_await post(std::move(path), std::move(body), true);
    if (!r.isSuccess()) throw ShopAdminError(r);
    co_return r;
}

}  // namespace shop_admin_api_detail

QCoro::Task<Json> ShopAdminApi::read(QString path, Json body) {
    const Result r = co_await shop_admin_api_detail::readReply(m_ops.post, std::move(path), std::move(body));
    // A success without a value becomes a null Json, not an error, so the record readers must cope
    // with null.
    co_return r.value().value_or(Json());
}

QCoro::Task<WriteOutcome<Json>> ShopAdminApi::write(QString path, Json body) {
    // Nothing has been sent at this point, and the caller gets an outcome rather than an
    // exception.
    if (!m_ops.write) co_return WriteOutcome<Json>::left();
    const WriteOutcome<Json> reply = co_await m_ops.write(std::move(path), std::move(body));
    // The callers' own mappings look members up by name, so a value such as null or a list is
    // replaced by {} here.
    co_return reply.map([](const Json& value) { return value.is_object() ? value : Json::object(); });
}

// Calls readReply rather than read because the list needs the whole Result kept alive, not just a
// copy of its value.
QCoro::Task<ShopMetaList> ShopAdminApi::metaList() {
    // Read where the reply holds it, each category's part when first asked for: a list of
    // thousands shows a few at a time, and the reply is freed with the last copy of the list.
    auto r = std::make_shared<const Result>(co_await shop_admin_api_detail::readReply(
        m_ops.post, QStringLiteral("/admin/shop/category/meta/list"), Json::object()));
    // The optional is tested before it is dereferenced below; a success without a value gives the
    // list read from a null Json.
    if (!r->value()) co_return ShopMetaList::fromJson(Json());
    co_return ShopMetaList::fromJsonShared(r, *r->value());
}

QCoro::Task<ShopMallScope> ShopAdminApi::mallScope() {
    co_return ShopMallScope::fromJson(co_await read(QStringLiteral("/admin/shop/category/scope/get"), Json::object()));
}

QCoro::Task<WriteOutcome<ShopMallScope>> ShopAdminApi::saveScope(QString rootCatid, Json version) {
    Json body = Json::object();
    // The wire form and the returned scope differ: an empty rootCatid is sent as "0", but the
    // scope built below keeps the empty text.
    body["root_catid"] = rootCatid.isEmpty() ? std::string("0") : toStd(rootCatid);
    body["version"] = version;
    const WriteOutcome<Json> reply = co_await write(QStringLiteral("/admin/shop/category/scope/save"), std::move(body));
    // The captured references point at coroutine parameters, which live in the frame across the
    // await. That is also why version is copied into the body above instead of moved: it is the
    // fallback when the reply has no "version".
    co_return reply.map([&rootCatid, &version](const Json& value) {
        ShopMallScope scope;
        scope.rootCatid = rootCatid;
        scope.version = value.contains("version") ? value.at("version") : version;
        return scope;
    });
}

QCoro::Task<ShopScopeImpact> ShopAdminApi::scopeImpact(QString dictitem) {
    namespace rd = shop_admin_api_detail::rd;
    Json body = shop_admin_api_detail::idBody("dictitem", dictitem);
    // The same id is sent twice, as the category asked about and as the scope's root; onSaleCount
    // posts to the same path without this member.
    body["scope_root"] = toStd(dictitem);
    const Json reply = rd::map(co_await read(QStringLiteral("/admin/shop/category/meta/impact"), std::move(body)));
    ShopScopeImpact impact;
    impact.onSale = rd::integer(rd::at(reply, "on_sale"));
    // Without "out_cats" in the reply the field keeps its default, so a missing count is not read
    // as a number.
    if (reply.contains("out_cats")) impact.outCats = rd::integer(reply.at("out_cats"));
    co_return impact;
}

QCoro::Task<qint64> ShopAdminApi::onSaleCount(QString dictitem) {
    namespace rd = shop_admin_api_detail::rd;
    const Json reply = co_await read(QStringLiteral("/admin/shop/category/meta/impact"),
                                     shop_admin_api_detail::idBody("dictitem", dictitem));
    co_return rd::integer(rd::at(reply, "on_sale"));
}

QCoro::Task<WriteOutcome<QString>> ShopAdminApi::saveMeta(ShopMeta meta, bool statusChanged) {
    namespace rd = shop_admin_api_detail::rd;
    const WriteOutcome<Json> reply =
        co_await write(QStringLiteral("/admin/shop/category/meta/save"), meta.saveBody(statusChanged));
    // The version is handed on as text, whereas publish and publishCapPack hand theirs on as
    // integers.
    co_return reply.map([](const Json& value) { return rd::text(rd::at(value, "version")); });
}

QCoro::Task<WriteOutcome<Json>> ShopAdminApi::saveBans(QString dictitem, QList<ShopBan> bans) {
    Json body = shop_admin_api_detail::idBody("dictitem", dictitem);
    // Starting from an array makes an empty ban list travel as [] and not as null.
    Json list = Json::array();
    for (const ShopBan& b : bans) list.push_back(b.toJson());
    body["bans"] = std::move(list);
    co_return co_await write(QStringLiteral("/admin/shop/category/ban/save"), std::move(body));
}

QCoro::Task<QList<ShopCapName>> ShopAdminApi::capsCatalog() {
    namespace rd = shop_admin_api_detail::rd;
    const Json reply = co_await read(QStringLiteral("/admin/shop/caps/get"), Json::object());
    // Takes only the "caps" member; ShopCapsAdminApi::get reads the full record from the same
    // path.
    co_return shopCapNames(rd::at(reply, "caps"));
}

QCoro::Task<std::optional<ShopImageFile>> ShopAdminApi::pickIcon() {
    // A missing picker gives the same none that the operation itself may answer.
    if (!m_ops.pickIcon) co_return std::nullopt;
    co_return co_await m_ops.pickIcon();
}

QCoro::Task<std::optional<QString>> ShopAdminApi::uploadIcon(ShopImageFile file) {
    if (!m_ops.uploadIcon) co_return std::nullopt;
    co_return co_await m_ops.uploadIcon(std::move(file));
}

QCoro::Task<ShopTemplateBundle> ShopAdminApi::templateOf(QString dictitem) {
    co_return ShopTemplateBundle::fromJson(
        co_await read(QStringLiteral("/admin/shop/template/get"), shop_admin_api_detail::idBody("dictitem", dictitem)));
}

QCoro::Task<WriteOutcome<QString>> ShopAdminApi::saveTemplate(QString dictitem, qint64 baseVersion,
                                                              QList<ShopAdminField> fields, QList<ShopAttrRule> rules) {
    namespace rd = shop_admin_api_detail::rd;
    Json body = shop_admin_api_detail::idBody("dictitem", dictitem);
    // Tells the server which version the edit started from. Fields and rules are sent as complete
    // lists in their given order, not as differences.
    body["base_version"] = baseVersion;
    Json f = Json::array();
    for (const ShopAdminField& field : fields) f.push_back(field.toJson());
    body["fields"] = std::move(f);
    Json r = Json::array();
    for (const ShopAttrRule& rule : rules) r.push_back(rule.toJson());
    body["rules"] = std::move(r);
    const WriteOutcome<Json> reply = co_await write(QStringLiteral("/admin/shop/template/save"), std::move(body));
    co_return reply.map([](const Json& value) { return rd::text(rd::at(value, "templateid")); });
}

QCoro::Task<WriteOutcome<qint64>> ShopAdminApi::publish(QString templateid) {
    namespace rd = shop_admin_api_detail::rd;
    const WriteOutcome<Json> reply = co_await write(QStringLiteral("/admin/shop/template/publish"),
                                                    shop_admin_api_detail::idBody("templateid", templateid));
    co_return reply.map([](const Json& value) { return rd::integer(rd::at(value, "version")); });
}

QCoro::Task<Json> ShopAdminApi::capPack(QString dictitem) {
    co_return shop_admin_api_detail::rd::map(
        co_await read(QStringLiteral("/admin/shop/cappack/get"), shop_admin_api_detail::idBody("dictitem", dictitem)));
}

QCoro::Task<WriteOutcome<Json>> ShopAdminApi::saveCapPack(QString dictitem, qint64 baseVersion, Json packBody) {
    Json body = shop_admin_api_detail::idBody("dictitem", dictitem);
    body["base_version"] = baseVersion;
    // The pack is nested under its own "body" member, beside the id and base version, so its
    // members cannot collide with theirs.
    body["body"] = std::move(packBody);
    co_return co_await write(QStringLiteral("/admin/shop/cappack/save"), std::move(body));
}

QCoro::Task<WriteOutcome<qint64>> ShopAdminApi::publishCapPack(QString packid) {
    namespace rd = shop_admin_api_detail::rd;
    const WriteOutcome<Json> reply = co_await write(QStringLiteral("/admin/shop/cappack/publish"),
                                                    shop_admin_api_detail::idBody("packid", packid));
    co_return reply.map([](const Json& value) { return rd::integer(rd::at(value, "version")); });
}

QCoro::Task<AdminCaps> ShopCapsAdminApi::get() {
    // Same contract as readReply: a missing operation and a refused reply both end in
    // ShopAdminError.
    if (!m_post) throw ShopAdminError(Result());
    const Result r = co_await m_post(QStringLiteral("/admin/shop/caps/get"), Json::object(), true);
    if (!r.isSuccess()) throw ShopAdminError(r);
    co_return AdminCaps::fromJson(r.value().value_or(Json()));
}

QCoro::Task<WriteOutcome<Json>> ShopCapsAdminApi::save(QList<AdminCapOff> rules, AdminCapsReview review,
                                                       QString version) {
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    // The rules keep their order, and having none sends "off": [].
    Json off = Json::array();
    for (const AdminCapOff& rule : rules) off.push_back(rule.toJson());
    Json body = Json::object();
    body["off"] = std::move(off);
    body["review"] = review.toJson();
    body["version"] = toStd(version);
    const WriteOutcome<Json> reply = co_await m_stepUp(QStringLiteral("/admin/shop/caps/save"), std::move(body));
    co_return reply.map([](const Json& value) { return value.is_object() ? value : Json::object(); });
}

}  // namespace zk
