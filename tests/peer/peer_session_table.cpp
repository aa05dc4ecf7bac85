/*
 * Keeps live sessions and the refusal codes of ended ones in two tables keyed by token. Ending or
 * rotating a session moves its old token to the refusals, and record takes a token out of them
 * again.
 */
#include "peer/peer_session_table.h"

namespace zk::peer {

void PeerSessionTable::record(const PeerSession& session) {
    m_refused.remove(session.token);
    m_sessions.insert(session.token, session);
}

std::optional<PeerSession> PeerSessionTable::find(const QString& token) const {
    const auto it = m_sessions.constFind(token);
    if (it == m_sessions.constEnd() || token.isEmpty()) return std::nullopt;
    return it.value();
}

std::optional<ResponseCode> PeerSessionTable::refusal(const QString& token) const {
    if (token.isEmpty()) return ResponseCode::noToken;
    if (m_sessions.contains(token)) return std::nullopt;
    return m_refused.value(token, ResponseCode::invalidToken);
}

bool PeerSessionTable::bindSn(const QString& token, const QString& sn) {
    auto it = m_sessions.find(token);
    if (it == m_sessions.end()) return false;
    it->sn = sn;
    return true;
}

bool PeerSessionTable::forget(const QString& token, ResponseCode code) {
    auto it = m_sessions.find(token);
    if (it == m_sessions.end()) return false;
    // Overwrites the key bytes before the entry is dropped.
    it->key.fill('\0');
    m_sessions.erase(it);
    m_refused.insert(token, code);
    return true;
}

bool PeerSessionTable::rotate(const QString& from, const QString& to) {
    if (to.isEmpty() || from == to) return false;
    auto it = m_sessions.find(from);
    if (it == m_sessions.end()) return false;
    // Copied first, because the erase invalidates the iterator. The key is not zeroed here, since
    // the session lives on under its new token.
    PeerSession moved = it.value();
    m_sessions.erase(it);
    m_refused.insert(from, ResponseCode::invalidToken);
    moved.token = to;
    record(moved);
    return true;
}

void PeerSessionTable::clear() {
    for (auto& s : m_sessions) s.key.fill('\0');
    m_sessions.clear();
    m_refused.clear();
}

}  // namespace zk::peer
