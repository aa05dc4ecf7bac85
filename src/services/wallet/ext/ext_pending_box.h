// The storage of the accounts' external pending documents: one private file
// per account under "<support dir>/ext_pending", each access under an
// in-process queue per file and a cross-process flock, every write an atomic
// replacement, and leftovers of interrupted writes swept under the lock.
#pragma once

#include "core/serial_gate.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

// "dir", "lock", "read" or "write".
class ExtPendingUnavailable : public std::runtime_error {
public:
    explicit ExtPendingUnavailable(QString reason)
        : std::runtime_error(("ExtPendingUnavailable(" + reason + ")").toStdString()), m_reason(std::move(reason)) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// "^[0-9A-Za-z_-]{1,64}$"; throws ArgumentError("sn", "bad sn") otherwise.
bool extPendingSnOk(const QString& sn);
void extPendingCheckSn(const QString& sn);

// One account's document inside a locked operation.
class ExtPendingIo {
public:
    virtual ~ExtPendingIo() = default;
    virtual std::optional<QString> read() = 0;
    // None deletes the file.
    virtual void write(const std::optional<QString>& text) = 0;
};

class ExtPendingBox {
public:
    virtual ~ExtPendingBox() = default;
    // Runs body with exclusive access to the account's document (in this process and across processes).
    virtual QCoro::Task<> locked(QString sn, std::function<void(ExtPendingIo&)> body) = 0;
    // Accounts with a document; empty when the folder does not exist. Throws when it cannot be listed.
    virtual QStringList storedSns() const = 0;
};

class FileExtPendingBox : public ExtPendingBox {
public:
    struct Options {
        std::function<QString()> supportDir;  // the application support directory
        bool privateFiles = true;             // folder 0700, files 0600, verified
        std::chrono::milliseconds lockWait{5000};
    };
    explicit FileExtPendingBox(Options options);

    QCoro::Task<> locked(QString sn, std::function<void(ExtPendingIo&)> body) override;
    QStringList storedSns() const override;
    QString folder() const;

private:
    Options m_options;
    std::map<QString, std::shared_ptr<SerialGate>> m_chain;  // document path -> its queue
};

}  // namespace zk
