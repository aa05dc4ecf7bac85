/*
 * Works out where the capsule may sit from the page's rectangle, the window's size and the system
 * insets, then places it there. clampCapsule is the last step for both a resting place and a
 * drag's end, so a top stored in a larger window still lands inside. Positions are the capsule's
 * top-left corner.
 */
#include "services/home/web_host/web_capsule.h"

#include "core/kv_box.h"

#include <algorithm>
#include <cmath>

namespace zk {

// Only the part of an inset that overlaps the page counts: with a top inset of 30, a page starting
// at 0 gives top 46, one starting at 50 gives 16.
CapsuleArea webCapsuleArea(const QRectF& b, const QSizeF& window, const WindowInsets& p) {
    const double l = std::max(0.0, p.left - b.left());
    const double t = std::max(0.0, p.top - b.top());
    const double r = std::max(0.0, p.right - (window.width() - b.right()));
    const double o = std::max(0.0, p.bottom - (window.height() - b.bottom()));
    return CapsuleArea{l + 12, t + 16, b.width() - r - 12, b.height() - o - 12};
}

QPointF clampCapsule(const QPointF& p, const CapsuleArea& a) {
    // std::clamp requires a low bound not above the high one, hence the inner max.
    const double x = std::clamp(p.x(), a.left, std::max(a.left, a.right - kCapsuleWidth));
    const double y = std::clamp(p.y(), a.top, std::max(a.top, a.bottom - kCapsuleHeight));
    return {x, y};
}

QPointF restingCapsule(const std::optional<CapsuleRest>& rest, const CapsuleArea& a) {
    const CapsuleRest r = rest.value_or(CapsuleRest{true, a.top});
    const double x = r.right ? a.right - kCapsuleWidth : a.left;
    return clampCapsule({x, r.top}, a);
}

// The capsule's centre picks the side and a tie docks right: in an area from 12 to 388 the middle
// is 200, so an x of 127.5 or more goes right.
CapsuleRest snapCapsule(const QPointF& p, const CapsuleArea& a) {
    const QPointF c = clampCapsule(p, a);
    return CapsuleRest{c.x() + kCapsuleWidth / 2 >= (a.left + a.right) / 2, c.y()};
}

std::optional<CapsuleRest> WebCapsulePrefs::read() {
    try {
        const std::optional<Json> v = KvBox::defaultBox().get(QString::fromLatin1(kKey));
        if (!v || !v->is_object()) return std::nullopt;
        const auto right = v->find("right");
        const auto top = v->find("top");
        if (right == v->end() || !right->is_boolean()) return std::nullopt;
        if (top == v->end() || !top->is_number()) return std::nullopt;
        const double t = top->get<double>();
        if (!std::isfinite(t)) return std::nullopt;
        return CapsuleRest{right->get<bool>(), t};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void WebCapsulePrefs::write(bool right, double top) {
    if (!std::isfinite(top)) return;
    try {
        KvBox::defaultBox().put(QString::fromLatin1(kKey), Json{{"right", right}, {"top", top}});
    } catch (const std::exception&) {
    }
}

}  // namespace zk
