// The shell's bar belongs to whichever page shows: a page puts its title in
// (with a clean bar) when it is built and each time it shows again, since a
// page of the same shell above it set its own.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

class PageChrome;

class ChromeOnShow : public QObject {
public:
    // Lives as long as view. title is asked each time, so it follows the language.
    ChromeOnShow(QWidget* view, std::shared_ptr<PageChrome> chrome, std::function<QString()> title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void claim();

    std::shared_ptr<PageChrome> m_chrome;
    std::function<QString()> m_title;
};

}  // namespace zk
