/*
 * Reads and writes the two settings as separate keys, checking on the way in and again on the way
 * out.
 */
#include "core/stored_video_volume.h"

#include "core/kv_box.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace stored_video_volume_detail {
const QString kVolume = QStringLiteral("video_volume");
const QString kMuted = QStringLiteral("video_muted");
}  // namespace stored_video_volume_detail

VideoVolume StoredVideoVolume::read() {
    VideoVolume out;
    try {
        const auto v = KvBox::defaultBox().get(stored_video_volume_detail::kVolume);
        if (v && v->is_number()) {
            const double d = v->get<double>();
            // A stored 1.5 is ignored, leaving 1.0, and not clamped as write would do.
            if (std::isfinite(d) && d >= 0.0 && d <= 1.0) out.volume = d;
        }
    } catch (...) {
        return {};
    }
    try {
        const auto m = KvBox::defaultBox().get(stored_video_volume_detail::kMuted);
        if (m && m->is_boolean()) out.muted = m->get<bool>();
    } catch (...) {
        // Only the flag falls back here; the volume read above is kept.
        out.muted = false;
    }
    return out;
}

void StoredVideoVolume::write(bool muted, double volume) {
    // Must come before the clamp: NaN compares false with both bounds, so std::clamp would hand it
    // back.
    if (!std::isfinite(volume)) return;
    try {
        KvBox& box = KvBox::defaultBox();
        box.put(stored_video_volume_detail::kVolume, std::clamp(volume, 0.0, 1.0));
        box.put(stored_video_volume_detail::kMuted, muted);
    } catch (...) {
    }
}

}  // namespace zk
