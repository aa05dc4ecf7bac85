/*
 * Builds the what() text of both error types once, at construction, while the separate parts stay
 * available to callers.
 */
#include "platform/files/file_system_error.h"

namespace zk {

namespace file_system_error_detail {
std::string describe(const QString& message, const QString& path, const std::optional<FailedCall>& os) {
    QString text = message;
    if (!path.isEmpty()) text += QStringLiteral(" (") + path + QLatin1Char(')');
    // Message "m", path "/a" and a failed open with errno 13 give "m (/a) [open: errno 13]".
    if (os) text += QStringLiteral(" [%1: errno %2]").arg(os->call).arg(os->errorNumber);
    return text.toStdString();
}
}  // namespace file_system_error_detail

// The base is initialised first, so describe reads the arguments before the moves below empty
// them.
FileSystemError::FileSystemError(QString message, QString path, std::optional<FailedCall> os)
    : std::runtime_error(file_system_error_detail::describe(message, path, os)),
      m_message(std::move(message)),
      m_path(std::move(path)),
      m_os(std::move(os)) {}

FileTimeoutError::FileTimeoutError(QString message, std::chrono::milliseconds waited)
    : std::runtime_error(QStringLiteral("%1 (%2 ms)").arg(message).arg(waited.count()).toStdString()),
      m_message(std::move(message)),
      m_waited(waited) {}

}  // namespace zk
