// The send page's pending transfer: a signed transaction is saved as pending
// and forced to disk before the server sees it, then broadcast; a failed
// attempt is sent again with the same bytes; a transfer saved before a restart
// is restored and sent again, never signed anew. It also keeps the page's
// earlier transfers: other nets' pending records, and cleared transfers that
// may still have reached the chain (tombstones), asked about before a new
// transfer of the same network so that one payment is not sent twice.
#pragma once

#include "core/rx.h"
#include "features/wallet/send/wallet_send_context.h"
#include "features/wallet/send/wallet_send_signer.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class WalletSendForm;
class WalletSendRelay;

class WalletSendTracker : public QObject {
public:
    // reload: the page's load, run again when a transfer ends in a way that changes the page's records.
    WalletSendTracker(WalletSendContext& context, WalletSendForm& form, WalletSendSigner& signer, WalletSendRelay& relay,
                      std::function<QCoro::Task<>()> reload);

    // --- restore: true when the page now shows a restored transfer or an unreadable record
    bool restore();
    // Forgets the records another payer's page listed.
    void forgetEarlier();
    void clearUnreadable() { m_unreadable = QString(); }

    // --- the signed transfer: held, saved, forced to disk, broadcast
    void start(const WalletSignedTransfer& signedTransfer);
    QCoro::Task<> broadcast();
    QCoro::Task<> retry();
    QCoro::Task<> checkExpired();
    // Clears the held transfer after the user said so (a tombstone keeps it).
    QCoro::Task<> clearByUser();
    // Drops the held transfer and the plan it was signed from.
    void drop();
    // The page closed: the signed bytes go; the record stays shown.
    void dispose() { m_signed.reset(); }
    // The page closes while a saved transfer waits to go out.
    bool leavesSaved() const;

    // --- earlier transfers
    // True when preparing may go on: no cleared transfer of the network may have reached the chain.
    QCoro::Task<bool> checkTombstone(WalletSendAsset asset);
    // After a confirmation, passes the shown tombstone.
    QCoro::Task<bool> continueDespiteTombstone();
    QCoro::Task<> clearOtherNet(QString key);

    // --- state
    const Rx<std::optional<WalletPendingTx>>& pending() const { return m_pending; }
    const Rx<bool>& restored() const { return m_restored; }
    const Rx<QString>& sendError() const { return m_sendError; }
    const Rx<QString>& txid() const { return m_txid; }
    const Rx<QString>& unreadableKey() const { return m_unreadable; }
    const Rx<QList<WalletPendingTx>>& otherNetPending() const { return m_otherNetPending; }
    const Rx<std::optional<WalletTombstone>>& tombstone() const { return m_tombstone; }
    bool prevFound() const { return m_prevFound; }
    int attempts() const { return m_attempts; }
    bool broadcasting() const { return m_broadcasting; }
    bool saveFailed() const { return m_saveFailed; }
    bool holdsSigned() const { return m_signed.has_value(); }
    // The explorer link of the finished transfer, and of the shown tombstone.
    std::optional<QString> txUrl() const;
    std::optional<QString> tombstoneUrl() const;

private:
    struct Signed {
        QString network;
        QString family;
        QString raw;
    };

    std::optional<QString> savePending(const WalletPendingTx& record);
    void notifySent(const WalletPendingTx& record, const QString& txid);
    WalletTransferOutcome outcomeOf(const WalletPendingTx& record, const QString& txid) const;
    // False when the relay guard refused the broadcast (the page failed).
    bool relayMayBroadcast(const WalletPendingTx& record, const QString& raw);
    QCoro::Task<std::optional<bool>> onChain(QString network, QString txid);
    void settlePrevFound(const WalletTombstone& found);
    void listOtherNet(const QList<WalletPendingTx>& records);

    WalletSendContext& m_context;
    WalletSendForm& m_form;
    WalletSendSigner& m_signer;
    WalletSendRelay& m_relay;
    std::function<QCoro::Task<>()> m_reload;
    std::optional<Signed> m_signed;
    QString m_broadcastRaw;  // the bytes last handed to the server
    QString m_notifiedRaw;
    int m_attempts = 0;
    bool m_saveFailed = false;
    bool m_broadcasting = false;
    QSet<qint64> m_allowedTombstones;
    bool m_prevFound = false;

    Rx<std::optional<WalletPendingTx>> m_pending;
    Rx<bool> m_restored{false};
    Rx<QString> m_sendError;
    Rx<QString> m_txid;
    Rx<QString> m_unreadable;
    Rx<QList<WalletPendingTx>> m_otherNetPending;
    Rx<std::optional<WalletTombstone>> m_tombstone;
};

}  // namespace zk
