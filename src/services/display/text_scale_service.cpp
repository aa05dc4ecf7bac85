#include "services/display/text_scale_service.h"

#include "core/kv_box.h"

#include <algorithm>
#include <array>

namespace zk {

namespace text_scale_detail {
constexpr std::array<double, 6> kFactors{0.9, 1.0, 1.1, 1.2, 1.35, 1.5};

// The stored level when it is an integer within 0..max, else none.
std::optional<int> storedLevel(const QString& key, int max) {
    const std::optional<Json> v = KvBox::defaultBox().get(key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    const auto level = v->get<qint64>();
    if (level < 0 || level > max) return std::nullopt;
    return static_cast<int>(level);
}
}  // namespace text_scale_detail

double TextScaleService::factorOf(int level) {
    return text_scale_detail::kFactors[static_cast<size_t>(std::clamp(level, 0, kMaxLevel))];
}

void TextScaleService::onInit() {
    m_level.set(text_scale_detail::storedLevel(storeKey(), kMaxLevel).value_or(kDefaultLevel));
}

void TextScaleService::setIndex(int level) {
    const int clamped = std::clamp(level, 0, kMaxLevel);
    m_level.set(clamped);
    KvBox::defaultBox().put(storeKey(), clamped);
}

double AppTextScaler::scale(double fontSize) const { return std::min(fontSize * m_base * m_factor, 3 * fontSize); }

}  // namespace zk
