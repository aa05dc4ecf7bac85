/*
 * Turns the moderators' calls into posts and their replies into records. The four reads share
 * read(), which throws on a refusal and otherwise hands an object to the record parsers. The
 * writes are plain functions: they build a body and return the task of write(), which runs
 * whichever step-up it was given.
 */
#include "repositories/staff/admin/admin_ugc_api.h"

namespace zk {

QCoro::Task<Json> AdminUgcApi::read(QString path, Json body) {
    // The qualifier is needed: this class's own post(postid) hides the base's name, so the bare
    // name would not find the transport's post.
    const Result r = co_await BaseRepository::post(std::move(path), std::move(body), true);
    if (!r.isSuccess()) throw AdminUgcError(r.key(), r.message());
    // A success with no value, or with an array or a scalar, becomes {}, so the callers can look
    // up fields without checking the kind first.
    Json value = r.value() && r.value()->is_object() ? *r.value() : Json::object();
    co_return value;
}

// Static, with the step-up taken by value: the coroutine's frame holds its own copy and reads
// nothing from the client after it suspends.
QCoro::Task<WriteOutcome<Json>> AdminUgcApi::write(StepUp stepUp, QString path, Json body) {
    // Tested first because calling an empty std::function throws std::bad_function_call, while a
    // write has to answer an outcome.
    if (!stepUp) co_return WriteOutcome<Json>::refused(Result());
    co_return co_await stepUp(std::move(path), std::move(body));
}

QCoro::Task<QList<AdminUgcType>> AdminUgcApi::types() {
    const Json v = co_await read(QStringLiteral("/admin/ugc/types"), Json::object());
    QList<AdminUgcType> out;
    const auto items = v.find("items");
    if (items != v.end() && items->is_array()) {
        // Entries that are not objects are skipped and the rest keep their order: [{...}, null, 3]
        // gives one type. A reply without "items" gives an empty list, not an error.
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
    // Not trimmed here, so a reason of one blank is still sent.
    if (!reason.isEmpty()) body["reason"] = toStd(reason);
    return body;
}

QCoro::Task<WriteOutcome<Json>> AdminUgcApi::judge(UgcPost post, QString action, bool misleading, QString reason) {
    return write(m_stepUp, QStringLiteral("/admin/ugc/judge"), judgeBody(post, action, misleading, reason));
}

QCoro::Task<WriteOutcome<Json>> AdminUgcApi::feature(UgcPost post, bool on) {
    Json body = adminUgcPostRef(post);
    // Sent for false as well, unlike "misleading" in judgeBody, since one path serves both
    // directions.
    body["on"] = on;
    return write(m_stepUp, QStringLiteral("/admin/ugc/feature"), std::move(body));
}

QCoro::Task<WriteOutcome<Json>> AdminUgcApi::pin(UgcPost post, bool on) {
    Json body = adminUgcPostRef(post);
    body["on"] = on;
    return write(m_stepUp, QStringLiteral("/admin/ugc/pin"), std::move(body));
}

QCoro::Task<WriteOutcome<Json>> AdminUgcApi::evidence(QString postid) {
    return write(m_paneStepUp, QStringLiteral("/admin/ugc/evidence"), Json{{"postid", toStd(postid)}});
}

QCoro::Task<WriteOutcome<Json>> AdminUgcApi::emergency(Json body) {
    return write(m_paneStepUp, QStringLiteral("/admin/ugc/emergency"), std::move(body));
}

}  // namespace zk
