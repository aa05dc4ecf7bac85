/*
 * Reads the breaker's snapshot through the injected post and sends its changes through the
 * injected step-up. set() and backfill() differ only in the body they build: both hand it to
 * write(), which uses one path. A failed read travels as an exception, which sysBreakerErrorText
 * turns into words for the user.
 */
#include "repositories/staff/admin/sys_breaker_api.h"

#include "core/translator.h"

namespace zk {

QString SysBreakerError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : m_result.message();
}

QString sysBreakerErrorText(const std::exception& error) {
    // An exception of another type gets the general text; its what() is not shown to the user.
    if (const auto* e = dynamic_cast<const SysBreakerError*>(&error)) return e->text();
    return zk::tr(QStringLiteral("msg_load_failed"));
}

QCoro::Task<BreakerSnapshot> SysBreakerApi::get() {
    auto call = m_post(getPath(), Json::object(), true);
    const Result r = co_await call;
    if (!r.isSuccess()) throw SysBreakerError(r);
    // A success without a value reaches the reader as a null Json, so fromJson decides what that
    // means.
    co_return BreakerSnapshot::fromJson(r.value() ? *r.value() : Json());
}

Json SysBreakerApi::setBody(const QString& scope, const QString& action, const QString& reason) {
    Json body = Json::object();
    body["scope"] = toStd(scope);
    body["action"] = toStd(action);
    body["reason"] = toStd(reason.trimmed());
    return body;
}

Json SysBreakerApi::backfillBody(const QString& scope, const QString& action, const QString& reason, qint64 atSeconds) {
    // Built on setBody, so the reason is trimmed the same way and a backfill differs only by the
    // two keys added below.
    Json body = setBody(scope, action, reason);
    body["backfill"] = true;
    body["backfill_at"] = atSeconds;
    return body;
}

QCoro::Task<WriteOutcome<Json>> SysBreakerApi::set(QString scope, QString action, QString reason) {
    return write(setBody(scope, action, reason));
}

QCoro::Task<WriteOutcome<Json>> SysBreakerApi::backfill(QString scope, QString action, QString reason, qint64 atSeconds) {
    return write(backfillBody(scope, action, reason, atSeconds));
}

QCoro::Task<WriteOutcome<Json>> SysBreakerApi::write(Json body) {
    // With no step-up nothing is posted.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    auto call = m_stepUp(setPath(), std::move(body), {QStringLiteral("verify.invalid_params")});
    co_return co_await call;
}

}  // namespace zk
