// What the SKU matrix does to a product's option dimensions and SKUs, apart
// from drawing them: adding and removing dimensions and values under the
// limits, linking a dimension to a template attribute, moving values, the
// rebuild of the SKU list through ShopSpecLogic, the rows shown, the notice,
// the name controllers per dimension and value, the picture cells whose pick
// runs, the cell texts of the table and cards, and batch editing. It edits the
// lists it is given in place and reports every change through onChanged.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_product.h"
#include "page_parts/shop/editing/shop_sku_forms.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopSpecMatrixData {
    QList<ShopSpecDim>* specs = nullptr;  // edited in place
    QList<ShopSkuRef>* skus = nullptr;    // its contents are replaced on every rebuild
    ShopLocalNumbers* numbers = nullptr;  // numbers new dimensions and values
    QString cur;
    QString lang = QStringLiteral("zh");
    int maxDims = 3;
    int maxValues = 50;
    int maxSkus = 500;
    bool points = false;
    bool stock = false;
    ShopSkuCols cols = shopSkuAllCols();
    std::function<std::optional<QString>(const ShopSku&)> stockText;
    QList<ShopField> attrs;  // template attributes a dimension may follow
    bool images = false;     // a picture pick is given
    std::function<void()> onChanged;
};

// A translation key with its one argument.
struct ShopMatrixNotice {
    QString key;
    QString arg;  // "n", or "v" for "shopp_spec_attach"
    QString value;
    bool operator==(const ShopMatrixNotice&) const = default;
};

// What the matrix waits for: its sheets, the option picker, the picture pick
// and the stock editor. Each may be left empty: its tap then does nothing.
struct ShopSpecMatrixPorts {
    // True once the sheet saved into the SKU.
    std::function<QCoro::Task<bool>(ShopSkuRef sku, QString title)> editSku;
    std::function<QCoro::Task<std::optional<ShopBatchFill>>(AppSelectOptions<QString> scopes)> batch;
    std::function<QCoro::Task<std::optional<qint64>>(QList<ShopOption> options, QString title)> pickOption;
    std::function<QCoro::Task<std::optional<ShopMedia>>()> pickImage;
    // True when the stock changed.
    std::function<QCoro::Task<bool>(ShopSkuRef sku, QString title)> stock;
};

class ShopSpecMatrixModel {
public:
    static constexpr int kPage = 50;

    explicit ShopSpecMatrixModel(ShopSpecMatrixData data);
    ~ShopSpecMatrixModel();

    const ShopSpecMatrixData& data() const { return m_data; }
    QList<ShopSpecDim>& specs() const { return *m_data.specs; }
    QList<ShopSkuRef>& skus() const { return *m_data.skus; }
    // Raised after every change, so the view draws again.
    const Rx<int>& revision() const { return m_revision; }
    // Raised when a name was typed: the labels change, the fields stay.
    const Rx<int>& names() const { return m_nameRevision; }
    // Raised when only the SKUs' fields or the rows shown changed: the
    // dimension cards stay as they are.
    const Rx<int>& skuFields() const { return m_skuRevision; }

    // A different dimension list (the product loaded again): controllers and notice go.
    void setLists(QList<ShopSpecDim>* specs, QList<ShopSkuRef>* skus);

    // What is shown.
    bool canAddDim() const;
    bool full() const;         // the danger notice of the SKU limit
    bool skuSection() const;   // some dimension has values
    int shown() const { return m_shown; }
    int pageCount() const;     // the rows laid out
    bool hasMore() const { return int(skus().size()) > m_shown; }
    const std::optional<ShopMatrixNotice>& notice() const { return m_notice; }
    bool canRemoveDim(int dim) const;
    bool canRemoveValue(int dim) const;
    bool linked(int dim) const;
    QString label(const ShopSku& sku) const;

    // The table's columns in order: "combo", the shown sale columns, "image" and "enabled".
    QStringList columns() const;
    // A text cell's text; "—" for nothing.
    QString cellText(const ShopSku& sku, const QString& col) const;
    // The card's label-value lines: (column, text) in the table's order.
    QList<std::pair<QString, QString>> cardLines(const ShopSku& sku) const;

    // Name fields, made once per object and kept across refreshes.
    TextController& dimName(int dim);
    TextController& valueName(int dim, int value);

    // Operations; each ends in onChanged and a new revision.
    void addDim();
    bool addValue(int dim, ShopLabels name = {}, qint64 opt = 0);
    // The linked attribute's active options not used yet by the dimension.
    QList<ShopOption> freeOptions(int dim) const;
    QString attrLabel(int dim) const;
    void addLinkedValue(int dim, const ShopOption& option);
    void removeValue(int dim, int value);
    void removeDim(int dim);
    void setAttr(int dim, const QString& key);
    void moveValue(int dim, int from, int to);
    void showMore();
    void setEnabled(int sku, bool on);
    void setValueImage(int dim, int value, std::optional<ShopMedia> image);
    void setSkuImage(int sku, std::optional<ShopMedia> image);
    // The SKU sheet saved, the stock editor changed something, a batch was applied.
    void touched();
    void applyBatch(const ShopBatchFill& fill);
    AppSelectOptions<QString> batchScopes() const;

    void setPorts(ShopSpecMatrixPorts ports) { m_ports = std::move(ports); }
    const ShopSpecMatrixPorts& ports() const { return m_ports; }
    // The rows' and cells' taps; each waits for its port and drops the answer
    // when the matrix went meanwhile.
    void openSku(int sku);
    void openBatch();
    void openStock(int sku);
    // Add value, or for a linked dimension the pick of a free option first.
    void tapAddValue(int dim);
    void pickSkuImage(int sku);
    void pickValueImage(int dim, int value);
    static QString skuImageKey(int sku);
    static QString valueImageKey(int dim, int value);

    // Picture cells whose pick runs, by cell key.
    bool busy(const QString& cell) const { return m_busy.contains(cell); }
    // False when the cell is busy already.
    bool markBusy(const QString& cell);
    void unmarkBusy(const QString& cell);

private:
    struct Names;
    QCoro::Task<> editTask(ShopSkuRef sku);
    QCoro::Task<> batchTask();
    QCoro::Task<> stockTask(ShopSkuRef sku);
    QCoro::Task<> linkedTask(int dim);
    QCoro::Task<> pickTask(QString key, std::function<void(ShopSpecMatrixModel&, std::optional<ShopMedia>)> set);
    void rebuild();
    void changed();
    void redraw();
    void skusChanged();
    void redrawSkus();
    void setNotice(std::optional<ShopMatrixNotice> notice);
    void release(bool dim, qint64 localNo);
    void releaseAll();
    TextController& nameOf(bool dim, qint64 localNo, const ShopLabels& name);

    ShopSpecMatrixData m_data;
    Rx<int> m_revision{0};
    Rx<int> m_nameRevision{0};
    Rx<int> m_skuRevision{0};
    int m_shown = kPage;
    std::optional<ShopMatrixNotice> m_notice;
    QSet<QString> m_busy;
    std::unique_ptr<Names> m_names;
    ShopSpecMatrixPorts m_ports;
    Liveness m_alive;
};

}  // namespace zk
