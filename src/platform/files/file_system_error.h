// The one error type of local file operations: a message, the path and, when a
// C call failed, the call's name and errno.
#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace zk {

struct FailedCall {
    QString call;         // "open", "write", "fsync", "close", "chmod", ...
    int errorNumber = -1; // errno; -1 when it could not be read
    bool operator==(const FailedCall&) const = default;
};

class FileSystemError : public std::runtime_error {
public:
    FileSystemError(QString message, QString path, std::optional<FailedCall> os = std::nullopt);

    const QString& message() const { return m_message; }
    const QString& path() const { return m_path; }
    const std::optional<FailedCall>& osError() const { return m_os; }
    // The call name, or "" when no C call failed.
    QString call() const { return m_os ? m_os->call : QString(); }
    // errno of the failed call, or 0 when no C call failed.
    int errorNumber() const { return m_os ? m_os->errorNumber : 0; }

private:
    QString m_message;
    QString m_path;
    std::optional<FailedCall> m_os;
};

// A bounded wait that ran out (a lock file held by someone else).
class FileTimeoutError : public std::runtime_error {
public:
    FileTimeoutError(QString message, std::chrono::milliseconds waited);
    const QString& message() const { return m_message; }
    std::chrono::milliseconds waited() const { return m_waited; }

private:
    QString m_message;
    std::chrono::milliseconds m_waited;
};

}  // namespace zk
