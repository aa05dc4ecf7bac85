// The sale locations section: the "all" switch, then online and each store
// location as check rows, or a retry row after a failed load.
//
// Object names: "shop_edit_locs_all", "shop_edit_locs_retry", rows
// "shop_edit_loc_" + id ("shop_edit_loc_0" online).
#pragma once

#include "features/shop/editing/shop_edit_sec_locs.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopLocsEditor : public QWidget {
    Q_OBJECT
public:
    // Starts loading the locations.
    ShopLocsEditor(ShopProductEdit& product, std::function<QCoro::Task<QList<ShopLocation>>()> load, QString uiLang,
                   QString storeLang, std::function<void()> onChanged, QWidget* parent = nullptr);
    ShopLocsModel& model() const { return *m_model; }

private:
    void rebuild();

    ShopLocsModel* m_model;
    QVBoxLayout* m_col;
};

}  // namespace zk
