/*
 * Builds a tile once, in its constructor: the arguments become a row of child widgets that take no
 * mouse events, so a press anywhere lands on the button and its clicked signal runs the given
 * action. Selection and dimming are fixed at that moment; a picker that needs another state builds
 * a new tile. The card itself, its fill, border, pressed shade and focus line, is painted in
 * paintEvent beneath those children.
 */
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"

#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

namespace wallet_choice_tile_detail {

// Clicks on the tile's parts reach the tile.
void passClicks(QWidget* w) {
    // A part that accepted presses itself, such as a label with selectable text, would keep them
    // from the button, and a tap there would not run the action.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* child : w->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace wallet_choice_tile_detail

// Nothing here calls setEnabled, so dimming is only a look: whether a tap does anything depends on
// onTap alone. Without onTap the tile is dimmed too, even when disabled is false.
WalletChoiceTile::WalletChoiceTile(WalletChoiceTileArgs args, QWidget* parent)
    : QAbstractButton(parent), m_selected(args.selected), m_dimmed(!args.onTap || args.disabled) {
    namespace d = wallet_choice_tile_detail;
    if (!args.key.isEmpty()) setObjectName(args.key);
    // The button's own text is never set, so this is the name a screen reader gets; it is the full
    // title, while the visible label may be cut.
    setAccessibleName(args.title);
    setCursor(args.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A tile without an action stays out of the tab order, so the keyboard cannot land on
    // something that does nothing.
    setFocusPolicy(args.onTap ? Qt::StrongFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(0);
    // With a subtitle the text is several lines tall, and the picture and icons line up with its
    // top; with a title alone they are centred on it.
    const Qt::Alignment align = args.subtitle ? Qt::AlignTop : Qt::AlignVCenter;
    if (args.leading) {
        d::passClicks(args.leading);
        row->addWidget(args.leading, 0, align);
        row->addSpacing(12);
    }
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("wallet_choice_title"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setPointSizeF(KitTextScale::points(14));
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    // The font has to be set before this line, as the cut is measured with the label's own
    // metrics. The limit is a fixed 420 pixels whatever the tile's width: a title measuring 500
    // ends in an ellipsis, one measuring 300 stays whole.
    title->setText(title->fontMetrics().elidedText(args.title, Qt::ElideRight, 420));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    if (args.subtitle) {
        d::passClicks(args.subtitle);
        texts->addWidget(args.subtitle);
    }
    row->addLayout(texts, 1);
    const ThemeColor& tc = presentThemeColor();
    auto iconLabel = [&](const QIcon& icon, int size) {
        auto* l = new QLabel;
        l->setPixmap(icon.pixmap(size, size));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    if (!args.trailing.isNull()) {
        row->addSpacing(8);
        row->addWidget(iconLabel(args.trailing, 20), 0, align);
    }
    if (m_selected) {
        row->addSpacing(8);
        QLabel* check = iconLabel(AppIcons::icon(AppIcon::check, tc.primary(), 20), 20);
        check->setObjectName(QStringLiteral("wallet_choice_check"));
        row->addWidget(check, 0, align);
    }
    if (m_dimmed) {
        // The effect covers the painted card and the children alike, so the whole tile fades to 45
        // percent; setGraphicsEffect takes ownership of it.
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.45);
        setGraphicsEffect(fade);
    }
    // This must stay the last use of onTap: the move empties it, and the cursor, focus policy and
    // dimming above all test whether it is set.
    if (args.onTap) connect(this, &QAbstractButton::clicked, this, std::move(args.onTap));
}

// The floor applies to each side on its own: a layout asking for 90 by 60 gives 120 by 60. The
// minimum size is the same, and the vertical policy is fixed, so a parent layout does not stretch
// the tile in height.
QSize WalletChoiceTile::sizeHint() const {
    return layout() ? layout()->sizeHint().expandedTo(QSize(120, 44)) : QSize(120, 44);
}

void WalletChoiceTile::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_selected ? 2 : 1;
    // A stroke is centred on its path, so the outline is drawn half a pen inside the widget, or
    // its outer half would be clipped. For a 100 by 50 tile the selected pen of 2 gives a path of
    // 98 by 48, the plain pen of 1 one of 99 by 49.
    const QRectF r = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QPainterPath path;
    path.addRoundedRect(r, 14, 14);
    p.fillPath(path, tc.isDark() ? tc.surface().lighter(125) : tc.surface());
    // The pressed shade goes over the fill but before the border, which therefore stays visible
    // while the tile is held.
    if (isDown()) p.fillPath(path, tc.divider());
    p.setPen(QPen(m_selected ? tc.primary() : tc.divider(), m_selected ? 2 : 1));
    p.drawPath(path);
    if (hasFocus()) {
        p.setPen(QPen(tc.primary(), 1, Qt::DotLine));
        p.drawPath(path);
    }
}

// The label has no parent yet; the tile takes it through its layout. Unlike the title it wraps
// instead of being cut.
QWidget* walletTileSubtitle(const QString& text) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(12));
    l->setFont(f);
    l->setProperty("textRole", QStringLiteral("secondary"));
    return l;
}

}  // namespace zk
