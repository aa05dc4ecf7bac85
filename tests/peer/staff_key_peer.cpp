/*
 * Keeps one signing key per staff account and decides whether a staff request is properly signed.
 * A key request files an approval instance and stays pending; settle later reads that instance,
 * the device list and the clock to activate, reject, expire or drop the key. Nothing runs on a
 * timer, so the state advances when a call asks for it. observe must store the request before its
 * handler runs, because checkSignature is given just an account number and takes path, headers and
 * body from that stored copy.
 */
#include "peer/staff_key_peer.h"

#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/sys_devices_peer.h"

#include <QCryptographicHash>
#include <QStringList>

#include <sodium.h>

namespace zk::peer {

namespace staff_key_peer_detail {

constexpr auto kUrlNoPad = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

QString sum(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64(kUrlNoPad));
}

// The key bytes of "<type>:<base64>", empty when unreadable.
QByteArray keyBytes(const QString& pub) {
    // The type before the colon is not checked here, which is why answer tests for "ed25519:"
    // itself. Strict decoding turns a stray character into an empty result instead of a shorter
    // key.
    const qsizetype colon = pub.indexOf(QLatin1Char(':'));
    if (colon < 0) return {};
    const auto decoded = QByteArray::fromBase64Encoding(pub.mid(colon + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// Paths the client signs as staff requests.
bool signedPath(const QString& path) {
    // These are full paths with "/api/v1", unlike the short ones answer compares. The status and
    // cancel calls are absent, so they are not asked for a signature.
    return path.startsWith(QLatin1String("/api/v1/admin/")) || path == QLatin1String("/api/v1/file/presign-upload") ||
           path == QLatin1String("/api/v1/file/commit") || path == QLatin1String("/api/v1/file/delete") ||
           path == QLatin1String("/api/v1/device/staff-key/request");
}

}  // namespace staff_key_peer_detail

// flow may be null: then no instance is found, and a pending key can only expire, be replaced or
// be cancelled.
StaffKeyPeer::StaffKeyPeer(AdminPeer& admin, FlowPeer* flow, SysDevicesPeer& devices, std::function<qint64()> nowMs)
    : m_admin(admin), m_flow(flow), m_devices(devices), m_now(std::move(nowMs)) {}

QString StaffKeyPeer::fingerprint(const QString& pub) {
    const QByteArray key = staff_key_peer_detail::keyBytes(pub);
    if (key.isEmpty()) return {};
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex());
}

bool StaffKeyPeer::signatureValid(const PeerRequest& request, const QString& sn, const QString& token, const QString& pub) {
    namespace d = staff_key_peer_detail;
    // The header has four parts separated by dots: "v1", two values and the signature. The two
    // values are not interpreted, just copied into the signed text, so changing either one breaks
    // the signature.
    const QList<QByteArray> parts = request.header("X-Admin-Sig").split('.');
    if (parts.size() != 4 || parts[0] != "v1") return false;
    const QByteArray key = d::keyBytes(pub);
    const QByteArray sig = QByteArray::fromBase64(parts[3], d::kUrlNoPad);
    // libsodium reads 32 key bytes and 64 signature bytes without knowing the buffer sizes, so
    // both lengths must be exact before the call.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || sig.size() != crypto_sign_BYTES) return false;
    // Nine lines joined by newlines in this fixed order; the client must build the identical text.
    // The token and the body enter as digests, which ties the signature to one token and one exact
    // body.
    const QStringList lines{QStringLiteral("KIVADM1"), sn, QStringLiteral("POST"), request.path, request.query,
                            QString::fromLatin1(parts[1]), QString::fromLatin1(parts[2]), d::sum(token.toUtf8()),
                            d::sum(request.body)};
    const QByteArray message = lines.join(QLatin1Char('\n')).toUtf8();
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

void StaffKeyPeer::settle(const QString& sn) {
    // Removal is handled before the pending request. If the old device is gone and a new key was
    // approved since the last call, the old key must reach removedPub before k.pub is overwritten.
    Key& k = m_keys[sn];
    // A removed device takes its key with it.
    if (k.state == QLatin1String("active") && !k.deviceId.isEmpty()) {
        bool present = false;
        for (const SysDevicesPeer::Device& dev : m_devices.devices) present = present || (dev.sn == sn && dev.deviceId == k.deviceId);
        if (!present) {
            k.removedPub = k.pub;
            k.state = QStringLiteral("none");
            k.pub.clear();
            k.fp.clear();
        }
    }
    if (!k.pending) return;
    const Pending p = *k.pending;
    const FlowPeer::Instance* inst = m_flow && !p.instId.isEmpty() ? m_flow->instance(p.instId) : nullptr;
    const qint64 now = m_now();
    // Approval is looked at before the clock, so an instance approved in time still activates its
    // key when nobody asks until after expireMs.
    if (inst && (inst->state == 2 || inst->state == 3)) {
        k.state = QStringLiteral("active");
        k.pub = p.pub;
        k.fp = p.fp;
        k.createMs = now;
        // Twelve hex digits of the fingerprint name the device. The id in the key and in the
        // device list must be equal, or the next settle would treat the device as removed.
        k.deviceId = QStringLiteral("key-") + p.fp.left(12);
        k.pending.reset();
        SysDevicesPeer::Device dev;
        dev.sn = sn;
        dev.deviceId = k.deviceId;
        dev.fp = p.fp;
        dev.devName = QStringLiteral("Desktop");
        dev.platform = QStringLiteral("desktop");
        dev.kind = p.kind;
        dev.persisted = p.persisted;
        dev.addedBy = sn;
        dev.createMs = now;
        m_devices.devices.append(dev);
        return;
    }
    if (inst && inst->state == 5) {
        QString comment;
        for (const Json& step : inst->steps) comment = QString::fromStdString(step.value("comment", std::string()));
        k.last = Ended{p.fp, QStringLiteral("rejected"), comment, now};
        k.pending.reset();
        return;
    }
    if (now >= p.expireMs) {
        // The end time is the deadline itself, not the moment it was noticed: a request due at
        // 1000 and settled at 5000 reports 1000.
        k.last = Ended{p.fp, QStringLiteral("expired"), {}, p.expireMs};
        k.pending.reset();
    }
}

const StaffKeyPeer::Key& StaffKeyPeer::key(const QString& sn) {
    settle(sn);
    return m_keys[sn];
}

std::optional<SealedReply> StaffKeyPeer::checkSignature(const QString& sn) {
    if (!m_current || !staff_key_peer_detail::signedPath(m_current->path)) return std::nullopt;
    // An application is signed by the key it brings, not by the registered one.
    if (m_current->path == QLatin1String("/api/v1/device/staff-key/request")) return std::nullopt;
    const Key& k = key(sn);
    const QString token = QString::fromUtf8(m_current->header("token"));
    if (k.state != QLatin1String("active")) {
        // Only a call that verifies under the removed key is refused; one that is unsigned or
        // signed otherwise passes, as for an account that never had a key.
        if (!k.removedPub.isEmpty() && signatureValid(*m_current, sn, token, k.removedPub))
            return staff_key_peer_detail::failure("sysadmin.device_removed", "This device was removed.");
        return std::nullopt;
    }
    ++signaturesChecked;
    if (!m_current->hasHeader("X-Admin-Sig"))
        return staff_key_peer_detail::failure("sysadmin.sig_missing", "This staff request is not signed.");
    if (!signatureValid(*m_current, sn, token, k.pub))
        return staff_key_peer_detail::failure("sysadmin.sig_invalid", "The staff signature does not match.");
    return std::nullopt;
}

SealedReply StaffKeyPeer::answer(const QString& path, const Json& raw, const SealedCall& call) {
    namespace d = staff_key_peer_detail;
    // Recorded before any check, so refused calls appear in bodies too.
    bodies[path] << raw;
    const PeerSession& session = call.session;
    const Json body = raw.is_object() ? raw : Json::object();
    if (path == QLatin1String("/device/staff-key/status")) {
        if (session.guest()) return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
        if (!m_admin.isStaff(session.sn)) return SealedReply::success(Json{{"staff", false}});
        const Key& k = key(session.sn);
        Json out{{"staff", true}, {"state", k.state.toStdString()}};
        if (!k.fp.isEmpty()) {
            out["fp"] = k.fp.toStdString();
            out["create_time"] = k.createMs;
        }
        if (k.pending) out["pending"] = Json{{"fp", k.pending->fp.toStdString()}, {"expire_time", k.pending->expireMs}};
        if (k.last)
            out["last"] = Json{{"fp", k.last->fp.toStdString()},
                               {"state", k.last->state.toStdString()},
                               {"comment", k.last->comment.toStdString()},
                               {"end_time", k.last->endMs}};
        return SealedReply::success(out);
    }
    if (auto refusal = m_admin.refusal(session)) return *refusal;
    // The reference is taken before settle runs. It stays valid because settle looks up the same,
    // now existing entry and inserts nothing.
    Key& k = m_keys[session.sn];
    settle(session.sn);
    if (path == QLatin1String("/device/staff-key/cancel")) {
        // Dropping k.pending alone would leave the filed instance unchanged on the desk, so it is
        // set to state 6 first. With nothing pending the call still succeeds.
        if (k.pending && m_flow) {
            if (FlowPeer::Instance* inst = m_flow->instance(k.pending->instId)) inst->state = 6;
        }
        k.pending.reset();
        return SealedReply::success(Json::object());
    }
    const auto pubIt = body.find("pubkey");
    const QString pub = pubIt != body.end() && pubIt->is_string() ? QString::fromStdString(pubIt->get<std::string>()) : QString();
    if (!pub.startsWith(QLatin1String("ed25519:")) || d::keyBytes(pub).size() != crypto_sign_PUBLICKEYBYTES)
        return d::failure("device.bad_pubkey", "The key is not an Ed25519 public key.");
    if (k.pending && m_flow) {
        if (FlowPeer::Instance* inst = m_flow->instance(k.pending->instId)) inst->state = 6;
    }
    Pending p;
    p.pub = pub;
    p.fp = fingerprint(pub);
    p.kind = body.value("kind", 2);
    p.persisted = body.value("persisted", false);
    p.expireMs = m_now() + kPendingMs;
    // An active key stays in force while its successor waits; settle replaces k.pub when it sees
    // the approval.
    const bool renew = k.state != QLatin1String("none");
    p.instId = m_devices.fileRequest(session.sn, QStringLiteral("Desktop"), QStringLiteral("desktop"), p.kind, renew, p.fp);
    k.pending = p;
    return SealedReply::success(Json{{"instid", p.instId.toStdString()}});
}

void StaffKeyPeer::install(TestPeer& api) {
    for (const QString& path : {QStringLiteral("/device/staff-key/status"), QStringLiteral("/device/staff-key/request"),
                                QStringLiteral("/device/staff-key/cancel")}) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body, call);
        });
    }
    // Every request passes here right before its handler runs, on the same thread.
    QObject::connect(&api, &TestPeer::requestReceived, &api, [this](const PeerRequest& request) { observe(request); },
                     Qt::DirectConnection);
    checkStaffCalls();
}

void StaffKeyPeer::checkStaffCalls() {
    m_admin.callGate = [this](const QString& sn) { return checkSignature(sn); };
}

}  // namespace zk::peer
