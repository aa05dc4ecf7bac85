/*
 * Decides once, at construction, how a payment method is drawn, and then paints that choice. The
 * resolve step fills a picture, a flag or a glyph, or creates a child widget that draws itself.
 * Whenever a picture or coin icon cannot be had, a glyph takes its place, so the circle is not
 * left blank. The paint step tests the same fields in a fixed order and leaves the area to the
 * child where there is one.
 */
#include "services/money/balance/ui/pay_method_icon.h"

#include "core/net/constants.h"
#include "core/registry.h"
#include "services/country/fiat_currency.h"
#include "themes/themes.h"
#include "widgets/ui/app_bank_logo.h"
#include "widgets/ui/app_icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace zk {

namespace pay_method_icon_detail {

// A picture of the app's own assets, in the resources or beside the program.
QPixmap assetPicture(const QString& path, QSize size) {
    // The resource copy is tried before the file beside the program. A file that exists but cannot
    // be decoded is passed over as well, and a null pixmap tells the caller to fall back to a
    // glyph.
    for (const QString& p : {QStringLiteral(":/") + path, path}) {
        if (!QFile::exists(p)) continue;
        QPixmap pm(p);
        // Expanding makes the size a minimum: a 100 by 50 picture asked for at 40 by 40 comes back
        // as 80 by 40.
        if (!pm.isNull()) return pm.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    return {};
}

// The filled circle of a side, from Qt's pixmap cache. An antialiased circle filled on the widget
// is split over Qt's thread pool and the drawing thread waits for it, long on a busy machine; the
// picture is drawn in one piece, with the same pixels.
QPixmap disc(const QColor& color, int side, qreal dpr) {
    // The key holds everything that changes the pixels. The colour is taken with its alpha, so a
    // theme switch or a move to a screen with another pixel ratio leads to a new entry and not to
    // a stale picture.
    const QString key = QStringLiteral("zk_pay_disc_%1_%2_%3").arg(color.rgba()).arg(side).arg(dpr);
    QPixmap out;
    if (QPixmapCache::find(key, &out)) return out;
    // The image is allocated in device pixels and then drawn in logical ones: side 40 at ratio 2
    // gives 80 by 80 pixels, while the circle is still described as 40 wide.
    QImage image(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    p.fillPath(circle, color);
    // The painter has to end before the image is moved away, because it must not stay active on an
    // image that is given up.
    p.end();
    out = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, out);
    return out;
}

}  // namespace pay_method_icon_detail

PayMethodIcon::PayMethodIcon(PayMethodKind kind, QWidget* parent) : QWidget(parent), m_kind(std::move(kind)) {
    setFixedSize(kSize, kSize);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
    // Resolving comes before the object name, which depends on whether a glyph was chosen.
    resolve();
    setObjectName(m_glyph ? QStringLiteral("pay_method_icon_generic") : QStringLiteral("pay_method_icon"));
}

// Runs once from the constructor, so a change of the kind needs a new icon widget.
void PayMethodIcon::resolve() {
    namespace d = pay_method_icon_detail;
    switch (m_kind.kind) {
    case PayKind::offline: m_glyph = AppIcon::storefront; return;
    case PayKind::wallet: m_glyph = AppIcon::toll; return;
    case PayKind::crypto:
        // The maker is looked up in the registry and may be absent, hold no function or return
        // null; all three cases end at the toll glyph.
        if (const auto* coins = tryFind<PayCoinIcons>(); coins && coins->make) m_coin = coins->make(m_kind, kSize, this);
        if (!m_coin) m_glyph = AppIcon::toll;
        return;
    case PayKind::points: m_glyph = AppIcon::localOffer; return;
    case PayKind::platformCode: m_glyph = AppIcon::qrCode; return;
    case PayKind::qr: {
        const QString asset = qrAsset(m_kind.qrKind);
        if (!asset.isEmpty()) m_picture = d::assetPicture(asset, {kSize, kSize});
        if (m_picture.isNull()) m_glyph = AppIcon::qrCode;
        return;
    }
    case PayKind::bank:
        if (!m_kind.card()) {
            m_glyph = AppIcon::creditCard;
            return;
        }
        {
            AppBankLogoArgs args;
            args.logoUrl = m_kind.logo;
            args.name = m_kind.bankName;
            args.size = kSize;
            // The logo is not stored: as a child it is owned by this widget, and paintEvent
            // recognises the case by asking the kind again.
            new AppBankLogo(args, this);
        }
        return;
    case PayKind::balance: {
        // The flag needs a known currency, a country for it and a readable picture. A gap at any
        // of these steps leaves the flag null and selects the payments glyph.
        const std::optional<FiatCurrency> fiat = fiatByCode(m_kind.assetCode);
        const std::optional<CountryLang> country = fiat ? fiat->flag() : std::nullopt;
        if (country) m_flag = d::assetPicture(Constants::getCountryRegionImgPath(country->isoCode), {36, 22});
        if (m_flag.isNull()) m_glyph = AppIcon::payments;
        return;
    }
    }
}

void PayMethodIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColor& theme = presentThemeColor();
    const QRectF r(0, 0, kSize, kSize);
    QPainterPath circle;
    circle.addEllipse(r);
    if (!m_picture.isNull()) {
        p.setClipPath(circle);
        p.drawPixmap(QRect(0, 0, kSize, kSize), m_picture);
        return;
    }
    if (!m_flag.isNull()) {
        QColor bg = theme.primary();
        // The theme's primary colour is made translucent, a little stronger on dark themes, so
        // that the flag stands out against its disc.
        bg.setAlpha(theme.isDark() ? 200 : 160);
        p.drawPixmap(QPoint(0, 0), pay_method_icon_detail::disc(bg, kSize, devicePixelRatioF()));
        // Centred in the 40-point circle: (40 - 36) / 2 = 2 from the left and (40 - 22) / 2 = 9
        // from the top.
        p.drawPixmap(QRect((kSize - 36) / 2, (kSize - 22) / 2, 36, 22), m_flag);
        return;
    }
    // These two returns must precede the disc below, or a background would be painted behind a
    // child that draws its own.
    if (m_kind.kind == PayKind::bank && m_kind.card()) return;  // the bank logo child draws
    if (m_coin) return;                                          // so does the coin icon
    p.drawPixmap(QPoint(0, 0), pay_method_icon_detail::disc(theme.avatarBg(), kSize, devicePixelRatioF()));
    if (m_glyph) {
        const int g = 22;
        p.drawPixmap(QRect((kSize - g) / 2, (kSize - g) / 2, g, g),
                     AppIcons::pixmap(*m_glyph, theme.primary(), g, devicePixelRatioF()));
    }
}

}  // namespace zk
