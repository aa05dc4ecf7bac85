// The stock side of the demo marketplace, below "/api/v1/shop/stock/",
// "/shop/soldout/" and "/shop/resgroup/": pools per location in four modes
// with versions (a stale one answers "shop.conflict"), binding sets per
// (location, src, srcid) with factors, adjustments that write the log
// (reasons 1 to 6 with the actor), the slots of each time-slot pool made from
// its rule in its location's zone (store 1001's location "4" keeps London
// time, with daylight saving), per-slot capacity and closing with versions,
// sold-out marks until the end of the location's day, and resource groups.
// "shop.bad_stock" names the rejected field ("slot.cap", "cap", "qty", ...);
// "shop.stock_in_use" carries "binds" and "held". The demo SKUs' own pools are
// taken over from the merchant's records at the first stock call; afterwards
// the records' SKU stock, the product list's stock summaries and the buyer's
// SKU hints follow the pools. A product save applies the SKUs' pending stock.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace zk::peer {

class ShopPeer;
class ShopMerchantPeer;

class ShopStockPeer {
public:
    // market and merchant must outlive this.
    ShopStockPeer(ShopPeer* market, ShopMerchantPeer* merchant);

    static const QStringList& paths();  // below "/api/v1"

    // The peer's clock (epoch ms): "today", the sold-out until time and the log's times.
    std::function<qint64()> nowMs;
    // The zone of a store's location; "0" and unknown locations keep the store's.
    QString zoneOf(const QString& merchantid, const QString& locationid) const;

    // Scripts.
    qint64 poolQuota = 100;  // the list's "max"
    // The next call of that path (e.g. "/shop/soldout/set") fails with the key, once.
    QHash<QString, QString> failNext;
    // Units held by open orders: a pool's, or one slot's (start in epoch ms).
    bool hold(const QString& stockid, const QString& qty);
    bool book(const QString& stockid, qint64 startMs, const QString& qty);
    // A second staff member meanwhile: edits the pool as "get" answers it (name,
    // mode, qty, reset, slot, rgid, oversell, ship_days, show_left, low_at,
    // state) and its version goes up; or replaces a target's binding set.
    bool otherStaffSavesPool(const QString& stockid, const std::function<void(Json&)>& edit);
    bool otherStaffBinds(const QString& merchantid, const QString& locationid, qint64 src, const QString& srcid,
                         const QList<std::pair<QString, QString>>& items);

    // What is kept.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> writeBodies;  // every write's body, refused ones too
    std::optional<Json> pool(const QString& stockid) const;
    // The pool ids a target takes stock from at the location, in order.
    QStringList boundPools(const QString& merchantid, const QString& locationid, qint64 src, const QString& srcid) const;

    // The buyer's hint of a SKU whose stock was changed here; none keeps the seed's.
    std::optional<Json> hintOf(const QString& merchantid, const QString& skuid) const;
    // After a merchant save: applies the body's pending SKU stock to the stored record.
    void productSaved(const QString& merchantid, const QString& productid, const Json& body);

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    struct Pool {
        QString merchantid;
        QString stockid;
        QString locationid = QStringLiteral("0");
        QString name;
        bool dedicated = false;
        qint64 mode = 1;
        qint64 qty = 0;  // thousandths
        qint64 held = 0;
        qint64 sold = 0;
        Json reset;
        Json slot;
        QString rgid = QStringLiteral("0");
        bool oversell = false;
        qint64 shipDays = 0;
        qint64 showLeft = 0;
        qint64 lowAt = 0;
        qint64 state = 1;
        qint64 version = 1;
        qint64 updateMs = 0;
    };
    struct BindItem {
        QString stockid;
        qint64 factor = 1000;
        QString bindid;
    };
    struct Target {
        QString merchantid;
        QString locationid;
        qint64 src = 1;
        QString srcid;
        QString productid = QStringLiteral("0");
        QList<BindItem> items;
    };
    struct Slot {
        std::optional<qint64> cap;  // its own capacity
        bool closed = false;
        qint64 version = 1;
        qint64 held = 0;
    };
    struct LogEntry {
        QString logid;
        qint64 delta = 0;
        qint64 after = 0;
        qint64 reason = 0;
        QString note;
        QString actorSn;
        QString actorName;
        qint64 slotMs = 0;
        qint64 createMs = 0;
    };

    void seedOnce();
    qint64 now() const;
    static QString targetKey(const QString& merchantid, const QString& locationid, qint64 src, const QString& srcid);
    Pool* poolOf(const QString& merchantid, const QString& stockid);
    Json poolJson(const Pool& p) const;
    Json bindsOf(const Pool& p) const;
    qint64 bindsCount(const QString& stockid) const;
    void readPoolFields(Pool& p, const Json& body, bool fresh);
    void writeLog(const Pool& p, qint64 delta, qint64 reason, const QString& note, const QString& sn);
    // Marks the products bound to a pool (or one target) changed and rewrites their SKU stock.
    void touchPool(const QString& stockid);
    void touchTarget(const Target& t);
    void syncProduct(const QString& merchantid, const QString& productid);
    QString productOfSku(const QString& merchantid, const QString& skuid) const;
    std::pair<QString, QString> labelsOf(const Target& t) const;
    qint64 slotCap(const Pool& p) const;
    Json slotsOf(const Pool& p, const QString& from, int days) const;
    qint64 endOfDay(const QString& merchantid, const QString& locationid) const;
    QString actorName(const QString& sn) const;

    SealedReply list(const Json& body) const;
    SealedReply get(const Json& body);
    SealedReply save(const Json& body, const QString& sn);
    SealedReply remove(const Json& body);
    SealedReply adjust(const Json& body, const QString& sn);
    SealedReply bind(const Json& body);
    SealedReply binds(const Json& body) const;
    SealedReply log(const Json& body) const;
    SealedReply slots(const Json& body);
    SealedReply slotSave(const Json& body);
    SealedReply soldouts(const Json& body);
    SealedReply setSoldout(const Json& body);
    SealedReply resGroups(const Json& body) const;

    ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    bool m_seeded = false;
    QList<Pool> m_pools;
    QHash<QString, Target> m_targets;              // by targetKey
    QHash<QString, QList<LogEntry>> m_logs;        // by stockid, oldest first
    QHash<QString, QMap<qint64, Slot>> m_slots;    // by stockid, then start
    QHash<QString, qint64> m_soldout;              // targetKey -> until (ms)
    QSet<QString> m_touchedSkus;                   // "merchantid:skuid"
    QHash<QString, int> m_posts;
    qint64 m_nextId = 960001;
};

}  // namespace zk::peer
