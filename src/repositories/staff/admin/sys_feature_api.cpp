/*
 * Loads the switch table and sets or clears one platform's rule for a switch. Both rule writes put
 * the caller's revision in their body and share write(), which runs the step-up and reduces its
 * Json answer to the revision string.
 */
#include "repositories/staff/admin/sys_feature_api.h"

#include "core/translator.h"

namespace zk {

QString SysFeatureError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : m_result.message();
}

QString sysFeatureErrorText(const std::exception& error) {
    if (const auto* e = dynamic_cast<const SysFeatureError*>(&error)) return e->text();
    return zk::tr(QStringLiteral("msg_load_failed"));
}

QCoro::Task<SysFeatureSnapshot> SysFeatureApi::list() {
    auto call = m_post(QStringLiteral("/admin/feature/list"), Json::object());
    const Result r = co_await call;
    if (!r.isSuccess()) throw SysFeatureError(r);
    // A missing value is parsed as a null Json, not taken for an empty table.
    co_return SysFeatureSnapshot::fromJson(r.value() ? *r.value() : Json());
}

QCoro::Task<WriteOutcome<QString>> SysFeatureApi::setRule(QString fkey, QString platform, bool enable, qint64 minBuild, QString rev) {
    return write(QStringLiteral("/admin/feature/rule/set"), sysFeatureSetBody(fkey, platform, enable, minBuild, rev));
}

QCoro::Task<WriteOutcome<QString>> SysFeatureApi::clearRule(QString fkey, QString platform, QString rev) {
    return write(QStringLiteral("/admin/feature/rule/clear"), sysFeatureClearBody(fkey, platform, rev));
}

QCoro::Task<WriteOutcome<QString>> SysFeatureApi::write(QString path, Json body) {
    if (!m_stepUp) co_return WriteOutcome<QString>::left();
    auto call = m_stepUp(std::move(path), std::move(body));
    const WriteOutcome<Json> outcome = co_await call;
    // Only the carried value changes type here: an answer of {"rev": x} becomes what sysFeatureRev
    // makes of x.
    co_return outcome.map([](const Json& answer) {
        // The answer is const, so [] cannot add a missing key and contains() has to come first. A
        // non-object and a missing "rev" both end as null and take the same path as an invalid
        // revision.
        const Json rev = answer.is_object() && answer.contains("rev") ? answer["rev"] : Json();
        const std::optional<QString> next = sysFeatureRev(rev);
        // The throw comes after the post, so catching it does not mean that the rule stayed as it
        // was.
        if (!next) throw SysFeatureFormatError("sys_feature.rev");
        return *next;
    });
}

}  // namespace zk
