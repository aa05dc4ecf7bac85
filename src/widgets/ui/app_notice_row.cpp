/*
 * Builds one list row in the constructor from its arguments: a title line, an optional summary
 * under it and any extra widgets below. The title line is a widget of its own, and the row watches
 * it through an event filter; when it is resized, fitLine caps the badge and the time at a share
 * of its width, so they can't crowd out the title. Optional parts stay null when left out, and
 * later code checks for that. Taps and the accent bar are handled on the row itself.
 */
#include "widgets/ui/app_notice_row.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/notice_time_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zk {

namespace app_notice_row_detail {

constexpr int kAccentWidth = 3;
constexpr int kInset = 16;
constexpr int kGap = 8;

// The dot slot: 10 wide, the dot centred when unread.
QWidget* dotSlot(bool unread, const QString& key, QWidget* parent) {
    auto* slot = new QWidget(parent);
    slot->setFixedWidth(AppNoticeRow::kDotSlot);
    auto* box = new QVBoxLayout(slot);
    // Side margins of 2 leave 10 - 2 - 2 = 6, just the width of the dot. A read row gets the same
    // slot without a dot, so its title starts at the same place.
    box->setContentsMargins(2, 6, 2, 0);
    if (unread) {
        auto* dot = new AppUnreadDot(slot);
        dot->setObjectName(key);
        box->addWidget(dot, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    box->addStretch(1);
    return slot;
}

}  // namespace app_notice_row_detail

AppUnreadDot::AppUnreadDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }

void AppUnreadDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour is read at paint time, so a repaint picks up the present theme; the muted text
    // colours of the row are set once, in its constructor.
    p.setBrush(presentThemeColor().primary());
    p.drawEllipse(QRectF(0, 0, 6, 6));
}

AppNoticeRow::AppNoticeRow(AppNoticeRowArgs args, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(args.onTap)), m_accent(args.accent) {
    using namespace app_notice_row_detail;
    setObjectName(QStringLiteral("app_notice_row"));
    // Tests the member, since args.onTap has already been moved from.
    if (m_onTap) setCursor(Qt::PointingHandCursor);
    const ThemeColor& tc = presentThemeColor();
    auto* outer = new QVBoxLayout(this);
    // The accent bar is drawn inside the left inset, so the content keeps its place.
    outer->setContentsMargins(kInset, 12, kInset, 12);
    outer->setSpacing(4);

    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("app_notice_row_line"));
    auto* line = new QHBoxLayout(m_line);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // With a leading widget the dot slot goes before that widget further down, so a row has one
    // slot either way.
    if (!args.leading) line->addWidget(dotSlot(args.unread, args.dotKey, m_line));
    if (args.badge) {
        m_badge = args.badge;
        m_badge->setParent(m_line);
        line->addWidget(m_badge, 0, Qt::AlignTop);
    }
    m_title = new ClampedLabel(args.title, args.fullTitle ? 0 : 2, m_line);
    m_title->setObjectName(QStringLiteral("app_notice_row_title"));
    QFont tf = m_title->font();
    tf.setPointSizeF(KitTextScale::points(14));
    tf.setWeight(args.unread ? QFont::DemiBold : QFont::Normal);
    m_title->setFont(tf);
    // The stretch gives the title the width that the badge, time and icon leave over.
    line->addWidget(m_title, 1);
    if (args.time > 0) {
        m_time = new NoticeTimeText(args.time, m_line);
        QFont f = m_time->font();
        f.setPointSizeF(KitTextScale::points(12));
        m_time->setFont(f);
        QPalette pal = m_time->palette();
        pal.setColor(QPalette::WindowText, tc.muted());
        m_time->setPalette(pal);
        line->addWidget(m_time, 0, Qt::AlignTop);
    }
    if (args.trailingIcon) {
        auto* icon = new QLabel(m_line);
        icon->setPixmap(args.trailingIcon->pixmap(16, 16));
        line->addWidget(icon, 0, Qt::AlignTop);
    }
    // The line's width is what counts, not the row's: a leading widget makes the line narrower
    // than the row.
    m_line->installEventFilter(this);

    QWidget* content = m_line;
    ClampedLabel* summary = nullptr;
    if (!args.summary.isEmpty()) {
        summary = new ClampedLabel(args.summary, 2, this);
        summary->setObjectName(QStringLiteral("app_notice_row_summary"));
        QFont sf = summary->font();
        sf.setPointSizeF(KitTextScale::points(13));
        summary->setFont(sf);
        summary->setColor(tc.muted());
    }
    if (args.leading) {
        // [dot slot, leading] beside the column of title line and summary.
        auto* row = new QHBoxLayout;
        row->setSpacing(kGap);
        row->addWidget(dotSlot(args.unread, args.dotKey, this), 0);
        args.leading->setParent(this);
        row->addWidget(args.leading, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(4);
        col->addWidget(content);
        if (summary) col->addWidget(summary);
        row->addLayout(col, 1);
        outer->addLayout(row);
    } else {
        outer->addWidget(content);
        if (summary) {
            auto* indented = new QHBoxLayout;
            // The slot's 10 plus the line's spacing of 6 puts the summary 16 in, under whatever
            // follows the dot slot. The branch above needs no indent, because its slot stands
            // outside the column.
            indented->setContentsMargins(kDotSlot + 6, 0, 0, 0);
            indented->addWidget(summary);
            outer->addLayout(indented);
        }
    }
    for (QWidget* extra : args.extras) {
        if (extra) outer->addWidget(extra);
    }
}

void AppNoticeRow::fitLine() {
    const int w = m_line->width();
    if (m_badge) m_badge->setMaximumWidth(std::max(0, int(w * kBadgeShare)));
    if (m_time) m_time->setMaximumWidth(std::max(0, int(w * kTimeShare)));
}

bool AppNoticeRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_line && event->type() == QEvent::Resize) fitLine();
    return QWidget::eventFilter(watched, event);
}

void AppNoticeRow::mouseReleaseEvent(QMouseEvent* e) {
    // Letting go outside the row cancels the tap.
    if (m_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_onTap();
    QWidget::mouseReleaseEvent(e);
}

void AppNoticeRow::paintEvent(QPaintEvent*) {
    if (!m_accent) return;
    QPainter p(this);
    p.fillRect(QRect(0, 0, app_notice_row_detail::kAccentWidth, height()), *m_accent);
}

}  // namespace zk
