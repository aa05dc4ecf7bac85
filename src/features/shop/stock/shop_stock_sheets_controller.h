// The two sheets of a pool's actions: the adjust sheet (add, subtract or set
// the quantity with a note the log keeps, against the pool's version) and the
// bind sheet (one SKU of a picked product or one option takes its stock from
// the pool at its location with a factor). Before a bind replaces a target's
// other pools at that location, the sheet names them and asks.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "models/shop/common/shop_product.h"
#include "models/shop/common/shop_stock_pool.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// A toast: a translation key or a text shown as it is, with its kind.
using ShopStockToast = std::function<void(const QString& text, MessageType type)>;

struct ShopStockAdjustDeps {
    std::function<QCoro::Task<Result>(QString merchantid, QString stockid, QString version, QString op, QString qty,
                                      QString note, QStringList productids)>
        adjust;
    ShopStockToast toast;
};

struct ShopStockAdjustState {
    QString op = QStringLiteral("add");
    QString qty = QStringLiteral("1");
    bool busy = false;
    bool tried = false;
    std::optional<QString> error;  // translated
};

class ShopStockAdjustController : public BaseController {
    Q_OBJECT
public:
    ShopStockAdjustController(ShopStockAdjustDeps deps, QString merchantid, ShopStockItem pool,
                              QObject* parent = nullptr);

    const Rx<ShopStockAdjustState>& state() const { return m_state; }
    const ShopStockItem& pool() const { return m_pool; }
    TextController& note() { return m_note; }
    // The note's error key, counted in user-perceived characters.
    std::optional<QString> noteError() const;
    // Its translation, "" when none.
    QString noteErrorText() const;

    void setOp(const QString& op);
    void setQty(const QString& qty);
    void submitNow() { launch(submit()); }
    QCoro::Task<> submit();

Q_SIGNALS:
    // true after an adjustment, false after a version conflict.
    void finished(bool adjusted);

private:
    ShopStockAdjustDeps m_deps;
    QString m_merchantid;
    ShopStockItem m_pool;
    TextController m_note;
    Rx<ShopStockAdjustState> m_state;
};

struct ShopStockBindDeps {
    std::function<QCoro::Task<Result>(QString merchantid, QString locationid, qint64 src, QString srcid,
                                      QList<ShopStockBindItem> items, QString productid)>
        bind;
    // The target's set at the location; throws on failure.
    std::function<QCoro::Task<QList<ShopStockBindItem>>(QString merchantid, QString locationid, qint64 src,
                                                        QString srcid)>
        bindGroup;
    // A pool's title for the question; throws on failure.
    std::function<QCoro::Task<QString>(QString merchantid, QString stockid)> poolTitle;
    // Throws on failure.
    std::function<QCoro::Task<QList<ShopOptGroup>>(QString merchantid)> optGroups;
    // (skuid, options label); throws on failure.
    std::function<QCoro::Task<QList<QPair<QString, QString>>>(QString merchantid, QString productid)> productSkus;
    // (productid, title); none when the user backs out.
    std::function<QCoro::Task<std::optional<QPair<QString, QString>>>(QString merchantid)> pickProduct;
    // Asked before the write replaces these pools of the target (their titles); true goes on.
    std::function<QCoro::Task<bool>(QStringList others)> confirmReplace;
};

struct ShopStockBindState {
    qint64 src = 1;
    std::optional<QList<ShopOptGroup>> optGroups;
    bool optGroupsFailed = false;
    QString optid;
    std::optional<QPair<QString, QString>> product;
    std::optional<QList<QPair<QString, QString>>> skus;
    bool skusFailed = false;
    bool busy = false;
    QString skuid;
    QString factor = QStringLiteral("1");
    std::optional<QString> error;  // translated
};

class ShopStockBindController : public BaseController {
    Q_OBJECT
public:
    ShopStockBindController(ShopStockBindDeps deps, QString merchantid, ShopStockItem pool, QString locName,
                            QObject* parent = nullptr);

    const Rx<ShopStockBindState>& state() const { return m_state; }
    const QString& locName() const { return m_locName; }
    // The SKU field shows for several SKUs or one with an options label.
    bool showSkuField() const;
    // Option groups with a usable option, each with its usable options.
    QList<ShopOptGroup> usableGroups() const;

    void setSrc(qint64 src);
    void setSku(const QString& skuid);
    void setOpt(const QString& optid);
    void setFactor(const QString& factor);
    void pickProductNow() { launch(pickProduct()); }
    void retrySkus() { launch(loadSkus()); }
    void retryGroups() { launch(loadGroups()); }
    void submitNow() { launch(submit()); }

    QCoro::Task<> loadGroups();
    QCoro::Task<> pickProduct();
    QCoro::Task<> loadSkus();
    QCoro::Task<> submit();

Q_SIGNALS:
    void finished(bool bound);

private:
    void fail(const QString& key);

    ShopStockBindDeps m_deps;
    QString m_merchantid;
    ShopStockItem m_pool;
    QString m_locName;
    Rx<ShopStockBindState> m_state;
};

}  // namespace zk
