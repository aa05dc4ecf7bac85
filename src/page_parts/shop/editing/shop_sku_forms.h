// The working state of the two SKU sheets of the SKU matrix: one SKU's sale
// fields (price, points, list price, barcode, code, weight, picture) typed as
// text and written back only on save, and the batch sheet's price, list price
// and weight for all SKUs or those of one value. Amounts stay minor-unit texts;
// typed amounts pass ShopMoney.
#pragma once

#include "core/async_util.h"
#include "models/shop/common/shop_product.h"
#include "services/shop/editing/shop_spec_logic.h"
#include "widgets/app_select_option.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// The SKU columns a matrix shows and its sheets edit.
using ShopSkuCols = QSet<QString>;
// "price", "points", "list_price", "stock", "barcode", "code", "weight".
const ShopSkuCols& shopSkuAllCols();

class ShopSkuForm {
public:
    // points: the points price is edited.
    ShopSkuForm(const ShopSku& sku, QString cur, bool points, ShopSkuCols cols);
    ~ShopSkuForm() { m_alive.kill(); }

    TextController price;
    TextController points;
    TextController listPrice;
    TextController barcode;
    TextController code;
    TextController weight;
    std::optional<ShopMedia> image;
    std::optional<QString> err;  // the sheet's one error key
    bool busy = false;           // a picture pick runs

    bool editsPoints() const { return m_points; }
    bool has(const char* col) const { return m_cols.contains(QLatin1String(col)); }
    const QString& cur() const { return m_cur; }

    // Checks the typed fields and writes them into sku; false with err set,
    // the SKU left as it was.
    bool save(ShopSku& sku);

    // Runs pick unless one runs: busy meanwhile, a picked picture replaces
    // image; redraw runs when busy changes. A failure is passed on.
    void pickImage(std::function<QCoro::Task<std::optional<ShopMedia>>()> pick, std::function<void()> redraw);

private:
    QCoro::Task<> pickTask(std::function<QCoro::Task<std::optional<ShopMedia>>()> pick, std::function<void()> redraw);

    Liveness m_alive;
    QString m_cur;
    bool m_points;
    ShopSkuCols m_cols;
};

// What the batch sheet closes with: the scope ("" for every SKU, else
// "<dimension ref>=<value ref>") and the values to set.
struct ShopBatchFill {
    QString scope;
    QString price;                     // empty: leave the prices
    std::optional<QString> listPrice;  // none: leave the list prices
    qint64 weightG = 0;                // 0 or less: leave the weights
};

class ShopBatchForm {
public:
    explicit ShopBatchForm(QString cur) : m_cur(std::move(cur)) {}

    QString scope;
    TextController price;
    TextController listPrice;
    TextController weight;
    std::optional<QString> err;

    // None with err set when an amount does not read.
    std::optional<ShopBatchFill> apply();

private:
    QString m_cur;
};

// "all SKUs" first, then one choice per value of each dimension labelled
// "<dimension>：<value>" in lang.
AppSelectOptions<QString> shopBatchScopes(const QList<ShopSpecDim>& specs, const QString& lang);
// Sets the filled values on every SKU in scope, on or off; the number touched.
int shopBatchApply(const QList<ShopSkuRef>& skus, const ShopBatchFill& fill, const ShopSkuCols& cols);

}  // namespace zk
