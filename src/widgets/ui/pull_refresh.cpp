#include "widgets/ui/pull_refresh.h"

#include "core/async_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace zk {

namespace pull_refresh_detail {

bool selectsText(Qt::TextInteractionFlags flags) { return flags & Qt::TextSelectableByMouse; }

// Whether a press on w (in area) starts a drag that w handles itself.
bool takesDrag(const QWidget* w, const QWidget* area) {
    for (; w; w = w->parentWidget()) {
        if (w->property(PullRefresh::kTakesDrag).toBool()) return true;
        if (qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QSplitterHandle*>(w) ||
            qobject_cast<const QSizeGrip*>(w))
            return true;
        if (auto* label = qobject_cast<const QLabel*>(w); label && selectsText(label->textInteractionFlags())) return true;
        if (auto* text = qobject_cast<const QTextEdit*>(w); text && selectsText(text->textInteractionFlags())) return true;
        if (auto* text = qobject_cast<const QPlainTextEdit*>(w); text && selectsText(text->textInteractionFlags())) return true;
        if (w == area || w->isWindow()) break;
    }
    return false;
}

// The sheet or dialog open over the page of w's window, if any.
const QWidget* sheetOver(const QWidget* w) {
    const OverlayHost* host = OverlayHost::of(w);
    if (!host || !host->central() || host->central()->window() != w->window()) return nullptr;
    return host->top();
}

}  // namespace pull_refresh_detail

// A press lands on the deepest widget under the mouse (in a list of rows, a row
// or its button, seldom the viewport), and F5 goes to whatever has focus, often
// nothing in the list. One filter on the application sees both for every list
// of its window; the window owns it.
class PullRefreshHub : public QObject {
public:
    static PullRefreshHub* of(QWidget* window) {
        for (QObject* child : window->children())
            if (auto* hub = dynamic_cast<PullRefreshHub*>(child)) return hub;
        return new PullRefreshHub(window);
    }

    void add(PullRefresh* list) { m_lists.insert(list->m_key, list); }
    void remove(PullRefresh* list) {
        m_lists.remove(list->m_key);
        if (m_active == list) m_active = nullptr;
    }
    // Gone while its action runs: a list drawn in its place takes the run over.
    void left(const PullRefresh* list) {
        if (list->m_busy && list->m_run) m_left.append({list->m_run, list->m_place, list->m_name, list->m_kind});
    }

    // The run of a list that list replaces: one gone, or taken out of the window,
    // while its action runs, of the same kind and name, whose nearest ancestor
    // still in the window holds list. (A list hidden in the window replaces none.)
    std::shared_ptr<FlightSignal> runReplacedBy(const PullRefresh* list) {
        const QWidget* area = list->m_area;
        const auto replaces = [&](const QList<QPointer<QWidget>>& place, const QString& name, const QMetaObject* kind) {
            if (name != area->objectName() || kind != area->metaObject()) return false;
            for (const QPointer<QWidget>& w : place)
                if (w && w->window() == m_window) return w->isAncestorOf(area);
            return false;
        };
        m_left.removeIf([](const Left& l) { return l.run.expired(); });
        for (qsizetype i = 0; i < m_left.size(); ++i) {
            if (!replaces(m_left[i].place, m_left[i].name, m_left[i].kind)) continue;
            std::shared_ptr<FlightSignal> run = m_left.takeAt(i).run.lock();
            return run;
        }
        for (PullRefresh* old : std::as_const(m_lists)) {
            if (!old || old == list || !old->m_busy || !old->m_run || !old->m_area) continue;
            if (old->m_area->window() == m_window) continue;  // still there (a hidden tab's, say)
            if (!replaces(old->m_place, old->m_name, old->m_kind)) continue;
            return std::exchange(old->m_run, nullptr);
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
            case QEvent::KeyPress:
            case QEvent::Show:
            case QEvent::WindowBlocked:
            case QEvent::WindowDeactivate:
                break;
            default:
                return false;
        }
        if (!watched->isWidgetType()) {
            // The window's own copy of a move: no button held means the release went
            // somewhere this filter never saw. (Its release is never eaten: that
            // would leave the window's grab on the row.)
            if (e->type() == QEvent::MouseMove && watched == static_cast<QObject*>(m_window->windowHandle()) &&
                !(static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton))
                cancelAll();
            return false;
        }
        auto* w = static_cast<QWidget*>(watched);
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                press(w, static_cast<QMouseEvent*>(e));
                break;
            case QEvent::MouseMove:
                move(w, static_cast<QMouseEvent*>(e));
                break;
            case QEvent::MouseButtonRelease:
                return release(w, static_cast<QMouseEvent*>(e));
            case QEvent::KeyPress:
                return key(w, static_cast<QKeyEvent*>(e));
            case QEvent::Show:
                // A popup or modal window, or a sheet over the page, takes the press over.
                if ((w->isWindow() && (w->windowType() == Qt::Popup || w->isModal())) ||
                    (qobject_cast<OverlayEntry*>(w) && w->window() == m_window))
                    cancelAll();
                break;
            default:  // blocked by a modal window, or no longer active
                if (w == m_window) cancelAll();
                break;
        }
        return false;
    }

private:
    explicit PullRefreshHub(QWidget* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

    // The innermost list that w sits in, within the window.
    PullRefresh* owner(const QWidget* w) const {
        if (m_lists.isEmpty()) return nullptr;
        for (; w; w = w->parentWidget()) {
            if (PullRefresh* list = m_lists.value(w)) return list;
            if (w->isWindow()) break;
        }
        return nullptr;
    }

    // A list under a sheet or dialog of the window takes neither presses nor keys.
    static bool covered(const PullRefresh* list, const QWidget* sheet) {
        return sheet && list->m_area && !sheet->isAncestorOf(list->m_area);
    }

    void cancelAll() {
        m_active = nullptr;
        m_grabber = nullptr;
        for (PullRefresh* list : std::as_const(m_lists))
            if (list && !list->m_busy && (list->m_pressY >= 0 || list->m_pull > 0 || list->m_wheelPull)) list->cancel();
    }

    void press(QWidget* w, QMouseEvent* me) {
        if (m_faking) return;
        // The same press passed up to a parent after its child left it.
        if (m_pressed && w != m_pressed && w->isAncestorOf(m_pressed) && me->timestamp() == m_pressStamp &&
            me->globalPosition() == m_pressAt)
            return;
        m_pressed = w;
        m_pressStamp = me->timestamp();
        m_pressAt = me->globalPosition();
        // Whatever an earlier press left half done (its release never came) ends here.
        cancelAll();
        if (me->button() != Qt::LeftButton || w->window() != m_window) return;
        PullRefresh* list = owner(w);
        if (!list || !list->atTop() || list->m_busy) return;
        if (covered(list, pull_refresh_detail::sheetOver(w)) || pull_refresh_detail::takesDrag(w, list->m_area)) return;
        m_active = list;
        m_grabber = w;
        list->m_pressY = int(me->globalPosition().y());
    }

    void move(const QWidget* w, const QMouseEvent* me) {
        if (!m_active || m_active->m_pressY < 0 || w->window() != m_window) return;
        if (!(me->buttons() & Qt::LeftButton)) {
            cancelAll();
            return;
        }
        // A control that takes the drag once it moves its own way (a row swiped
        // sideways) says so then: the drag is its own from there on.
        if (!m_grabber || pull_refresh_detail::takesDrag(m_grabber, m_active->m_area)) {
            cancelAll();
            return;
        }
        m_active->setPull(int(me->globalPosition().y()) - m_active->m_pressY);
    }

    bool release(QWidget* w, QMouseEvent* me) {
        if (m_faking || me->button() != Qt::LeftButton) return false;
        m_pressed = nullptr;
        PullRefresh* list = m_active;
        const QPointer<QWidget> grabber = m_grabber;
        m_active = nullptr;
        m_grabber = nullptr;
        if (!list || list->m_pressY < 0) return false;
        // Released in a popup, or on a widget that took the press over: theirs.
        if (w != grabber || list->m_pull <= QApplication::startDragDistance()) {
            list->cancel();
            return false;
        }
        // A pull is not also a click: what it started on lets go next to itself,
        // just outside, where a button or a row does not take it for a click.
        QPointF at = w->mapFromGlobal(me->globalPosition());
        if (w->rect().contains(at.toPoint())) at.setY(w->height());
        QMouseEvent letGo(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, me->buttons(),
                          me->modifiers());
        m_faking = true;
        QCoreApplication::sendEvent(w, &letGo);
        m_faking = false;
        const bool armed = list->m_pull >= PullRefresh::kArmAt;
        list->cancel();
        // On the next turn: the action may rebuild the rows, the one released on among them.
        if (armed) QTimer::singleShot(0, list, [list] { list->trigger(); });
        me->accept();
        return true;
    }

    bool key(QWidget* w, const QKeyEvent* ke) {
        if (ke->key() != Qt::Key_F5 || ke->modifiers() != Qt::NoModifier || m_lists.isEmpty()) return false;
        if (w->window() != m_window) return false;
        const QWidget* sheet = pull_refresh_detail::sheetOver(w);
        if (PullRefresh* list = owner(w); list && !covered(list, sheet)) {
            list->trigger();
            return true;
        }
        // Focus is outside every list (or nowhere): each list shown on top reads
        // again; a sheet without lists keeps the key.
        QList<QPointer<PullRefresh>> shown;
        for (PullRefresh* list : std::as_const(m_lists))
            if (list && list->m_area && list->m_area->isVisible() && !covered(list, sheet)) shown << list;
        for (const QPointer<PullRefresh>& list : std::as_const(shown))
            if (list) list->trigger();
        return !shown.isEmpty();
    }

    struct Left {
        std::weak_ptr<FlightSignal> run;
        QList<QPointer<QWidget>> place;
        QString name;
        const QMetaObject* kind;
    };

    QWidget* m_window;
    QHash<const QObject*, QPointer<PullRefresh>> m_lists;
    QList<Left> m_left;  // runs of lists that went while running
    QPointer<PullRefresh> m_active;
    QPointer<QWidget> m_grabber;
    QPointer<QWidget> m_pressed;
    quint64 m_pressStamp = 0;
    QPointF m_pressAt;
    bool m_faking = false;
};

PullRefresh::PullRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<>()> action)
    : QObject(area), m_area(area), m_key(area), m_action(std::move(action)) {
    m_band = new QLabel(area);
    m_band->setTextFormat(Qt::PlainText);
    m_band->setObjectName(QStringLiteral("pull_refresh_band"));
    m_band->setAlignment(Qt::AlignCenter);
    m_band->setProperty("textRole", QStringLiteral("secondary"));
    // On the list's own background: the rows it lies over never show through its text.
    m_band->setBackgroundRole(area->viewport()->backgroundRole());
    m_band->setAutoFillBackground(true);
    m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_band->hide();
    // Wheel scrolls reach the viewport from its rows; presses and keys go through the hub.
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
    // A pull is of the top: once the content moves off it, the drag is something else's.
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value > 0 && !m_busy && (m_pressY >= 0 || m_pull > 0 || m_wheelPull)) cancel();
    });
    if (area->isVisible()) attach();
}

PullRefresh::~PullRefresh() {
    if (!m_hub) return;
    m_hub->left(this);
    m_hub->remove(this);
}

void PullRefresh::attach() {
    PullRefreshHub* hub = PullRefreshHub::of(m_area->window());
    if (hub == m_hub) return;
    if (m_hub) m_hub->remove(this);
    m_hub = hub;
    hub->add(this);
    if (!m_busy)
        if (std::shared_ptr<FlightSignal> run = hub->runReplacedBy(this)) adopt(std::move(run));
}

void PullRefresh::notePlace() {
    m_place.clear();
    for (QWidget* w = m_area->parentWidget(); w; w = w->parentWidget()) m_place << w;
    m_name = m_area->objectName();
    m_kind = m_area->metaObject();
}

void PullRefresh::adopt(std::shared_ptr<FlightSignal> run) {
    notePlace();
    m_run = run;
    m_busy = true;
    m_pressY = -1;
    m_wheelPull = false;
    showBusy();
    connect(run.get(), &FlightSignal::done, this, [this] {
        m_run.reset();
        m_busy = false;
        setPull(0);
    }, Qt::SingleShotConnection);
}

void PullRefresh::showBusy() {
    m_band->setText(zk::tr(QStringLiteral("services_refreshing")));
    m_band->setGeometry(0, 0, m_area->viewport()->width(), 32);
    m_band->show();
    m_band->raise();
}

bool PullRefresh::atTop() const { return m_area && m_area->verticalScrollBar()->value() <= 0; }

void PullRefresh::trigger() {
    if (m_busy) return;
    runDetached(run(), QStringLiteral("pull refresh"));
}

QCoro::Task<> PullRefresh::run() {
    QPointer guard = this;
    auto running = std::make_shared<FlightSignal>();
    m_run = running;
    notePlace();
    m_busy = true;
    m_pressY = -1;
    m_wheelPull = false;
    showBusy();
    // Ends the run here and on whichever list took it over.
    const auto end = [guard, running] {
        if (guard) {
            if (guard->m_run == running) guard->m_run.reset();
            guard->m_busy = false;
            guard->setPull(0);
        }
        Q_EMIT running->done();
    };
    auto task = m_action();
    try {
        co_await task;
    } catch (...) {
        end();
        throw;
    }
    end();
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
    cancel();
    if (armed) trigger();
}

void PullRefresh::cancel() {
    m_pressY = -1;
    m_wheelPull = false;
    setPull(0);
}

// Only a scroll gesture with phases pulls (a touch pad's): it says where it ends.
// A wheel's notches carry none and scroll as they would without the pull.
bool PullRefresh::wheel(QWheelEvent* we) {
    if (m_busy || m_pressY >= 0) return false;
    switch (we->phase()) {
        case Qt::ScrollBegin:
            m_wheelPull = atTop();
            return false;
        case Qt::ScrollUpdate: {
            if (!m_wheelPull || !atTop()) return false;
            const int dy = we->pixelDelta().y() ? we->pixelDelta().y() : we->angleDelta().y() / 4;
            if (dy <= 0 && m_pull <= 0) return false;
            setPull(m_pull + dy);
            return true;
        }
        case Qt::ScrollEnd: {
            if (!std::exchange(m_wheelPull, false) || m_pull <= 0) return false;
            release();
            return true;
        }
        default:  // no phase, or the momentum after the fingers left
            return false;
    }
}

bool PullRefresh::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Wheel) return wheel(static_cast<QWheelEvent*>(e)) || QObject::eventFilter(watched, e);
    // Shown in a window (again): the hub of that window sees its presses and keys.
    if (e->type() == QEvent::Show && watched == m_area) attach();
    return QObject::eventFilter(watched, e);
}

}  // namespace zk
