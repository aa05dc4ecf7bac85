#include "widgets/ui/app_sort_toggle.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/sort_toggle.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zk {

namespace app_sort_toggle_detail {
constexpr qreal kPointSize = 13;
}  // namespace app_sort_toggle_detail

AppSortToggle* AppSortToggle::of(std::function<void(QString)> onChanged, const QStringList& allowed,
                                 const QString& current, QWidget* parent) {
    return new AppSortToggle(sortToggleOptions(allowed), current, std::move(onChanged), parent);
}

AppSortToggle::AppSortToggle(QStringList options, QString current, std::function<void(QString)> onChanged,
                             QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_current(std::move(current)), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("app_sort_toggle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetNoConstraint);  // may be narrower than the words: they shrink
    row->addStretch(1);
    for (const QString& order : m_options) {
        auto* word = new QPushButton(zk::tr(sortToggleLabelKey(order)), this);
        word->setObjectName(QStringLiteral("sort-") + order);
        word->setFlat(true);
        word->setCheckable(true);  // read as a button with its selected state
        word->setCursor(Qt::PointingHandCursor);
        connect(word, &QPushButton::clicked, this, [this, word, order] {
            word->setChecked(order == m_current);  // a tap never changes the look by itself
            const QString picked = sortToggleTap(m_current, order);
            if (!picked.isEmpty() && m_onChanged) m_onChanged(picked);
        });
        m_words.append(word);
        row->addWidget(word);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    restyle();
}

void AppSortToggle::setCurrent(const QString& current) {
    m_current = current;
    restyle();
}

void AppSortToggle::restyle() {
    const ThemeColor& tc = presentThemeColor();
    for (int i = 0; i < m_words.size(); ++i) {
        QPushButton* word = m_words.at(i);
        const bool inForce = m_options.at(i) == m_current;
        word->setChecked(inForce);
        word->setCursor(inForce ? Qt::ArrowCursor : Qt::PointingHandCursor);
        QFont f = word->font();
        f.setPointSizeF(app_sort_toggle_detail::kPointSize * m_scale);
        f.setWeight(inForce ? QFont::Bold : QFont::Normal);
        word->setFont(f);
        word->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                           " border-radius: 6px; padding: %2px %3px; }"
                                           " QPushButton:hover { background: %4; }")
                                .arg(theme_colors::css((inForce ? tc.primary() : tc.soft()).rgba()))
                                .arg(qRound(6 * m_scale))
                                .arg(qRound(8 * m_scale))
                                .arg(theme_colors::css(inForce ? QColor(Qt::transparent).rgba() : tc.fieldFill().rgba())));
    }
    updateGeometry();
}

QSize AppSortToggle::sizeHint() const {
    int w = 0;
    int h = 0;
    for (const QPushButton* word : m_words) {
        w += word->sizeHint().width();
        h = std::max(h, word->sizeHint().height());
    }
    return {w, h};
}

QSize AppSortToggle::minimumSizeHint() const { return {0, sizeHint().height()}; }

void AppSortToggle::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fitWidth();
}

void AppSortToggle::fitWidth() {
    // The natural width at full size, from the present one.
    const qreal natural = m_scale > 0 ? sizeHint().width() / m_scale : sizeHint().width();
    const qreal wanted = natural > width() && natural > 0 ? std::max(0.4, width() / natural) : 1.0;
    if (qAbs(wanted - m_scale) < 0.02) return;
    m_scale = wanted;
    restyle();
}

}  // namespace zk
