/*
 * Holds back a page's top-bar writes until the frame is over, then applies them to the shell found
 * at that moment. When none is found they land in this chrome's own fields through Local, so both
 * cases share one interface. The four overrides all pass through deferred().
 */
#include "layout/page_chrome.h"

#include "core/controller/frame_scheduler.h"

namespace zk {

// Writes kept by the page itself while no shell is live.
class ShellChrome::Local : public PageChrome {
public:
    explicit Local(ShellChrome& owner) : m_owner(owner) {}
    void enterPage() override {
        // The title stays; only the two button lists are emptied.
        m_owner.m_actions.set({});
        m_owner.m_leadings.set({});
    }
    void setTitle(const QString& text) override { m_owner.m_title.set(text); }
    void setActions(QList<ActionItem> items) override { m_owner.m_actions.set(std::move(items)); }
    void setLeadings(QList<ActionItem> items) override { m_owner.m_leadings.set(std::move(items)); }

private:
    ShellChrome& m_owner;
};

ShellChrome::ShellChrome(Finder findShell) : m_findShell(std::move(findShell)), m_local(std::make_unique<Local>(*this)) {}

// Defined here because destroying m_local needs Local complete. Clearing the flag stops writes
// still queued.
ShellChrome::~ShellChrome() { *m_alive = false; }

void ShellChrome::deferred(std::function<void(PageChrome&)> write) {
    std::weak_ptr<bool> alive = m_alive;
    FrameScheduler::runAfterFrame([this, alive, write = std::move(write)] {
        const auto live = alive.lock();
        if (!live || !*live) return;
        // An empty finder counts as no shell, so the write goes to m_local.
        PageChrome* shell = m_findShell ? m_findShell() : nullptr;
        write(shell ? *shell : *m_local);
    });
}

void ShellChrome::enterPage() {
    deferred([](PageChrome& c) { c.enterPage(); });
}
void ShellChrome::setTitle(const QString& text) {
    deferred([text](PageChrome& c) { c.setTitle(text); });
}
void ShellChrome::setActions(QList<ActionItem> items) {
    deferred([items = std::move(items)](PageChrome& c) { c.setActions(items); });
}
void ShellChrome::setLeadings(QList<ActionItem> items) {
    deferred([items = std::move(items)](PageChrome& c) { c.setLeadings(items); });
}

}  // namespace zk
