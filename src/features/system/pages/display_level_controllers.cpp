#include "features/system/pages/display_level_controllers.h"

#include "services/display/content_width_service.h"
#include "services/display/text_scale_service.h"

namespace zk {

TextScaleController::TextScaleController(TextScaleService& service) : m_service(service) {}

const Rx<int>& TextScaleController::level() const { return m_service.level(); }

int TextScaleController::maxLevel() { return TextScaleService::kMaxLevel; }

double TextScaleController::scaled(int level, double points) {
    return AppTextScaler(1.0, TextScaleService::factorOf(level)).scale(points);
}

void TextScaleController::setLevel(int level) { m_service.setIndex(level); }

ContentWidthController::ContentWidthController(ContentWidthService& service) : m_service(service) {}

const Rx<int>& ContentWidthController::level() const { return m_service.level(); }

int ContentWidthController::maxLevel() { return ContentWidthService::kMaxLevel; }

double ContentWidthController::widthOf(int level) { return ContentWidthService::widthOf(level); }

void ContentWidthController::setLevel(int level) { m_service.setIndex(level); }

}  // namespace zk
