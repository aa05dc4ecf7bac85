/*
 * Keeps a volume and a muted flag as two separate entries of the default KvBox. Exceptions from
 * the box are swallowed both ways, so reading falls back to defaults.
 */
#include "core/video_volume_prefs.h"

#include "core/kv_box.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace video_volume_prefs_detail {
const QString kVolume = QStringLiteral("video_volume");
const QString kMuted = QStringLiteral("video_muted");
}  // namespace video_volume_prefs_detail

VideoVolume VideoVolumePrefs::read() {
    VideoVolume out;
    try {
        const auto v = KvBox::defaultBox().get(video_volume_prefs_detail::kVolume);
        if (v && v->is_number()) {
            const double d = v->get<double>();
            if (std::isfinite(d) && d >= 0.0 && d <= 1.0) out.volume = d;
        }
    } catch (...) {
        return {};
    }
    // Has its own try so that a failure here keeps the volume already read.
    try {
        const auto m = KvBox::defaultBox().get(video_volume_prefs_detail::kMuted);
        if (m && m->is_boolean()) out.muted = m->get<bool>();
    } catch (...) {
        out.muted = false;
    }
    return out;
}

void VideoVolumePrefs::write(bool muted, double volume) {
    // Clamping would let NaN through; returning here leaves the stored muted flag unchanged too.
    if (!std::isfinite(volume)) return;
    try {
        KvBox& box = KvBox::defaultBox();
        box.put(video_volume_prefs_detail::kVolume, std::clamp(volume, 0.0, 1.0));
        box.put(video_volume_prefs_detail::kMuted, muted);
    } catch (...) {
    }
}

}  // namespace zk
