// The funds page's tabs, one part each: its list, its cursor where it pages,
// its filter, and how it asks the server. A part's fetch answers a change it
// does not make itself: the page applies it only while the load is current,
// so a stale reply never touches a list.
#pragma once

#include "models/shop/common/shop_fund.h"
#include "models/staff/shop_ops/shop_ops_fund_records.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class AdminShopOpsApi;

using ShopOpsFundApply = std::function<void()>;

class ShopOpsFundPart {
public:
    virtual ~ShopOpsFundPart() = default;
    virtual bool empty() const = 0;
    // Before a first page: the list and its cursor emptied.
    virtual void reset() = 0;
    virtual QString cursor() const { return {}; }
    // Asks for the first page, or with more the page after the cursor.
    virtual QCoro::Task<ShopOpsFundApply> fetch(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, bool more) = 0;
};

// Reconciliations: loaded whole, all or only the mismatching days.
class ShopOpsFundRecon : public ShopOpsFundPart {
public:
    bool onlyMismatch = false;
    QList<AdminShopRecon> items;
    QSet<QString> expanded;  // AdminShopRecon::expandKey

    bool empty() const override { return items.isEmpty(); }
    void reset() override { items.clear(); }
    QCoro::Task<ShopOpsFundApply> fetch(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, bool more) override;
    void toggle(const QString& key);
};

// Holds: loaded whole, the active ones or only the released.
class ShopOpsFundHolds : public ShopOpsFundPart {
public:
    bool releasedOnly = false;
    QList<AdminShopHold> items;
    QSet<QString> expandedNotes;  // hold ids

    bool empty() const override { return items.isEmpty(); }
    void reset() override { items.clear(); }
    QCoro::Task<ShopOpsFundApply> fetch(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, bool more) override;
    void toggleNote(const QString& holdid);
};

// A store's list paged by cursor: settlements, adjustments.
template <typename T>
class ShopOpsFundPaged : public ShopOpsFundPart {
public:
    struct Page {
        QList<T> items;
        QString cursor;
    };
    using Ask = std::function<QCoro::Task<Page>(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, QString cursor)>;

    explicit ShopOpsFundPaged(Ask ask) : m_ask(std::move(ask)) {}

    QList<T> items;
    QString next;

    bool empty() const override { return items.isEmpty(); }
    void reset() override {
        items.clear();
        next.clear();
    }
    QString cursor() const override { return next; }
    QCoro::Task<ShopOpsFundApply> fetch(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, bool more) override {
        auto asking = m_ask(std::move(api), std::move(merchantid), more ? next : QString());
        Page page = co_await asking;
        co_return [this, more, page = std::move(page)] {
            if (!more) items.clear();
            items.append(page.items);
            next = page.cursor;
        };
    }

private:
    Ask m_ask;
};

using ShopOpsFundSettles = ShopOpsFundPaged<ShopFundSettle>;
using ShopOpsFundAdjusts = ShopOpsFundPaged<AdminShopFundAdjust>;
ShopOpsFundSettles::Ask shopOpsFundSettlesAsk();
ShopOpsFundAdjusts::Ask shopOpsFundAdjustsAsk();

// Every store's debts: a first page is the open ones, then the first page of
// all without repeating them; a further page appends without repeats.
class ShopOpsFundDebts : public ShopOpsFundPart {
public:
    QList<AdminShopDebt> items;
    QString next;

    bool empty() const override { return items.isEmpty(); }
    void reset() override {
        items.clear();
        next.clear();
    }
    QString cursor() const override { return next; }
    QCoro::Task<ShopOpsFundApply> fetch(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, bool more) override;
};

}  // namespace zk
