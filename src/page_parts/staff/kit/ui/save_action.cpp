/*
 * Shrinks the label's font until its text fits the button. A new label, a resize and an outside
 * font or style change all lead to refit(), which measures the text at its unscaled point size and
 * sets the scaled font. m_fitting marks that a fit is running, so the font change it makes does
 * not start another.
 */
#include "page_parts/staff/kit/ui/save_action.h"

#include "core/translator.h"

#include <QEvent>
#include <QFontMetricsF>

#include <algorithm>

namespace zk {

namespace save_action_detail {
// The filled variant's padding on each side (theme).
constexpr int kPadding = 16;
// The scale stops here, even when the text is then still wider than the room.
constexpr double kSmallest = 0.5;
}  // namespace save_action_detail

SaveAction::SaveAction(Action action, const QString& label, QWidget* parent) : QPushButton(parent) {
    setProperty("variant", QStringLiteral("filled"));
    setObjectName(QStringLiteral("save-action"));
    setMaximumWidth(kMaxWidth);
    setMinimumWidth(0);
    setLabel(label);
    setAction(std::move(action));
    connect(this, &QPushButton::clicked, this, [this] {
        // A copy: the action may replace itself while it runs.
        if (const Action run = m_action) run();
    });
}

void SaveAction::setAction(Action action) {
    m_action = std::move(action);
    setEnabled(static_cast<bool>(m_action));
}

void SaveAction::setLabel(const QString& label) {
    setText(label.isEmpty() ? zk::tr(QStringLiteral("save")) : label);
    refit();
}

void SaveAction::changeEvent(QEvent* e) {
    QPushButton::changeEvent(e);
    if (m_fitting) return;
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_basePoints = 0;
        refit();
    }
}

void SaveAction::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    refit();
}

void SaveAction::refit() {
    if (m_fitting) return;
    m_fitting = true;
    QFont f = font();
    // A font sized in pixels reports no positive point size; the base then stays 0 and the font is
    // left alone.
    if (m_basePoints <= 0) m_basePoints = f.pointSizeF() > 0 ? f.pointSizeF() / m_scale : 0;
    if (m_basePoints > 0) {
        f.setPointSizeF(m_basePoints);
        const double natural = QFontMetricsF(f).horizontalAdvance(text());
        // At the full 72 wide the room is 72 - 32 = 40: a text 50 wide is drawn at 0.8, one 100
        // wide at 0.5 rather than 0.4.
        const double room = std::max(1, std::min(kMaxWidth, width() > 0 ? width() : kMaxWidth) -
                                            2 * save_action_detail::kPadding);
        const double wanted = natural > room ? std::max(save_action_detail::kSmallest, room / natural) : 1.0;
        m_scale = wanted;
        f.setPointSizeF(m_basePoints * wanted);
        setFont(f);
    }
    m_fitting = false;
}

}  // namespace zk
