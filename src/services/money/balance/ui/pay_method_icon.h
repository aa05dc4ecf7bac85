// One way of paying drawn as a 40-point circle: the currency's flag for a
// balance asset, the bank's logo for a named card, the outside service's
// picture for a payment QR code, the wallet's coin icon for a coin or token, the
// app's logo for its own payment code, and a glyph on the avatar background for
// everything else. Left out of the
// accessibility tree. Object name "pay_method_icon_generic" while it draws the
// glyph tile, "pay_method_icon" otherwise.
#pragma once

#include "services/money/balance/pay_method_kind.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zk {

enum class AppIcon;

// The wallet's coin icon of a crypto kind at size, made into parent; null keeps
// the token glyph. The composition root registers one.
struct PayCoinIcons {
    std::function<QWidget*(const PayMethodKind& kind, int size, QWidget* parent)> make;
};

class PayMethodIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 40;

    explicit PayMethodIcon(PayMethodKind kind, QWidget* parent = nullptr);
    const PayMethodKind& kind() const { return m_kind; }
    // The glyph of the generic tile, or none when a picture is drawn.
    std::optional<AppIcon> glyph() const { return m_glyph; }
    QSize sizeHint() const override { return {kSize, kSize}; }

    // The picture under "assets/paymethod/" for a QR kind, or none.
    static QString qrAsset(int qrKind) { return payMethodQrAsset(qrKind); }


protected:
    void paintEvent(QPaintEvent*) override;

private:
    void resolve();

    PayMethodKind m_kind;
    std::optional<AppIcon> m_glyph;
    QPixmap m_picture;    // a picture that fills the circle (QR service, bank logo)
    QPixmap m_flag;       // a region flag on the skin colour
    QPointer<QWidget> m_coin;  // the wallet's coin icon, a child that draws itself
};

}  // namespace zk
