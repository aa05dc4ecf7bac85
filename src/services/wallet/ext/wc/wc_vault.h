// The per-account WalletConnect vault: one sealed record file per account and
// role in a private folder, its data key in the secure key storage, a
// generation that fences out writers holding an older view, a tombstone left by
// a clear, and the run lock that makes one process the runner of an account's
// client. Operations on one record run one after another inside the process
// and under the record's flock between processes.
#pragma once

#include "core/serial_gate.h"
#include "services/wallet/ext/wc/wc_record.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zk {

class SecureKeyStorage;

// A held lock. release is idempotent; lost is never emitted by the file lock.
class WcRunLock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<> release() = 0;
    virtual bool released() const = 0;
Q_SIGNALS:
    void lost();
    void closed();  // the lock's lost stream ended (released)
};

class WcHeldLock : public WcRunLock {
    Q_OBJECT
public:
    explicit WcHeldLock(std::function<void()> releaseFn) : m_release(std::move(releaseFn)) {}
    ~WcHeldLock() override;
    QCoro::Task<> release() override;
    bool released() const override { return m_released; }
    // How many times the release function ran (once at most).
    int releaseRuns() const { return m_runs; }

private:
    std::function<void()> m_release;
    bool m_released = false;
    int m_runs = 0;
};

using WcLockFn = std::function<QCoro::Task<std::shared_ptr<WcRunLock>>(QString path)>;

// One flock attempt on the file: WcVaultBusy when another descriptor holds it,
// WcVaultUnavailable("lock") for any other failure.
QCoro::Task<std::shared_ptr<WcRunLock>> flockLocks(QString path);

// What the keyring said of one data key.
struct WcDekRead {
    std::optional<QByteArray> key;  // 32 bytes when present
    // True only when the keyring that keeps these keys answered "no such entry";
    // a fallen-back store's miss is not definite.
    bool definiteMiss = false;
};

class KeyringWcDekStore {
public:
    explicit KeyringWcDekStore(std::shared_ptr<SecureKeyStorage> storage) : m_storage(std::move(storage)) {}
    // WcVaultUnavailable("keyring") when the keyring fails; WcVaultCorrupt("key")
    // for a value that is not Base64.
    QCoro::Task<WcDekRead> read(QString name);
    QCoro::Task<> write(QString name, QByteArray key);
    QCoro::Task<> remove(QString name);

private:
    std::shared_ptr<SecureKeyStorage> m_storage;
};

class WcVault {
public:
    virtual ~WcVault() = default;
    virtual QCoro::Task<std::optional<QByteArray>> load(QString sn, WcRole role) = 0;
    virtual QCoro::Task<> save(QString sn, WcRole role, QByteArray plain, QString generation) = 0;
    virtual QCoro::Task<QString> generation(QString sn, WcRole role) = 0;
    virtual QCoro::Task<> clear(QString sn, WcRole role) = 0;
    virtual QCoro::Task<QString> clearTombstone(QString sn, WcRole role, std::optional<QString> ifGen = std::nullopt) = 0;
    virtual QCoro::Task<bool> exists(QString sn, WcRole role) = 0;
    virtual QCoro::Task<std::shared_ptr<WcRunLock>> runLock(QString sn, WcRole role) = 0;
};

struct FileWcVaultOptions {
    bool posixPerms = true;
    std::function<void(const QString& dir)> onDirReady;
    std::chrono::milliseconds lockWait = std::chrono::seconds(5);
    WcLockFn lockFn = flockLocks;
};

class FileWcVault : public WcVault {
public:
    // supportDir: the application support directory; the vault lives in its
    // "walletconnect" folder.
    FileWcVault(std::shared_ptr<KeyringWcDekStore> deks, QString supportDir, FileWcVaultOptions options = {});

    QCoro::Task<std::optional<QByteArray>> load(QString sn, WcRole role) override;
    QCoro::Task<> save(QString sn, WcRole role, QByteArray plain, QString generation) override;
    QCoro::Task<QString> generation(QString sn, WcRole role) override;
    QCoro::Task<> clear(QString sn, WcRole role) override;
    QCoro::Task<QString> clearTombstone(QString sn, WcRole role, std::optional<QString> ifGen = std::nullopt) override;
    QCoro::Task<bool> exists(QString sn, WcRole role) override;
    QCoro::Task<std::shared_ptr<WcRunLock>> runLock(QString sn, WcRole role) override;

    QString folder() const;

private:
    struct Ctx {
        QString dir;
        QString base;
        QString path(const char* ext) const;
    };
    using Body = std::function<QCoro::Task<>(Ctx)>;
    QCoro::Task<> locked(QString sn, WcRole role, Body body);
    QString resolveDir();
    QString readGen(const Ctx& c);
    QString bumpGen(const Ctx& c);
    void writeText(const QString& path, const QString& text);
    std::optional<QString> readText(const QString& path);
    void sweepTemps(const Ctx& c);
    QCoro::Task<WcDekRead> readDek(QString sn);
    QCoro::Task<> deleteDek(QString sn, WcRole role);

    std::shared_ptr<KeyringWcDekStore> m_deks;
    QString m_supportDir;
    FileWcVaultOptions m_opt;
    bool m_dirReadyRan = false;
    std::map<QString, std::shared_ptr<SerialGate>> m_queues;
};

// The base name "<sn>.<role>"; std::invalid_argument "bad sn" for a serial
// number outside ^[0-9A-Za-z_-]{1,64}$.
QString wcBaseName(const QString& sn, WcRole role);

}  // namespace zk

namespace zk {

// The process's one vault as a registry entry: the external-wallet service
// finds it here and hands it to every account's host.
class WcVaultSource {
public:
    explicit WcVaultSource(std::shared_ptr<WcVault> vault) : m_vault(std::move(vault)) {}
    std::shared_ptr<WcVault> vault() const { return m_vault; }

private:
    std::shared_ptr<WcVault> m_vault;
};

// The desktop vault: data keys in the secure key storage, files in the
// "walletconnect" folder of the application data directory (default: the
// platform's), that folder kept out of system backups.
std::shared_ptr<FileWcVault> nativeWcVault(std::shared_ptr<SecureKeyStorage> secureStorage, QString supportDir = {});

}  // namespace zk
