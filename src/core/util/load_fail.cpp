/*
 * Turns a failed load into its server key and maps that key to a lock-out text. An unkeyed failure
 * yields an empty key, which the table lacks, so it counts as ordinary.
 */
#include "core/util/load_fail.h"

#include "core/translator.h"

#include <QHash>

namespace zk {

// m_text reads m_result, not the moved-from parameter, so m_result must stay declared first.
LoadFailError::LoadFailError(Result result)
    : m_result(std::move(result)), m_text("LoadFailError(" + m_result.key().toStdString() + ")") {}

QString loadFailKey(const Result& failure) { return failure.key(); }

QString loadFailKey(const std::exception_ptr& failure) {
    if (!failure) return {};
    // Rethrowing is how the pointer's dynamic type can be matched; the catch-all keeps other
    // errors from escaping.
    try {
        std::rethrow_exception(failure);
    } catch (const FailKeyed& keyed) {
        return keyed.key();
    } catch (...) {
    }
    return {};
}

std::optional<QString> lockTextOfKey(const QString& serverKey) {
    static const QHash<QString, QString> table{
        {QStringLiteral("system.permission_denied"), QStringLiteral("msg_perm_denied")},
        {QStringLiteral("flow.not_found"), QStringLiteral("msg_flow_not_found")},
        {QStringLiteral("ugc.not_allowed"), QStringLiteral("msg_perm_denied")},
    };
    auto it = table.constFind(serverKey);
    if (it == table.cend()) return std::nullopt;
    return it.value();
}

std::optional<QString> translatedLockText(const std::optional<QString>& key) {
    if (!key) return std::nullopt;
    return tr(*key);
}

}  // namespace zk
