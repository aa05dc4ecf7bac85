// The category browse page: the bar, then the feature-off panel, the busy
// logo, the error state, the empty state or the browse layout over the
// products of the chosen category (with pull to refresh and F5).
//
// Object names: "shop_browse_view", "shop_browse_back", "shop_browse_off",
// "shop_browse_error", "shop_browse_empty", "shop_browse_busy",
// "shop_browse_products" (the paged list's prefix "shop_browse"),
// "shop_browse_sort_fallback".
#pragma once

#include "services/shop/kit/ui/shop_browse_layout.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class PullRefresh;
class ShopBrowseController;
class ShopCardPictures;
class UrlMediaCache;

struct ShopBrowseViewParts {
    ShopCardPictures* pictures = nullptr;
    UrlMediaCache* icons = nullptr;
};

class ShopBrowseView : public QWidget {
    Q_OBJECT
public:
    ShopBrowseView(ShopBrowseController& controller, ShopBrowseViewParts parts, QWidget* parent = nullptr);

    ShopBrowseLayout* layoutWidget() const { return m_layout; }

private:
    void sync();
    void followQuery();
    QWidget* products(const ShopBrowseSelection& selection, ShopViewMode mode);
    void setBody(QWidget* body);

    ShopBrowseController& m_c;
    ShopBrowseViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<ShopBrowseLayout> m_layout;
    QString m_layoutKey;
    QString m_shownDigest;
    QString m_shownCategory;
    bool m_following = false;
};

}  // namespace zk
