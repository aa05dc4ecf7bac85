// Failures of the WalletConnect vault and its record format. Each carries at
// most one field; what() is the text form ("WcVaultUnavailable(keyring)").
#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace zk {

class WcVaultError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WcVaultUnavailable : public WcVaultError {
public:
    explicit WcVaultUnavailable(QString reason)
        : WcVaultError("WcVaultUnavailable(" + reason.toStdString() + ")"), m_reason(std::move(reason)) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

class WcVaultCorrupt : public WcVaultError {
public:
    explicit WcVaultCorrupt(QString reason)
        : WcVaultError("WcVaultCorrupt(" + reason.toStdString() + ")"), m_reason(std::move(reason)) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

class WcVaultBusy : public WcVaultError {
public:
    WcVaultBusy() : WcVaultError("WcVaultBusy") {}
};

class WcVaultTombstoned : public WcVaultError {
public:
    WcVaultTombstoned() : WcVaultError("WcVaultTombstoned") {}
};

class WcRecordTooLarge : public WcVaultError {
public:
    explicit WcRecordTooLarge(qint64 length)
        : WcVaultError("WcRecordTooLarge(" + std::to_string(length) + ")"), m_length(length) {}
    qint64 length() const { return m_length; }

private:
    qint64 m_length;
};

// A state error of the WalletConnect stack ("wc: client closed", "WcHost disposed").
class WcStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace zk
