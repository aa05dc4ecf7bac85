// The server's token library as the add-token page pages through it: entries
// the network shows unless hidden (display 1) and listed ones it shows only
// when added (display 2), and the user-added tokens nobody reviewed.
#pragma once

#include "core/json.h"
#include "models/wallet/common/wallet_config.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct WalletLibToken {
    qint64 tokenId = 0;
    QString symbol;
    QString name;
    QString contract;
    qint64 decimals = 0;
    QString icon;
    QString bridge;
    int display = 1;  // 1 shown unless hidden, 2 shown when added
    bool added = false;
    bool hidden = false;

    // None for an entry without a positive id or a symbol, or one that does not read.
    static std::optional<WalletLibToken> tryParse(const Json& map);
    bool shown() const { return display == 2 ? added : !hidden; }
    // "add", "remove", "unhide" or "hide".
    QString opFor(bool on) const;
    WalletLibToken withShown(bool on) const;
    WalletToken token() const;
};

struct WalletLibPage {
    QList<WalletLibToken> items;  // only entries with a contract
    bool more = false;

    static WalletLibPage fromJson(const Json& value);
};

// The user-added tokens the server has not reviewed, in order.
QList<WalletToken> walletUnreviewedOf(const QList<WalletToken>& tokens);

}  // namespace zk
