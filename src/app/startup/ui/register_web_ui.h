// The web area's window phase: the "/web" page, and the web host's layers and
// the chat bubble's over the window's pages.
#pragma once

namespace zk {

class RootWindow;
struct WebMoreHeader;
struct WebServices;

// The "/web" page over the web host; before the route tree is first read.
// moreHeader: the card of the public app open in the host (the home area's).
void registerWebPages(const WebServices& web, WebMoreHeader moreHeader);

// The live, chrome and bubble layers of the web host and the chat bubble's
// layer over the window's pages, and the route callback that tells the
// bubbles the route on top. Nothing without a web host.
void registerWebUi(RootWindow& window, const WebServices& web);

}  // namespace zk
