// A price list's SKU rows, 100 a page: each SKU's base price and the price
// the list gives it (its own, or the list's "follow" price), and the item
// sheet that gives one row an own price or a points price and saves it at
// once. A refresh overtakes a page still loading (its reply is dropped); a
// next page never runs beside another load; a failed next page keeps the rows
// and its retry asks for the same page again. Rows of a locked store do not
// open.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "models/shop/common/shop_caps.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_price.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopPriceItemsDeps {
    // ShopPriceApi::items; throws ShopFeatureOffError or ShopPriceError (or any error).
    std::function<QCoro::Task<ShopPriceItemPage>(QString merchantid, QString plid, QString after)> items;
    // ShopPriceApi::caps; any failure leaves points prices off.
    std::function<QCoro::Task<ShopCaps>(QString merchantid)> caps;
    // The item sheet: the saved row, none when dismissed.
    std::function<QCoro::Task<std::optional<ShopPriceItem>>(ShopManage store, QString plid, QString locationid,
                                                            ShopPriceItem item, bool pointsOn)>
        edit;
};

struct ShopPriceItemsState {
    QList<ShopPriceItem> rows;  // in the server's order
    QString next;               // "" at first and after the last page
    bool loaded = false;
    bool loading = false;
    std::optional<QString> error;  // translated; the last load's failure
    bool pointsOn = false;
};

// One item as its row shows it.
struct ShopPriceItemRowText {
    QString title;  // title · spec label
    QString base;   // "shopr_items_base"
    QString price;  // own price, else the follow price
    bool following = false;
    QString tag;  // "shopr_items_follow" or "shopr_items_override"
};

class ShopPriceItemsController : public BaseController {
    Q_OBJECT
public:
    ShopPriceItemsController(ShopPriceItemsDeps deps, ShopManage store, ShopPriceList list, QString locationid,
                             QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopPriceItemsState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const ShopPriceList& list() const { return m_list; }
    const QString& locationid() const { return m_locationid; }
    ShopPriceItemRowText rowText(const ShopPriceItem& item) const;
    bool canEdit() const { return !m_store.locked(); }

    void start();
    void refresh() { launch(load(true)); }
    void more() { launch(load(false)); }
    // From the start while nothing shows, else the page after the rows shown.
    void retry() { launch(load(!m_state.get().loaded)); }
    void edit(int index);

    QCoro::Task<> load(bool reset);
    QCoro::Task<> loadCaps();
    QCoro::Task<> editRow(int index);

private:
    ShopPriceItemsDeps m_deps;
    ShopManage m_store;
    ShopPriceList m_list;
    QString m_locationid;
    Rx<ShopPriceItemsState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

struct ShopPriceItemSheetDeps {
    // ShopPriceApi::saveItems: locationid "" sends none.
    std::function<QCoro::Task<Result>(QString merchantid, QString plid, QList<ShopPriceItemRow> rows, QString locationid)>
        save;
};

struct ShopPriceItemSheetState {
    bool busy = false;
    bool tried = false;
};

// The item sheet's fields and save; the sheet closes with finished's row.
class ShopPriceItemSheetController : public BaseController {
    Q_OBJECT
public:
    ShopPriceItemSheetController(ShopPriceItemSheetDeps deps, ShopManage store, QString plid, QString locationid,
                                 ShopPriceItem item, bool pointsOn, QObject* parent = nullptr);

    const Rx<ShopPriceItemSheetState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const ShopPriceItem& item() const { return m_item; }
    bool pointsOn() const { return m_pointsOn; }
    TextController& priceInput() { return m_price; }
    TextController& pointsInput() { return m_points; }
    // The sheet's subtitle: the SKU's options label and the follow price.
    QString subtitle() const;
    // Translated, once a save was tried.
    std::optional<QString> priceError() const;
    std::optional<QString> pointsError() const;

    void saveNow() { launch(save()); }
    QCoro::Task<> save();

Q_SIGNALS:
    void finished(ShopPriceItem saved);

private:
    // The own price to send (none: follows the list); false when the text is not an amount.
    bool price(std::optional<QString>& out) const;
    bool points(std::optional<QString>& out) const;

    ShopPriceItemSheetDeps m_deps;
    ShopManage m_store;
    QString m_plid;
    QString m_locationid;
    ShopPriceItem m_item;
    bool m_pointsOn;
    TextController m_price;
    TextController m_points;
    Rx<ShopPriceItemSheetState> m_state;
};

}  // namespace zk
