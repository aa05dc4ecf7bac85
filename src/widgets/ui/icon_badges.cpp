/*
 * Lays an icon widget in a square and rebuilds small round marks over its corners from the stored
 * arguments. Construction and setOnAdd both end in place(), which drops the old marks, sizes the
 * widget, moves the child and creates new marks. Each mark paints itself in the present theme
 * colours and, if it was given a callback, runs it on a left click.
 */
#include "widgets/ui/icon_badges.h"

#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zk {

namespace icon_badges_detail {

enum class Mark { verified, add, check };

// One corner mark: its glyph on a round plate (dark grey in a dark skin,
// white otherwise) with 1 point of padding around the glyph.
class CornerMark : public QWidget {
public:
    CornerMark(Mark mark, int glyph, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_mark(mark), m_glyph(glyph), m_onTap(std::move(onTap)) {
        setFixedSize(glyph + 2, glyph + 2);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without a callback the mark lets the mouse through to whatever lies beneath it, such as
        // the icon or an add mark in the same corner.
        if (m_onTap) {
            setCursor(Qt::PointingHandCursor);
        } else {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& tc = presentThemeColor();
        const QColor plate = tc.isDark() ? QColor(0x2C, 0x2C, 0x2C) : QColor(Qt::white);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        p.drawEllipse(QRectF(rect()));
        const QRectF glyph(1, 1, m_glyph, m_glyph);
        if (m_mark == Mark::verified) {
            p.drawPixmap(glyph.toRect(), AppIcons::pixmap(AppIcon::verifiedUserFilled, tc.primary(), m_glyph,
                                                          devicePixelRatioF()));
            return;
        }
        // A filled disc in the skin colour with a plus or a tick cut out in the plate's colour.
        p.setBrush(tc.primary());
        p.drawEllipse(glyph.adjusted(0.5, 0.5, -0.5, -0.5));
        // The stroke grows with the glyph: 17 points give 2.125, while anything under 12 is held
        // at 1.5 so the sign stays readable.
        QPen pen(plate, std::max(1.5, m_glyph / 8.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QPointF c = glyph.center();
        // Half the width of the sign: a 17 point glyph gives 4.08, so the plus is about 8 points
        // across and stays well inside the disc.
        const double a = m_glyph * 0.24;
        if (m_mark == Mark::add) {
            p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
            p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
        } else {
            p.drawPolyline(QPolygonF({QPointF(c.x() - a, c.y() + a * 0.05), QPointF(c.x() - a * 0.3, c.y() + a * 0.7),
                                      QPointF(c.x() + a, c.y() - a * 0.6)}));
        }
    }
    // Accepting the press keeps it from going on to the parent and makes this mark receive the
    // release.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Accepted before the callback, which may call setOnAdd and so take this mark out of the
        // tree. The mark runs its own copy of the callback and is deleted later, so both outlast
        // the call; nothing may be added after it that relies on the mark still being in place.
        e->accept();
        // The whole plate is the tap target.
        if (m_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_onTap();
    }

private:
    Mark m_mark;
    int m_glyph;
    std::function<void()> m_onTap;
};

}  // namespace icon_badges_detail

// The child must not be null: it is reparented and given a fixed size before the first place().
IconBadges::IconBadges(QWidget* child, IconBadgesArgs args, QWidget* parent)
    : QWidget(parent), m_child(child), m_args(std::move(args)) {
    setObjectName(QStringLiteral("icon_badges"));
    m_child->setParent(this);
    m_child->setFixedSize(m_args.size, m_args.size);
    place();
}

bool IconBadges::hasMarks() const { return m_args.verified || m_args.onAdd || m_args.addable || m_args.added; }

// With marks or keepRoom a 44 point icon sits at (3, 3) in a widget of 50; otherwise it sits at
// (0, 0) in one of 44.
QRect IconBadges::square() const {
    const int o = hasMarks() || m_args.keepRoom ? kOverhang : 0;
    return QRect(o, o, m_args.size, m_args.size);
}

void IconBadges::setOnAdd(std::function<void()> onAdd) {
    m_args.onAdd = std::move(onAdd);
    place();
}

void IconBadges::place() {
    namespace d = icon_badges_detail;
    for (QWidget* m : std::as_const(m_marks)) {
        // A mark may be inside its own tap.
        m->hide();
        m->setParent(nullptr);
        m->deleteLater();
    }
    m_marks.clear();
    // The square's left offset doubles as the margin on every side, hence the two times o in the
    // size.
    const int o = square().left();
    setFixedSize(m_args.size + 2 * o, m_args.size + 2 * o);
    const QRect sq = square();
    m_child->move(sq.topLeft());
    const double s = m_args.size;
    // For size 44 this is 17, so the plate is 19 wide and, ending at 50, starts at 31.
    const int corner = int(std::lround(s / 2.6));
    // Bottom-right marks end 3 points outside the square's corner.
    const QPoint bottomRight(sq.left() + m_args.size + kOverhang, sq.top() + m_args.size + kOverhang);
    auto atBottomRight = [&](QWidget* m) { m->move(bottomRight - QPoint(m->width(), m->height())); };
    if (m_args.verified) {
        auto* m = new d::CornerMark(d::Mark::verified, int(std::lround(s / 3)), {}, this);
        m->setObjectName(QStringLiteral("icon-verified"));
        m->move(sq.topLeft() - QPoint(1, 1));
        m_marks << m;
    }
    if (m_args.onAdd) {
        auto* m = new d::CornerMark(d::Mark::add, corner, m_args.onAdd, this);
        m->setObjectName(QStringLiteral("icon-add"));
        atBottomRight(m);
        m_marks << m;
    }
    // A state mark can share the corner with the add mark. It is appended later and so raised
    // above it, but taps still reach the add mark below.
    if (m_args.addable || m_args.added) {
        auto* m = new d::CornerMark(m_args.added ? d::Mark::check : d::Mark::add, corner, {}, this);
        m->setObjectName(m_args.badgeKey);
        atBottomRight(m);
        m_marks << m;
    }
    // Marks made after the widget was shown stay hidden until show() is called, and raising keeps
    // them above the child.
    for (QWidget* m : std::as_const(m_marks)) {
        m->raise();
        m->show();
    }
    updateGeometry();
}

}  // namespace zk
