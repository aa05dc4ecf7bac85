// Which of the store's pay methods a product accepts. A product holds a mask of
// pay kinds (bit 1 balance, 2 points, 4 crypto, 8 offline; other kinds have no
// bit) and a list of method ids: with no ids it accepts every method whose
// kind is in the mask, with ids exactly the methods listed, whatever their kind.
// The narrowing section edits these two, the product editor's check refuses a
// product that would accept none of the store's methods.
#pragma once

#include "core/rx.h"
#include "models/shop/common/shop_pay_method.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopProductEdit;

// Every kind with a bit: what a product accepts when nothing narrows it.
inline constexpr qint64 kShopPayAllKinds = 15;

// 1, 2, 4 or 8 for kinds 1 to 4; 0 for any other kind.
qint64 shopPayKindBit(qint64 kind);

struct ShopPayNarrowing {
    qint64 mask = kShopPayAllKinds;
    QStringList ids;
    bool operator==(const ShopPayNarrowing&) const = default;
};

// The ids of the methods the product accepts.
QSet<QString> shopPayNarrowChecked(const QList<ShopPayMethod>& methods, qint64 mask, const QStringList& ids);
bool shopPayNarrowIsEmpty(const QList<ShopPayMethod>& methods, qint64 mask, const QStringList& ids);
// "shopr_pay_err_none" when the store has methods and the product accepts none of them.
std::optional<QString> shopPayNarrowError(const QList<ShopPayMethod>& methods, qint64 mask, const QStringList& ids);
// The mask and ids describing a set of checked methods: whole kinds when every method of each
// chosen kind is checked (then a checked method of a kind without a bit is no longer accepted),
// else the checked ids in the methods' order. Kinds the store has no method of keep their bit.
ShopPayNarrowing shopPayNarrowValue(const QList<ShopPayMethod>& methods, const QSet<QString>& checked, qint64 oldMask);
// The value after ticking (on) or unticking one method.
ShopPayNarrowing shopPayNarrowToggle(const QList<ShopPayMethod>& methods, const ShopPayNarrowing& now,
                                     const QString& pmid, bool on);

// The store-wide methods each store's narrowing section loaded last, which the editor's check reads.
// Belongs to the signed-in account: the session's reset drops it.
class ShopPayNarrowMemo {
public:
    void put(const QString& merchantid, QList<ShopPayMethod> methods) { m_methods.insert(merchantid, std::move(methods)); }
    const QList<ShopPayMethod>* find(const QString& merchantid) const;
    void clear() { m_methods.clear(); }

private:
    QHash<QString, QList<ShopPayMethod>> m_methods;
};

// The save check of a product: none while its store's methods were never loaded.
std::optional<QString> shopPayNarrowCheck(const ShopPayNarrowMemo& memo, const ShopProductEdit& product);

struct ShopPayNarrowState {
    std::optional<QList<ShopPayMethod>> methods;  // the store-wide ones; none until a load succeeds
    bool failed = false;
    ShopPayNarrowing value;  // what the product holds

    bool operator==(const ShopPayNarrowState&) const = default;
    QSet<QString> checked() const;
    std::optional<QString> error() const;
    // The present choice takes points only.
    bool pointsOnly() const;
};

// The narrowing section's state: it loads the store's methods once, and a tick
// hands the product's new value to the editor. It keeps no choice of its own.
class ShopPayNarrowModel : public QObject {
    Q_OBJECT
public:
    // Every method of the store as a whole (location rows included); throws on failure.
    using Load = std::function<QCoro::Task<QList<ShopPayMethod>>(QString merchantid)>;
    using Changed = std::function<void(const ShopPayNarrowing& value)>;
    using Loaded = std::function<void(const QList<ShopPayMethod>& methods)>;

    ShopPayNarrowModel(QString merchantid, ShopPayNarrowing value, Load load, Changed onChanged, Loaded onLoaded = {},
                       QObject* parent = nullptr);

    const Rx<ShopPayNarrowState>& state() const { return m_state; }
    const QString& merchantid() const { return m_merchantid; }

    void start() { retry(); }
    void retry();
    void toggle(const QString& pmid, bool on);
    QCoro::Task<> load();

private:
    QString m_merchantid;
    Load m_load;
    Changed m_onChanged;
    Loaded m_onLoaded;
    Rx<ShopPayNarrowState> m_state;
    int m_gen = 0;
};

}  // namespace zk
