// The catalogue product page: the bar with the report button once the entry
// shows, then by precedence the feature-off panel, the gone state, the busy
// logo, the error state, or the entry under pull to refresh (gallery, badges,
// title, subtitle, reference price, translate bar, specs, option groups,
// description, attributes); the add button below for those who may add.
//
// Object names: "shopcat_detail_page", "shopcat_report", "shopcat_detail_off",
// "shopcat_detail_gone", "shopcat_detail_loading", "shopcat_detail_error",
// "shopcat_detail_list", "shopcat_detail_error_inline", "shopcat_detail_gallery",
// "shopcat_detail_standard", "shopcat_detail_used", "shopcat_detail_name",
// "shopcat_detail_subtitle", "shopcat_detail_price", "shopcat_detail_translate",
// "shopcat_detail_spec_<i>", "shopcat_detail_og_<key>", "shopcat_detail_desc",
// "shopcat_detail_attr_<i>", "shopcat_detail_add".
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_media.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;
class QToolButton;
class QPushButton;

namespace zk {

class ShopCatalogDetailController;

struct ShopCatalogDetailViewParts {
    // The entry's gallery over its media.
    std::function<QWidget*(const QList<ShopMedia>& media, const QString& name, QWidget* parent)> gallery;
    // A picture of the description: full size or a video's thumbnail, with a corner radius.
    std::function<QWidget*(const ShopMedia& media, bool full, int radius, QWidget* parent)> image;
    std::function<void()> back;
    TimeSource time;
};

class ShopCatalogDetailView : public QWidget {
    Q_OBJECT
public:
    ShopCatalogDetailView(ShopCatalogDetailController& controller, ShopCatalogDetailViewParts parts,
                          QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();
    QWidget* list();

    ShopCatalogDetailController& m_c;
    ShopCatalogDetailViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QToolButton* m_report = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_bottom = nullptr;
    QPushButton* m_add = nullptr;
};

}  // namespace zk
