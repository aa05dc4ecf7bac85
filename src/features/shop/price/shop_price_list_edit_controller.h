// The price list editor: a new list of a store, or one it has, with its name,
// adjustment, rounding unit, switch and bound locations. Staff who hold
// "product" store-wide bind locations, create and delete; staff limited to
// locations change only the adjustment and the rounding unit and save with the
// list's first location. The loaded list stays apart from the fields; one save
// or delete runs at a time; leaving with edits asks first. A save or delete
// answered "shop.conflict" reads the server's copy: fields this user left take
// the other person's values, this user's edits stay, and a field both changed
// is listed (with their value) and must be decided before the next save. A list
// deleted meanwhile (the save or delete answered "shop.conflict" or
// "shop.not_found") closes the page with "shopr_pl_gone". A new list whose save
// got no answer is looked for among the store's lists before it goes again.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "features/shop/price/shop_price_list_merge.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_price.h"
#include "services/shop/kit/shop_create_check.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopPriceListEditDeps {
    // ShopPriceApi::saveList: locationid "" sends none, locations none sends none.
    std::function<QCoro::Task<Result>(QString merchantid, ShopPriceList list, QString locationid,
                                      std::optional<QStringList> locations)>
        save;
    std::function<QCoro::Task<Result>(QString merchantid, QString plid, QString version)> remove;
    // The store's lists; throws on failure.
    std::function<QCoro::Task<QList<ShopPriceList>>(QString merchantid)> lists;
    std::function<QCoro::Task<bool>()> confirmDelete;
    std::function<QCoro::Task<bool>()> confirmLeave;
    // The list's items page; completes when it is left.
    std::function<QCoro::Task<>(ShopManage store, ShopPriceList list, QString locationid)> openItems;
    std::function<void(const QString& text, MessageType type)> toast;
    // The interface language names are shown in ("zh" without one).
    std::function<QString()> uiLang;
};

struct ShopPriceListEditState {
    ShopPriceList orig;  // the list as the server last gave it
    bool on = true;
    QStringList bound;
    bool busy = false;
    bool tried = false;
    bool dirty = false;
    bool changed = false;
    // Fields another staff member changed too, shown until this user keeps one.
    QStringList clashes;
};

class ShopPriceListEditController : public BaseController {
    Q_OBJECT
public:
    ShopPriceListEditController(ShopPriceListEditDeps deps, ShopManage store, std::optional<ShopPriceList> list,
                                QList<ShopLocation> locations, QObject* parent = nullptr);

    const Rx<ShopPriceListEditState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const QList<ShopLocation>& locations() const { return m_locations; }
    TextController& nameInput() { return m_name; }
    TextController& adjustInput() { return m_adjust; }
    TextController& roundInput() { return m_round; }

    bool isNew() const { return m_isNew; }
    // Holds "product" store-wide: binds locations, creates and deletes.
    bool merchant() const { return m_merchant; }
    bool readOnly() const;
    // The key, or its "_p" form in a personal store.
    QString k(const QString& key) const;
    // The translation of k(key).
    QString kText(const QString& key) const;
    // The translated errors once a save was tried; none while valid.
    std::optional<QString> nameError() const;
    std::optional<QString> adjustError() const;
    std::optional<QString> roundError() const;
    QString locName(const QString& locationid) const;
    // The other staff member's value of a clashing field, as text.
    QString theirText(const QString& field) const;
    // The list a save sends now.
    ShopPriceList edited() const;
    // The location a limited user saves with: the list's first, or "".
    QString limitedLocation() const;

    // Edits, each marking the page dirty.
    void setOn(bool on);
    void setBound(const QString& locationid, bool bound);
    // A clashing field: their value, or this user's.
    void keepTheirs(const QString& field);
    void keepMine(const QString& field);

    void saveNow() { launch(save()); }
    void deleteNow() { launch(remove()); }
    void leaveNow() { launch(leave()); }
    void itemsNow();

    QCoro::Task<> save();
    QCoro::Task<> remove();
    QCoro::Task<> leave();

Q_SIGNALS:
    // The page closes: true after a save or delete (or the list turned out
    // gone), false after edits were dropped, none on a plain back.
    void finished(std::optional<bool> result);

private:
    QCoro::Task<> refreshVersion();
    // A new list whose last save got no answer: true when this save goes on.
    QCoro::Task<bool> checkCreate();
    // The copy the page holds is no longer the server's: outdated, or the list is gone.
    bool stale(const Result& r) const;
    ShopPriceListFields fields() const;
    void fill(const ShopPriceListFields& fields);
    void touch();
    std::optional<qint64> bp() const;
    std::optional<QString> roundMinor() const;
    void say(const QString& key, MessageType type);

    ShopPriceListEditDeps m_deps;
    ShopManage m_store;
    QList<ShopLocation> m_locations;
    bool m_isNew;
    bool m_merchant;
    TextController m_name;
    TextController m_adjust;
    TextController m_round;
    Rx<ShopPriceListEditState> m_state;
    // The server's copy that made the last clashes.
    std::optional<ShopPriceList> m_theirs;
    ShopCreateCheck m_create;
    bool m_filling = false;
};

}  // namespace zk
