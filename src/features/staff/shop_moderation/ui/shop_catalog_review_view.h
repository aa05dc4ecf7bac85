// The catalogue submission's review view on the flow instance page: the
// entry's facts, pictures and description over its controller, which holds
// the page's approve gate.
#pragma once

#include "services/shop/media/ui/shop_media_image.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopCatalogReviewController;

struct ShopCatalogReviewParts {
    // Fills in how a picture is signed and stored (as staff).
    std::function<void(ShopMediaImageArgs& args)> signing;
    std::function<QString(const QString& id)> categoryName;
};

class ShopCatalogReviewView : public QWidget {
    Q_OBJECT
public:
    // Takes the controller and starts it.
    ShopCatalogReviewView(ShopCatalogReviewController* controller, ShopCatalogReviewParts parts, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* content();

    ShopCatalogReviewController* m_c;
    ShopCatalogReviewParts m_parts;
    QVBoxLayout* m_box = nullptr;
};

}  // namespace zk
