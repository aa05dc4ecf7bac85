// What the transport needs of the security and identity services: the session
// (epoch, sign-in state, token, key, cipher), the key exchange and sign-out,
// the body sealing, and the staff request signatures. Those services implement
// these interfaces; the composition root hands them to the transport and
// registers the session under SessionGateway for the guards.
#pragma once

#include "core/json.h"
#include "core/net/net_failure.h"
#include "core/net/response_code.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

enum class KeyExchangeResult { success, rejected, failed, localError, stale };

struct KexOutcome {
    KeyExchangeResult result = KeyExchangeResult::failed;
    std::optional<NetFailure> failure;
};

// The session of the signed-in (or guest) user.
class SessionGateway {
public:
    virtual ~SessionGateway() = default;

    // Changes whenever a session ends or changes; 0 at creation.
    virtual quint64 sessionEpoch() const = 0;
    virtual bool isLoggedIn() const = 0;
    // A sign-out is under way: the session it empties is not lost.
    virtual bool loggingOut() const { return false; }

    // The active account's session record.
    virtual QString sn() const = 0;
    // The active account's login name ("" when none).
    virtual QString accountName() const { return {}; }
    // The active account's staff role numbers (none for a plain user).
    virtual QList<int> staffRoles() const { return {}; }
    // Whether staffRoles() is the server's word for this session: a session
    // restored from the device keeps no roles until the account is read again.
    virtual bool staffRolesKnown() const { return true; }
    virtual QString token() const = 0;
    virtual QByteArray sessionKey() const = 0;
    virtual int cryptoAlgoId() const = 0;
    // Overwrites the session key with zeros, then empties key and token.
    virtual void wipeSession() = 0;
    // Replaces the session token.
    virtual void setToken(const QString& token) = 0;

    // Runs (or joins) the key exchange; on success the record holds a new token and key.
    virtual QCoro::Task<KexOutcome> keyExchange() = 0;
    virtual QCoro::Task<> logout(std::optional<ResponseCode> code) = 0;
    // Re-saves the session record under the app-lock key when that key is open.
    virtual QCoro::Task<> reencryptSafe() = 0;
    // Opens the pending account set-up while signed in.
    virtual void requireSetup() = 0;
};

// Sealing of request and reply bodies under the session key.
class BodySealer {
public:
    virtual ~BodySealer() = default;
    // The sealed form of plain under key with the cipher id; throws on failure.
    virtual QCoro::Task<QByteArray> sealData(QByteArray plain, const QByteArray& key, int cipherId) = 0;
    // The plain bytes of a sealed form; throws on a wrong key or damaged data.
    virtual QCoro::Task<QByteArray> openData(QByteArray sealed, const QByteArray& key) = 0;
    // The plain text of a sealed text (the "encdata" of a text reply); throws likewise.
    virtual QCoro::Task<QString> openText(QString sealed, const QByteArray& key) = 0;
};

// Staff request signatures ("X-Admin-Sig").
class AdminRequestSigner {
public:
    virtual ~AdminRequestSigner() = default;
    virtual bool needsSign(const QString& path) const { return adminPathNeedsSign(path); }
    // The header value, or none when this request goes unsigned.
    virtual QCoro::Task<std::optional<QString>> header(QByteArray body, QString sn, QString token, QUrl address) = 0;
    // Takes the server time from a reply value's "servertime"; true when adopted.
    virtual bool adoptServerTime(const std::optional<Json>& value) = 0;
    // Notes a reply's "date" header (none when absent).
    virtual void noteServerDate(const std::optional<QString>& date) = 0;

    // The staff paths: "/api/v1/admin/..." and the file and staff-key calls that need a signature.
    static bool adminPathNeedsSign(const QString& path);
};

// Where a reply's "date" header goes besides the signer: the pin clock.
using ServerDateSink = std::function<void(const QString& host, const std::optional<QString>& date)>;

}  // namespace zk
