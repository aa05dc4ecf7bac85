// The web page's capsule (the "more", minimise and close bar over the live
// page): where it may sit, where it rests and where a drag leaves it. Pure
// rules over numbers; WebCapsulePrefs keeps the resting place.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace zk {

struct CapsuleArea {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const CapsuleArea&) const = default;
};

// Docked at the right or left edge, top points below the page's top.
struct CapsuleRest {
    bool right = true;
    double top = 0;
    bool operator==(const CapsuleRest&) const = default;
};

struct WindowInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

constexpr double kCapsuleWidth = 145;
constexpr double kCapsuleHeight = 48;

// The area the capsule moves in, relative to bounds' top-left corner: bounds
// is the page's content rectangle in window coordinates, window the window's
// size and insets the system's view padding.
CapsuleArea webCapsuleArea(const QRectF& bounds, const QSizeF& window, const WindowInsets& insets = {});
// p kept inside the area; a too small area collapses to its left and top.
QPointF clampCapsule(const QPointF& p, const CapsuleArea& area);
// Where the capsule rests: at the right top of the area when none is stored.
QPointF restingCapsule(const std::optional<CapsuleRest>& rest, const CapsuleArea& area);
// The resting place a drag released at p leaves.
CapsuleRest snapCapsule(const QPointF& p, const CapsuleArea& area);

// "web_capsule_pos" in the default box: {"right": bool, "top": number}.
struct WebCapsulePrefs {
    static constexpr const char* kKey = "web_capsule_pos";
    // None when missing or malformed.
    static std::optional<CapsuleRest> read();
    // Stores nothing for a top that is not finite; failures are ignored.
    static void write(bool right, double top);
};

}  // namespace zk
