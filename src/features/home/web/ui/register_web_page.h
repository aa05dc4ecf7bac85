// Puts the "/web" page under its route; start-up calls it before the route
// tree is first read.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class OverlayHost;
class WebHostRouter;

struct WebPageDeps {
    // The web host the page claims.
    WebHostRouter* router = nullptr;
    // The window's overlay, asked when a page is built: the route tree is
    // put together before the window stands.
    std::function<OverlayHost*()> overlay;
    // The card in place of the more sheet's page header (WebPageViewParts::moreHeader).
    std::function<QWidget*(QWidget* parent)> moreHeader;
    // Opens a web address in the system browser (http and https only).
    std::function<QCoro::Task<bool>(QString url)> openExternal;
};

void registerWebPage(WebPageDeps deps);

}  // namespace zk
