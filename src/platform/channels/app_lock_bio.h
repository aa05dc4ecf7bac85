// The app-lock key behind the host's biometric prompt. This host has no
// biometric facility: the start-up gives AppLockService the unsupported store.
#pragma once

#include "core/clock.h"
#include "platform/channels/native_channel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace zk {

enum class AppLockBioStatus { ok, noPasscode, noHardware, notEnrolled, denied, lockout, unsupported, other };
enum class AppLockBioError { unavailable, changed, cancelled, lockout, notFound, failed };

QString appLockBioErrorName(AppLockBioError e);

class AppLockBioException : public std::exception {
public:
    explicit AppLockBioException(AppLockBioError error)
        : m_error(error), m_text("AppLockBioException(" + appLockBioErrorName(error).toStdString() + ")") {}
    AppLockBioError error() const { return m_error; }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    AppLockBioError m_error;
    std::string m_text;
};

class AppLockBio {
public:
    virtual ~AppLockBio() = default;
    virtual bool supported() const = 0;
    virtual QCoro::Task<AppLockBioStatus> status() const = 0;
    virtual QCoro::Task<> store(const QByteArray& key, const QString& reason) const = 0;
    virtual QCoro::Task<QByteArray> read(const QString& reason) const = 0;
    virtual QCoro::Task<> remove() const = 0;  // "delete" on the channel
    virtual QCoro::Task<> cancel() const = 0;
};

class ChannelAppLockBio : public AppLockBio {
public:
    static constexpr const char* kChannel = "com.quelt.zemko/applock_bio";
    ChannelAppLockBio() : m_channel(QString::fromLatin1(kChannel)) {}
    bool supported() const override { return true; }
    QCoro::Task<AppLockBioStatus> status() const override;
    QCoro::Task<> store(const QByteArray& key, const QString& reason) const override;
    QCoro::Task<QByteArray> read(const QString& reason) const override;
    QCoro::Task<> remove() const override;
    QCoro::Task<> cancel() const override;

private:
    NativeChannel m_channel;
};

class UnsupportedAppLockBio : public AppLockBio {
public:
    bool supported() const override { return false; }
    QCoro::Task<AppLockBioStatus> status() const override { co_return AppLockBioStatus::unsupported; }
    QCoro::Task<> store(const QByteArray&, const QString&) const override {
        throw AppLockBioException(AppLockBioError::unavailable);
        co_return;
    }
    QCoro::Task<QByteArray> read(const QString&) const override {
        throw AppLockBioException(AppLockBioError::unavailable);
        co_return {};
    }
    QCoro::Task<> remove() const override { co_return; }
    QCoro::Task<> cancel() const override { co_return; }
};

// The biometric store of this host: none on Linux.
std::shared_ptr<const AppLockBio> hostAppLockBio();

// The translation key that explains an unavailable biometric status.
QString appLockBioWhyKey(AppLockBioStatus status);

// Keeps the focus loss caused by a biometric prompt from locking the app.
// Start-up makes one and hands it to the app lock (which runs the prompts) and
// the session (whose life-cycle hook asks it).
class BioPromptGuard {
public:
    // clock: when prompts start and end.
    explicit BioPromptGuard(const Clock* clock = &Clock::system()) : m_clock(clock) {}

    template <typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> action) {
        begin();
        try {
            if constexpr (std::is_void_v<T>) {
                co_await action();
                end();
                co_return;
            } else {
                T result = co_await action();
                end();
                co_return result;
            }
        } catch (...) {
            end();
            throw;
        }
    }
    // Whether an absence that began at pausedAt was caused by a prompt.
    bool excuses(const QDateTime& pausedAt, const QDateTime& now) const;
    int running() const { return m_running; }

private:
    void begin();
    void end();

    const Clock* m_clock;
    int m_running = 0;
    std::optional<QDateTime> m_started;
    std::optional<QDateTime> m_ended;
};

}  // namespace zk
