#include "services/shop/order/ui/shop_order_card_tile.h"

#include "core/text/code_key.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/shop/order/shop_order_text.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "services/shop/order/ui/shop_order_action_bar.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/kept_height_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_order_card_tile_detail {

// The card's label, shaping its text once: QLabel shapes plain text three
// times for its two hints and again each time it paints, and a wrapping label
// again for every height asked (its layouts ask for the same widths over and
// over). A plain line is measured as QLabel measures it and drawn as QPainter
// draws a line of text in a rectangle, from one kept layout. Labels with
// margins, a frame, a minimum width or text of several lines or tabs are
// QLabel's own; the card sets all of it before it is laid out, so the text,
// the font and the screen's resolution are all a kept size or layout depends on.
class TileLabel : public KeptHeightLabel {
public:
    using KeptHeightLabel::KeptHeightLabel;

    QSize sizeHint() const override {
        if (!plain()) return QLabel::sizeHint();
        ensurePolished();  // a style sheet's font
        const QString t = text();
        if (m_hint.isValid() && t == m_text && alignment() == m_align) return m_hint;
        // As QLabel measures plain text that does not wrap, whose both hints are the same.
        const Qt::Alignment align =
            QStyle::visualAlignment(t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment());
        const int flags = int(align | Qt::TextExpandTabs) & ~int(Qt::AlignVCenter | Qt::AlignHCenter);
        const QRect br = fontMetrics().boundingRect(0, 0, 2000, 2000, flags, t);
        m_hint = br.size().expandedTo(minimumSize());
        m_text = t;
        m_align = alignment();
        return m_hint;
    }
    QSize minimumSizeHint() const override { return plain() ? sizeHint() : QLabel::minimumSizeHint(); }

protected:
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange ||
            e->type() == QEvent::ContentsRectChange) {
            m_hint = QSize();
            m_drawn.clearLayout();
        }
        KeptHeightLabel::changeEvent(e);  // its kept heights go too
    }
    void paintEvent(QPaintEvent* e) override {
        const QString t = text();
        if (!plain() || t.isEmpty() || !oneLine(t)) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter p(this);
        const QFont f(font(), this);  // the font a painter on this label draws with
        if (m_drawn.lineCount() != 1 || t != m_drawnText || !(f == m_drawnFont) || logicalDpiY() != m_drawnDpi) {
            // Laid out as QPainter lays out a line it draws in a rectangle.
            m_drawn.clearLayout();
            m_drawn.setText(t);
            m_drawn.setFont(f);
            QTextOption o;
            o.setTextDirection(t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            o.setAlignment(Qt::AlignLeft);
            o.setFlags(o.flags() | QTextOption::IncludeTrailingSpaces);
            m_drawn.setTextOption(o);
            m_drawn.setCacheEnabled(true);
            m_drawn.beginLayout();
            QTextLine line = m_drawn.createLine();
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            m_drawn.endLayout();
            m_drawnText = t;
            m_drawnFont = f;
            m_drawnDpi = logicalDpiY();
        }
        const QTextLine line = m_drawn.lineAt(0);
        const qreal width = line.naturalTextWidth();
        const qreal height = line.ascent() + line.descent();
        const QRect r = contentsRect();
        const Qt::Alignment align =
            QStyle::visualAlignment(t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment());
        qreal x = 0;
        qreal y = 0;
        if (align & Qt::AlignBottom) y = r.height() - height;
        else if (align & Qt::AlignVCenter) y = (r.height() - height) / 2;
        if (align & Qt::AlignRight) x = r.width() - width;
        else if (align & Qt::AlignHCenter) x = (r.width() - width) / 2;
        QStyleOption opt;
        opt.initFrom(this);  // the palette's group for the label's state, as the style takes it
        p.setPen(QPen(opt.palette.brush(foregroundRole()), p.pen().widthF()));
        if (!QRectF(r).contains(QRectF(r.x() + x, r.y() + y, width, height))) p.setClipRect(r, Qt::IntersectClip);
        const qreal advance = line.horizontalAdvance();
        if (align & Qt::AlignRight) x = r.width() - advance;
        else if (align & Qt::AlignHCenter) x = (r.width() - advance) / 2;
        line.draw(&p, QPointF(r.x() + x, r.y() + y));
    }

private:
    bool plain() const {
        return !wordWrap() && textFormat() == Qt::PlainText && margin() == 0 && indent() < 0 && frameWidth() == 0 &&
               contentsMargins().isNull() && minimumWidth() == 0 && !buddy();
    }
    // Text QPainter would break into lines, tab out or pick a variant of.
    static bool oneLine(const QString& t) {
        for (const QChar c : t)
            if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
                c == QChar(0x9c))
                return false;
        return true;
    }

    mutable QSize m_hint;
    mutable QString m_text;
    mutable Qt::Alignment m_align;
    QTextLayout m_drawn;
    QString m_drawnText;
    QFont m_drawnFont;
    int m_drawnDpi = 0;
};

QLabel* line(const QString& text, const QString& key, QWidget* parent, bool elide = true) {
    QLabel* l = new TileLabel(text, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    if (elide) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

PayMethodKind kindOf(int method) {
    switch (method) {
    case 1: return PayMethodKind::balance(QString());
    case 2: return PayMethodKind::points();
    case 3: return PayMethodKind::wallet();
    case 5: return PayMethodKind::qr(0);
    default: return PayMethodKind::offline();
    }
}

}  // namespace shop_order_card_tile_detail

QString shopOrderPayLabelKey(int method) { return codeKey(QLatin1String("shoppay_kind_"), method, 1, 5); }

ShopOrderCardTile::ShopOrderCardTile(ShopOrderCardTileArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = shop_order_card_tile_detail;
    const ShopOrderCard& c = m_args.card;
    const QString id = c.orderid;
    setObjectName(QStringLiteral("shop_order_") + id);
    auto* outer = new QVBoxLayout(this);
    m_tap = new QWidget(this);
    m_tap->setObjectName(QStringLiteral("shop_order_tap_") + id);
    auto* body = new QVBoxLayout(m_tap);
    body->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_tap);

    // Header: the store, then the state in at most 40 % of the row.
    auto* head = new QHBoxLayout;
    ShopStoreLogoArgs logo;
    logo.name = c.store.name;
    logo.logo = c.store.logo;
    logo.merchantid = c.merchantid;
    logo.size = kLogo;
    logo.ports = m_args.ports;
    logo.icons = m_args.icons;
    head->addWidget(new ShopStoreLogo(logo, m_tap));
    head->addWidget(d::line(c.store.name, QStringLiteral("shop_order_store_") + id, m_tap), 1);
    QLabel* state = d::line(shopOrderStateText(c.state, c.sub), QStringLiteral("shop_order_state_") + id, m_tap, false);
    state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_state = state;
    m_stateText = state->text();
    head->addWidget(state);
    body->addLayout(head);

    // How it is paid.
    auto* pay = new QHBoxLayout;
    pay->addWidget(new PayMethodIcon(d::kindOf(c.method), m_tap));
    pay->addWidget(d::line(zk::tr(shopOrderPayLabelKey(c.method)), QStringLiteral("shop_order_pay_") + id, m_tap), 1);
    if (c.noEscrow()) {
        QLabel* badge = d::line(zk::tr(QStringLiteral("shopc_no_escrow")), QStringLiteral("shop_order_noescrow_") + id, m_tap, false);
        badge->setProperty("variant", QStringLiteral("warnBadge"));
        pay->addWidget(badge);
    }
    body->addLayout(pay);

    for (int i = 0; i < c.lines.size(); ++i) {
        const ShopOrderLineBrief& l = c.lines[i];
        auto* row = new QHBoxLayout;
        ShopMediaImageArgs cover;
        cover.media = l.cover;
        cover.name = l.title;
        cover.size = kCover;
        cover.merchantid = c.merchantid;
        cover.radius = 6;
        cover.ports = m_args.ports;
        auto* image = new ShopMediaImage(cover, m_tap);
        image->setFixedSize(kCover, kCover);
        row->addWidget(image);
        auto* text = new QVBoxLayout;
        text->addWidget(d::line(l.title, QStringLiteral("shop_order_line_%1_%2").arg(id).arg(i), m_tap));
        if (!l.spec.isEmpty()) text->addWidget(d::line(l.spec, {}, m_tap));
        if (l.gift) {
            auto* gift = new AppBadge(zk::tr(QStringLiteral("spromo_gift")), BadgeTone::success, std::nullopt, m_tap);
            gift->setObjectName(QStringLiteral("shop_order_gift_%1_%2").arg(id).arg(i));
            text->addWidget(gift, 0, Qt::AlignLeft);
        }
        row->addLayout(text, 1);
        row->addWidget(d::line(QStringLiteral("× ") + l.qty, {}, m_tap, false));
        body->addLayout(row);
    }
    if (c.more > 0)
        body->addWidget(d::line(zk::trCount(QStringLiteral("shopo_more_lines"), c.more),
                                QStringLiteral("shop_order_more_") + id, m_tap));
    if (c.total) {
        ShopAmountTextArgs total;
        total.weight = QFont::Bold;
        total.alignment = Qt::AlignRight;
        auto* amount = new ShopAmountText(*c.total, total, m_tap);
        amount->setObjectName(QStringLiteral("shop_order_total_") + id);
        body->addWidget(amount);
    }
    // The local time is looked up only for a deadline that shows.
    const QString deadline =
        shopDeadlineKey(c.state, c.sub, c.deadlineMs).isEmpty()
            ? QString()
            : shopDeadlineText(c.state, c.sub, c.deadlineMs, m_args.basis ? m_args.basis() : TimeBasis::system());
    if (!deadline.isEmpty()) {
        QLabel* dl = d::line(deadline, QStringLiteral("shop_order_deadline_") + id, m_tap, false);
        dl->setWordWrap(true);
        dl->setMaximumHeight(dl->fontMetrics().lineSpacing() * 2 + 2);
        body->addWidget(dl);
    }

    ShopOrderActionBarArgs bar;
    bar.card = c;
    bar.actions = m_args.actions;
    bar.api = m_args.api;
    bar.onDone = m_args.onDone;
    bar.time = m_args.time;
    m_bar = new ShopOrderActionBar(bar, this);
    outer->addWidget(m_bar);
}

void ShopOrderCardTile::resizeEvent(QResizeEvent* e) {
    // The state never takes more than 40 % of the header.
    const int most = std::max(0, width() * 2 / 5);
    m_state->setMaximumWidth(most);
    m_state->setText(m_state->fontMetrics().elidedText(m_stateText, Qt::ElideRight, most));
    QWidget::resizeEvent(e);
}

void ShopOrderCardTile::mouseReleaseEvent(QMouseEvent* e) {
    // The tap area is everything above the action bar.
    if (e->button() == Qt::LeftButton && m_tap->geometry().contains(e->position().toPoint()) && m_args.onTap) m_args.onTap();
    QWidget::mouseReleaseEvent(e);
}

}  // namespace zk
