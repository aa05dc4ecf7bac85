// An error answered by the native side of a host channel, with its code.
#pragma once

#include <QString>

#include <stdexcept>

namespace zk {

class PlatformChannelError : public std::runtime_error {
public:
    explicit PlatformChannelError(QString code, QString message = {})
        : std::runtime_error(code.toStdString()), m_code(std::move(code)), m_message(std::move(message)) {}
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

}  // namespace zk
