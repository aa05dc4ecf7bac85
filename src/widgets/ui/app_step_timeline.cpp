/*
 * Builds a row for each step, stacks the rows without spacing and lets each rail paint its own
 * piece of the connecting line, so the pieces meet at the row edges. A batch treats its final
 * entry as the end of the timeline: no line below it and no bottom gap. The timeline keeps that
 * entry's rail and content column, and the next append uses them to give the old end its line and
 * gap before new rows go in. Text colours and font sizes are set when a row is built, while the
 * rail and the hover box read the theme at each paint.
 */
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

namespace app_step_timeline_detail {
// Both the width of the rail and the side of the square icon at its top, so the line starts
// exactly this far down.
constexpr int kRail = 20;
constexpr int kGap = 12;
constexpr int kBottom = 16;

// The name goes to the label as its object name, and pt is passed through the kit's text scale
// before it becomes the font size.
QLabel* oneLine(const QString& text, const QString& name, qreal pt, const QColor& color, bool bold = false) {
    auto* l = new ElidedLabel(text);
    l->setObjectName(name);
    // Asks for its text's width, and is cut when the row is narrower.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(pt));
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    // An invalid colour leaves the inherited palette alone; the title relies on this by passing
    // QColor().
    if (color.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
    }
    return l;
}

// A tappable step shows its rounded hover box.
class StepRow : public AppTapRow {
public:
    using AppTapRow::AppTapRow;

protected:
    // Paints only for a tappable row under the mouse; the labels and the rail are child widgets
    // and draw themselves on top of the box.
    void paintEvent(QPaintEvent*) override {
        if (!tappable() || !underMouse()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 8, 8);
        QColor hover = presentThemeColor().muted();
        hover.setAlphaF(0.12);
        p.fillPath(box, hover);
    }
    // The box depends on underMouse(), so entering and leaving each have to ask for a repaint.
    void enterEvent(QEnterEvent* e) override {
        AppTapRow::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        AppTapRow::leaveEvent(e);
        update();
    }
};

}  // namespace app_step_timeline_detail

AppStepRail::AppStepRail(AppIcon icon, BadgeTone tone, bool line, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_tone(tone), m_line(line) {
    setObjectName(QStringLiteral("app_step_rail"));
    setFixedWidth(app_step_timeline_detail::kRail);
    // Expanding in height makes the rail as tall as its row, which is what lets the line reach the
    // next step.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void AppStepRail::paintEvent(QPaintEvent*) {
    namespace d = app_step_timeline_detail;
    const ThemeColor& theme = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap pm = AppIcons::pixmap(m_icon, badgeColors(theme, m_tone).foreground, d::kRail, devicePixelRatioF());
    p.drawPixmap(QRect(0, 0, d::kRail, d::kRail), pm);
    // The line is 2 pixels wide and centred under the icon: with a rail of 20 it starts at x 9 and
    // y 20, and in a row 70 high it is 50 long. A row no taller than the icon gets none.
    if (m_line && height() > d::kRail) p.fillRect(QRectF(d::kRail / 2.0 - 1, d::kRail, 2, height() - d::kRail), theme.divider());
}

void AppStepRail::setLine(bool line) {
    if (line == m_line) return;
    m_line = line;
    update();
}

AppStepTimeline::AppStepTimeline(const QList<AppStepEntry>& entries, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    append(entries);
}

void AppStepTimeline::append(const QList<AppStepEntry>& entries) {
    namespace d = app_step_timeline_detail;
    // Must come before the old end is changed, or an empty batch would leave a line that leads to
    // no step.
    if (entries.isEmpty()) return;
    // The step that was last runs on to the new ones.
    if (m_lastRail) m_lastRail->setLine(true);
    if (m_lastContent) m_lastContent->setContentsMargins(0, 0, 0, d::kBottom);
    for (int i = 0; i < entries.size(); ++i) addRow(entries[i], i == entries.size() - 1);
}

// The row has no parent until it is added to the column, which then owns it. The flag last decides
// the line and the gap together, the same two things append later switches on.
void AppStepTimeline::addRow(const AppStepEntry& e, bool last) {
    namespace d = app_step_timeline_detail;
    const ThemeColor& theme = presentThemeColor();
    auto* row = new d::StepRow(e.onTap);
    if (!e.key.isEmpty()) row->setObjectName(e.key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(d::kGap);
    auto* rail = new AppStepRail(e.icon, e.tone, !last);
    line->addWidget(rail);
    auto* content = new QVBoxLayout;
    // The gap to the next step lies inside the row, beside the rail, so the
    // rail's line crosses it.
    content->setContentsMargins(0, 0, 0, last ? 0 : d::kBottom);
    content->setSpacing(2);
    content->addWidget(d::oneLine(e.title, QStringLiteral("app_step_title"), 14, QColor(), true));
    if (!e.subtitle.isEmpty())
        content->addWidget(d::oneLine(e.subtitle, QStringLiteral("app_step_subtitle"), 12, theme.muted()));
    content->addWidget(d::oneLine(e.time, QStringLiteral("app_step_time"), 12, theme.onSurfaceFaint()));
    if (!e.note.isEmpty()) {
        auto* note = new QLabel(e.note);
        note->setObjectName(QStringLiteral("app_step_note"));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        QFont f = note->font();
        f.setPointSizeF(KitTextScale::points(13));
        note->setFont(f);
        content->addSpacing(4);
        content->addWidget(note);
    }
    // Takes up spare height below the texts, so they stay at the top beside the icon.
    content->addStretch(1);
    line->addLayout(content, 1);
    // The cast holds because the constructor installs a QVBoxLayout before it appends anything.
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
    m_rows << row;
    if (last) {
        m_lastRail = rail;
        m_lastContent = content;
    }
}

}  // namespace zk
