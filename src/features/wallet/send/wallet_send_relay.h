// The send page's part in sign requests of another device: the request fixes
// network, token, recipient and amount; only the page that owns the request
// may claim and sign it; the local records decide whether it may still be
// signed here; the user may reject it from the form.
#pragma once

#include "core/rx.h"
#include "features/wallet/send/wallet_relay_rules.h"
#include "features/wallet/send/wallet_send_context.h"

#include <QObject>
#include <QString>

#include <optional>

namespace zk {

class WalletSendRelay : public QObject {
public:
    explicit WalletSendRelay(WalletSendContext& context);

    // The page's request joins the open pages (and leaves them), so another page brings this one forward.
    void attach();
    void detach();
    // Another open send page owns the page's request.
    bool busy() const;
    // Only the page holding the lock claims and signs; true without a request.
    bool lock();
    void unlock();
    WalletRelayResume resumeNow() const;
    static QString blockedText(WalletRelayResume resume);
    // False when the request can no longer be signed here (the page failed).
    bool gate();
    // The assets the request leaves; none: the page failed or went stale.
    QCoro::Task<std::optional<QList<WalletSendAsset>>> applyRelay(quint64 ticket, QList<WalletSendAsset> assets);
    // The peer's registered address of the family is still recipient.
    QCoro::Task<bool> peerStillIs(QString family, QString recipient);
    // Claims the request on the server; the text to show when that failed.
    QCoro::Task<std::optional<QString>> claim();
    bool markSent(const WalletPendingTx& record, const QString& txid);
    // Reports the sent requests in the background.
    void flush();
    bool canReject() const;
    QCoro::Task<> reject();
    // Closes the page's own route, else the page shown.
    void closeSelf();

    const Rx<bool>& rebroadcast() const { return m_rebroadcast; }
    const Rx<bool>& rejecting() const { return m_rejecting; }
    const Rx<QString>& rejectError() const { return m_rejectError; }

private:
    WalletSendContext& m_context;
    Rx<bool> m_rebroadcast{false};
    Rx<bool> m_rejecting{false};
    Rx<QString> m_rejectError;
};

}  // namespace zk
