// The "/im" shell: the top bar bound to the shell's chrome (with the title
// avatar of a chat), the outlet for the routes below "/im" starting at
// "/im/list", and the tab bar of conversations, contacts and IM settings with
// their counts.
//
// Object names: "im_layout", "im_tabs" (the tab bar), "im_tab_0" to "im_tab_2".
#pragma once

#include "core/rx.h"
#include "layout/shell_controller.h"
#include "layout/title_avatar.h"
#include "layout/ui/root_window.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zk {

class AppbarWidget;
class BottomBarWidget;
class ImLayoutController;
class ShellOutlet;

// The tab bar: rebuilt when a route change moves the selection to another tab;
// a count that changes (a message that arrives) redraws only its badge.
class ImTabsWidget : public QWidget {
    Q_OBJECT
public:
    // unread, requests: the counts of the conversations and contacts tabs
    // (none: 0); both must outlive the bar.
    ImTabsWidget(ImLayoutController& controller, const Rx<int>* unread, const Rx<int>* requests,
                 QWidget* parent = nullptr);
    BottomBarWidget* bar() const;
    void rebuild();

private:
    void followRoute();

    ImLayoutController& m_controller;
    const Rx<int>* m_unread;
    const Rx<int>* m_requests;
    QPointer<BottomBarWidget> m_bar;
    int m_builtTab = -1;
};

class ImLayoutView : public QWidget, public ShellBackHandler {
    Q_OBJECT
public:
    // What the IM engine and the chat pages put into the shell; each part is
    // optional (no count, the bar's plain title).
    struct Parts {
        const Rx<int>* unread = nullptr;    // the conversations tab's count
        const Rx<int>* requests = nullptr;  // the contacts tab's count
        // The avatar drawn before a chat's title, and the title beside it.
        std::function<QWidget*(const TitleAvatar&, QWidget* parent)> avatar;
        std::function<QWidget*(const TitleAvatar&, const QString& title, QWidget* parent)> title;
    };

    ImLayoutView(ImLayoutController& controller, const Parts& parts, QWidget* parent = nullptr);
    ShellOutlet* outlet() const { return m_outlet; }
    AppbarWidget* appbar() const { return m_appbar; }
    ImTabsWidget* tabs() const { return m_tabs; }
    // The bar's back: the back guard, then back towards "/im/list".
    void goBack();
    bool handleSystemBack() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The IM pages write the bar when they start: a page shown again (the one
    // above it closed, or its tab picked again) gets back the bar it had.
    void onPageShown(QWidget* view);

    ImLayoutController& m_controller;
    AppbarWidget* m_appbar;
    ShellOutlet* m_outlet;
    ImTabsWidget* m_tabs;
    QPointer<QWidget> m_shown;
    QList<QPair<QPointer<QWidget>, ShellController::Bar>> m_covered;
};

}  // namespace zk
