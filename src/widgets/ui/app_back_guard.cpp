#include "widgets/ui/app_back_guard.h"

#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zk {

namespace app_back_guard_detail {

// Whether a shown widget stacked above the page or one of its ancestors hides
// all of it: a page pushed over the shells (a picker) then has the back first.
bool coveredFromAbove(const QWidget* page) {
    for (const QWidget* w = page; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        const QObjectList& siblings = parent->children();
        const qsizetype at = siblings.indexOf(const_cast<QWidget*>(w));
        for (qsizetype i = at + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings.at(i));
            if (!above || above->isWindow() || !above->isVisible() ||
                above->testAttribute(Qt::WA_TransparentForMouseEvents))
                continue;
            if (above->geometry().contains(w->geometry())) return true;
        }
    }
    return false;
}

}  // namespace app_back_guard_detail

bool isAppBackEvent(const QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<const QKeyEvent*>(event)->key();
            return key == Qt::Key_Escape || key == Qt::Key_Back;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
        default:
            return false;
    }
}

AppBackGuard::AppBackGuard(QWidget* page, std::function<bool()> held, std::function<void()> onBack)
    : QObject(page), m_page(page), m_held(std::move(held)), m_onBack(std::move(onBack)) {
    qApp->installEventFilter(this);
}

AppBackGuard::~AppBackGuard() {
    if (qApp) qApp->removeEventFilter(this);
}

bool AppBackGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!m_page || !isAppBackEvent(event)) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != m_page->window() || !m_page->isVisible()) return false;
    // A sheet or dialog over the page takes its own back first.
    if (OverlayHost* host = OverlayHost::of(m_page); host && host->hasOverlay()) return false;
    if (app_back_guard_detail::coveredFromAbove(m_page)) return false;
    if (!m_held || !m_held()) return false;
    const QEvent::Type t = event->type();
    if (m_onBack && (t == QEvent::KeyPress || t == QEvent::MouseButtonRelease)) {
        auto onBack = m_onBack;  // what it starts may end the page and this guard
        onBack();
    }
    return true;
}

}  // namespace zk
