// The chat alerts: the IM notifier with its sound, banner, badge and
// foreground test, and the unread count that feeds its badge. Built after the
// screen service; the IM service, built after it, hands it the messages it
// announces (ImNotifier::messageAnnounced) and writes the counts.
#pragma once

#include "core/clock.h"

namespace zk {

class ImNotifier;
class Registry;
class ScreenService;
class WindowForeground;
class ImCounts;

struct ImAlertsDeps {
    TimeSource time;
    ScreenService* screen = nullptr;          // none: no badge
    WindowForeground* foreground = nullptr;   // none: always in the foreground
    ImCounts* counts = nullptr;               // required: the unread total the badge follows
};

// The notifier, a permanent entry.
ImNotifier* registerImNotifier(Registry& reg, ImAlertsDeps deps);

}  // namespace zk
