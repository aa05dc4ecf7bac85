/*
 * Files each labelled step at the back of the list for its session event, so registration order is
 * kept, and clears shop media state through two optional callbacks. The add methods only store:
 * the same label added twice gives two steps.
 */
#include "services/account/auth/session_hooks.h"

namespace zk {

void SessionHooks::addSessionActive(QString label, AccountStep step) { m_active.push_back({std::move(label), std::move(step)}); }
void SessionHooks::addSessionReset(QString label, SyncStep step) { m_reset.push_back({std::move(label), std::move(step)}); }
void SessionHooks::addSessionEnd(QString label, SyncStep step) { m_end.push_back({std::move(label), std::move(step)}); }
void SessionHooks::addNewLogin(QString label, SyncStep step) { m_newLogin.push_back({std::move(label), std::move(step)}); }
void SessionHooks::addSessionStop(QString label, AccountStep step, bool skipOnAuthFailure) {
    m_stop.push_back({std::move(label), std::move(step), skipOnAuthFailure});
}
void SessionHooks::addSignOut(QString label, SyncStep step) { m_signOut.push_back({std::move(label), std::move(step)}); }
void SessionHooks::addClearAccount(QString label, AccountStep step) { m_clear.push_back({std::move(label), std::move(step)}); }
void SessionHooks::addWipeAccount(QString label, AccountStep step) {
    m_wipeAccount.push_back({std::move(label), std::move(step)});
}
void SessionHooks::addWipeDevice(QString label, DeviceWipeStep step) {
    m_wipeDevice.push_back({std::move(label), std::move(step)});
}

void ShopMediaSession::onSessionEnd() {
    // The owner goes first, so a callback that asks for it already sees none.
    m_owner.clear();
    if (m_points.shopMediaClear) m_points.shopMediaClear();
}

void ShopMediaSession::onAccountRemoved(const QString& sn) {
    // The empty check keeps an empty sn from matching the "no owner" value. The stored key is
    // forgotten for any sn, as the removed account need not be the current owner.
    if (!sn.isEmpty() && sn == m_owner) onSessionEnd();
    if (m_points.shopMediaForget) m_points.shopMediaForget(sn);
}

}  // namespace zk
