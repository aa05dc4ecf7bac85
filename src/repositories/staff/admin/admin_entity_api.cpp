/*
 * Posts the entity reads and ends them in two ways: of() and config() give the Result to Reply::of
 * with readOrNone as the parser, while detail() and file() unwrap it themselves and throw.
 */
#include "repositories/staff/admin/admin_entity_api.h"

#include "core/translator.h"

namespace zk {

namespace admin_entity_api_detail {

// Only the format error becomes nullopt; another exception from fromJson still passes through. A
// missing value is parsed as null Json.
template <typename T>
std::optional<T> readOrNone(const std::optional<Json>& value) {
    try {
        return T::fromJson(value.value_or(Json()));
    } catch (const AdminEntityFormatError&) {
        return std::nullopt;
    }
}

}  // namespace admin_entity_api_detail

QCoro::Task<Reply<AdminEntityOf>> AdminEntityApi::of(QString sn) {
    Json body{{"sn", sn.toStdString()}};
    Result r = co_await post(QStringLiteral("/admin/entity/of"), std::move(body), true);
    Reply<AdminEntityOf> reply =
        Reply<AdminEntityOf>::of(std::move(r), &admin_entity_api_detail::readOrNone<AdminEntityOf>);
    co_return reply;
}

QCoro::Task<Reply<AdminEntityConfig>> AdminEntityApi::config() {
    Result r = co_await post(QStringLiteral("/admin/entity/config/get"), Json::object(), true);
    Reply<AdminEntityConfig> reply =
        Reply<AdminEntityConfig>::of(std::move(r), &admin_entity_api_detail::readOrNone<AdminEntityConfig>);
    co_return reply;
}

QCoro::Task<AdminEntityDetail> AdminEntityApi::detail(QString instid) {
    Json body{{"instid", instid.toStdString()}};
    const Result r = co_await post(QStringLiteral("/admin/entity/detail"), std::move(body), true);
    if (!r.isSuccess()) throw AdminEntityError(r);
    AdminEntityDetail d = AdminEntityDetail::fromJson(r.value().value_or(Json()));
    // Compared after parsing, as the id comes from the reply: asked for "12" and answered with
    // "13", this throws and the wrong submission never reaches the reviewer.
    if (d.instid != instid) throw AdminEntityFormatError("admin_entity.instid_mismatch");
    co_return d;
}

QCoro::Task<QByteArray> AdminEntityApi::file(QString token) {
    Json body{{"token", token.toStdString()}};
    const Result r = co_await post(QStringLiteral("/admin/entity/file"), std::move(body), true);
    QByteArray bytes = adminReviewFileBytes(r);
    // This may hold a successful Result without bytes, for which adminEntityErrorText gives the
    // translation.
    if (bytes.isEmpty()) throw AdminEntityError(r);
    co_return bytes;
}

QString adminEntityErrorText(const Result& result) {
    // A message of blanks alone counts as none.
    if (result.isFailure() && !result.message().trimmed().isEmpty()) return result.message();
    return tr(QStringLiteral("msg_load_failed"));
}

}  // namespace zk
