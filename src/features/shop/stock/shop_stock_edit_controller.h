// The pool editor: one pool of a store made or edited in its four modes, with
// its bindings and actions once it exists. Local errors show at their fields
// from the first save attempt on; a rejected value lands at the field the
// server names (or is toasted when the page has no such field). A save or
// delete answered "shop.conflict" merges the server's copy in: fields only
// another staff member changed take their value, this user's edits stay, and a
// field both changed is listed, and holds the next save, until the user keeps
// one. Adjusting, binding and unbinding write at once and reload the pool with
// the same merge, so unsaved edits survive them. A new pool whose save got no
// answer is looked for among the location's pools before it is sent again.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_stock_pool.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "services/shop/kit/shop_create_check.h"
#include "widgets/text_controller.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopStockEditDeps {
    // Throws ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopStockItem>(QString merchantid, QString stockid)> get;
    std::function<QCoro::Task<Result>(QString merchantid, ShopStockItem pool)> save;
    std::function<QCoro::Task<Result>(QString merchantid, QString stockid, QString version)> remove;
    // The location's pools whose names hold name (the first page); throws on failure.
    std::function<QCoro::Task<QList<ShopStockItem>>(QString merchantid, QString locationid, QString name)> find;
    // Throws on failure.
    std::function<QCoro::Task<QList<ShopResGroupBrief>>(QString merchantid, QString locationid)> resGroups;
    // The location's today from its opening hours; none when unknown. Throws on failure.
    std::function<QCoro::Task<std::optional<QDate>>(QString merchantid, QString locationid)> today;
    // Throws on failure.
    std::function<QCoro::Task<QList<ShopStockBindItem>>(QString merchantid, QString locationid, qint64 src,
                                                        QString srcid)>
        bindGroup;
    std::function<QCoro::Task<Result>(QString merchantid, QString locationid, qint64 src, QString srcid,
                                      QList<ShopStockBindItem> items, QString productid)>
        bind;
    std::function<QCoro::Task<bool>(QString title)> confirmDelete;
    std::function<QCoro::Task<bool>()> confirmLeave;
    // The adjust sheet: true adjusted, false a conflict, none dismissed.
    std::function<QCoro::Task<std::optional<bool>>(ShopManage store, ShopStockItem pool)> adjust;
    // The bind sheet: true when a binding was written.
    std::function<QCoro::Task<bool>(ShopManage store, ShopStockItem pool, QString locName)> bindSheet;
    std::function<QCoro::Task<>(ShopManage store, ShopStockItem pool)> openLog;
    std::function<QCoro::Task<>(ShopManage store, ShopStockItem pool, bool canWrite, std::optional<QDate> date)>
        openSlots;
    std::function<void(const QString& text, MessageType type)> toast;
    // A failure shown as the snackbar shows a Result.
    std::function<void(const Result& result)> show;
};

struct ShopStockEditState {
    std::optional<ShopStockItem> pool;
    bool loading = false;
    bool loadFailed = false;
    bool featureOff = false;
    bool busy = false;
    bool dirty = false;
    bool tried = false;
    bool changed = false;
    std::optional<QList<ShopResGroupBrief>> groups;
    bool groupsFailed = false;
    QString errPath;
    QString errText;
    std::optional<QDate> today;
    // Fields this user and another staff member both changed, shown until one is kept.
    QStringList clashes;
};

class ShopStockEditController : public BaseController {
    Q_OBJECT
public:
    ShopStockEditController(ShopStockEditDeps deps, ShopManage store, QString stockid, QString locationid,
                            QList<ShopLocation> locs, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopStockEditState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    TextController& nameInput() { return m_name; }
    TextController& shipDaysInput() { return m_shipDays; }

    bool isNew() const;
    bool canWrite() const;
    bool editable() const { return canWrite() && !m_state.get().busy; }
    bool canBind() const;
    bool canUnbind(const ShopStockBind& bind) const;
    QList<QPair<QString, QString>> locOptions() const;
    QString locName(const QString& locationid) const;
    // The ship days text is no number of at most three digits; it keeps the pool's
    // last days and, while the pool is oversold, holds the save.
    bool shipDaysRefused() const;
    // (path, key) of the first local error.
    std::optional<QPair<QString, QString>> localError(const ShopStockItem& pool) const;
    // The translated error to show at a field, if any.
    std::optional<QString> errAt(const QString& path) const;
    // The other staff member's value of a clashing field, as text.
    QString theirText(const QString& field) const;

    void start();
    // Edits, each through touch.
    void touch(const std::function<void(ShopStockItem&)>& edit);
    void setName(const QString& name);
    void setLocation(const QString& locationid);
    void setMode(qint64 mode);
    void setShipDays(qint64 days);
    // The user keeps their value of a clashing field, or this user's.
    void keepTheirs(const QString& field);
    void keepMine(const QString& field);

    void reload() { launch(load(m_state.get().dirty)); }
    void saveNow() { launch(save()); }
    void deleteNow() { launch(remove()); }
    void leaveNow() { launch(leave()); }
    void unbindNow(const ShopStockBind& bind) { launch(unbind(bind)); }
    void adjustNow() { launch(adjust()); }
    void bindNow() { launch(bind()); }
    void logNow();
    void slotsNow(std::optional<QDate> date = std::nullopt);
    void retryGroups() { launch(loadGroups()); }

    QCoro::Task<> load(bool keepEdits = false);
    QCoro::Task<> loadToday();
    QCoro::Task<> loadGroups();
    QCoro::Task<> save();
    QCoro::Task<> remove();
    QCoro::Task<> leave();
    QCoro::Task<> unbind(ShopStockBind bind);
    QCoro::Task<> adjust();
    QCoro::Task<> bind();

Q_SIGNALS:
    // The page closes with this result (true: the list reloads).
    void closeWith(bool result);

private:
    void sayInUse(const Result& r);
    void say(const QString& key, MessageType type);
    // keepRefused: a ship days text that does not read stays as typed.
    void fillInputs(const ShopStockItem& pool, bool keepRefused = true);
    // After a conflict: the merging reload, then what it came to.
    QCoro::Task<> mergeConflict();
    // A new pool whose last save got no answer: true when the save goes on.
    QCoro::Task<bool> checkCreate();

    ShopStockEditDeps m_deps;
    ShopManage m_store;
    QString m_stockid;
    QList<ShopLocation> m_locs;
    TextController m_name;
    TextController m_shipDays;
    Rx<ShopStockEditState> m_state;
    // The server's copy the screen's edits started from (the merge's base).
    std::optional<ShopStockItem> m_base;
    std::optional<ShopStockItem> m_theirs;
    ShopCreateCheck m_create;
    bool m_started = false;
};

}  // namespace zk
