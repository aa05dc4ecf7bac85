// The industry template picker (one card per template with its icon, intro and
// counts) and a template's preview (introduction, sections, products, roles,
// capabilities and venues, the "use" button in every state).
//
// Object names: picker "shop_tpl_pick_page", "shop_tpl_empty", "shop_tpl_<id>", "shop_tpl_icon_<id>";
// preview "shop_tpl_preview_page", "shop_tpl_use", "shop_tpl_error", "shop_tpl_loading", "shop_tpl_intro",
// "shop_tpl_sections", "shop_tpl_products", "shop_tpl_roles", "shop_tpl_caps", "shop_tpl_cap_later_<code>",
// "shop_tpl_venues".
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_media.h"

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopIndustryPickController;
class ShopIndustryPreviewController;

struct ShopIndustryViewParts {
    TimeSource time;
    std::function<QString(const QString& id)> categoryName;
    // A product's cover at a size, rounded; none: no pictures.
    std::function<QWidget*(const ShopMedia& cover, const QString& name, int size)> cover;
};

class ShopIndustryPickView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryPickView(ShopIndustryPickController& controller, std::function<void()> onBack,
                         ShopIndustryViewParts parts = {}, QWidget* parent = nullptr);
};

class ShopIndustryPreviewView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryPreviewView(ShopIndustryPreviewController& controller, std::function<void()> onBack,
                            ShopIndustryViewParts parts = {}, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopIndustryPreviewController& m_c;
    ShopIndustryViewParts m_parts;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
