// The round icon of a coin or token (CryptoIcon), with the network's badge at
// the lower right for a token, and of a network (ChainIcon): the token's
// remote icon from the kit's WalletIconSource (memory first, so a rebuilt
// row shows it at once), else one of our built-in pictures of a well-known
// symbol, else the initial on a disc of the symbol's tone. An unreviewed
// token always gets its initial.
#pragma once

#include "core/media_cache/download_cancel.h"
#include "models/wallet/common/wallet_config.h"

#include <QImage>

#include <QWidget>

#include <optional>

namespace zk {

class CryptoIcon : public QWidget {
    Q_OBJECT
public:
    CryptoIcon(QString symbol, qreal size, std::optional<WalletNetwork> network = std::nullopt, bool unreviewed = false,
               QString iconUrl = {}, QWidget* parent = nullptr);
    ~CryptoIcon() override;
    // A row's icon: 36 points, the badge only for a token with a contract, the remote icon under iconBase.
    static CryptoIcon* token(const WalletToken& token, const std::optional<WalletNetwork>& network = std::nullopt,
                             const QString& key = {}, const QString& iconBase = {});

    // The built-in picture drawn, if any (tests read it).
    const std::optional<QString>& asset() const { return m_asset; }
    const QString& remoteUrl() const { return m_remote; }
    // Another remote address (none for an unreviewed token): a running load
    // of the old one is dropped, the fallback shows until the new bytes come.
    void setRemoteUrl(const QString& url);
    // The remote picture is drawn (tests read it).
    bool hasPicture() const { return !m_picture.isNull(); }
    bool hasBadge() const { return m_network.has_value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_symbol;
    qreal m_size;
    std::optional<WalletNetwork> m_network;
    void showRemote();
    void setBytes(const QByteArray& bytes);
    void cancelLoad();

    std::optional<QString> m_asset;
    QString m_remote;
    bool m_unreviewed = false;
    QImage m_picture;
    std::optional<DownloadCancel> m_cancel;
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
