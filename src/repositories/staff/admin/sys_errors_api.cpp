/*
 * Loads the error reports' list and detail and changes a report's state. Both loads go through
 * read(), which throws on a refusal and returns the raw value for the record types to parse.
 * setState() skips read() and answers the step-up's outcome.
 */
#include "repositories/staff/admin/sys_errors_api.h"

#include "core/translator.h"

namespace zk {

QString SysErrorLoadError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : m_result.message();
}

// Takes the base exception so that a caller can pass on whatever it caught; a type other than
// SysErrorLoadError gets the general text.
QString sysErrorText(const std::exception& error) {
    if (const auto* e = dynamic_cast<const SysErrorLoadError*>(&error)) return e->text();
    return zk::tr(QStringLiteral("msg_load_failed"));
}

QCoro::Task<Json> SysErrorsApi::read(QString path, Json body) {
    auto call = m_post(std::move(path), std::move(body));
    const Result r = co_await call;
    if (!r.isSuccess()) throw SysErrorLoadError(r);
    // No value becomes a null Json here, not {}: the parsers have to cope with it.
    co_return r.value() ? *r.value() : Json();
}

QCoro::Task<SysErrorPage> SysErrorsApi::list(QString cursor, SysErrorQuery filter, qint64 from, QString q, qint64 to) {
    auto call = read(QStringLiteral("/admin/errors/list"), sysErrorListBody(cursor, filter, from, q, to));
    const Json value = co_await call;
    // Parsing runs inside the same task as the post, so a caller meets a refused and a malformed
    // reply at the same co_await.
    co_return SysErrorPage::fromJson(value);
}

QCoro::Task<SysErrorDetail> SysErrorsApi::detail(QString fingerprint, qint64 from, qint64 to) {
    auto call = read(QStringLiteral("/admin/errors/detail"), sysErrorDetailBody(fingerprint, from, to));
    const Json value = co_await call;
    co_return SysErrorDetail::fromJson(value);
}

QCoro::Task<WriteOutcome<Json>> SysErrorsApi::setState(QString fingerprint, int state, qint64 fixedBuild,
                                                       QList<QPair<QString, qint64>> fixedBuilds, QString note) {
    // Checked before the body is built; without a step-up nothing is sent.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    auto call = m_stepUp(QStringLiteral("/admin/errors/state"),
                         sysErrorStateBody(fingerprint, state, fixedBuild, fixedBuilds, note));
    co_return co_await call;
}

}  // namespace zk
