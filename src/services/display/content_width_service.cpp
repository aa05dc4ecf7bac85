#include "services/display/content_width_service.h"

#include "core/kv_box.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zk {

namespace content_width_detail {
constexpr std::array<double, 5> kWidths{720, 840, 960, 1200, std::numeric_limits<double>::infinity()};
}  // namespace content_width_detail

double ContentWidthService::widthOf(int level) {
    return content_width_detail::kWidths[static_cast<size_t>(std::clamp(level, 0, kMaxLevel))];
}

void ContentWidthService::onInit() {
    const std::optional<Json> v = KvBox::defaultBox().get(storeKey());
    int level = kDefaultLevel;
    if (v && v->is_number_integer()) {
        const auto stored = v->get<qint64>();
        if (stored >= 0 && stored <= kMaxLevel) level = static_cast<int>(stored);
    }
    m_level.set(level);
}

void ContentWidthService::setIndex(int level) {
    const int clamped = std::clamp(level, 0, kMaxLevel);
    m_level.set(clamped);
    KvBox::defaultBox().put(storeKey(), clamped);
}

}  // namespace zk
