// What a chat transfer card's bubble and detail sheet show, as values the
// views draw and tests read: the bubble's title, badges, amount and lines
// from the card and its verdict, and the detail sheet's state (the user's
// registered addresses of the card's net, loaded once while it is open).
#pragma once

#include "core/rx.h"
#include "models/wallet/common/wallet_config.h"
#include "services/wallet/state/wallet_card_judge.h"
#include "services/wallet/state/wallet_transfer_card.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// What the bubbles and the detail sheet are handed.
struct WalletCardDeps {
    WalletCardCache* cards = nullptr;     // required
    WalletCardConfig* configs = nullptr;  // required
    // The user's registered addresses of a net; none when the list failed.
    std::function<QCoro::Task<std::optional<QList<WalletAddressInfo>>>(WalletNet net)> registered;
    // The bound external wallets; none while the external-wallet service is absent or not listed.
    std::function<std::optional<QList<WalletCardExtAddress>>()> extAddresses;
    // Opens an explorer link in the system browser.
    std::function<void(const QString& url)> openUrl;
};

enum class WalletCardTone { warn, critical, neutral };

struct WalletCardBadge {
    QString key;  // the value key of the badge
    QString text;
    WalletCardTone tone = WalletCardTone::warn;
};

struct WalletCardLook {
    bool valid = false;  // false: only the invalid line shows
    QString invalidText;
    QString chain;
    QString title;
    QList<WalletCardBadge> badges;
    QString amount;  // with its symbol
    QString networkName;
    QString note;
};

// The amount of smallest units in decimals with the symbol ("1.5 USDT").
QString walletCardAmountText(const WalletTransferCard& card);
// The look of a message text judged now; the text goes through the card cache.
WalletCardLook walletCardLook(const QString& text, bool mine, WalletCardCache& cards, WalletCardConfig& configs);

// The detail sheet's state: the card, its verdict on each read, and the
// registered addresses of the card's net for a peer's card.
class WalletCardDetail : public QObject {
    Q_OBJECT
public:
    WalletCardDetail(WalletTransferCard card, bool mine, WalletCardDeps deps, QObject* parent = nullptr);

    const WalletTransferCard& card() const { return m_card; }
    bool mine() const { return m_mine; }
    WalletCardJudge judge() const { return WalletCardJudge::of(m_card, m_mine, *m_deps.configs); }
    // Family to address; none until loaded.
    const Rx<std::optional<QMap<QString, QString>>>& registered() const { return m_registered; }
    // The card's recipient is the user's registered address of its family.
    bool toMine() const;
    // Not toMine, the recipient is compared, and it is one of the user's bound external wallets.
    bool extMine() const;
    // The ownership line under the recipient: "" for none.
    QString ownershipKey() const;
    void openExplorer() const;
    QCoro::Task<> loadRegistered();
    // The detail sheet's opening load, for nobody to await.
    void startLoadRegistered();
    const WalletCardDeps& deps() const { return m_deps; }

private:
    WalletTransferCard m_card;
    bool m_mine;
    WalletCardDeps m_deps;
    Rx<std::optional<QMap<QString, QString>>> m_registered;
};

}  // namespace zk
