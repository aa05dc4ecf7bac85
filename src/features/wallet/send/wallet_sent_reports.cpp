/*
 * Keeps callbacks by key until a sighting takes them out.
 */
#include "features/wallet/send/wallet_sent_reports.h"

namespace zk {

void WalletSentReports::watch(const QString& key, OnSent onSent) {
    if (onSent) m_waiting.insert(key, std::move(onSent));
}

bool WalletSentReports::sighted(const QString& key, const WalletTransferOutcome& outcome) {
    // Removed before the call, so a callback that reports the key again finds nothing.
    const OnSent onSent = m_waiting.take(key);
    if (!onSent) return false;
    onSent(outcome);
    return true;
}

}  // namespace zk
