// The "/web" page's controller: the page's part in the web host (WebPageState:
// its claim, pausing while covered, closing the host when the last page goes)
// and what its view shows of the host: whether the live view is up, the last
// screenshot, the more sheet and where the page's content sits in the window.
// One per page, owned by its view.
#pragma once

#include "core/rx.h"
#include "features/home/web/web_page_state.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

class WebController;
class WebHostRouter;

class WebPageController : public QObject {
    Q_OBJECT
public:
    // hooks.showMore is the controller's own: the capsule's "more" emits moreAsked.
    explicit WebPageController(WebHostRouter* router, WebPageHooks hooks = {}, QObject* parent = nullptr);
    ~WebPageController() override;

    WebPageState& state() const { return *m_state; }

    // The live view is up (the view then shows no screenshot).
    const Rx<bool>& liveVisible() const;
    // The last screenshot as an encoded picture; empty when none.
    const Rx<QByteArray>& shot() const;
    // The more sheet covers the page.
    const Rx<bool>& sheetOpen() const;
    QString url() const;
    QString title() const;

    // Where the page's content sits, in window coordinates.
    void placeContent(const QRect& inWindow);
    // The page went behind another one, or came back.
    void hidden();
    void shown();
    void reload();
    // The more sheet's "open in browser": the page's address leaves only as http(s).
    void openInBrowser(const QString& url);
    // Before the more sheet covers the page: a fresh screenshot stands in for the live view.
    void captureShot();
    // The sheet is up: the live view hides until the returned action runs. The
    // action outlives the page, so a sheet that closes after it still uncovers the host.
    std::function<void()> sheetOpened();

Q_SIGNALS:
    // The capsule's "more": the view opens the more sheet.
    void moreAsked();

private:
    QPointer<WebHostRouter> m_router;
    WebController& m_ctrl;
    std::function<QCoro::Task<bool>(QString url)> m_openExternal;
    std::unique_ptr<WebPageState> m_state;
};

}  // namespace zk
