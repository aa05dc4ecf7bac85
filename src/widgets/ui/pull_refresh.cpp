#include "widgets/ui/pull_refresh.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace zk {

// A press lands on the deepest widget under the mouse (in a list of rows, a row
// or its button, seldom the viewport), and F5 goes to whatever has focus, often
// nothing in the list. One filter on the application sees both for every list.
class PullRefreshHub : public QObject {
public:
    static PullRefreshHub* of(bool make) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return nullptr;
        auto* hub = app->findChild<PullRefreshHub*>(QStringLiteral("pull_refresh_hub"), Qt::FindDirectChildrenOnly);
        if (!hub && make) {
            hub = new PullRefreshHub(app);
            app->installEventFilter(hub);
        }
        return hub;
    }

    void add(PullRefresh* list) { m_lists.insert(list->m_key, list); }
    void remove(PullRefresh* list) {
        m_lists.remove(list->m_key);
        if (m_active == list) m_active = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Widgets only: the window's own copy of an event comes first, and eating its
        // release would leave the window's grab on the row.
        if (!watched->isWidgetType()) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                press(watched, static_cast<QMouseEvent*>(e));
                break;
            case QEvent::MouseMove:
                if (m_active && m_active->m_pressY >= 0 && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton))
                    m_active->setPull(int(static_cast<QMouseEvent*>(e)->globalPosition().y()) - m_active->m_pressY);
                break;
            case QEvent::MouseButtonRelease:
                return release(static_cast<QMouseEvent*>(e));
            case QEvent::KeyPress:
                return key(watched, static_cast<QKeyEvent*>(e));
            default:
                break;
        }
        return false;
    }

private:
    explicit PullRefreshHub(QObject* app) : QObject(app) { setObjectName(QStringLiteral("pull_refresh_hub")); }

    // The innermost list that o sits in, within o's window.
    PullRefresh* owner(QObject* o) const {
        if (m_lists.isEmpty()) return nullptr;
        for (auto* w = static_cast<QWidget*>(o); w; w = w->parentWidget()) {
            if (PullRefresh* list = m_lists.value(w)) return list;
            if (w->isWindow()) break;
        }
        return nullptr;
    }

    void press(QObject* watched, QMouseEvent* me) {
        if (m_faking || me->button() != Qt::LeftButton) return;
        // The same press passed up to a parent after its child left it.
        if (me == m_press && me->timestamp() == m_pressStamp) return;
        m_press = me;
        m_pressStamp = me->timestamp();
        m_active = nullptr;
        m_grabber = nullptr;
        PullRefresh* list = owner(watched);
        if (!list || !list->atTop()) return;
        m_active = list;
        m_grabber = static_cast<QWidget*>(watched);
        list->m_pressY = int(me->globalPosition().y());
    }

    bool release(QMouseEvent* me) {
        if (m_faking || me->button() != Qt::LeftButton || !m_active) return false;
        PullRefresh* list = m_active;
        m_active = nullptr;
        m_press = nullptr;
        if (list->m_pressY < 0) return false;
        if (list->m_pull <= QApplication::startDragDistance()) {
            list->release();
            return false;
        }
        // A pull is not also a click: what it started on lets go away from itself.
        if (QPointer<QWidget> grabber = m_grabber) {
            const QPointF away(-100000, -100000);
            QMouseEvent letGo(QEvent::MouseButtonRelease, away, away, Qt::LeftButton, Qt::NoButton, me->modifiers());
            m_faking = true;
            QCoreApplication::sendEvent(grabber, &letGo);
            m_faking = false;
        }
        const bool armed = list->m_pull >= PullRefresh::kArmAt;
        list->m_pressY = -1;
        list->setPull(0);
        // On the next turn: the action may rebuild the rows, the one released on among them.
        if (armed) QTimer::singleShot(0, list, [list] { list->trigger(); });
        me->accept();
        return true;
    }

    bool key(QObject* watched, QKeyEvent* ke) {
        if (ke->key() != Qt::Key_F5 || ke->modifiers() != Qt::NoModifier || m_lists.isEmpty()) return false;
        if (PullRefresh* list = owner(watched)) {
            list->trigger();
            return true;
        }
        // Focus is outside every list (or nowhere): each list the window shows reads again.
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        QList<QPointer<PullRefresh>> shown;
        for (PullRefresh* list : std::as_const(m_lists))
            if (list->m_area && list->m_area->isVisible() && list->m_area->window() == window) shown << list;
        for (const QPointer<PullRefresh>& list : std::as_const(shown))
            if (list) list->trigger();
        return !shown.isEmpty();
    }

    QHash<const QObject*, PullRefresh*> m_lists;
    QPointer<PullRefresh> m_active;
    QPointer<QWidget> m_grabber;
    const QEvent* m_press = nullptr;
    quint64 m_pressStamp = 0;
    bool m_faking = false;
};

PullRefresh::PullRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<>()> action)
    : QObject(area), m_area(area), m_key(area), m_action(std::move(action)) {
    m_band = new QLabel(area);
    m_band->setTextFormat(Qt::PlainText);
    m_band->setObjectName(QStringLiteral("pull_refresh_band"));
    m_band->setAlignment(Qt::AlignCenter);
    m_band->setProperty("textRole", QStringLiteral("secondary"));
    m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_band->hide();
    // Wheel scrolls reach the viewport from its rows; presses and keys go through the hub.
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
    if (PullRefreshHub* hub = PullRefreshHub::of(true)) hub->add(this);
}

PullRefresh::~PullRefresh() {
    if (PullRefreshHub* hub = PullRefreshHub::of(false)) hub->remove(this);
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
    if (e->type() == QEvent::Wheel) {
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
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace zk
