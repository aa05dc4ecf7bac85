// The round icon of a coin or token (CryptoIcon), with the network's badge at
// the lower right for a token, and of a network (ChainIcon): one of our
// built-in pictures of a well-known symbol, else the initial on a disc of
// the symbol's tone. An unreviewed token always gets its initial.
#pragma once

#include "models/wallet/wallet_config.h"

#include <QWidget>

#include <optional>

namespace zk {

class CryptoIcon : public QWidget {
    Q_OBJECT
public:
    CryptoIcon(QString symbol, qreal size, std::optional<WalletNetwork> network = std::nullopt, bool unreviewed = false,
               QString iconUrl = {}, QWidget* parent = nullptr);
    // A row's icon: 36 points, the badge only for a token with a contract, the remote icon under iconBase.
    static CryptoIcon* token(const WalletToken& token, const std::optional<WalletNetwork>& network = std::nullopt,
                             const QString& key = {}, const QString& iconBase = {});

    // The built-in picture drawn, if any (tests read it).
    const std::optional<QString>& asset() const { return m_asset; }
    const QString& remoteUrl() const { return m_remote; }
    bool hasBadge() const { return m_network.has_value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_symbol;
    qreal m_size;
    std::optional<WalletNetwork> m_network;
    std::optional<QString> m_asset;
    QString m_remote;
};

class ChainIcon : public QWidget {
    Q_OBJECT
public:
    ChainIcon(QString family, std::optional<WalletNetwork> network, qreal size, QWidget* parent = nullptr);
    const std::optional<QString>& asset() const { return m_asset; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_label;
    qreal m_size;
    std::optional<QString> m_asset;
};

// Draws the picture or the initial disc of symbol into rect.
void paintWalletGlyph(QPainter& p, const QRectF& rect, const std::optional<QString>& asset, const QString& symbol);

}  // namespace zk
