// The SKU stock sheet's choice and the pool picker's pages. The sheet never
// writes a pool: a confirmed choice becomes the SKU's pending change, which
// the product editor sends with the product. The picker lists the store's
// pools a page at a time and skips pages holding only pools it may not list.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_stock_pool.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace zk {

struct ShopSkuStockWay {
    QString value;  // "keep", "none", "fixed", "periodic", "slot", "pool"
    QString labelKey;
    QString note;  // translated; may be empty
};

class ShopSkuStockForm {
public:
    // sku: an index into product.skus, which must hold it while the form lives.
    ShopSkuStockForm(ShopProductEdit& product, int sku);

    // The way and fields a reopened sheet starts from: the SKU's pending change, else its saved stock.
    QString initialWay();

    const ShopSkuStock& cur() const { return m_cur; }
    const ShopSku& sku() const { return m_product.skus.at(m_sku); }
    const ShopProductEdit& product() const { return m_product; }
    bool has() const { return m_cur.hasDefault(); }
    int mode() const;
    bool creating() const;
    int scale() const { return m_product.qty.scale; }
    // The step of a quantity at the product's scale.
    QString unit() const;
    // One line per saved binding: its name, mode, what it has and a factor other than 1.
    QStringList currentLines() const;
    // The error as shown.
    QString errorText() const;
    QList<ShopSkuStockWay> ways() const;

    // A new way clears the message; true when the store's today should be loaded for it.
    bool choose(const QString& way);
    // What the ship days field reports: a number, kept within a year, or -1 for a
    // text it refuses, which keeps the last days and holds the confirmation.
    void setShipDays(qint64 days);
    bool shipDaysRefused() const { return m_shipDaysRefused; }
    void takePool(const ShopStockItem& pool);

    // Whether this SKU may draw from the pool.
    bool canShare(const ShopStockItem& pool) const;
    // Checks and records the choice on the SKU; the message key when it stays open.
    std::optional<QString> confirm();
    // The change confirm records; the message key instead when the choice is not complete.
    std::optional<ShopSkuStockEdit> change(std::optional<QString>* error) const;

    QString way;
    QString qty = QStringLiteral("0");
    QString showLeft = QStringLiteral("0");
    QString lowAt = QStringLiteral("0");
    QString factor = QStringLiteral("1");
    ShopStockReset reset;
    ShopSlotRule slot;
    bool oversell = false;
    qint64 shipDays = 0;
    QString poolId;
    QString poolName;
    std::optional<QString> error;  // a translation key
    // The store's date from its opening hours; while unknown no past exception is dropped.
    std::optional<QDate> storeToday;

private:
    ShopProductEdit& m_product;
    int m_sku;
    ShopSkuStock m_cur;
    bool m_shipDaysRefused = false;
};

struct ShopStockPickState {
    QList<ShopStockItem> items;
    QString next;
    bool loading = false;
    bool loaded = false;
    bool failed = false;
};

class ShopStockPickController : public QObject {
    Q_OBJECT
public:
    // One page of the store's pools for the search text, after the cursor ("" from the start).
    using Fetch = std::function<QCoro::Task<ShopStockPage>(QString query, QString after)>;
    static constexpr int kSkipPages = 5;

    ShopStockPickController(Fetch fetch, std::function<bool(const ShopStockItem&)> canPick, bool slotsOn,
                            QObject* parent = nullptr);

    const Rx<ShopStockPickState>& state() const { return m_state; }
    const QString& query() const { return m_query; }
    bool canPick(const ShopStockItem& pool) const { return !m_canPick || m_canPick(pool); }
    // The row's second line: mode, quantity, use, state and why it cannot be picked.
    QString subtitleOf(const ShopStockItem& pool) const;

    void start();
    // The trimmed text, from the first page.
    void search(const QString& text);
    void more();
    // From the start while nothing is listed, else the next page.
    void retry();
    QCoro::Task<> load(bool reset);

private:
    bool listable(const ShopStockItem& pool) const { return slotsOn || pool.mode != 3; }

    Fetch m_fetch;
    std::function<bool(const ShopStockItem&)> m_canPick;
    bool slotsOn;
    QString m_query;
    quint64 m_gen = 0;
    Rx<ShopStockPickState> m_state;
};

// The reads and pages the SKU stock sheet needs; close ends the sheet (true: a change was recorded).
struct ShopSkuStockSheetDeps {
    std::function<QCoro::Task<ShopStockPage>(QString merchantid, QString query, QString after)> pools;
    // The store's date from its opening hours, as "YYYY-MM-DD"; may throw.
    std::function<QCoro::Task<QString>(QString merchantid)> today;
    // The pool picker above every page; the pool tapped, none after back.
    std::function<QCoro::Task<std::optional<ShopStockItem>>(
        ShopStockPickController::Fetch fetch, std::function<bool(const ShopStockItem&)> canPick, bool slotsOn)>
        pick;
    std::function<void(bool changed)> close;
};

class ShopSkuStockSheetController : public QObject {
    Q_OBJECT
public:
    ShopSkuStockSheetController(ShopSkuStockSheetDeps deps, QString merchantid, ShopProductEdit& product, int sku,
                                QObject* parent = nullptr);

    ShopSkuStockForm& form() { return m_form; }
    const ShopSkuStockForm& form() const { return m_form; }
    // Ticks whenever the sheet should be drawn again.
    const Rx<int>& revision() const { return m_revision; }

    // A sheet reopened on a slot pool asks for the store's today at once.
    void start();
    void choose(const QString& way);
    void setOversell(bool on);
    void confirm();
    void pickPool();
    QCoro::Task<> pickPoolTask();
    QCoro::Task<> loadToday();

private:
    void changed() { m_revision.set(m_revision.get() + 1); }

    ShopSkuStockSheetDeps m_deps;
    QString m_merchantid;
    ShopSkuStockForm m_form;
    Rx<int> m_revision{0};
};

}  // namespace zk
