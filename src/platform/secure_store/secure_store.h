// The OS secure key storage behind SecureKeyStorage: the Secret Service through
// QtKeychain, a private-file store (0600 files in a 0700 folder) where no keyring
// answers, and an in-memory store for tests and throw-away sessions.
#pragma once

#include "platform/keys/admin_key_ports.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

// A storage call that failed; unavailable means no backend answered at all.
class SecureStoreError : public std::runtime_error {
public:
    SecureStoreError(const std::string& what, bool unavailable)
        : std::runtime_error(what), m_unavailable(unavailable) {}
    bool unavailable() const { return m_unavailable; }

private:
    bool m_unavailable;
};

class MemorySecureStore : public SecureKeyStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Makes every following call throw (to exercise callers' failure paths).
    void setFailing(bool failing) { m_failing = failing; }
    const QHash<QString, QString>& entries() const { return m_entries; }

private:
    void check() const;

    QHash<QString, QString> m_entries;
    bool m_failing = false;
};

// One private file per key in a folder only the user can enter. File names
// are the hex form of the key, so no key can reach outside the folder. Writes
// and removals hold the folder's lock file, so two processes never interleave;
// each write goes through a new 0600 file beside the target and one rename.
// An entry file or folder of another owner, or an entry file whose mode is not
// 0600, is refused: someone else may have read or planted it.
class FileSecureStore : public SecureKeyStorage {
public:
    explicit FileSecureStore(QString directory, std::chrono::milliseconds lockTimeout = std::chrono::seconds(5));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool persisted() const override { return true; }

    const QString& directory() const { return m_dir; }
    QString pathOf(const QString& key) const;
    QString lockPath() const;

private:
    void ensureDirectory() const;

    QString m_dir;
    std::chrono::milliseconds m_lockTimeout;
};

// What a storage call ended with, as a value: its result, or the error it
// throws from read, write and remove.
template <typename T>
struct StoreAnswer {
    T value{};
    std::optional<SecureStoreError> error;
};

// A store that can also answer without throwing. The fallback store asks it
// so: a desktop with no keyring learns so at every start, and an exception
// there would unwind through the module's unwind tables and keep half a
// megabyte of them resident.
class AnsweringSecureStorage : public SecureKeyStorage {
public:
    virtual QCoro::Task<StoreAnswer<std::optional<QString>>> answerRead(QString key) = 0;
    virtual QCoro::Task<StoreAnswer<bool>> answerWrite(QString key, QString value) = 0;
    virtual QCoro::Task<StoreAnswer<bool>> answerRemove(QString key) = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
};

// Entries of the Secret Service (or whatever keyring QtKeychain reaches) under
// one service name.
class KeychainSecureStore : public AnsweringSecureStorage {
public:
    explicit KeychainSecureStore(QString service);

    QCoro::Task<StoreAnswer<std::optional<QString>>> answerRead(QString key) override;
    QCoro::Task<StoreAnswer<bool>> answerWrite(QString key, QString value) override;
    QCoro::Task<StoreAnswer<bool>> answerRemove(QString key) override;

private:
    QString m_service;
};

struct FallbackState {
    bool useFallback = false;
    bool primaryAnswered = false;
};

// The keyring when it answers; when its first answers are all "no keyring",
// the fallback from then on.
class FallbackSecureStore : public SecureKeyStorage {
public:
    FallbackSecureStore(std::shared_ptr<SecureKeyStorage> primary, std::shared_ptr<SecureKeyStorage> fallback);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // True once the fallback took over.
    bool persisted() const override { return m_state->useFallback; }

private:
    std::shared_ptr<SecureKeyStorage> m_primary;
    std::shared_ptr<SecureKeyStorage> m_fallback;
    std::shared_ptr<FallbackState> m_state = std::make_shared<FallbackState>();
};

// The process's store: the keyring under service, falling back to private files
// in fileDirectory (default: "secure" under the application's data folder).
std::shared_ptr<SecureKeyStorage> createSecureStore(const QString& service = QStringLiteral("Zem Ko"),
                                                    const QString& fileDirectory = {});

}  // namespace zk
