// The SKU matrix's two bottom sheets: the SKU sheet edits one SKU's price,
// points, list price, barcode, code, weight and picture and writes them only
// on "save"; the batch sheet sets price, list price and weight of every SKU
// or of those holding one value. Both sit on the window's overlay host.
//
// Object names: "shop_sku_sheet", "shop_sku_price", "shop_sku_list_price",
// "shop_sku_barcode", "shop_sku_weight", "shop_sku_image" (and "_clear"),
// "shop_sku_save", "shop_sku_error"; "shop_batch_sheet", "shop_batch_filter"
// (options "shop_batch_filter_"), "shop_batch_price", "shop_batch_weight",
// "shop_batch_apply".
#pragma once

#include "page_parts/shop/editing/shop_sku_forms.h"
#include "widgets/ui/app_form_sheet.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class OverlayHost;

struct ShopSkuSheetArgs {
    QString title;  // "shopp_sku_edit" when empty
    QString cur;
    ShopSkuRef sku;  // written on save
    bool points = false;
    ShopSkuCols cols;
    std::function<QCoro::Task<std::optional<ShopMedia>>()> pickImage;
    std::function<QWidget*(const ShopMedia& media, QWidget* parent)> imageOf;
};

class ShopSkuSheet : public AppFormSheet {
    Q_OBJECT
public:
    explicit ShopSkuSheet(ShopSkuSheetArgs args, QWidget* parent = nullptr);
    ~ShopSkuSheet() override;

    ShopSkuForm& form() { return *m_form; }
    // Saves into the SKU and closes with true; stays with the error otherwise.
    void save();

    // True once saved; false when dismissed.
    static QCoro::Task<bool> open(ShopSkuSheetArgs args, OverlayHost* host = nullptr);

    struct Parts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShopSkuSheet(ShopSkuSheetArgs args, Parts parts, QWidget* parent);
    void redrawImage();

    ShopSkuSheetArgs m_args;
    std::unique_ptr<ShopSkuForm> m_form;
    QWidget* m_imageBox = nullptr;
    QWidget* m_imageClear = nullptr;
    QWidget* m_imageRow = nullptr;
    class AppTextField* m_errField = nullptr;
};

struct ShopBatchSheetArgs {
    AppSelectOptions<QString> options;
    QString cur;
    ShopSkuCols cols;
};

class ShopBatchSheet : public AppFormSheet {
    Q_OBJECT
public:
    explicit ShopBatchSheet(ShopBatchSheetArgs args, QWidget* parent = nullptr);
    ~ShopBatchSheet() override;

    ShopBatchForm& form() { return *m_form; }
    void apply();

    // The fill to apply; none when dismissed.
    static QCoro::Task<std::optional<ShopBatchFill>> open(ShopBatchSheetArgs args, OverlayHost* host = nullptr);

    struct Parts;

private:
    ShopBatchSheet(ShopBatchSheetArgs args, Parts parts, QWidget* parent);

    ShopBatchSheetArgs m_args;
    std::unique_ptr<ShopBatchForm> m_form;
    class AppTextField* m_price = nullptr;
};

}  // namespace zk
