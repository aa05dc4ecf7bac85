// How every flow page shows an instance state, an origin, an application's
// state and a step's action: a translation key and a badge tone (and for a
// step an icon), and how they name a node and a node kind, so the pages agree.
#pragma once

#include "widgets/badge_tone.h"

#include <QString>

#include <optional>

namespace zk {

struct FlowBadge {
    QString label;  // translation key
    BadgeTone tone = BadgeTone::neutral;
    bool operator==(const FlowBadge&) const = default;
};

// The icons of the timeline, mapped onto the kit's glyphs by the views.
enum class FlowStepIcon { upload, editNote, check, undo, block, checkCircle, error, replay };

struct FlowStepLook {
    QString label;  // translation key
    BadgeTone tone = BadgeTone::neutral;
    FlowStepIcon icon = FlowStepIcon::replay;
    bool operator==(const FlowStepLook&) const = default;
};

FlowBadge flowStateBadge(int state);
// None for the console (1) and unknown origins.
std::optional<FlowBadge> flowOriginBadge(int origin);
// By the exact state text; anything else is pending.
FlowBadge userAppBadge(const QString& state);
FlowStepLook flowStepLook(int action);

struct FlowNode;

// The node's name in the present language, else its legacy single name.
QString flowNodeLabel(const FlowNode& node);
// The translated kind: 1 submit, 2 fill, anything else review.
QString flowKindLabel(int kind);

}  // namespace zk
