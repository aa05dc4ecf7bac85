// Start-up of the web area: the bubbles' slots, the web host (its controller,
// state and router) and the minimised chat, with their session steps.
#pragma once

#include "core/clock.h"
#include "core/rx.h"

#include <qcoro/qcorotask.h>

namespace zk {

class BubbleSlots;
class ChatFloatService;
class SessionHooks;
class WebController;
class WebHostRouter;
class WebHostService;
struct ChatFloatParts;

struct WebDeps {
    const TimeSource* time = nullptr;
    // Raised while the unlock screen covers the pages.
    const Rx<bool>* covering = nullptr;
    // The session's signed-in flag: the chat bubble shows only while it is up.
    const Rx<bool>* signedIn = nullptr;
    SessionHooks* session = nullptr;
    // What the IM engine gives the minimised chat.
    const ChatFloatParts* chatParts = nullptr;
};

// What the window phase builds the web area's pages and layers over.
struct WebServices {
    BubbleSlots* bubbles = nullptr;
    WebController* controller = nullptr;
    WebHostService* host = nullptr;
    WebHostRouter* router = nullptr;
    ChatFloatService* chat = nullptr;
};

// BubbleSlots, WebController, WebHostService and WebHostRouter in this order,
// the router as the WebPageHost of openWebPage, then ChatFloatService with its
// box read (the web bubble's slot first, then the chat's). The session's
// steps: its end closes the host, drops its profile and clears the minimised
// chat; a reset drops the profile of a closed host; a new login clears the chat.
QCoro::Task<WebServices> registerWeb(WebDeps deps);

}  // namespace zk
