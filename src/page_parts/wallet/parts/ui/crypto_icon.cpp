/*
 * Paints round coin and network icons, choosing the best picture at hand: downloaded bytes, then a
 * bundled SVG, then a coloured disc with an initial. CryptoIcon picks its sources when built,
 * shows remote bytes at once if they are in memory and otherwise fetches them, painting the
 * fallback until they arrive. It can also carry a network badge in its lower right corner.
 * ChainIcon shows a network by itself and uses bundled pictures or the initial only. Both draw
 * their fallback through paintWalletGlyph.
 */
#include "page_parts/wallet/parts/ui/crypto_icon.h"

#include "page_parts/wallet/parts/wallet_icons.h"
#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/kit_ports.h"
#include "widgets/wallet_icon_source.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>

#include <algorithm>

namespace zk {

namespace crypto_icon_detail {

QColor toneOf(int index) {
    const ThemeColor& tc = presentThemeColor();
    switch (index) {
    case 1:
        return tc.isDark() ? QColor(0x6F, 0xD0, 0x8C) : QColor(0x1E, 0x7A, 0x34);
    case 2:
        return tc.isDark() ? QColor(0xFF, 0xB4, 0x54) : QColor(0xA3, 0x4A, 0x00);
    case 3:
        return tc.link();
    // Index 0 lands here, as does anything outside 1 to 3.
    default:
        return tc.primary();
    }
}

void paintInitial(QPainter& p, const QRectF& r, const QString& symbol) {
    // The 4 matches the number of tones toneOf knows; a new tone needs both changed.
    QColor tone = toneOf(cryptoToneIndex(symbol, 4));
    QColor fill = tone;
    fill.setAlphaF(presentThemeColor().isDark() ? 0.22 : 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(r);
    // At a height of 36 the text area is inset by 4.32 on each side and the font is int(15.12) =
    // 15 pixels. The lower bound of 1 is there because Qt does not accept a pixel size of zero.
    // Pen, brush and font stay changed on the painter, so a caller that draws on must set its own.
    const QRectF inner = r.adjusted(r.width() * 0.12, r.height() * 0.12, -r.width() * 0.12, -r.height() * 0.12);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(std::max(1, int(r.height() * 0.42)));
    p.setFont(f);
    p.setPen(tone);
    p.drawText(inner, Qt::AlignCenter, cryptoInitial(symbol));
}

}  // namespace crypto_icon_detail

void paintWalletGlyph(QPainter& p, const QRectF& rect, const std::optional<QString>& asset, const QString& symbol) {
    if (asset) {
        QSvgRenderer svg(QStringLiteral(":/") + *asset);
        if (svg.isValid()) {
            // The clip must be undone here, or it would also cut the badge that CryptoIcon paints
            // later, partly outside this circle.
            p.save();
            QPainterPath circle;
            circle.addEllipse(rect);
            p.setClipPath(circle);
            svg.render(&p, rect);
            p.restore();
            return;
        }
    }
    crypto_icon_detail::paintInitial(p, rect, symbol);
}

CryptoIcon::CryptoIcon(QString symbol, qreal size, std::optional<WalletNetwork> network, bool unreviewed, QString iconUrl,
                       QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_size(size), m_network(std::move(network)) {
    // Uses the member, because the symbol parameter has already been moved from.
    const WalletIconChoice choice = walletIconChoice(m_symbol, unreviewed, iconUrl);
    m_unreviewed = unreviewed;
    m_asset = choice.asset;
    m_remote = choice.remoteUrl;
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes last, since it may set the picture at once and needs m_remote and m_size.
    showRemote();
}

CryptoIcon::~CryptoIcon() { cancelLoad(); }

void CryptoIcon::setRemoteUrl(const QString& url) {
    // An unreviewed token keeps an empty address whatever is passed in, so this method cannot make
    // it load a picture.
    const QString next = m_unreviewed ? QString() : url;
    if (next == m_remote) return;
    // The old load is cancelled and the old picture dropped before the new one is looked up, so
    // the icon falls back to its asset or initial in between and does not show the previous
    // picture.
    cancelLoad();
    m_remote = next;
    m_picture = QImage();
    update();
    showRemote();
}

void CryptoIcon::cancelLoad() {
    if (m_cancel) m_cancel->cancel();
    m_cancel.reset();
}

void CryptoIcon::setBytes(const QByteArray& bytes) {
    // Decoded at the drawn pixel size, not at the file's; undecodable bytes keep the fallback.
    const int side = std::max(1, int(std::lround(devicePixelRatioF() * m_size)));
    m_picture = cappedImage(bytes, side);
    update();
}

void CryptoIcon::showRemote() {
    WalletIconSource* source = m_remote.isEmpty() ? nullptr : kitPort(kitPorts().walletIcons);
    if (!source) return;
    if (std::optional<QByteArray> bytes = source->memory(m_remote)) {
        setBytes(*bytes);
        return;
    }
    DownloadCancel token;
    // Kept so that a change of address or the destructor can cancel this fetch.
    m_cancel = token;
    // Only the newest load of a mounted icon shows its bytes.
    source->fetch(m_remote, token, this, [this, url = m_remote](const QByteArray& bytes) {
        // If the address changed from A to B meanwhile, A's bytes no longer match m_remote and are
        // dropped.
        if (m_remote == url) setBytes(bytes);
    });
}

CryptoIcon* CryptoIcon::token(const WalletToken& token, const std::optional<WalletNetwork>& network, const QString& key,
                              const QString& iconBase) {
    const bool unreviewed = token.user == 2;
    std::optional<WalletNetwork> badge;
    // A token without a contract gets no badge, even when a network is given.
    if (!token.contract.isEmpty()) badge = network;
    auto* icon = new CryptoIcon(token.symbol, 36, badge, unreviewed, unreviewed ? QString() : walletIconUrl(token.icon, iconBase));
    if (!key.isEmpty()) icon->setObjectName(key);
    return icon;
}

QSize CryptoIcon::sizeHint() const {
    // Rounded up so that a fractional size is not cut off: 35.5 gives a 36 pixel widget.
    const int s = int(std::ceil(m_size));
    return {s, s};
}

void CryptoIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, m_size, m_size);
    if (!m_picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.save();
        QPainterPath circle;
        circle.addEllipse(r);
        p.setClipPath(circle);
        // Scaled to cover the circle without distortion. A 200 by 100 picture at size 36 becomes
        // 72 by 36 and is drawn from x = -18, so its sides fall outside the clip.
        const QSizeF cover = QSizeF(m_picture.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(r.center().x() - cover.width() / 2, r.center().y() - cover.height() / 2, cover.width(),
                           cover.height()),
                    m_picture);
        p.restore();
    } else {
        paintWalletGlyph(p, r, m_asset, m_symbol);
    }
    if (!m_network) return;
    // The chain's badge: a disc of the surface with the network's icon inside.
    const qreal margin = std::clamp(0.04 * m_size, 1.0, 2.0);
    const qreal chain = 0.46 * m_size - 2 * margin;
    const qreal badge = chain + 2 * margin;
    const QRectF outer(m_size - badge, m_size - badge, badge, badge);
    p.setPen(Qt::NoPen);
    p.setBrush(presentThemeColor().isDark() ? QColor(0x2C, 0x2C, 0x2C) : QColor(Qt::white));
    p.drawEllipse(outer);
    const WalletNetwork& n = *m_network;
    const std::optional<QString> code = chainIconCode(n.chainId, n.family, n.key, n.name);
    const std::optional<QString> asset = code ? cryptoIconAsset(*code) : std::nullopt;
    // If there is no bundled picture, the initial comes from the code, else from the name, else
    // from the key.
    paintWalletGlyph(p, outer.adjusted(margin, margin, -margin, -margin), asset, code ? *code : (n.name.isEmpty() ? n.key : n.name));
}

ChainIcon::ChainIcon(QString family, std::optional<WalletNetwork> network, qreal size, QWidget* parent)
    : QWidget(parent), m_size(size) {
    std::optional<QString> code;
    // A given network decides alone and the family argument is ignored. With only a family, four
    // known names map to a code, for example tron to trx; another family has no code and shows its
    // own initial.
    if (network) {
        code = chainIconCode(network->chainId, network->family, network->key, network->name);
        m_label = network->name.isEmpty() ? network->key : network->name;
    } else {
        if (family == QLatin1String("tron")) code = QStringLiteral("trx");
        else if (family == QLatin1String("evm")) code = QStringLiteral("eth");
        else if (family == QLatin1String("btc") || family == QLatin1String("sol")) code = family;
        m_label = family;
    }
    if (code) {
        m_asset = cryptoIconAsset(*code);
        // The code replaces the label, so the initial and its tone follow the code if the picture
        // cannot be drawn.
        m_label = *code;
    }
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ChainIcon::sizeHint() const {
    const int s = int(std::ceil(m_size));
    return {s, s};
}

void ChainIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintWalletGlyph(p, QRectF(0, 0, m_size, m_size), m_asset, m_label);
}

}  // namespace zk
