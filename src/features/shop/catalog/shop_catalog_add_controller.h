// The add-from-catalogue sheet's state: the store sections the new products
// join, one price for all, or one per SKU for a single product of 2 to 20
// SKUs, and sending the products in chunks of 20 (one after the other,
// stopping at the first chunk that fails). Every product taken becomes a
// draft. The sheet closes with the results gathered, or stays open when the
// first chunk failed.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/catalog/shop_catalog.h"
#include "repositories/shop/catalog/shop_catalog_api.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

struct ShopCatalogAddDeps {
    // The store's menu sections; a failure leaves the field without choices.
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;
    // One chunk of at most 20; may throw (the run then stops as after a failed chunk).
    std::function<QCoro::Task<ShopCatalogUseOutcome>(QString merchantid, QList<ShopCatalogUseItem> items)> use;
    std::function<QString()> uiLang;  // "zh" when none
};

struct ShopCatalogAddState {
    QList<ShopSection> sections;
    QStringList chosen;
    bool submitting = false;
    QMap<QString, QString> errors;  // "" the one price field; an SKU's option key its SKU field

    bool operator==(const ShopCatalogAddState&) const = default;
};

class ShopCatalogAddController : public BaseController {
    Q_OBJECT
public:
    // With a detail the sheet adds that product alone and items are ignored.
    ShopCatalogAddController(ShopCatalogAddDeps deps, ShopManage store, QList<ShopCatalogItem> items,
                             std::optional<ShopCatalogDetail> detail = std::nullopt, QObject* parent = nullptr);
    ~ShopCatalogAddController() override;

    const Rx<ShopCatalogAddState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const QList<ShopCatalogItem>& items() const { return m_items; }
    bool batch() const { return !m_detail.has_value(); }
    bool perSku() const;
    bool tooMany() const;
    QString currency() const { return m_store.currency; }
    // The SKU views of a single product (per SKU only), in the server's order.
    QList<ShopCatalogSkuView> skus() const;

    TextController& price() { return m_price; }
    // Null for an option key without a field.
    TextController* skuPrice(const QString& specKey);

    QString title() const;
    QString subtitle() const;
    QString priceLabel() const;
    QString okLabel() const;
    // A section's name: the UI language, else the store's, else the first there is.
    QString sectionName(const ShopSection& section) const;
    // The longest amount a price field takes: the currency's decimals plus 16.
    int priceMaxLength() const;

    void start();
    void setChosen(QStringList sectionids);
    void clearChosen() { setChosen({}); }
    void submit() { launch(submitTask()); }
    QCoro::Task<> submitTask();

Q_SIGNALS:
    // The results, chunk after chunk in the server's order.
    void closeWith(QList<ShopCatalogUseResult> results);

private:
    QCoro::Task<> loadSections();
    // "" for a blank text, the minor units of a valid amount, none for anything else.
    std::optional<QString> parse(const QString& text) const;

    ShopCatalogAddDeps m_deps;
    ShopManage m_store;
    QList<ShopCatalogItem> m_items;
    std::optional<ShopCatalogDetail> m_detail;
    Rx<ShopCatalogAddState> m_state;
    TextController m_price;
    std::vector<std::pair<QString, std::unique_ptr<TextController>>> m_skuPrices;
    bool m_started = false;
};

}  // namespace zk
