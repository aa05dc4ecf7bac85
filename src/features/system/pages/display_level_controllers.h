// The text size ("/text_scale") and content width ("/content_width") pages:
// the level in force, the levels the page offers and the switch, over the
// display services that apply them to every page.
#pragma once

#include "core/rx.h"

namespace zk {

class ContentWidthService;
class TextScaleService;

class TextScaleController {
public:
    explicit TextScaleController(TextScaleService& service);

    const Rx<int>& level() const;
    static int maxLevel();
    // A font size of points as it shows at level, without the platform's own
    // scaling, so the preview shows the level exactly.
    static double scaled(int level, double points);
    // Clamped, applied and stored.
    void setLevel(int level);

private:
    TextScaleService& m_service;
};

class ContentWidthController {
public:
    explicit ContentWidthController(ContentWidthService& service);

    const Rx<int>& level() const;
    static int maxLevel();
    // The page width of level in points; infinity for no limit.
    static double widthOf(int level);
    // Clamped, applied and stored.
    void setLevel(int level);

private:
    ContentWidthService& m_service;
};

}  // namespace zk
