#include "layout/ui/chrome_on_show.h"

#include "layout/page_chrome.h"

#include <QEvent>
#include <QWidget>

namespace zk {

ChromeOnShow::ChromeOnShow(QWidget* view, std::shared_ptr<PageChrome> chrome, std::function<QString()> title)
    : QObject(view), m_chrome(std::move(chrome)), m_title(std::move(title)) {
    claim();
    view->installEventFilter(this);
}

bool ChromeOnShow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched == parent()) claim();
    return false;
}

void ChromeOnShow::claim() {
    m_chrome->enterPage();
    m_chrome->setTitle(m_title());
}

}  // namespace zk
