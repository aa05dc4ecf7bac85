// The staff request signature ("X-Admin-Sig") and the device's staff key:
// which paths need it, the signed message, the header value, the correction
// of the local clock against the server's, and enrolment of the key.
#pragma once

#include "core/json.h"
#include "core/net/session_gateway.h"
#include "core/result.h"
#include "platform/keys/native_admin_key.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class DeviceRepository;

struct AdminLocalKey {
    AdminKeyKind kind = AdminKeyKind::software;
    bool persisted = false;
    QString pub;  // "" when there is no key
};

class AdminKeyService : public AdminRequestSigner {
public:
    using RandomSource = std::function<QByteArray(int)>;
    using Clock = std::function<qint64()>;
    // Found at each call: the transport (and with it the repository) is built
    // after this signer, which it takes in its constructor.
    using RepositoryFinder = std::function<DeviceRepository*()>;

    // Defaults: the system CSPRNG, the system clock and no repository (key
    // enrolment then fails with the reason).
    explicit AdminKeyService(std::unique_ptr<NativeAdminKey> backend, RandomSource random = {}, Clock clock = {},
                             RepositoryFinder repository = {});

    // needsSign is the transport's own rule (AdminRequestSigner::adminPathNeedsSign).

    // The header value for one request, or none when it goes unsigned.
    QCoro::Task<std::optional<QString>> header(QByteArray body, QString sn, QString token, QUrl address) override;
    bool adoptServerTime(const std::optional<Json>& value) override;
    void noteServerDate(const std::optional<QString>& date) override;

    // The exact bytes that are signed.
    static QByteArray message(const QByteArray& body, const QString& nonce, const QString& path, const QString& query,
                              const QString& sn, const QString& token, qint64 ms);
    // SHA-256 as base64url without "=".
    static QString sumB64(const QByteArray& bytes);
    // SHA-256 of the key bytes of "<kind>:<base64>" as lowercase hex; "" when unreadable.
    static QString fingerprint(const QString& publicKeyText);

    qint64 nowMs() const;
    qint64 clockOffset() const { return m_offsetMs; }
    bool noKey() const { return m_noKey; }

    QCoro::Task<AdminLocalKey> localKey();
    QCoro::Task<Result> status();
    QCoro::Task<Result> apply();
    QCoro::Task<Result> regenerate();
    QCoro::Task<Result> cancel();

private:
    // The repository, or none with the failure that says so.
    DeviceRepository* repository(Result& missing) const;

    std::unique_ptr<NativeAdminKey> m_backend;
    RandomSource m_random;
    Clock m_clock;
    RepositoryFinder m_repository;
    qint64 m_offsetMs = 0;
    bool m_noKey = false;
};

}  // namespace zk
