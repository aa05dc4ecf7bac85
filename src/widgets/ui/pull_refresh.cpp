#include "widgets/ui/pull_refresh.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace zk {

PullRefresh::PullRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<>()> action)
    : QObject(area), m_area(area), m_action(std::move(action)) {
    m_band = new QLabel(area);
    m_band->setTextFormat(Qt::PlainText);
    m_band->setObjectName(QStringLiteral("pull_refresh_band"));
    m_band->setAlignment(Qt::AlignCenter);
    m_band->setProperty("textRole", QStringLiteral("secondary"));
    m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_band->hide();
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
}

bool PullRefresh::atTop() const { return m_area && m_area->verticalScrollBar()->value() <= 0; }

void PullRefresh::trigger() {
    if (m_busy) return;
    runDetached(run(), QStringLiteral("pull refresh"));
}

QCoro::Task<> PullRefresh::run() {
    QPointer guard = this;
    m_busy = true;
    m_band->setText(zk::tr(QStringLiteral("services_refreshing")));
    m_band->setGeometry(0, 0, m_area->viewport()->width(), 32);
    m_band->show();
    m_band->raise();
    auto task = m_action();
    try {
        co_await task;
    } catch (...) {
        if (guard) {
            m_busy = false;
            setPull(0);
        }
        throw;
    }
    if (!guard) co_return;
    m_busy = false;
    setPull(0);
}

void PullRefresh::setPull(int pull) {
    m_pull = std::clamp(pull, 0, kArmAt * 3 / 2);
    if (m_busy) return;
    if (m_pull <= 0) {
        m_band->hide();
        return;
    }
    const bool armed = m_pull >= kArmAt;
    m_band->setText(zk::tr(armed ? QStringLiteral("services_release") : QStringLiteral("services_pull")));
    m_band->setGeometry(0, 0, m_area->viewport()->width(), std::max(m_pull, 20));
    m_band->show();
    m_band->raise();
}

void PullRefresh::release() {
    const bool armed = m_pull >= kArmAt;
    m_pressY = -1;
    setPull(0);
    if (armed) trigger();
}

bool PullRefresh::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            // Only a pull that starts at the top edge counts.
            m_pressY = me->button() == Qt::LeftButton && atTop() ? int(me->globalPosition().y()) : -1;
            break;
        }
        case QEvent::MouseMove:
            if (m_pressY >= 0) setPull(int(static_cast<QMouseEvent*>(e)->globalPosition().y()) - m_pressY);
            break;
        case QEvent::MouseButtonRelease:
            if (m_pressY >= 0) release();
            break;
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            const int dy = we->pixelDelta().y() ? we->pixelDelta().y() : we->angleDelta().y() / 4;
            if (dy > 0 && atTop()) {
                setPull(m_pull + dy);
                // A scroll up at the top ends by itself: release when it settles.
                QTimer::singleShot(250, this, [this, pull = m_pull] {
                    if (m_pull == pull && m_pressY < 0) release();
                });
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) {
                trigger();
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace zk
