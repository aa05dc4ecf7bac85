// The account's chat backups: what the local store holds, collected, packed
// under a recovery code and merged back; and when the account last exported.
#pragma once

#include "core/clock.h"
#include "crypto/im_backup_file.h"

#include <qcoro/qcorotask.h>

namespace zk {

class ImStore;
class KvBox;

struct ImBackupDeps {
    KvBox* box = nullptr;  // the last backup time
    const Clock* clock = &Clock::system();
    std::function<QString()> mySn = [] { return QString(); };
    std::function<QByteArray(int)> random;  // secure random; empty: CryptoUtil's
    // Argon2id of the normalised code and the salt, off the UI thread; empty: CryptoUtil's.
    std::function<QCoro::Task<QByteArray>(QString, QByteArray)> derive;
};

class ImBackup {
public:
    explicit ImBackup(ImBackupDeps deps);

    // onProgress(i, n) before message key i of n is read.
    QCoro::Task<BackupData> collect(ImStore* store, QString sn, std::function<void(int, int)> onProgress = {});
    QCoro::Task<QByteArray> pack(BackupData data, QString code);
    QCoro::Task<BackupData> unpack(QByteArray bytes, QString code);
    // The number of message rows handed to the store.
    QCoro::Task<int> restore(ImStore* store, BackupData data);

    QString newRecoveryCode() const;
    std::optional<QDateTime> lastBackupAt() const;
    void markBackedUp();

private:
    QCoro::Task<QByteArray> derive(QString code, QByteArray salt);
    ImBackupDeps m_deps;
};

}  // namespace zk
