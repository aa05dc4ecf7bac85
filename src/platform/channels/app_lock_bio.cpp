/*
 * Carries a 32-byte key to and from the native side of a method channel and turns channel failures
 * into AppLockBioException. store and read let mapped errors reach the caller, while status,
 * remove and cancel absorb each exception they meet. The name tables tie the channel's strings to
 * the enums by position. BioPromptGuard is separate from the channel: begin and end record when
 * prompts run, and excuses compares an absence with those times.
 */
#include "platform/channels/app_lock_bio.h"
#include "core/caught.h"
#include "core/clock.h"

#include <QVariantMap>

namespace zk {

namespace app_lock_bio_detail {

// Same order as AppLockBioStatus, because status() casts the matching index: "denied" sits at 4
// and becomes AppLockBioStatus::denied. A new state has to go to the same place in both.
const char* const kStatusNames[] = {"ok", "noPasscode", "noHardware", "notEnrolled",
                                    "denied", "lockout", "unsupported", "other"};
// Same order as AppLockBioError and used in both directions: mapError casts the index to the enum,
// and appLockBioErrorName indexes the table with the enum.
const char* const kErrorNames[] = {"unavailable", "changed", "cancelled", "lockout", "notFound", "failed"};

AppLockBioException mapError(const PlatformChannelError& e) {
    for (int i = 0; i < int(std::size(kErrorNames)); ++i) {
        if (e.code() == QLatin1String(kErrorNames[i])) return AppLockBioException(static_cast<AppLockBioError>(i));
    }
    // A code that is not in the table counts as a plain failure.
    return AppLockBioException(AppLockBioError::failed);
}

}  // namespace app_lock_bio_detail

QString appLockBioErrorName(AppLockBioError e) {
    return QString::fromLatin1(app_lock_bio_detail::kErrorNames[static_cast<int>(e)]);
}

QCoro::Task<AppLockBioStatus> ChannelAppLockBio::status() const {
    QString name;
    try {
        name = (co_await m_channel.invoke(QString::fromLatin1("status"))).toString();
    } catch (...) {
        co_return AppLockBioStatus::other;
    }
    for (int i = 0; i < int(std::size(app_lock_bio_detail::kStatusNames)); ++i) {
        if (name == QLatin1String(app_lock_bio_detail::kStatusNames[i])) co_return static_cast<AppLockBioStatus>(i);
    }
    co_return AppLockBioStatus::other;
}

QCoro::Task<> ChannelAppLockBio::store(const QByteArray& key, const QString& reason) const {
    if (key.size() != 32) throw AppLockBioException(AppLockBioError::failed);
    QByteArray copy(key.constData(), key.size());  // a buffer of our own, zeroed after the call
    QVariantMap args;
    args.insert(QString::fromLatin1("key"), copy);
    args.insert(QString::fromLatin1("reason"), reason);
    auto storing = caught([&] { return m_channel.invoke(QString::fromLatin1("store"), args); });
    // The failure is held instead of thrown here, so the key bytes are zeroed on success and on
    // error alike.
    const std::exception_ptr failure = (co_await storing).error;
    // constData() below does not detach. data() would first copy a buffer that is still shared,
    // and the zeros would land in that copy.
    args.clear();
    // Zero the shared buffer itself, so every holder of the sent bytes sees zeros.
    std::fill_n(const_cast<char*>(copy.constData()), copy.size(), '\0');
    if (!failure) co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformChannelError& e) {
        throw app_lock_bio_detail::mapError(e);
    } catch (const MissingChannelError&) {
        throw AppLockBioException(AppLockBioError::unavailable);
    }
}

QCoro::Task<QByteArray> ChannelAppLockBio::read(const QString& reason) const {
    QVariant answer;
    QVariantMap args;
    args.insert(QString::fromLatin1("reason"), reason);
    try {
        answer = co_await m_channel.invoke(QString::fromLatin1("read"), args);
    } catch (const PlatformChannelError& e) {
        throw app_lock_bio_detail::mapError(e);
    } catch (const MissingChannelError&) {
        throw AppLockBioException(AppLockBioError::unavailable);
    }
    // The answer must be a byte array of exactly 32 bytes; a string or a 16-byte array ends as
    // failed.
    if (answer.typeId() != QMetaType::QByteArray || answer.toByteArray().size() != 32) {
        throw AppLockBioException(AppLockBioError::failed);
    }
    const QByteArray bytes = answer.toByteArray();
    // Building from pointer and size makes a deep copy, so the result does not share the answer's
    // buffer.
    co_return QByteArray(bytes.constData(), bytes.size());
}

QCoro::Task<> ChannelAppLockBio::remove() const {
    try {
        co_await m_channel.invoke(QString::fromLatin1("delete"));
    } catch (...) {
    }
}

QCoro::Task<> ChannelAppLockBio::cancel() const {
    try {
        co_await m_channel.invoke(QString::fromLatin1("cancel"));
    } catch (...) {
    }
}

std::shared_ptr<const AppLockBio> hostAppLockBio() {
    static const auto bio = std::make_shared<const UnsupportedAppLockBio>();
    return bio;
}

QString appLockBioWhyKey(AppLockBioStatus status) {
    switch (status) {
    case AppLockBioStatus::noHardware: return QString::fromLatin1("app_lock_bio_why_nohw_macos");
    case AppLockBioStatus::notEnrolled: return QString::fromLatin1("app_lock_bio_why_enroll_macos");
    case AppLockBioStatus::noPasscode: return QString::fromLatin1("app_lock_bio_why_passcode");
    case AppLockBioStatus::denied: return QString::fromLatin1("app_lock_bio_why_unavailable_macos");
    case AppLockBioStatus::lockout: return QString::fromLatin1("app_lock_bio_why_lockout");
    default: return QString::fromLatin1("app_lock_bio_why_other");
    }
}

// Prompts may overlap: the count goes up for each, and only the first sets the start time.
void BioPromptGuard::begin() {
    if (m_running++ == 0) m_started = m_clock->now();
}

// Only the last prompt to finish sets the end time. The check for a positive count keeps an extra
// end() from driving it below zero.
void BioPromptGuard::end() {
    if (m_running > 0 && --m_running == 0) m_ended = m_clock->now();
}

// With a prompt started at 10.0 s, a pause at 9.2 s passes the 1000 ms allowance and one at 8.9 s
// does not. The absence may last 60000 ms at most, and once no prompt runs, now must be less than
// 2000 ms after the last end.
bool BioPromptGuard::excuses(const QDateTime& pausedAt, const QDateTime& now) const {
    if (!m_started) return false;
    if (pausedAt < m_started->addMSecs(-1000)) return false;
    if (pausedAt.msecsTo(now) > 60000) return false;
    if (m_running > 0) return true;
    return m_ended && m_ended->msecsTo(now) < 2000;
}

}  // namespace zk
