// What a page puts into the top bar of the shell it is shown in: its title,
// its actions and its leading buttons. Pages hold a PageChrome instead of
// deriving from their shell's controller.
#pragma once

#include "core/controller/action_item.h"
#include "core/rx.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

class PageChrome {
public:
    virtual ~PageChrome() = default;
    // A page entering the shell starts from a clean bar: no actions, leading
    // buttons, menu, title avatar or back guard of the page before it.
    virtual void enterPage() = 0;
    virtual void setTitle(const QString& text) = 0;
    virtual void setActions(QList<ActionItem> items) = 0;
    virtual void setLeadings(QList<ActionItem> items) = 0;
};

// The chrome of the live controller of one kind of shell. Every write takes
// effect after the frame being built and goes to the shell found then (a
// shell rebuilt in the meantime gets it); while no shell is live it is kept
// here, where tests read it.
class ShellChrome : public PageChrome {
public:
    using Finder = std::function<PageChrome*()>;

    explicit ShellChrome(Finder findShell = {});
    ~ShellChrome() override;

    void enterPage() override;
    void setTitle(const QString& text) override;
    void setActions(QList<ActionItem> items) override;
    void setLeadings(QList<ActionItem> items) override;

    const Rx<QString>& title() const { return m_title; }
    const Rx<QList<ActionItem>>& actions() const { return m_actions; }
    const Rx<QList<ActionItem>>& leadings() const { return m_leadings; }

private:
    // Runs write after the frame on the live shell, or on these fields.
    void deferred(std::function<void(PageChrome&)> write);

    Finder m_findShell;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Rx<QString> m_title;
    Rx<QList<ActionItem>> m_actions;
    Rx<QList<ActionItem>> m_leadings;

    class Local;
    std::unique_ptr<Local> m_local;
};

}  // namespace zk
