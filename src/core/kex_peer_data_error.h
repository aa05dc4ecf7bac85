// The key-exchange peer sent unusable data.
#pragma once

#include <QString>

#include <stdexcept>

namespace zk {

class KexPeerDataError : public std::runtime_error {
public:
    explicit KexPeerDataError(const QString& message)
        : std::runtime_error(("KexPeerDataError: " + message).toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace zk
