// The content moderators' console's start-up: "/admin/ugc" over the staff
// transport and step-up, the post review page the user reports pane opens, the
// pictures and avatars of user content.
#pragma once

#include "services/chat/im/ui/im_avatar.h"
#include "services/content/ugc/ui/ugc_media_strip.h"

#include <functional>

class QWidget;

namespace zk {

class AppLifecycle;
class HttpProvider;
class ScreenService;
class SysadminRepository;
struct AdminUgcPostPages;
struct StepUpParts;
struct TimeSource;
struct UgcServices;

struct AdminUgcUiDeps {
    HttpProvider* http = nullptr;            // required
    SysadminRepository* sysadmin = nullptr;  // required
    const StepUpParts* stepUp = nullptr;     // its verifier, read at each write
    const UgcServices* ugc = nullptr;        // the registered types' names; none: the server's
    AdminUgcPostPages* posts = nullptr;      // required: filled with the post page
    UgcMediaStripPorts media;  // the posts' media
    ImAvatarPorts avatars;     // the authors' account pictures
    const TimeSource* time = nullptr;   // the emergency jobs' timers, read when a console opens
    AppLifecycle* lifecycle = nullptr;  // pauses the jobs in the background
    ScreenService* screen = nullptr;    // the evidence pane's secure screen; none: nothing is held
    // The user reports pane of the reports tab.
    std::function<QWidget*(QWidget* parent)> reportsPane;
};

// Before the route tree is first read.
void registerAdminUgcUi(AdminUgcUiDeps deps);

}  // namespace zk
