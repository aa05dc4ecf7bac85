// Navigation state shared by the start-up, the guards and the session service.
// One registry entry, made on first use.
#pragma once

#include "core/registry.h"

#include <QString>

#include <optional>

namespace zk {

struct BootState {
    // Set just before the root view runs: the boot gate may act.
    bool bootGateArmed = false;
    // Set as the first step of the start-up decision: the boot gate stops acting.
    bool bootGateReleased = false;
    // The first location held back during boot, with its query.
    std::optional<QString> bootDeepLink;
    // On while the session service replaces the stack with a shell (until the
    // frame after): the sign-in guards let every location through.
    bool shellSwitching = false;
    // A staff route refused while the session's roles were not known yet, and
    // the session epoch it was asked in: opened again once they land.
    std::optional<QString> heldStaffRoute;
    quint64 heldStaffEpoch = 0;
    // A link to a staff console refused while the roles were not known yet:
    // the session epoch it came in, whose account learns why once they land.
    std::optional<quint64> heldStaffRefusal;

    // Reads and clears the remembered deep link.
    std::optional<QString> takeDeepLink() { return std::exchange(bootDeepLink, std::nullopt); }
};

// The registered boot state.
inline BootState& bootState() { return findOrPut<BootState>(); }

}  // namespace zk
