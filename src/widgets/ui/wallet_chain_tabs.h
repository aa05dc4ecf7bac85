// The wallet pages' network tabs: up to two rows of text tabs, the top-level
// networks (after an all-networks tab on the wallet home) and, under a chosen
// network that has children, that network and its children. The rows are
// named keyPrefix + "_top" and keyPrefix + "_sub_" + the top-level network's key.
#pragma once

#include "models/wallet/common/wallet_config.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class AppTabStrip;

struct WalletChainTabsArgs {
    QList<WalletNetwork> networks;
    std::optional<QString> selectedKey;           // none or "": the all-networks tab, when there is one
    std::function<void(QString key)> onSelect;    // "" for the all-networks tab
    bool withAll = false;
    QString keyPrefix = QStringLiteral("wallet_tabs");
};

class WalletChainTabs : public QWidget {
    Q_OBJECT
public:
    explicit WalletChainTabs(WalletChainTabsArgs args, QWidget* parent = nullptr);

    // The height the strip needs for a key, resolved as on the wallet home.
    static int heightOf(const QWidget* context, const QList<WalletNetwork>& networks,
                        const std::optional<QString>& selectedKey);

    AppTabStrip* topRow() const { return m_top; }
    AppTabStrip* subRow() const { return m_sub; }  // null with one row

private:
    AppTabStrip* m_top = nullptr;
    AppTabStrip* m_sub = nullptr;
};

}  // namespace zk
