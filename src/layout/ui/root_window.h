// The window: the page area showing the root stack's top page through the root
// layout and the shells, plain pages pushed above every shell, and the overlay
// host for dialogs, sheets and toasts. Escape and the mouse back button walk
// back: a dialog or plain page on top, then an open drawer, then the page's own
// back steps, then the shell's back guard, then the root stack.
#pragma once

#include "routing/root_navigator.h"
#include "core/router/router.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QGridLayout;
class QStackedWidget;

namespace zk {

class OverlayHost;
class PageViewHost;
class Router;

// A shell view that handles the back request itself (the "/main" back guard).
class ShellBackHandler {
public:
    virtual ~ShellBackHandler() = default;
    // True when the view took the request.
    virtual bool handleSystemBack() = 0;
};

class RootWindow : public QMainWindow, public RootNavigator {
    Q_OBJECT
public:
    // Wraps the page area once (the text scale and content width scopes).
    using AreaWrapper = std::function<QWidget*(QWidget* area, QWidget* parent)>;

    // router: the root router; areaWrapper: none leaves the page area bare.
    explicit RootWindow(Router* router, AreaWrapper areaWrapper = {}, QWidget* parent = nullptr);
    ~RootWindow() override;

    PageViewHost* pages() const { return m_pages; }
    OverlayHost* overlay() const { return m_overlay; }
    // The view the root layout shows (null while the stack is empty).
    QWidget* rootView() const { return m_rootView; }

    // Adds a floating layer over the pages (web page and chat bubble layers),
    // below plain pages and dialogs; hidden while a video plays full screen
    // when hideDuringVideo. The layer lets clicks through where it draws nothing
    // only if it says so itself (WA_TransparentForMouseEvents or a mask). A
    // layer that hid itself is left hidden: it shows itself when it has something
    // to draw.
    void addFloatingLayer(QWidget* layer, bool hideDuringVideo);

    // Rebuilds the page area for the present top page.
    void refresh();
    // The language, skin or text size changed: on the next turn (once however
    // often it is asked before then) every shell and page view is built anew
    // over its controller, so texts, colours and fonts all follow the change.
    // Views below the top are built again when they show.
    void redrawPages();
    // The back request; true when something went back or closed.
    bool systemBack();

    // RootNavigator
    bool canPop() const override;
    bool pop(std::any result = {}) override;
    QCoro::Task<std::any> pushPlain(QString name, std::any arguments, QWidget* page,
                                    std::function<void()> onDisposed) override;
    int plainCount() const;
    // Closes every plain page, topmost first, as its back button would: their
    // waiters get no value, their controllers go with them.
    void closePlainPages();

    // Runs step in the turn after the window's first frame, with the title;
    // at once when that frame has already come. For what the first frame does
    // not show and would pay for before it (the window's icon loads Qt's SVG
    // icon engine).
    void afterFirstFrame(std::function<void()> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The title follows the language the user picks.
    void changeEvent(QEvent* event) override;
    // The title comes in the turn after the first frame: its text would read
    // the language pack, which nothing in that frame needs.
    void showEvent(QShowEvent* event) override;

private:
    struct Plain;
    void build();
    void closePlain(Plain* plain, std::any result);
    bool answerOpenNow();
    void runLateSteps();

    QPointer<Router> m_router;
    PageViewHost* m_pages;
    OverlayHost* m_overlay = nullptr;
    QWidget* m_central;
    QWidget* m_pageArea;
    QStackedWidget* m_plainHost;
    QGridLayout* m_layers;
    QPointer<QWidget> m_rootView;
    std::vector<std::unique_ptr<Plain>> m_plain;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    bool m_redrawPending = false;
    bool m_titleAsked = false;
    bool m_titleWaits = false;
    bool m_lateDone = false;
    std::vector<std::function<void()>> m_lateSteps;
};

}  // namespace zk
