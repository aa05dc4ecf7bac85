// A page of the wallet's transfer history and how pages merge into the shown
// list, and the token a contract lookup found before the user adds it.
#pragma once

#include "core/json.h"
#include "models/wallet/common/wallet_config.h"

#include <QList>
#include <QString>

namespace zk {

struct WalletTransfer {
    QString hash;
    QString from;
    QString to;
    QString symbol;
    QString contract;  // empty for the native coin
    QString amount;    // smallest units
    qint64 decimals = 0;
    qint64 time = 0;  // Unix seconds
    QString direction;
    bool pending = false;

    // A bad "amount", "decimals" or "time" fails with the reader's error.
    static WalletTransfer fromJson(const Json& object);
};

struct WalletHistoryPage {
    QList<WalletTransfer> items;
    QString cursor;  // what to send for the next page

    static WalletHistoryPage fromJson(const Json& value);
    // The shown entries with the page's put over them (by hash, contract,
    // symbol and direction; a confirmed entry never goes back to pending),
    // pending first, then newest first.
    static QList<WalletTransfer> merge(const QList<WalletTransfer>& shown, const WalletHistoryPage& page);
};

struct WalletTokenPreview {
    QString contract;
    QString symbol;  // trimmed
    QString name;    // trimmed
    qint64 decimals = 0;  // 0 to 36
    bool spoof = false;
    qint64 listedTokenId = 0;  // above 0 when on the platform's list

    // Fails with "wallet.token.preview", "wallet.token.decimals",
    // "wallet.token.text" or the integer reader's error.
    static WalletTokenPreview fromJson(const Json& value);
    WalletToken token() const;
};

// A character of the classes Cc, Cf, Co, a variation selector or a default
// ignorable code point anywhere in the text.
bool walletUnsafeText(const QString& text);

}  // namespace zk
