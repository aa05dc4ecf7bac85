// The "/im" shell: the chats' top bar, the routes below "/im" and three tabs
// (conversations, contacts, IM settings). The tab is never stored; it is read
// from the route shown. Pages inside the shell hold an ImPageChrome over the
// shell's slot instead of deriving from this controller.
#pragma once

#include "layout/shell_controller.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

class ImLayoutController : public ShellController {
    Q_OBJECT
public:
    static constexpr int kTabCount = 3;
    // A back step within "/im" is tried at most this often to reach a tab's root.
    static constexpr int kMaxPopSteps = 8;

    // slot: the "/im" shell's (ShellSlots::im).
    explicit ImLayoutController(const ShellSlot* slot = nullptr) : ShellController(slot) {}
    void onInit() override;

    // The route prefixes of the tabs; a route belongs to the longest prefix it
    // equals or continues with "/", and to tab 0 when it belongs to none.
    static const QList<QPair<QString, int>>& tabRoutes();
    static int tabOf(const QString& route);
    // The route a tab opens on: "/im/contacts" for 1, "/im/settings" for 2,
    // "/im/list" for anything else.
    static QString rootOf(int tab);
    // How many of the pages' routes lie below "/im/".
    static int imDepth(const QStringList& routes);
    // The entries of the shell itself: "/im" (showing the list) and those below it.
    static int shellDepth(const QStringList& routes);
    // Goes back while depth() is 2 or more and shrinks with each back step, at
    // most kMaxPopSteps times; answers the steps taken.
    static int popWhileDeeper(const std::function<int()>& depth, const std::function<void()>& back);

    // The tab of the route shown now.
    int tab() const;
    // The asked tab's root: back through the IM pages when it is the tab shown,
    // else back to one entry of the shell, which it replaces (the history
    // does not grow, and the back arrow then leaves the shell).
    void go(int tab);
    void popToTabRoot();

protected:
    // The shell's own title follows the language; a title a page wrote stays
    // the page's to make again.
    void retranslate() override;

private:
    QString m_ownTitle;
};

// The chrome a page inside "/im" holds: title, actions and leading buttons,
// and the title avatar, menus and back guard, all written to the live IM
// shell after the frame, or kept here while there is none.
class ImPageChrome : public ShellController {
    Q_OBJECT
public:
    explicit ImPageChrome(const ShellSlot* slot) : ShellController(slot) {}
    // Clears the bar of the shell live after the frame (else this one's).
    void enterPage() override;
    bool touchesShell() const override { return false; }
};

}  // namespace zk
