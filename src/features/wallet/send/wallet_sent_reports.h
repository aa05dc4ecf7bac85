// Who hears that a transfer went out, kept beside the send pages rather than in
// them: a page that saves a transfer for a caller (a chat's card sender) leaves
// the caller here, and the first sighting of that transfer, on that page, on a
// page restored later or after its page went, reports it once.
#pragma once

#include "models/wallet/common/wallet_records.h"

#include <QHash>
#include <QString>

#include <functional>

namespace zk {

class WalletSentReports {
public:
    using OnSent = std::function<void(const WalletTransferOutcome&)>;

    // One transfer: its network key and its id.
    static QString keyOf(const QString& network, const QString& txid) { return network + u'|' + txid; }

    // The caller of the transfer of key; a second call replaces it.
    void watch(const QString& key, OnSent onSent);
    // The transfer went out: its caller, if one waits, hears of it now and never again. True when one did.
    bool sighted(const QString& key, const WalletTransferOutcome& outcome);
    // The transfer will not go out (refused): nobody waits for it any more.
    void forget(const QString& key) { m_waiting.remove(key); }
    bool watching(const QString& key) const { return m_waiting.contains(key); }
    // Another account: nobody waits.
    void clear() { m_waiting.clear(); }

private:
    QHash<QString, OnSent> m_waiting;
};

}  // namespace zk
