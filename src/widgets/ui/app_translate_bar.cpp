/*
 * Draws a one-row bar with an icon, a status text and a button, all driven by a TranslateHandle
 * that the bar watches but does not own. A click starts the handle's toggle(); when its busy or
 * showing value changes, follow() redraws the bar from both values as they are at that moment. The
 * bar keeps no translation state itself, so a null or already deleted handle leaves it in its
 * plain offer look.
 */
#include "widgets/ui/app_translate_bar.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace zk {

namespace app_translate_bar_detail {

// Taking the task by value and letting it go out of scope here detaches it: a QCoro coroutine
// starts at once and keeps running after its Task object is destroyed.
void runQuietly(QCoro::Task<> task) {
    // Both steps swallow their own failures; the task runs on by itself.
    [[maybe_unused]] auto running = std::move(task);
}

}  // namespace app_translate_bar_detail

AppTranslateBar::AppTranslateBar(TranslateHandle* handle, QMargins padding, QWidget* parent)
    : QFrame(parent), m_handle(handle) {
    setObjectName(QStringLiteral("app-translate-bar"));
    const ThemeColor& tc = presentThemeColor();
    setMinimumHeight(40);
    // The id selector keeps the background on this frame; a bare QFrame rule would also hit the
    // labels inside, since QLabel is a QFrame.
    setStyleSheet(QStringLiteral("QFrame#app-translate-bar { background: %1; border-radius: 8px; }")
                      .arg(theme_colors::css(theme_colors::withOpacity(tc.primary().rgba(), tc.isDark() ? 0.16 : 0.08))));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(padding + QMargins(12, 6, 6, 6));
    outer->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("app-translate-icon"));
    outer->addWidget(m_icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("app-translate-text"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme_colors::css(tc.primary().rgba())));
    outer->addWidget(m_text, 1);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("app-translate-action"));
    m_action->setFlat(true);
    m_action->setMaximumWidth(140);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 12px; border: none; padding: 4px 8px; }")
                                .arg(theme_colors::css(tc.primary().rgba())));
    outer->addWidget(m_action);
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (m_handle) app_translate_bar_detail::runQuietly(m_handle->toggle());
    });

    if (m_handle) {
        m_handle->busy().changes(this, [this](bool) { follow(); });
        m_handle->showing().changes(this, [this](bool) { follow(); });
        // Right after the page is built; only the handle's first restore does anything.
        QPointer<TranslateHandle> h = m_handle;
        QTimer::singleShot(0, this, [h] {
            if (h) app_translate_bar_detail::runQuietly(h->restore());
        });
    }
    // Gives the bar its first look; with a null handle nothing else calls this.
    follow();
}

void AppTranslateBar::follow() {
    const ThemeColor& tc = presentThemeColor();
    const bool busy = m_handle && m_handle->busy().get();
    const bool shown = m_handle && m_handle->showing().get();
    m_icon->setPixmap(AppIcons::pixmap(busy ? AppIcon::hourglass : AppIcon::translate, tc.primary(), 18,
                                       devicePixelRatioF()));
    // Busy wins over showing: with both true the text reads translate_busy, and the button below
    // is hidden, so no second toggle can be clicked during a load.
    m_text->setText(zk::tr(busy    ? QStringLiteral("translate_busy")
                           : shown ? QStringLiteral("translate_done")
                                   : QStringLiteral("translate_offer")));
    m_action->setVisible(!busy);
    m_action->setText(zk::tr(shown ? QStringLiteral("translate_show_original") : QStringLiteral("translate_action")));
}

}  // namespace zk
