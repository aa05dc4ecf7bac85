// The chat's transfer card, painted inside a message bubble (the chat list
// paints its rows): a rounded card in the field fill with the family glyph,
// the title, the unverified, unreviewed, net-mismatch or testnet badges, the
// amount, the network and the chain note; a text that is no card shows one
// faint line. A tap opens the detail sheet: the peer warning and mismatch
// notices, amount, network, the recipient with whether it is the user's own
// address, the transaction id and the explorer link.
//
// Object names (the sheet): "wallet_card_detail", "wallet_card_peer_warning",
// "wallet_card_net_mismatch_detail", "wallet_card_mismatch", "wallet_card_unverified_detail",
// "wallet_card_unreviewed_detail", "wallet_card_testnet_detail", "wallet_card_detail_amount",
// "wallet_card_network", "wallet_card_addr_card", "wallet_card_to", "wallet_card_to_ext_mine",
// "wallet_card_to_mine", "wallet_card_to_not_mine", "wallet_card_txid", "wallet_card_explorer".
#pragma once

#include "page_parts/wallet/parts/wallet_card_look.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPainter;
class QVBoxLayout;

namespace zk {

namespace wallet_transfer_bubble {

struct Colors {
    QColor text;
    QColor muted;
    QColor accent;
    QColor fill;
};

// The content's size: a card's or the invalid line's, whatever the verdict.
QSize size(bool valid, const QFont& font, int maxWidth);
void paint(QPainter* p, const QRect& box, const WalletCardLook& look, const QFont& font, const Colors& colors);

}  // namespace wallet_transfer_bubble

// The detail sheet's content; rebuilt when the registered addresses or the configurations change.
class WalletCardDetailView : public QWidget {
    Q_OBJECT
public:
    explicit WalletCardDetailView(WalletCardDetail& detail, QWidget* parent = nullptr);

private:
    void rebuild();

    WalletCardDetail& m_detail;
    QVBoxLayout* m_column = nullptr;
};

// Opens the sheet on the anchor's window; completes when it closes.
QCoro::Task<> showWalletTransferDetail(QWidget* anchor, WalletTransferCard card, bool mine, WalletCardDeps deps);

}  // namespace zk
