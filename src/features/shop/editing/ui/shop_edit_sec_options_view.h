// The option-group section and the sheet choosing a group's SKUs.
//
// Object names: "shop_edit_og_error" (library missing), rows "shop_edit_og_" +
// ogid with "shop_edit_og_del_" + ogid, "shop_edit_og_add", the picker's
// options "shop_edit_og_opt_", "shop_edit_og_manage". The sheet
// "shop_og_skus_sheet": rows "shop_og_sku_" + skuid, "shop_og_skus_ok".
#pragma once

#include "features/shop/editing/shop_edit_sec_options.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppFormSheet;

// Closes with the chosen QStringList; nothing when dismissed.
AppFormSheet* shopOgSkusSheet(const ShopProductEdit& product, const QStringList& selected, const QString& lang);

class ShopOptionsSection : public QWidget {
    Q_OBJECT
public:
    // Empty pick and skusSheet ports take the kit's picker and the sheet above.
    ShopOptionsSection(ShopProductEdit& product, ShopOptionsModel::Library library, QString uiLang, QString storeLang,
                       std::function<void()> onChanged, ShopOptionsPorts ports, QWidget* parent = nullptr);
    ShopOptionsModel& model() const { return *m_model; }
    void refresh() { rebuild(); }

private:
    void rebuild();

    ShopOptionsModel* m_model;
    QVBoxLayout* m_col;
};

}  // namespace zk
