// Process-wide navigation state shared by the start-up, the guards and the
// session service.
#pragma once

#include <QString>

#include <optional>

namespace zk {

struct BootState {
    // Set just before the root view runs: the boot gate may act.
    static inline bool bootGateArmed = false;
    // Set as the first step of the start-up decision: the boot gate stops acting.
    static inline bool bootGateReleased = false;
    // The first location held back during boot, with its query.
    static inline std::optional<QString> bootDeepLink;
    // On while the session service replaces the stack with a shell (until the
    // frame after): the sign-in guards let every location through.
    static inline bool shellSwitching = false;

    // Reads and clears the remembered deep link.
    static std::optional<QString> takeDeepLink() {
        auto link = bootDeepLink;
        bootDeepLink.reset();
        return link;
    }
    static void resetForTests() {
        bootGateArmed = false;
        bootGateReleased = false;
        bootDeepLink.reset();
        shellSwitching = false;
    }
};

}  // namespace zk
