// The peer's sessions by transport token: what a finished key exchange left
// behind (session key, cipher id, the account or a guest), so that sealed
// requests can be opened and answered under the right key.
#pragma once

#include "core/net/response_code.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zk::peer {

struct PeerSession {
    QString token;        // as the client sends it (base64url without "=")
    QByteArray key;       // the 32-byte session key
    int cipherId = 1;     // seals request and reply bodies
    int kexAlgoId = 0;
    QString sn;           // the signed-in account; "" for a guest session
    QString deviceProof;  // the opened device proof of the exchange, "" when none

    bool guest() const { return sn.isEmpty(); }
};

class PeerSessionTable {
public:
    // Adds or replaces the session of its token (a forgotten token comes back).
    void record(const PeerSession& session);
    // The session of a token; none when unknown or forgotten.
    std::optional<PeerSession> find(const QString& token) const;
    // The code a request with this token is refused with: noToken for "",
    // the code given to forget for a forgotten one, invalidToken when unknown;
    // none for a live session.
    std::optional<ResponseCode> refusal(const QString& token) const;

    // Signs the session in as sn ("" makes it a guest again); false when unknown.
    bool bindSn(const QString& token, const QString& sn);
    // Server-side logout: later requests with the token are refused with code.
    bool forget(const QString& token, ResponseCode code = ResponseCode::invalidToken);
    // Moves a session to a new token; the old token is refused as invalid.
    bool rotate(const QString& from, const QString& to);

    QList<PeerSession> all() const { return m_sessions.values(); }
    int size() const { return static_cast<int>(m_sessions.size()); }
    void clear();

private:
    QHash<QString, PeerSession> m_sessions;
    QHash<QString, ResponseCode> m_refused;
};

}  // namespace zk::peer
