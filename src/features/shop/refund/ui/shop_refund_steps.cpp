/*
 * Paints a refund's steps in one widget instead of making labels for each step. The constructor
 * turns the picked steps into texts; measures() lays them out once and keeps the tops, line
 * heights and total size that the size hints, stepRect() and paintEvent() share. Three hidden
 * labels, the stamps, lend their fonts, margins and colours to both measuring and drawing.
 * changeEvent() drops the kept measures when the font, style or layout direction changes, so they
 * are worked out again at the next use.
 */
#include "features/shop/refund/ui/shop_refund_steps.h"

#include "core/text/time_format.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/refund/ui/shop_refund_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace zk {

namespace shop_refund_steps_detail {

// As the kit's step timeline: the rail's width, the gap beside it, the gap
// below a step and between its lines.
constexpr int kRail = 20;
constexpr int kGap = 12;
constexpr int kBottom = 16;
constexpr int kLineGap = 2;

// A hidden label made as the step timeline makes each line of a step.
QLabel* stamp(QWidget* parent, const QString& name, qreal points, const QColor& color, bool bold = false) {
    // As a child of the widget it is deleted with it and takes on its inherited font and style;
    // the object name lets style rules pick it out.
    auto* l = new ElidedLabel(QString(), parent);
    l->setObjectName(name);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    // An invalid colour leaves the palette's own text colour, as the title stamp does.
    if (color.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
    }
    l->hide();
    return l;
}

bool plainAscii(const QString& text) {
    // Characters outside this range may come from a fallback font with taller metrics, so they
    // cannot share a height. "10:42" passes, "é" does not, and an empty text passes.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

// A one-line label's height for text: texts of printable ASCII share one
// (their lines take the font's own metrics), others are laid out.
int lineHeight(QLabel* stamp, const QString& text, QHash<QString, int>& known) {
    // "Opened" and "10:42" both get the empty key and are measured once, as "0"; a text with "é"
    // is its own key. The key does not name the label, so each stamp needs its own hash.
    const QString key = plainAscii(text) ? QString() : text;
    if (const auto it = known.constFind(key); it != known.cend()) return *it;
    stamp->setText(key.isEmpty() ? QStringLiteral("0") : text);
    const int h = stamp->sizeHint().height();
    known.insert(key, h);
    return h;
}

// As a label draws its plain text: the style's item text in its contents, cut with an ellipsis.
void drawLine(QPainter& p, const QWidget* host, const QLabel* stamp, const QRect& box, const QString& text) {
    const QRect r = box.marginsRemoved(stamp->contentsMargins()).adjusted(stamp->margin(), stamp->margin(), -stamp->margin(),
                                                                          -stamp->margin());
    QPalette pal = stamp->palette();
    // The hidden stamp supplies the colours and the host the colour group, so the text follows the
    // host's disabled or inactive look.
    pal.setCurrentColorGroup(host->palette().currentColorGroup());
    p.setFont(stamp->font());
    const QString shown = QFontMetrics(stamp->font()).elidedText(text, Qt::ElideRight, r.width());
    host->style()->drawItemText(&p, r, int(stamp->alignment()), pal, host->isEnabled(), shown, stamp->foregroundRole());
}

}  // namespace shop_refund_steps_detail

ShopRefundSteps::ShopRefundSteps(const QList<ShopOrderStep>& steps, const QString& refundId, const QString& disputeId,
                                 QWidget* parent)
    : QWidget(parent) {
    namespace d = shop_refund_steps_detail;
    setObjectName(QStringLiteral("shopr_steps"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const ThemeColor& theme = presentThemeColor();
    m_title = d::stamp(this, QStringLiteral("app_step_title"), 14, QColor(), true);
    m_subtitle = d::stamp(this, QStringLiteral("app_step_subtitle"), 12, theme.muted());
    m_time = d::stamp(this, QStringLiteral("app_step_time"), 12, theme.onSurfaceFaint());
    const QList<ShopOrderStep> picked = ShopRefundTimeline::pick(steps, refundId, disputeId);
    // The system zone once for the whole list: each look-up reads the zone's file.
    const TimeBasis basis = TimeBasis::system();
    QStringList said;
    m_steps.reserve(picked.size());
    // Walked backwards: the steps are stored and drawn in the reverse of the order pick() returns.
    for (auto it = picked.crbegin(); it != picked.crend(); ++it) {
        Step s;
        s.title = shopRefundStepText(*it);
        s.subtitle = shopRefundActorText(it->actor);
        s.time = localTimeText(it->atMs, basis);
        s.tone = it->step == QLatin1String("dispute_opened") ? BadgeTone::warn : BadgeTone::primary;
        QStringList parts{s.title, s.subtitle, s.time};
        // Drops empty parts, so a step without an actor reads "title, time" with no stray comma.
        parts.removeAll(QString());
        said << parts.join(QStringLiteral(", "));
        m_steps << s;
    }
    // Drawn, not labels: a screen reader gets the steps from here.
    setAccessibleName(said.join(QLatin1Char('\n')));
}

const ShopRefundSteps::Measures& ShopRefundSteps::measures() const {
    namespace d = shop_refund_steps_detail;
    // Worked out at the first call and kept until changeEvent() resets it; the reference returned
    // is good only until then.
    if (m_measures) return *m_measures;
    Measures m;
    // Qt polishes a widget when it is first shown, and the stamps stay hidden. Without this call
    // the fonts and margins set by style rules would be missing from the measures.
    for (QLabel* stamp : {m_title.data(), m_subtitle.data(), m_time.data()})
        if (stamp) stamp->ensurePolished();
    QHash<QString, int> titles, subtitles, times;
    m.tops.reserve(size_t(m_steps.size()) + 1);
    m.lines.reserve(size_t(m_steps.size()));
    int y = 0;
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        const Step& s = m_steps.at(i);
        m.tops.push_back(y);
        const std::array<int, 3> lines{d::lineHeight(m_title, s.title, titles),
                                       s.subtitle.isEmpty() ? 0 : d::lineHeight(m_subtitle, s.subtitle, subtitles),
                                       d::lineHeight(m_time, s.time, times)};
        m.lines.push_back(lines);
        // With lines of 18, 15 and 15, a step takes 18 + 2 + 15 + 2 + 15 = 52, and the next one
        // starts 16 lower, at 68. Without a subtitle it takes 18 + 2 + 15 = 35. The last step has
        // no gap below.
        y += lines[0] + d::kLineGap + (s.subtitle.isEmpty() ? 0 : lines[1] + d::kLineGap) + lines[2];
        if (i + 1 < m_steps.size()) y += d::kBottom;
        m.width = std::max({m.width, textWidth(m_title, s.title), s.subtitle.isEmpty() ? 0 : textWidth(m_subtitle, s.subtitle),
                            textWidth(m_time, s.time)});
    }
    // One entry more than there are steps, so that tops[i + 1] - tops[i] is the height of the last
    // step too. Two such steps of 52 give tops 0, 68, 120.
    m.tops.push_back(y);
    m.height = y;
    // The rail and its gap, 20 + 12 = 32, are added once to the widest line; an empty history
    // stays 0 wide.
    if (!m_steps.isEmpty()) m.width += d::kRail + d::kGap;
    m_measures = std::move(m);
    return *m_measures;
}

// The width an elided label asks for its text, kept per text: a history repeats its steps' words.
int ShopRefundSteps::textWidth(const QLabel* stamp, const QString& text) const {
    if (!stamp) return 0;
    // The separator keeps name and text apart, so that "ab" with "c" and "a" with "bc" do not meet
    // in one key.
    const QString key = stamp->objectName() + QChar(0x1f) + text;
    if (const auto it = m_widths.constFind(key); it != m_widths.cend()) return *it;
    const QFontMetrics fm(stamp->font());
    const QMargins cm = stamp->contentsMargins();
    // A glyph can reach past its advance, so the wider of the two measures counts.
    const int w = std::max(fm.horizontalAdvance(text), fm.boundingRect(text).width()) + 2 + cm.left() + cm.right() +
                  2 * stamp->margin();
    // Keeps the store bounded; a cleared width is simply measured again.
    if (m_widths.size() >= 1024) m_widths.clear();
    m_widths.insert(key, w);
    return w;
}

QRect ShopRefundSteps::stepRect(int i) const {
    const Measures& m = measures();
    if (i < 0 || i >= m_steps.size()) return {};
    // Includes the gap below the step: with tops 0, 68, 120, step 0 is 68 high and step 1 is 52.
    // An index out of range gives an empty rectangle.
    return QRect(0, m.tops[size_t(i)], width(), m.tops[size_t(i) + 1] - m.tops[size_t(i)]);
}

QSize ShopRefundSteps::sizeHint() const {
    const Measures& m = measures();
    return {m.width, m.height};
}

QSize ShopRefundSteps::minimumSizeHint() const {
    // Its lines are cut to any width.
    return {m_steps.isEmpty() ? 0 : shop_refund_steps_detail::kRail + shop_refund_steps_detail::kGap, measures().height};
}

void ShopRefundSteps::paintEvent(QPaintEvent* event) {
    namespace d = shop_refund_steps_detail;
    if (m_steps.isEmpty() || !m_title || !m_subtitle || !m_time) return;
    const Measures& m = measures();
    const ThemeColor& theme = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    const Qt::LayoutDirection dir = layoutDirection();
    // Only the steps the frame touches.
    const auto first = std::upper_bound(m.tops.begin(), m.tops.end(), dirty.top());
    // With tops 0, 68, 120 and a dirty top of 70, the first top beyond it is entry 2, so drawing
    // starts at step 1. The floor of 0 covers a dirty area that begins above the widget.
    qsizetype i = std::max<qsizetype>(0, (first - m.tops.begin()) - 1);
    const int textX = d::kRail + d::kGap;
    const int textW = std::max(0, width() - textX);
    for (; i < m_steps.size() && m.tops[size_t(i)] <= dirty.bottom(); ++i) {
        const Step& s = m_steps.at(i);
        const int top = m.tops[size_t(i)];
        const int h = m.tops[size_t(i) + 1] - top;
        const bool last = i + 1 == m_steps.size();
        // Mirrored for right-to-left: in a widget 300 wide, the rail at 0 moves to 280.
        const QRect rail = QStyle::visualRect(dir, rect(), QRect(0, top, d::kRail, h));
        const QPixmap dot = AppIcons::pixmap(AppIcon::dot, badgeColors(theme, s.tone).foreground, d::kRail, devicePixelRatioF());
        p.drawPixmap(QRect(rail.left(), top, d::kRail, d::kRail), dot);
        // Runs from under the dot to the step's end, gap included, so that it meets the next dot;
        // a step 68 high gets a line of 48. The last step has nothing to lead to.
        if (!last && h > d::kRail) p.fillRect(QRectF(rail.left() + d::kRail / 2.0 - 1, top + d::kRail, 2, h - d::kRail), theme.divider());
        int y = top;
        // Moves y on by the line's height and kLineGap, the same sums as in measures(). The two
        // have to change together, or the text would drift from the tops, and the calls have to
        // run from title to time.
        const auto line = [&](const QLabel* stamp, const QString& text, int lineH) {
            d::drawLine(p, this, stamp, QStyle::visualRect(dir, rect(), QRect(textX, y, textW, lineH)), text);
            y += lineH + d::kLineGap;
        };
        const std::array<int, 3>& lines = m.lines[size_t(i)];
        line(m_title, s.title, lines[0]);
        if (!s.subtitle.isEmpty()) line(m_subtitle, s.subtitle, lines[1]);
        line(m_time, s.time, lines[2]);
    }
}

void ShopRefundSteps::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    const QEvent::Type t = event->type();
    if (t == QEvent::FontChange || t == QEvent::StyleChange || t == QEvent::LayoutDirectionChange) {
        // Both stores depend on the font, and the width keys do not name it, so old widths would
        // be found again after a font change. updateGeometry() then makes the parent layout ask
        // for the new size.
        m_measures.reset();
        m_widths.clear();
        updateGeometry();
    }
}

}  // namespace zk
