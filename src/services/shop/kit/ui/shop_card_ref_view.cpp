/*
 * Shows one card for a reference, taking its value from the batcher's memory or from a coroutine
 * that asks for it. Each new reference raises a generation number, and a load that wakes up under
 * another number drops its result. The value and the failed flag decide what state(), the height,
 * the painting and a click do. Changes to them end in changed(), which refreshes cursor, layout
 * and pixels together.
 */
#include "services/shop/kit/ui/shop_card_ref_view.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/shop/kit/shop_card_batcher.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/shop_card_text.h"
#include "services/shop/kit/shop_paged_list.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace zk {

// The painter takes the widget's font as it is at construction and does not follow later font
// changes.
ShopCardRefView::ShopCardRefView(ShopCardRef ref, ShopViewMode mode, ShopCardRefArgs args, QWidget* parent)
    : QWidget(parent), m_ref(std::move(ref)), m_mode(mode), m_args(std::move(args)), m_painter(font()) {
    setObjectName(QStringLiteral("shop_card_ref"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    if (m_args.pictures) {
        // A finished picture repaints the view whichever picture it was, as the argument is
        // ignored. With this as context, the connection ends with the view.
        connect(m_args.pictures, &ShopCardPictures::ready, this, [this](const QString&) { update(); });
    }
    enter();
}

void ShopCardRefView::setRef(ShopCardRef ref) {
    // The same key keeps the value and starts no load, even after a failure; retry() is the way to
    // ask again.
    if (ref.key() == m_ref.key()) return;
    m_ref = std::move(ref);
    // Raised before enter() starts the new load, so that one captures the new number while older
    // ones no longer match.
    ++m_generation;
    m_value.reset();
    m_failed = false;
    changed();
    enter();
}

void ShopCardRefView::enter() {
    if (!m_args.batcher) return;
    // A known value is shown at once, and the load below is skipped only if it is also fresh. A
    // stale one stays visible while its replacement is on the way.
    if (auto known = m_args.batcher->peek(m_ref)) {
        m_value = std::move(*known);
        changed();
        if (m_args.batcher->isFresh(m_ref)) return;
    }
    runDetached(load(), QStringLiteral("shop card ref"));
}

void ShopCardRefView::retry() {
    runDetached(load(), QStringLiteral("shop card ref"));
}

QCoro::Task<> ShopCardRefView::load() {
    // The view may be destroyed while the coroutine waits, so everything after co_await goes
    // through this pointer and not through this.
    QPointer<ShopCardRefView> self(this);
    const quint64 generation = m_generation;
    // Clearing the flag first turns the retry row back into the skeleton while the new attempt
    // runs.
    if (m_failed) {
        m_failed = false;
        changed();
    }
    ShopCardBatcher* batcher = m_args.batcher;
    try {
        auto asking = batcher->get(m_ref);
        ShopCardValue value = co_await asking;
        // The pointer is tested before the generation is read through it. The catch block repeats
        // the test, as a late failure must not mark a newer reference as failed.
        if (!self || self->m_generation != generation) co_return;
        self->m_value = std::move(value);
        self->changed();
    } catch (...) {
        if (!self || self->m_generation != generation) co_return;
        // A stale card stays without a retry row.
        if (!self->m_value) {
            self->m_failed = true;
            self->changed();
        }
    }
}

// The height may change with the value, so the layout is told before the repaint. The hand cursor
// appears only over a card that holds something to open.
void ShopCardRefView::changed() {
    setCursor(m_value && !m_value->isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateGeometry();
    update();
}

QString ShopCardRefView::state() const {
    // Tested in the same order as in paintEvent, so the name agrees with what is on screen.
    if (m_failed) return QStringLiteral("shop_card_retry");
    if (!m_value) return QStringLiteral("shop_card_skeleton");
    if (m_value->isEmpty()) return QStringLiteral("shop_card_gone");
    return ShopCardListModel::objectKey(*m_value);
}

int ShopCardRefView::heightForWidth(int width) const {
    if (m_value && !m_value->isEmpty()) return m_painter.heightOf(*m_value, m_mode, width, m_args.tree);
    // Skeleton, retry row and gone line share one height, so moving between them does not shift
    // the layout.
    return m_painter.plainHeight();
}

QSize ShopCardRefView::sizeHint() const {
    // The current width is used so that the hint fits the real wrapping; 320 serves while there is
    // none.
    return QSize(320, heightForWidth(width() > 0 ? width() : 320));
}

QSize ShopCardRefView::minimumSizeHint() const {
    return QSize(120, heightForWidth(width() > 0 ? width() : 320));
}

void ShopCardRefView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColor& tc = presentThemeColor();
    const QRect inner = rect().adjusted(12, 12, -12, -12);
    if (m_failed) {
        const int icon = 18;
        const QRect iconBox(inner.left(), inner.center().y() - icon / 2, icon, icon);
        AppIcons::icon(AppIcon::refresh, tc.soft(), icon).paint(&p, iconBox);
        const QFont f = KitTextScale::sized(font(), 12);
        p.setFont(f);
        p.setPen(tc.soft());
        const QRect text = inner.adjusted(icon + 8, 0, 0, 0);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(zk::tr(QStringLiteral("shop_card_retry")), Qt::ElideRight, text.width()));
        return;
    }
    if (!m_value) {
        p.setPen(Qt::NoPen);
        p.setBrush(tc.fieldFill());
        // The block is 48 high to fill the plain height of 72 less the margins of 12.
        p.drawRoundedRect(QRect(inner.left(), inner.top(), inner.width(), 48), 8, 8);
        return;
    }
    if (m_value->isEmpty()) {
        p.setPen(tc.soft());
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, zk::tr(QStringLiteral("shop_card_gone")));
        return;
    }
    ShopCardPaint how;
    how.theme = &tc;
    how.pictures = m_args.pictures;
    how.tree = m_args.tree;
    how.noImage = m_args.noImage;
    how.hovered = m_hover;
    // The whole rectangle goes in, as the painter applies its own margins.
    m_painter.paint(p, rect(), *m_value, m_mode, how);
}

void ShopCardRefView::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is dragged off the view before release counts as no click.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    // The whole view acts as the retry button, not just the icon and its text.
    if (m_failed) {
        retry();
        return;
    }
    if (!m_value || m_value->isEmpty()) return;
    // A given handler replaces the default page opening entirely.
    if (m_args.onTap) {
        m_args.onTap(*m_value);
    } else if (m_value->product) {
        shopOpenProduct(*m_value->product);
    } else if (m_value->store) {
        shopOpenStore(*m_value->store);
    }
}

void ShopCardRefView::enterEvent(QEnterEvent* e) {
    m_hover = true;
    update();
    QWidget::enterEvent(e);
}

void ShopCardRefView::leaveEvent(QEvent* e) {
    m_hover = false;
    update();
    QWidget::leaveEvent(e);
}

}  // namespace zk
