/*
 * Draws refund tiles without a widget per text. A tile's constructor turns the refund into strings
 * and puts one Item for each into its layouts; an Item gets its sizes from the shared
 * ShopRefundTileStamps, which sets the text on a hidden label or badge, measures it and caches the
 * result. The layout then gives each Item a rectangle, and the tile's paintEvent has the Items
 * draw themselves there with the stamps' fonts and palettes. A font or style change has to clear
 * both the stamps' caches and the copies the Items hold.
 */
#include "features/shop/refund/ui/shop_refund_list_tile.h"

#include "core/translator.h"
#include "models/shop/common/shop_price_text.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/refund/ui/shop_refund_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_badge_paint.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidgetItem>

#include <optional>

namespace zk {

namespace shop_refund_list_tile_detail {

// As the kit's tile makes each of its labels.
QLabel* label(QWidget* parent, int lines = 1, std::optional<QColor> color = std::nullopt, double points = 0, int weight = -1) {
    // Points of 0 and a weight of -1 keep the label's own font values. The height cap is taken
    // after the font is set, since it depends on the line spacing.
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    QFont f = l->font();
    if (points > 0) f.setPointSizeF(KitTextScale::points(points));
    if (weight >= 0) f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    if (color) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, *color);
        l->setPalette(p);
    }
    return l;
}

constexpr int kGap = 8;  // between the number and the tag

}  // namespace shop_refund_list_tile_detail

// Makes one stamp for each kind of text and one badge. Their texts are scratch space: each
// measurement overwrites them, so a stamp's text says nothing about a particular tile.
ShopRefundTileStamps::ShopRefundTileStamps(QWidget* parent) : QWidget(parent) {
    namespace d = shop_refund_list_tile_detail;
    setObjectName(QStringLiteral("shopr_tile_stamps"));
    // An explicit hide keeps the stamps hidden when their parent is shown.
    hide();
    m_labels[number] = d::label(this, 1, colour(number));
    m_labels[number]->setFont(monoStyle(12));
    m_labels[kind] = d::label(this, 1, std::nullopt, 0, QFont::DemiBold);
    // The zero amount is only a sample to obtain the label shopMoney makes for a known unit; the
    // next one is the label it makes without a unit.
    m_labels[amount] = qobject_cast<QLabel*>(
        shopMoney(ShopAmount::ofFiat(QStringLiteral("0"), QStringLiteral("MYR")), QStringLiteral("0"), 14, {}, std::nullopt, this));
    m_labels[noAmount] = qobject_cast<QLabel*>(shopMoney(std::nullopt, QString(), 14, {}, std::nullopt, this));
    m_labels[due] = d::label(this, 2, colour(due));
    m_badge = new AppBadge(QString(), BadgeTone::primary, std::nullopt, this);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Measured while hidden, as a shown one would be.
        QSizePolicy policy = w->sizePolicy();
        // QWidgetItem treats a hidden widget as empty and would report zero sizes without this
        // flag.
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
}

// The separator keeps the two parts of the key from running together: "AB" with "C1" and "ABC"
// with "1" stay different keys. An amount that can't be formed is cached as a dash.
QString ShopRefundTileStamps::amountText(const QString& currency, const QString& minor) {
    const QString key = currency + QChar(0x1f) + minor;
    if (const auto it = m_amounts.constFind(key); it != m_amounts.cend()) return *it;
    std::optional<ShopAmount> unit;
    if (!currency.isEmpty()) unit = ShopAmount::ofFiat(QStringLiteral("0"), currency);
    const std::optional<ShopAmount> a = shopAmountWith(unit, minor);
    // The whole cache is dropped at 4096 entries, before the insert, which bounds its memory
    // without tracking what was used last.
    if (m_amounts.size() >= 4096) m_amounts.clear();
    return *m_amounts.insert(key, a ? shopAmountDisplay(*a) : QStringLiteral("—"));
}

// The returned reference points into the hash and holds only until the next insert or clear, so
// callers must copy it before asking for another size.
const ShopRefundTileStamps::Sizes& ShopRefundTileStamps::sizes(Kind k, const QString& text) {
    const QString key = QString::number(int(k)) + QChar(0x1f) + text;
    if (const auto it = m_sizes.constFind(key); it != m_sizes.cend()) return *it;
    QLabel* stamp = m_labels[k];
    // Polishing first lets the style apply its font, so the text isn't measured in the unstyled
    // one.
    stamp->ensurePolished();
    stamp->setText(text);
    // A QWidgetItem doesn't own its widget, so this temporary can go out of scope without deleting
    // the stamp.
    const QWidgetItem item(stamp);
    if (m_sizes.size() >= 4096) m_sizes.clear();
    return *m_sizes.insert(key, Sizes{item.sizeHint(), item.minimumSize(), item.maximumSize()});
}

const ShopRefundTileStamps::Sizes& ShopRefundTileStamps::badgeSizes(const QString& text) {
    // Badge sizes share m_sizes with the labels; the "b" prefix can't clash with theirs, which
    // start with the kind's number.
    const QString key = QStringLiteral("b") + QChar(0x1f) + text;
    if (const auto it = m_sizes.constFind(key); it != m_sizes.cend()) return *it;
    m_badge->ensurePolished();
    m_badge->setText(text);
    const QWidgetItem item(m_badge);
    if (m_sizes.size() >= 4096) m_sizes.clear();
    return *m_sizes.insert(key, Sizes{item.sizeHint(), item.minimumSize(), item.maximumSize()});
}

// The width is part of the key because a wrapped text has a different height at each width.
int ShopRefundTileStamps::heightForWidth(Kind k, const QString& text, int width) {
    const QString key = QString::number(int(k)) + QChar(0x1f) + QString::number(width) + QChar(0x1f) + text;
    if (const auto it = m_heights.constFind(key); it != m_heights.cend()) return *it;
    QLabel* stamp = m_labels[k];
    stamp->ensurePolished();
    stamp->setText(text);
    // Asking through QWidgetItem rather than the label applies the label's maximum height, so the
    // two-line cap on the deadline holds here too.
    const int h = QWidgetItem(stamp).heightForWidth(width);
    if (m_heights.size() >= 4096) m_heights.clear();
    m_heights.insert(key, h);
    return h;
}

// Looked up on each call, so drawing picks up the theme's present colour.
std::optional<QColor> ShopRefundTileStamps::colour(Kind k) {
    if (k == number) return presentThemeColor().muted();
    if (k == due) return shopRefundDueColor();
    return std::nullopt;
}

void ShopRefundTileStamps::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Only measures depend on the font; the amount texts stay cached.
        m_sizes.clear();
        m_heights.clear();
    }
}

// One text or the tag of a tile, placed as the label or badge it stands for.
class ShopRefundListTile::Item : public QLayoutItem {
public:
    // A kind of nullopt stands for the state tag, which is measured and drawn through the badge
    // instead of a label.
    Item(ShopRefundTileStamps* stamps, std::optional<ShopRefundTileStamps::Kind> kind, QString text)
        : m_stamps(stamps), m_kind(kind), m_text(std::move(text)) {}

    QSize sizeHint() const override { return sizes().hint; }
    QSize minimumSize() const override { return sizes().min; }
    QSize maximumSize() const override { return sizes().max; }
    Qt::Orientations expandingDirections() const override {
        const QWidget* stamp = this->stamp();
        // The const_cast is there because QWidgetItem takes a non-const widget; the stamp is only
        // read.
        return stamp ? QWidgetItem(const_cast<QWidget*>(stamp)).expandingDirections() : Qt::Orientations();
    }
    bool hasHeightForWidth() const override {
        const QWidget* stamp = this->stamp();
        return stamp && stamp->hasHeightForWidth();
    }
    int heightForWidth(int width) const override {
        // -1 is the layout's sign for no height that depends on width, which is the answer for the
        // tag and for stamps that don't wrap.
        if (!m_stamps || !m_kind || !hasHeightForWidth()) return -1;
        return m_stamps->heightForWidth(*m_kind, m_text, width);
    }
    // There is no widget behind the item, so it must say itself that it needs room.
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect& r) override { m_rect = r; }
    QRect geometry() const override { return m_rect; }
    void invalidate() override { m_sizes.reset(); }

    // Where the widget it stands for would be: bounded by its maximum, centred in the room given.
    QRect placed() const {
        // For example, a room 100 by 40 at the origin with a maximum height of 32 gives a box 100
        // by 32 starting at y = 4.
        const QSize s = m_rect.size().boundedTo(maximumSize());
        return QRect(m_rect.x() + (m_rect.width() - s.width()) / 2, m_rect.y() + (m_rect.height() - s.height()) / 2, s.width(),
                     s.height());
    }

    // As QLabel draws plain text, and AppBadge its tag.
    void draw(QPainter& p, const QWidget* host, BadgeTone tone) const {
        // The stamps may be destroyed before the tile; the text is then simply not drawn.
        if (!m_stamps) return;
        const QRect box = placed();
        if (!m_kind) {
            paintAppBadge(p, box, m_text, tone, m_stamps->badge()->font());
            return;
        }
        const QLabel* stamp = m_stamps->label(*m_kind);
        const int m = stamp->margin();
        // The label's contents margins and then its margin() come off on all sides, leaving the
        // area its text would occupy.
        const QRect r = box.marginsRemoved(stamp->contentsMargins()).adjusted(m, m, -m, -m);
        // The direction comes from the text, not the widget: a left-aligned stamp holding Hebrew
        // text is drawn right-aligned.
        const Qt::LayoutDirection dir = m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        int flags = int(QStyle::visualAlignment(dir, stamp->alignment())) | Qt::TextExpandTabs |
                    (dir == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        if (stamp->wordWrap()) flags |= Qt::TextWordWrap;
        QPalette pal = stamp->palette();
        // The skin's colour now: a repolish gives the stamp back the palette it was first polished with.
        if (const std::optional<QColor> c = ShopRefundTileStamps::colour(*m_kind)) pal.setColor(QPalette::WindowText, *c);
        // The colour group is the tile's, since the hidden stamp's own state doesn't follow
        // whether the tile is active or disabled.
        pal.setCurrentColorGroup(host->palette().currentColorGroup());
        p.save();
        // Text longer than its box is cut at the edge; intersecting keeps the clip the painter
        // already had.
        p.setClipRect(box, Qt::IntersectClip);
        p.setFont(stamp->font());
        host->style()->drawItemText(&p, r, flags, pal, host->isEnabled(), m_text, stamp->foregroundRole());
        p.restore();
    }

private:
    const QWidget* stamp() const {
        if (!m_stamps) return nullptr;
        return m_kind ? static_cast<const QWidget*>(m_stamps->label(*m_kind)) : m_stamps->badge();
    }
    // Filled on first use and held as a copy, because the stamps' reference doesn't outlast their
    // next insert. Without stamps the sizes are default, invalid ones.
    const ShopRefundTileStamps::Sizes& sizes() const {
        if (!m_sizes) {
            if (!m_stamps) {
                m_sizes = ShopRefundTileStamps::Sizes{};
            } else {
                m_sizes = m_kind ? m_stamps->sizes(*m_kind, m_text) : m_stamps->badgeSizes(m_text);
            }
        }
        return *m_sizes;
    }

    QPointer<ShopRefundTileStamps> m_stamps;
    std::optional<ShopRefundTileStamps::Kind> m_kind;  // none: the tag
    QString m_text;
    QRect m_rect;
    // Mutable because the const size methods of QLayoutItem fill it.
    mutable std::optional<ShopRefundTileStamps::Sizes> m_sizes;
};

// The texts are fixed here and the refund isn't kept, so a changed refund needs a new tile. The
// stamps must exist at this point, though afterwards the tile and its items tolerate their loss.
ShopRefundListTile::ShopRefundListTile(const ShopRefund& refund, bool merchant, ShopRefundTileStamps* stamps,
                                       std::function<void()> onTap, QWidget* parent)
    : AppFormCard({}, QMargins(16, 16, 16, 16), parent), m_stamps(stamps), m_onTap(std::move(onTap)),
      m_tone(shopRefundTone(refund.state)) {
    namespace d = shop_refund_list_tile_detail;
    using K = ShopRefundTileStamps;
    setObjectName(QStringLiteral("shopr_card_") + refund.refundid);
    setCursor(Qt::PointingHandCursor);
    // Keyboard focus is what lets Enter and Space reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    m_state = shopRefundStateText(refund.state);
    const QString no = zk::tr(QStringLiteral("shopr_no"), {{QStringLiteral("no"), refund.refundid}});
    const QString what = shopRefundKindText(refund.kind) + QStringLiteral(" · ") + shopRefundReasonText(refund.reason);
    // Kind 3 leaves m_amount empty and gets no amount row below.
    if (refund.kind != 3) m_amount = stamps->amountText(refund.currency, refund.amount);
    m_due = shopRefundDeadlineText(refund.state, refund.deadlineMs, merchant);
    QVBoxLayout* col = column();
    // The layout takes ownership of the item; m_items keeps plain pointers for drawing and
    // invalidating, valid as long as the layouts live. The stretch goes to the index just added.
    const auto add = [this](QBoxLayout* box, Item* item, int stretch = 0) {
        box->addItem(item);
        if (stretch) box->setStretch(box->count() - 1, stretch);
        m_items << item;
    };
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(d::kGap);
    add(head, new Item(stamps, K::number, no), 1);
    add(head, new Item(stamps, std::nullopt, m_state));
    col->addLayout(head);
    add(col, new Item(stamps, K::kind, what));
    // An empty currency is measured and drawn with the unitless stamp, so the dash gets that
    // label's look.
    if (refund.kind != 3)
        add(col, new Item(stamps, refund.currency.isEmpty() ? K::noAmount : K::amount, m_amount));
    if (!m_due.isEmpty()) add(col, new Item(stamps, K::due, m_due));
    col->setSpacing(6);
    // Drawn, not labels: a screen reader gets the texts from the card.
    QStringList said{no, m_state, what, m_amount, m_due};
    // Absent amount and deadline texts are dropped so they leave no blank lines in the name.
    said.removeAll(QString());
    setAccessibleName(said.join(QLatin1Char('\n')));
}

void ShopRefundListTile::paintEvent(QPaintEvent* event) {
    // The card's background is painted first, or it would cover the texts.
    AppFormCard::paintEvent(event);
    QPainter p(this);
    for (const Item* item : std::as_const(m_items)) item->draw(p, this, m_tone);
}

void ShopRefundListTile::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the tile and released outside does nothing. The tile must outlive
    // m_onTap, as the base handler runs on it afterwards.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    AppFormCard::mouseReleaseEvent(event);
}

void ShopRefundListTile::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_onTap) {
        m_onTap();
        // Returning without the base handler leaves the key event accepted, so it doesn't go on to
        // the parent; other keys take the base's path.
        return;
    }
    AppFormCard::keyPressEvent(event);
}

void ShopRefundListTile::changeEvent(QEvent* event) {
    AppFormCard::changeEvent(event);
    // The stamps took the new font first: the texts are measured again at the next layout.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Each item holds its own copy of its sizes, so clearing the stamps' caches alone would
        // leave the old measures in use.
        for (Item* item : std::as_const(m_items)) item->invalidate();
        if (layout()) layout()->invalidate();
    }
}

}  // namespace zk
