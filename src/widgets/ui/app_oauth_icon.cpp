/*
 * Draws a round badge with either a provider's logo or a letter. The constructor decides which: it
 * renders the logo to an image once, and if that comes back null it adds a child label with the
 * initial. paintEvent draws the disc and, when there is an image, the logo over it. Sizes are
 * given for a badge of 40 and scaled by size / 40.
 */
#include "widgets/ui/app_oauth_icon.h"

#include "models/account/common/oauth_mode.h"
#include "themes/themes.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace zk {

namespace app_oauth_icon_detail {

constexpr int kLogo = 20;

// The logo at 20 points (device pixels of the screen), tinted black for "apple".
QImage logoOf(const QString& provider, qreal dpr) {
    const std::optional<QString> asset = AppOAuthIcon::assetOf(provider);
    if (!asset) return {};
    QSvgRenderer renderer(*asset);
    // A resource that is missing or can't be parsed gives a null image too, so the badge falls
    // back to the initial.
    if (!renderer.isValid()) return {};
    const int px = qRound(kLogo * dpr);
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p, QRectF(0, 0, px, px));
    if (provider == QLatin1String("apple")) {
        // SourceIn keeps the alpha already drawn and replaces the colour, so the black fill covers
        // just the logo's shape.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), Qt::black);
    }
    p.end();
    // Set after drawing: at a ratio of 2 the image is 40 pixels wide, and a painter on an image
    // that already had the ratio would scale the 40-unit rectangle to 80.
    image.setDevicePixelRatio(dpr);
    return image;
}

}  // namespace app_oauth_icon_detail

std::optional<QString> AppOAuthIcon::assetOf(const QString& provider) {
    if (oauthDisplayName(provider).isEmpty()) return std::nullopt;
    return QStringLiteral(":/assets/oauth/") + provider + QStringLiteral(".svg");
}

QString AppOAuthIcon::initial(const QString& name) {
    const QString t = name.trimmed();
    if (t.isEmpty()) return QStringLiteral("?");
    // Cutting at a grapheme boundary keeps a letter and its combining accent together, where the
    // first QChar alone would lose the accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t);
    const qsizetype end = finder.toNextBoundary();
    return t.left(end > 0 ? end : 1).toUpper();
}

AppOAuthIcon::AppOAuthIcon(const QString& provider, int size, QWidget* parent)
    : QWidget(parent), m_provider(provider), m_size(size) {
    setObjectName(QStringLiteral("oauth_icon_") + provider);
    setFixedSize(size, size);
    setAccessibleName(QString());
    m_logo = app_oauth_icon_detail::logoOf(provider, devicePixelRatioF());
    if (m_logo.isNull()) {
        const QString name = oauthDisplayName(provider);
        m_initial = new QLabel(initial(name.isEmpty() ? provider : name), this);
        m_initial->setObjectName(QStringLiteral("oauth_icon_initial"));
        m_initial->setTextFormat(Qt::PlainText);
        m_initial->setAlignment(Qt::AlignCenter);
        QFont f = m_initial->font();
        // At size 40 this gives 17 pixels with a padding of 5; at 24 it gives 10 and 3.
        f.setPixelSize(qRound(16.8 * size / 40.0));
        f.setWeight(QFont::DemiBold);
        m_initial->setFont(f);
        QPalette pal = m_initial->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        m_initial->setPalette(pal);
        auto* box = new QVBoxLayout(this);
        const int pad = qRound(4.8 * size / 40.0);
        box->setContentsMargins(pad, pad, pad, pad);
        box->addWidget(m_initial);
    }
}

void AppOAuthIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(presentThemeColor().oauthLogoBg());
    p.drawEllipse(QRectF(0, 0, m_size, m_size));
    if (!m_logo.isNull()) {
        // A badge of 24 gets a logo 12 wide, placed 6 from the left and top.
        const qreal side = app_oauth_icon_detail::kLogo * m_size / 40.0;
        p.drawImage(QRectF((m_size - side) / 2, (m_size - side) / 2, side, side), m_logo);
    }
}

}  // namespace zk
