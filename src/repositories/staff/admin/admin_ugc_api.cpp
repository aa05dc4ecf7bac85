#include "repositories/staff/admin/admin_ugc_api.h"

#include <memory>

namespace zk {

QCoro::Task<Json> AdminUgcApi::read(QString path, Json body) {
    const Result r = co_await BaseRepository::post(std::move(path), std::move(body), true);
    if (!r.isSuccess()) throw AdminUgcError(r.key(), r.message());
    Json value = r.value() && r.value()->is_object() ? *r.value() : Json::object();
    co_return value;
}

QCoro::Task<std::optional<QString>> AdminUgcApi::write(QString path, Json body) {
    auto failed = std::make_shared<std::optional<QString>>();
    if (!m_stepUp) co_return QStringLiteral("ugc.action_failed");
    std::function<void(const Result&)> onFail = [failed](const Result& r) {
        *failed = r.key().isEmpty() ? QStringLiteral("ugc.action_failed") : r.key();
    };
    const std::optional<Json> value = co_await m_stepUp(std::move(path), std::move(body), std::move(onFail), {});
    if (value) co_return std::optional<QString>(QString());
    co_return std::optional<QString>(*failed);
}

QCoro::Task<AdminUgcStepResult> AdminUgcApi::writeValue(QString path, Json body) {
    struct Seen {
        std::optional<QString> error;
        bool submitted = false;
    };
    auto seen = std::make_shared<Seen>();
    if (!m_stepUp) co_return AdminUgcStepResult{std::nullopt, QString(), false};
    std::function<void(const Result&)> onFail = [seen](const Result& r) { seen->error = r.key(); };
    std::function<void()> onBeforeSubmit = [seen] { seen->submitted = true; };
    std::optional<Json> value =
        co_await m_stepUp(std::move(path), std::move(body), std::move(onFail), std::move(onBeforeSubmit));
    if (value) co_return AdminUgcStepResult{std::move(value), std::nullopt, false};
    co_return AdminUgcStepResult{std::nullopt, seen->error, seen->submitted};
}

QCoro::Task<QList<AdminUgcType>> AdminUgcApi::types() {
    const Json v = co_await read(QStringLiteral("/admin/ugc/types"), Json::object());
    QList<AdminUgcType> out;
    const auto items = v.find("items");
    if (items != v.end() && items->is_array()) {
        for (const Json& e : *items) {
            if (e.is_object()) out.append(AdminUgcType::fromJson(e));
        }
    }
    co_return out;
}

QCoro::Task<AdminUgcQueuePage> AdminUgcApi::queue(QString cursor, int form, bool sample, int type) {
    const Json v = co_await read(QStringLiteral("/admin/ugc/queue"), adminUgcQueueBody(cursor, form, sample, type));
    co_return adminUgcQueuePage(v);
}

QCoro::Task<AdminUgcItem> AdminUgcApi::post(QString postid) {
    Json body = Json::object();
    body["postid"] = toStd(postid);
    const Json v = co_await read(QStringLiteral("/admin/ugc/post"), std::move(body));
    co_return AdminUgcItem::fromJson(v);
}

QCoro::Task<AdminUgcJob> AdminUgcApi::emergencyJob(QString jobid) {
    Json body = Json::object();
    body["jobid"] = toStd(jobid);
    const Json v = co_await read(QStringLiteral("/admin/ugc/emergency/get"), std::move(body));
    co_return AdminUgcJob::fromJson(v);
}

Json AdminUgcApi::judgeBody(const UgcPost& post, const QString& action, bool misleading, const QString& reason) {
    Json body = adminUgcPostRef(post);
    body["action"] = toStd(action);
    if (misleading) body["misleading"] = true;
    if (!reason.isEmpty()) body["reason"] = toStd(reason);
    return body;
}

QCoro::Task<std::optional<QString>> AdminUgcApi::judge(UgcPost post, QString action, bool misleading, QString reason) {
    return write(QStringLiteral("/admin/ugc/judge"), judgeBody(post, action, misleading, reason));
}

QCoro::Task<std::optional<QString>> AdminUgcApi::feature(UgcPost post, bool on) {
    Json body = adminUgcPostRef(post);
    body["on"] = on;
    return write(QStringLiteral("/admin/ugc/feature"), std::move(body));
}

QCoro::Task<std::optional<QString>> AdminUgcApi::pin(UgcPost post, bool on) {
    Json body = adminUgcPostRef(post);
    body["on"] = on;
    return write(QStringLiteral("/admin/ugc/pin"), std::move(body));
}

QCoro::Task<AdminUgcStepResult> AdminUgcApi::evidence(QString postid) {
    return writeValue(QStringLiteral("/admin/ugc/evidence"), Json{{"postid", toStd(postid)}});
}

QCoro::Task<AdminUgcStepResult> AdminUgcApi::emergency(Json body) {
    return writeValue(QStringLiteral("/admin/ugc/emergency"), std::move(body));
}

}  // namespace zk
