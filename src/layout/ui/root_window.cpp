#include "layout/ui/root_window.h"

#include "routing/navigation.h"
#include "core/awaited_answer.h"
#include "core/controller/frame_scheduler.h"
#include "core/router/router.h"
#include "core/registry.h"
#include "core/translator.h"
#include "layout/ui/page_view_host.h"
#include "layout/ui/shell_outlet.h"
#include "widgets/ui/focus_handoff.h"
#include "widgets/ui/drawer_widget.h"
#include "widgets/ui/hide_during_video_fullscreen.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace zk {

struct RootWindow::Plain {
    QString name;
    std::any arguments;
    QPointer<QWidget> page;
    std::shared_ptr<AwaitedAnswer> answer = std::make_shared<AwaitedAnswer>();
};

RootWindow::RootWindow(Router* router, AreaWrapper areaWrapper, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("root_window"));
    m_router = router;
    m_pages = new PageViewHost(m_router, this);

    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("root_central"));
    // Layers share one cell; their order is the stacking order.
    auto* layers = m_layers = new QGridLayout(m_central);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->setSpacing(0);
    m_pageArea = new QWidget(m_central);
    m_pageArea->setObjectName(QStringLiteral("page_area"));
    auto* area = new QVBoxLayout(m_pageArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_plainHost = new QStackedWidget(m_central);
    m_plainHost->setObjectName(QStringLiteral("plain_pages"));
    // Opaque: a plain page that leaves a strip unpainted must not show the page below it.
    m_plainHost->setAutoFillBackground(true);
    layers->addWidget(areaWrapper ? areaWrapper(m_pageArea, m_central) : m_pageArea, 0, 0);
    layers->addWidget(m_plainHost, 0, 0);
    m_plainHost->hide();
    setCentralWidget(m_central);
    m_overlay = new OverlayHost(m_central);

    if (m_router) connect(m_router, &Router::changed, this, &RootWindow::refresh);
    qApp->installEventFilter(this);
    resize(1080, 760);
    refresh();
}

void RootWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setWindowTitle(zk::tr(QStringLiteral("title")));
    QMainWindow::changeEvent(event);
}

RootWindow::~RootWindow() {
    qApp->removeEventFilter(this);
    // Nothing is drawn again in a window that goes.
    if (m_router) disconnect(m_router, nullptr, this, nullptr);
    // The waiters of plain pages and dialogs still open hear at once that they
    // closed without a value: no later turn of the event loop may come (the
    // app's end), and a waiter left for one would keep its frame and every frame
    // awaiting it. One that opens another meanwhile is answered too.
    while (answerOpenNow()) {
    }
}

bool RootWindow::answerOpenNow() {
    bool answered = m_overlay && m_overlay->answerAllNow();
    // Looked up again after each: a waiter takes its page off the list.
    for (;;) {
        auto it = std::find_if(m_plain.begin(), m_plain.end(), [](const auto& p) { return bool(p->answer->waiter); });
        if (it == m_plain.end()) return answered;
        const std::shared_ptr<AwaitedAnswer> answer = (*it)->answer;
        answered = answer->answerNow() || answered;
    }
}

void RootWindow::addFloatingLayer(QWidget* layer, bool hideDuringVideo) {
    if (!layer) return;
    QWidget* shown = hideDuringVideo ? new HideDuringVideoFullscreen(layer, m_central) : layer;
    if (hideDuringVideo && layer->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A layer that hid itself keeps its own say. Shown here, it would be
    // shown along with the window and hide itself from within that showing,
    // which leaves it counted as visible: an opaque child would then keep the
    // pages below from repainting.
    const bool hidItself = layer->isHidden() && layer->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // Above the pages, below the plain pages and the overlay.
    m_layers->addWidget(shown, 0, 0);
    if (shown != layer || !hidItself) shown->show();
    m_plainHost->raise();
    if (m_overlay) m_overlay->restack();
}

void RootWindow::refresh() {
    if (!m_router) return;
    // A page built below may navigate: that change is shown once this build is done.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        try {
            build();
        } catch (const std::exception& e) {
            qWarning() << "root window: page area failed:" << e.what();
        }
    } while (m_refreshAgain);
    m_refreshing = false;
}

void RootWindow::redrawPages() {
    if (m_redrawPending) return;
    m_redrawPending = true;
    // Later in this turn the skin's style sheet and the packs' texts are put in
    // place by whoever follows the same change; the views are built after them.
    QTimer::singleShot(0, this, [this] {
        m_redrawPending = false;
        if (m_rootView) handFocusOff(m_rootView, m_pageArea);
        m_pages->dropAll();
        m_rootView = nullptr;
        refresh();
    });
}

void RootWindow::build() {
    // Controllers built while the views are made defer their chrome to the end
    // of this frame.
    FrameScheduler::Frame frame;
    const std::optional<RoutePage> topPage = m_router->top() ? std::optional<RoutePage>(*m_router->top()) : std::nullopt;
    const RoutePage* top = topPage ? &*topPage : nullptr;
    QWidget* view = top && !top->branch.empty() ? m_pages->viewFor(*top, top->branch.front(), m_pageArea) : nullptr;
    if (view != m_rootView) {
        if (view) {
            if (m_pageArea->layout()->indexOf(view) < 0) m_pageArea->layout()->addWidget(view);
            view->show();
        }
        if (m_rootView) {
            handFocusOff(m_rootView, view);
            m_rootView->hide();
        }
        // A view dropped while the new one was built left the focus around it.
        enterParkedFocus(view);
        m_rootView = view;
    }
    if (view) {
        for (ShellOutlet* o : view->findChildren<ShellOutlet*>()) {
            if (!ShellOutlet::outletOf(o)) o->refresh();
        }
    }
    m_pages->pruneShells();
}

bool RootWindow::canPop() const { return (m_overlay && m_overlay->hasOverlay()) || plainCount() > 0; }

int RootWindow::plainCount() const {
    int n = 0;
    for (const auto& p : m_plain) n += p->answer->done ? 0 : 1;
    return n;
}

bool RootWindow::pop(std::any result) {
    if (m_overlay && m_overlay->hasOverlay()) return m_overlay->popTop(std::move(result));
    for (auto it = m_plain.rbegin(); it != m_plain.rend(); ++it) {
        if (!(*it)->answer->done) {
            closePlain(it->get(), std::move(result));
            return true;
        }
    }
    return false;
}

void RootWindow::closePlainPages() {
    // Read again after every close: a waiter may take its page off the list.
    for (;;) {
        Plain* top = nullptr;
        for (auto it = m_plain.rbegin(); it != m_plain.rend() && !top; ++it) {
            if (!(*it)->answer->done) top = it->get();
        }
        if (!top) return;
        closePlain(top, {});
    }
}

void RootWindow::closePlain(Plain* plain, std::any result) {
    if (!plain->answer->settle(std::move(result))) return;
    if (plain->page) {

        // Taking a page out of the stack hides it: the focus leaves first, to the
        // page below or, while another plain page takes its place, once that shows.
        const bool lastPlain = m_plainHost->count() <= 1;
        handFocusOff(plain->page, lastPlain ? static_cast<QWidget*>(m_rootView) : nullptr);
        m_plainHost->removeWidget(plain->page);
        if (!lastPlain && !QApplication::focusWidget()) focusFirstControl(m_plainHost->currentWidget());
        plain->page->hide();
        plain->page->deleteLater();
    }
    if (m_plainHost->count() == 0) m_plainHost->hide();
    plain->answer->wakeNextTurn();
}

QCoro::Task<std::any> RootWindow::pushPlain(QString name, std::any arguments, QWidget* page,
                                            std::function<void()> onDisposed) {
    if (!page) throw RouterError("no page to push");
    auto owned = std::make_unique<Plain>();
    Plain* plain = owned.get();
    plain->name = std::move(name);
    plain->arguments = std::move(arguments);
    plain->page = page;
    markPlainPageView(page);
    if (onDisposed) connect(page, &QObject::destroyed, [onDisposed] { onDisposed(); });
    m_plain.push_back(std::move(owned));
    m_plainHost->addWidget(page);
    m_plainHost->setCurrentWidget(page);
    m_plainHost->show();
    m_plainHost->raise();
    if (m_overlay) m_overlay->restack();
    QPointer<RootWindow> self = this;
    AwaitedAnswerAwaiter closed{plain->answer};
    std::any result = co_await closed;
    if (!self) co_return std::any{};
    for (auto it = m_plain.begin(); it != m_plain.end(); ++it) {
        if (it->get() == plain) {
            m_plain.erase(it);
            break;
        }
    }
    co_return result;
}

bool RootWindow::systemBack() {
    if (m_overlay && m_overlay->hasOverlay()) {
        m_overlay->requestClose();
        return true;
    }
    if (plainCount() > 0) return pop();
    if (DrawerWidget* d = DrawerWidget::openDrawerIn(m_pageArea)) {
        d->close();
        return true;
    }
    // The innermost page shown: its own back steps go first.
    QWidget* page = nullptr;
    ShellBackHandler* shellHandler = nullptr;
    for (QWidget* v = m_rootView; v;) {
        ShellOutlet* inner = nullptr;
        for (ShellOutlet* o : v->findChildren<ShellOutlet*>()) {
            if (o->isVisibleTo(this) && !o->isAway() && o->currentView()) {
                inner = o;
                break;
            }
        }
        if (!inner) break;
        page = inner->currentView();
        if (auto* h = dynamic_cast<ShellBackHandler*>(v)) shellHandler = h;
        v = page;
    }
    if (page && ShellOutlet::popLocalHistory(page)) return true;
    if (shellHandler && shellHandler->handleSystemBack()) return true;
    return m_router && m_router->back();
}

void RootWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_titleAsked) return;
    m_titleAsked = true;
    QWindow* handle = windowHandle();
    if (!handle || handle->isExposed()) {
        runLateSteps();
        return;
    }
    m_titleWaits = true;  // the application-wide filter below sees the expose
}

void RootWindow::afterFirstFrame(std::function<void()> step) {
    if (!step) return;
    if (m_lateDone) {
        step();
        return;
    }
    m_lateSteps.push_back(std::move(step));
}

void RootWindow::runLateSteps() {
    m_lateDone = true;
    setWindowTitle(zk::tr(QStringLiteral("title")));
    for (auto& step : std::exchange(m_lateSteps, {})) step();
}

bool RootWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (m_titleWaits && t == QEvent::Expose && watched == windowHandle()) {
        // The expose paints the first frame; the title follows it.
        m_titleWaits = false;
        QTimer::singleShot(0, this, [this] { runLateSteps(); });
        return false;
    }
    if (t != QEvent::KeyPress && t != QEvent::MouseButtonRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    if (t == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Escape && k->key() != Qt::Key_Back) return false;
    } else if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton) {
        return false;
    }
    systemBack();
    return true;
}

}  // namespace zk
