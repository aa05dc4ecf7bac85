/*
 * Lays two tables of edits over the base lines of the last refresh: pending holds edits not yet
 * sent, inflight those handed to the server but not confirmed. A signed-in edit goes through put
 * into pending and restarts a quiet timer; when it fires, runFlush moves pending to inflight and
 * writes it, then refresh replaces the base and empties inflight. A guest's edit goes straight
 * into the guest cart, and the same timer and refresh only fetch prices. Lists, totals and
 * watchers read the result through eachShown. Coroutines share the state by shared_ptr, so after a
 * co_await they must check disposed before going on.
 */
#include "services/shop/cart/shop_store_cart.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/cart/shop_cart_add.h"
#include "services/shop/cart/shop_qty_ops.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace zk {

namespace shop_store_cart_detail {

// An empty id and "0" mean the same thing; one form lets keys and ids be compared as text.
QString orZero(const QString& id) {
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// Counts the digits after the point, at most the three that thousandths can hold: "3" gives 0,
// "2.50" gives 2, "1.23456" gives 3.
int scaleOf(const QString& qty) {
    const qsizetype dot = qty.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(std::min<qsizetype>(3, qty.size() - dot - 1));
}

qint64 milliOr0(const QString& qty) {
    return ShopQty::milli(qty).value_or(0);
}

// One queued edit of a line.
struct Op {
    QString qty;  // zero removes the line
    // Carries product, sku and picks, which writeAll needs when the edit has to go out as a new
    // line.
    ShopStoreCartLine line;
    bool added = false;   // not among the server's lines: shown as an extra line
    bool revive = false;  // put back after a clear whose removal may have reached the server
};

// Edits by line reference in the order first filed; a replaced edit keeps its place.
class OpTable {
public:
    // The pointer leads into the hash, so it must not be used after a put, take or clear.
    const Op* find(const QString& ref) const {
        auto it = m_ops.constFind(ref);
        return it == m_ops.constEnd() ? nullptr : &it.value();
    }
    void put(const QString& ref, Op op) {
        if (!m_ops.contains(ref)) m_order.append(ref);
        m_ops.insert(ref, std::move(op));
    }
    std::optional<Op> take(const QString& ref) {
        auto it = m_ops.find(ref);
        if (it == m_ops.end()) return std::nullopt;
        Op op = std::move(it.value());
        m_ops.erase(it);
        m_order.removeOne(ref);
        return op;
    }
    bool contains(const QString& ref) const { return m_ops.contains(ref); }
    bool isEmpty() const { return m_ops.isEmpty(); }
    const QStringList& order() const { return m_order; }
    void clear() {
        m_ops.clear();
        m_order.clear();
    }

private:
    // Both members hold the same references. eachShown uses the edit of each ordered reference
    // without a null check, so an entry left in one of them alone would crash it.
    QHash<QString, Op> m_ops;
    QStringList m_order;
};

}  // namespace shop_store_cart_detail

using shop_store_cart_detail::Op;
using shop_store_cart_detail::OpTable;

// Picks that are no object count as an empty object, so a null and {} give the same key.
QString shopStoreLineKey(const QString& productid, const QString& skuid, const Json& picks) {
    return productid + QLatin1Char('|') + shop_store_cart_detail::orZero(skuid) + QLatin1Char('|') +
           shopPicksCanon(picks.is_object() ? picks : Json::object());
}

// 2000 thousandths are 2 pieces, but 2500 are 1 and so are 250: a remainder makes the whole
// quantity a single piece.
qint64 shopQtyPieces(const QString& qty) {
    const qint64 m = shop_store_cart_detail::milliOr0(qty);
    if (m <= 0) return 0;
    return m % 1000 ? 1 : m / 1000;
}

// The tmp number has to go, because put takes a line that still has one for an unsaved line.
ShopStoreCartLine ShopStoreCartLine::withId(const QString& newId) const {
    ShopStoreCartLine l = *this;
    l.id = newId;
    l.tmp.clear();
    return l;
}

// An absent argument leaves its field alone. The item stays shared, so its price is still the one
// for the quantity last priced.
ShopStoreCartLine ShopStoreCartLine::copyWith(std::optional<QString> newQty, std::optional<bool> newChecked) const {
    ShopStoreCartLine l = *this;
    if (newQty) l.qty = std::move(*newQty);
    if (newChecked) l.checked = *newChecked;
    return l;
}

// Everything the cart's coroutines touch; they keep it alive, so the last
// writes after dispose need no cart.
struct ShopStoreCart::State {
    ShopStoreCartDeps deps;
    QString merchantid;
    QString locationid;
    // Turns null when the cart is destroyed, while a running coroutine may still hold this state.
    QPointer<ShopStoreCart> owner;

    QList<ShopStoreCartLine> base;
    QStringList baseRefs;  // each base line's reference, in order
    QSet<QString> baseRefSet;
    OpTable pending;
    OpTable inflight;
    QHash<QString, QString> aliases;  // a reference a line used to have -> the server id that replaced it
    // Ids whose removal the server accepted. A revived line with such an id has to be added again,
    // even if the base still lists it.
    QSet<QString> removedIds;
    qint64 counter = 0;
    std::unique_ptr<OneShotTimer> writeTimer;
    std::unique_ptr<OneShotTimer> undoTimer;
    SingleFlight<bool> flush;
    bool disposed = false;
    // True while writeAll is sending. A refresh started by load or setChecked in that time must
    // leave inflight alone.
    bool writing = false;
    bool loaded = false;
    bool failed = false;
    // Number of the newest refresh. An answer that arrives under an older number is dropped.
    quint64 gen = 0;
    std::optional<ShopStoreCartUndo> lastUndo;
    quint64 undoSerial = 0;

    // The only way to replace the base: baseRefs must match it index by index and baseRefSet must
    // hold the same references. Changing a tick in place is fine, as it doesn't alter a reference.
    void setBase(QList<ShopStoreCartLine> lines) {
        base = std::move(lines);
        baseRefs.clear();
        baseRefs.reserve(base.size());
        for (const ShopStoreCartLine& line : base) baseRefs.append(line.ref());
        baseRefSet = QSet<QString>(baseRefs.cbegin(), baseRefs.cend());
    }

    // Without a loggedIn callback the cart works as a guest's.
    bool signedIn() const { return deps.loggedIn && deps.loggedIn(); }
    const Clock& clock() const { return deps.time && deps.time->clock ? *deps.time->clock : Clock::system(); }
    std::unique_ptr<OneShotTimer> oneShot(qint64 ms, std::function<void()> fire) const {
        if (deps.time && deps.time->oneShot) return deps.time->oneShot(ms, std::move(fire));
        return startOneShot(ms, std::move(fire));
    }
    // Callers change one returned cart and then read the result through a second call, so the
    // carts handed out must share their storage.
    ShopGuestCart guest() const { return deps.guest(); }

    void changed() {
        if (!disposed && owner) owner->emitChanged();
    }
    void countIs(std::optional<qint64> n) const {
        if (deps.server.count) deps.server.count(n);
    }
    void touchGuest() const {
        if (deps.server.touchGuest) deps.server.touchGuest();
    }

    // Pending wins because it is newer: with 2 being written and 3 queued, the line shows 3.
    const Op* over(const QString& ref) const {
        if (const Op* op = pending.find(ref)) return op;
        return inflight.find(ref);
    }

    // Leads a reference held in an old copy of a line to the current one. A new line saved as 55
    // and later added again as 60 goes "t:1", "i:55", "i:60". The limit of four steps also ends a
    // circle of aliases.
    QString canon(const QString& ref) const {
        QString r = ref;
        for (int i = 0; i < 4; ++i) {
            auto it = aliases.constFind(r);
            if (it == aliases.constEnd()) break;
            r = QStringLiteral("i:") + it.value();
        }
        return r;
    }

    // Each shown line with the quantity it shows, without copying the lines.
    template <typename F>
    void eachShown(F&& f) const {
        // A guest's edits are already in the base, so the tables are not consulted.
        if (!signedIn()) {
            for (const ShopStoreCartLine& line : base) f(line, line.qty);
            return;
        }
        const bool queued = !pending.isEmpty() || !inflight.isEmpty();
        for (qsizetype i = 0; i < base.size(); ++i) {
            const ShopStoreCartLine& line = base[i];
            // The flag spares a lookup per line when nothing is queued. A zero edit found here
            // hides its line at once, before the server has removed it.
            const Op* op = queued ? over(baseRefs[i]) : nullptr;
            if (!op)
                f(line, line.qty);
            else if (!shopQtyIsZero(op->qty))
                f(line, op->qty);
        }
        if (!queued) return;
        // A reference can be in both tables, when a line is edited again while it is being saved;
        // it must be shown once.
        QSet<QString> seen;
        auto extra = [&](const QString& ref) {
            if (baseRefSet.contains(ref) || seen.contains(ref)) return;
            seen.insert(ref);
            const Op* op = over(ref);
            // An edit of a line the server no longer lists is not shown, unless the line is new or
            // was put back by an undo.
            if (!op->added && !ref.startsWith(QLatin1String("t:"))) return;
            if (shopQtyIsZero(op->qty)) return;
            f(op->line, op->qty);
        };
        // Inflight comes first, so a line being saved keeps its place ahead of lines added later.
        for (const QString& ref : inflight.order()) extra(ref);
        for (const QString& ref : pending.order()) extra(ref);
    }

    QList<ShopStoreCartLine> composed() const {
        QList<ShopStoreCartLine> out;
        out.reserve(base.size() + pending.order().size());
        eachShown([&](const ShopStoreCartLine& line, const QString& qty) {
            out.append(qty == line.qty ? line : line.copyWith(qty));
        });
        return out;
    }

    // The guest cart holds lines of other stores too, hence the filter. A cart that gives no items
    // counts as empty.
    QList<ShopGuestCartLine> guestLines() const {
        QList<ShopGuestCartLine> out;
        for (const ShopGuestCartLine& g : guest().items().value_or(QList<ShopGuestCartLine>()))
            if (g.merchantid == merchantid && g.locationid == locationid) out.append(g);
        return out;
    }

    // The item may be null for a line not priced yet; amounts then leaves it out.
    static ShopStoreCartLine fromGuest(const ShopGuestCartLine& g, std::shared_ptr<const ShopCartItem> item) {
        ShopStoreCartLine l;
        l.id = g.id;
        l.productid = g.productid;
        l.skuid = shop_store_cart_detail::orZero(g.skuid);
        l.picks = g.picks.is_object() ? g.picks : Json::object();
        l.qty = g.qty;
        l.checked = g.checked;
        l.item = std::move(item);
        return l;
    }

    static ShopStoreCartLine fromServer(const ShopCartItem& item) {
        ShopStoreCartLine l;
        l.id = item.itemid;
        const Json& ref = item.ref;
        // Ids may arrive as text or as numbers: both "42" and 42 give 42 as text, a missing or
        // null one gives an empty string.
        auto text = [&](const char* key) {
            const auto it = ref.find(key);
            if (it == ref.end() || it->is_null()) return QString();
            return it->is_string() ? toQString(it->get<std::string>())
                                   : toQString(it->dump());
        };
        l.productid = text("productid");
        // The card names the product when the reference doesn't.
        if (l.productid.isEmpty() && item.card) l.productid = item.card->productid;
        l.skuid = shop_store_cart_detail::orZero(text("skuid"));
        const auto picks = ref.find("picks");
        l.picks = picks != ref.end() && picks->is_object() ? *picks : Json::object();
        l.qty = item.qty;
        l.checked = item.checked;
        l.item = std::make_shared<const ShopCartItem>(item);
        return l;
    }

    // The guest's lines as they stand, each keeping its last price.
    void rebuildGuest() {
        // Collected by line id before setBase drops the old lines. A guest line that was not among
        // them starts without a price.
        QHash<QString, std::shared_ptr<const ShopCartItem>> priced;
        for (const ShopStoreCartLine& l : base) priced.insert(l.id, l.item);
        QList<ShopStoreCartLine> lines;
        for (const ShopGuestCartLine& g : guestLines()) lines.append(fromGuest(g, priced.value(g.id)));
        setBase(std::move(lines));
    }

    // Records the id the server gave a line and moves its edits to the new reference. The alias is
    // needed as well, because callers may still hold copies with the old one.
    void mapTo(const QString& ref, const QString& id) {
        const QString to = QStringLiteral("i:") + id;
        if (to == ref) return;
        aliases.insert(ref, id);
        for (OpTable* table : {&pending, &inflight}) {
            // An edit already filed under the new id is not overwritten.
            if (!table->contains(ref) || table->contains(to)) continue;
            Op op = *table->take(ref);
            // Stays added, so the line remains visible until a refresh brings it into the base.
            // Revive is dropped because the id is now a live one, and later edits can use set.
            table->put(to, Op{op.qty, op.line.withId(id), true, false});
        }
    }

    // Shows the edit first, then restarts the wait. One timer serves all lines: edits at 0 and 200
    // ms are written together at 500 ms.
    void schedule(const std::shared_ptr<State>& self) {
        changed();
        writeTimer.reset();
        // The state owns the timer, so a strong pointer here would keep the two alive through each
        // other.
        std::weak_ptr<State> weak = self;
        writeTimer = oneShot(kFlushMs, [weak] {
            auto st = weak.lock();
            if (!st) return;
            // Cleared before the flush because pricing and runFlush read a set timer as a write
            // still to come.
            st->writeTimer.reset();
            runDetached(State::runFlush(st), QStringLiteral("shop.store_cart.flush"));
        });
    }

    void put(const std::shared_ptr<State>& self, const ShopStoreCartLine& line, const QString& qty) {
        const QString ref = canon(line.ref());
        // Points into a table, so both flags below must be read before pending.put changes it.
        const Op* earlier = over(ref);
        // Added and revive carry over from the earlier edit. Without that, changing the quantity
        // of a restored line would hide it or send a set for an id that is gone.
        const bool added = !line.tmp.isEmpty() || (earlier && earlier->added);
        const bool revive = earlier && earlier->revive;
        pending.put(ref, Op{qty, line.copyWith(qty), added, revive});
        schedule(self);
    }

    static QCoro::Task<bool> refresh(std::shared_ptr<State> st);
    static QCoro::Task<> writeAll(std::shared_ptr<State> st);
    static QCoro::Task<bool> flushPass(std::shared_ptr<State> st);
    static QCoro::Task<bool> runFlush(std::shared_ptr<State> st);
};

QCoro::Task<bool> ShopStoreCart::State::refresh(std::shared_ptr<State> st) {
    if (st->disposed) co_return false;
    // Taking a new number makes any refresh still waiting stale, so the last one started decides,
    // whichever answer arrives first.
    const quint64 gen = ++st->gen;
    const bool guest = !st->signedIn();
    QList<ShopGuestCartLine> guestLines;
    if (guest) {
        guestLines = st->guestLines();
        // Guest lines are shown with their old prices right away, before the server is asked.
        st->rebuildGuest();
        st->changed();
    }
    std::optional<ShopCartList> answer;
    bool failed = false;
    if (guest && guestLines.isEmpty()) {
        // An empty guest cart has nothing to price, so it takes an empty answer without a request.
        answer = ShopCartList{};
    } else {
        try {
            auto listed = st->deps.server.list(guest ? std::optional(guestLines) : std::nullopt, st->merchantid,
                                             st->locationid);
            answer = co_await listed;
        } catch (...) {
            failed = true;
        }
    }
    // With refresh 4 waiting while 5 starts, the answer to 4 ends here and returns false. Disposal
    // raises the number too.
    if (st->disposed || gen != st->gen) co_return false;
    if (failed) {
        // Base and inflight stay as they were, so the lines go on showing the quantities last
        // entered.
        st->failed = true;
        st->changed();
        co_return false;
    }
    QList<ShopCartItem> items;
    for (const ShopCartGroup& g : answer->groups)
        if (g.merchantid == st->merchantid && g.locationid == st->locationid) items.append(g.items);
    QList<ShopStoreCartLine> lines;
    if (guest) {
        QHash<QString, ShopCartItem> byId;
        for (const ShopCartItem& item : items) byId.insert(item.itemid, item);
        // Read again, because the guest cart may have changed during the wait. A line added
        // meanwhile is kept but has no item yet.
        for (const ShopGuestCartLine& g : st->guestLines()) {
            auto it = byId.constFind(g.id);
            lines.append(fromGuest(g, it == byId.constEnd() ? nullptr : std::make_shared<const ShopCartItem>(it.value())));
        }
    } else {
        for (const ShopCartItem& item : items) lines.append(fromServer(item));
        st->countIs(answer->count);
        // The answer may predate edits still being sent; clearing them now would make their
        // quantities jump back. No wait lies between this and setBase, so nobody sees the old base
        // without its edits.
        if (!st->writing) st->inflight.clear();
    }
    st->setBase(std::move(lines));
    st->loaded = true;
    st->failed = false;
    st->changed();
    co_return true;
}

QCoro::Task<> ShopStoreCart::State::writeAll(std::shared_ptr<State> st) {
    if (st->pending.isEmpty()) co_return;
    // A copy, because during the waits below new edits can enter pending and mapTo can move
    // entries of inflight to other references.
    QList<std::pair<QString, Op>> taken;
    for (const QString& ref : st->pending.order()) taken.append({ref, *st->pending.find(ref)});
    st->pending.clear();
    for (const auto& [ref, op] : taken) st->inflight.put(ref, op);
    st->writing = true;
    QStringList removals;
    for (const auto& [ref, op] : taken) {
        // Stays empty for a "t:" reference, a line the server has no id for.
        const QString id = ref.startsWith(QLatin1String("i:")) ? ref.mid(2) : QString();
        const bool listed = std::any_of(st->base.cbegin(), st->base.cend(),
                                        [&](const ShopStoreCartLine& l) { return l.id == id; });
        // A revived line is added anew only if its id was removed or is absent from the base. If
        // the removal never went through, the id still works and a plain set is enough.
        const bool again = op.revive && !id.isEmpty() && (st->removedIds.contains(id) || !listed);
        const bool zero = shopQtyIsZero(op.qty);
        try {
            // Four outcomes: a live id with zero is collected for removal, with a quantity it is
            // set; a line without a usable id is added, or with zero sends nothing, as when a new
            // line is taken back before it was saved.
            if (!id.isEmpty() && !again) {
                if (zero) {
                    removals.append(id);
                } else {
                    auto set = st->deps.server.set(id, op.qty, std::nullopt);
                    co_await set;
                }
            } else if (!zero) {
                auto add = st->deps.server.add(st->merchantid, st->locationid, op.line.productid, op.line.skuid,
                                             op.line.picks, op.qty);
                const ShopStoreCartAdded reply = co_await add;
                if (reply.count) st->countIs(reply.count);
                // Mapping here lets an edit made while the add was under way reach the saved line
                // instead of adding it twice.
                if (!reply.itemid.isEmpty()) st->mapTo(ref, reply.itemid);
            }
        } catch (...) {
            // The transport showed its notice; the refresh after the pass puts the server's line back.
        }
    }
    // Removals go out in one call after the other writes.
    if (!removals.isEmpty()) {
        try {
            auto remove = st->deps.server.remove(removals);
            co_await remove;
            // Noted only once the call has succeeded; after a failure the ids count as still
            // present.
            for (const QString& id : std::as_const(removals)) st->removedIds.insert(id);
        } catch (...) {
        }
    }
    // Must be false before flushPass refreshes, or that refresh would not empty inflight.
    st->writing = false;
}

// Write first, then read, so the answer already contains the edits. A guest has nothing to write
// and goes straight to pricing; a disposed cart stops before the read.
QCoro::Task<bool> ShopStoreCart::State::flushPass(std::shared_ptr<State> st) {
    if (!st->disposed && st->signedIn()) {
        co_await writeAll(st);
        if (st->disposed) co_return false;
    }
    const bool ok = co_await refresh(st);
    co_return ok;
}

QCoro::Task<bool> ShopStoreCart::State::runFlush(std::shared_ptr<State> st) {
    // A lambda coroutine reads its captures from the lambda object, which therefore has to live as
    // long as the pass.
    auto pass = st->flush.run(keepCaptures([st]() -> QCoro::Task<bool> {
        const bool ok = co_await flushPass(st);
        // Edits made during the pass normally have their own timer. settle may have cancelled it,
        // and then they would wait until the next edit if none were started here.
        if (!st->disposed && !st->pending.isEmpty() && !st->writeTimer) st->schedule(st);
        st->changed();
        co_return ok;
    }));
    const bool ok = co_await pass;
    co_return ok;
}

ShopStoreCart::ShopStoreCart(ShopStoreCartDeps deps, QString merchantid, QString locationid, QObject* parent)
    : QObject(parent), m_st(std::make_shared<State>()) {
    m_st->deps = std::move(deps);
    m_st->merchantid = std::move(merchantid);
    m_st->locationid = shop_store_cart_detail::orZero(locationid);
    m_st->owner = this;
}

ShopStoreCart::~ShopStoreCart() {
    dispose();
}

const QString& ShopStoreCart::merchantId() const {
    return m_st->merchantid;
}

const QString& ShopStoreCart::locationId() const {
    return m_st->locationid;
}

bool ShopStoreCart::loggedIn() const {
    return m_st->signedIn();
}

bool ShopStoreCart::loaded() const {
    return m_st->loaded;
}

bool ShopStoreCart::failed() const {
    return m_st->failed;
}

QCoro::Task<bool> ShopStoreCart::load() {
    // A copy of the pointer, because the cart itself may be destroyed while the refresh waits.
    auto st = m_st;
    const bool ok = co_await State::refresh(st);
    co_return ok;
}

// For a signed-in user ok only means the edit is queued. A guest's add takes effect at once and
// can report a full cart.
ShopStoreCartAdd ShopStoreCart::add(const QString& productid, const QString& skuid, const Json& picks,
                                    const QString& qty) {
    State& st = *m_st;
    if (st.disposed) return ShopStoreCartAdd::ok;
    const QString sku = shop_store_cart_detail::orZero(skuid);
    const Json pick = picks.is_object() ? picks : Json::object();
    if (!st.signedIn()) {
        ShopGuestCart guest = st.guest();
        const bool full =
            guest.add(st.merchantid, st.locationid, productid, sku, pick, qty).state == ShopGuestCartAdd::State::full;
        st.touchGuest();
        st.rebuildGuest();
        st.schedule(m_st);
        return full ? ShopStoreCartAdd::full : ShopStoreCartAdd::ok;
    }
    const QString key = shopStoreLineKey(productid, sku, pick);
    // Searches the lines as shown, so queued and unsaved ones match too: adding 1 to a line
    // showing 2 queues 3. If the two can't be summed, the line keeps its quantity.
    for (const ShopStoreCartLine& line : st.composed()) {
        if (line.key() != key) continue;
        st.put(m_st, line, shopQtySum(line.qty, qty).value_or(line.qty));
        return ShopStoreCartAdd::ok;
    }
    ShopStoreCartLine line;
    // Never repeats within one cart, so each unsaved line has a reference of its own: "t:1",
    // "t:2".
    line.tmp = QString::number(++st.counter);
    line.productid = productid;
    line.skuid = sku;
    line.picks = pick;
    line.qty = qty;
    st.put(m_st, line, qty);
    return ShopStoreCartAdd::ok;
}

void ShopStoreCart::setQty(const ShopStoreCartLine& line, const QString& qty) {
    State& st = *m_st;
    if (st.disposed) return;
    if (st.signedIn()) {
        st.put(m_st, line, qty);
        return;
    }
    ShopGuestCart guest = st.guest();
    if (shopQtyIsZero(qty))
        guest.remove({line.id});
    else
        guest.set(line.id, qty, std::nullopt);
    st.touchGuest();
    st.rebuildGuest();
    st.schedule(m_st);
}

// Takes the line by value because the coroutine outlives the caller's expression. A line without
// an id is ignored, since the server could not be told which one is meant.
QCoro::Task<> ShopStoreCart::setChecked(ShopStoreCartLine line, bool checked) {
    auto st = m_st;
    if (st->disposed || line.id.isEmpty() || line.checked == checked) co_return;
    if (!st->signedIn()) {
        st->guest().set(line.id, std::nullopt, checked);
        st->rebuildGuest();
        st->schedule(st);
        co_return;
    }
    // Ticks bypass the edit tables: the base is changed directly, the call goes out at once, and
    // the refresh confirms or corrects it.
    for (ShopStoreCartLine& l : st->base)
        if (l.id == line.id) l.checked = checked;
    st->changed();
    try {
        auto set = st->deps.server.set(line.id, std::nullopt, checked);
        co_await set;
    } catch (...) {
        // The refresh below brings the server's value back.
    }
    co_await State::refresh(st);
}

std::optional<ShopStoreCartUndo> ShopStoreCart::clear() {
    State& st = *m_st;
    if (st.disposed) return std::nullopt;
    // Taken before the removals are queued, so the record holds the quantities the user saw,
    // unsaved edits included.
    const QList<ShopStoreCartLine> shown = st.composed();
    if (shown.isEmpty()) return std::nullopt;
    ShopStoreCartUndo record;
    record.lines = shown;
    if (st.signedIn()) {
        for (const ShopStoreCartLine& line : shown)
            st.pending.put(st.canon(line.ref()), Op{QStringLiteral("0"), line, false, false});
        st.schedule(m_st);
    } else {
        ShopGuestCart guest = st.guest();
        const QList<ShopGuestCartLine> all = guest.items().value_or(QList<ShopGuestCartLine>());
        QSet<QString> ids;
        for (int i = 0; i < all.size(); ++i) {
            const ShopGuestCartLine& g = all[i];
            if (g.merchantid != st.merchantid || g.locationid != st.locationid) continue;
            // The position counts the lines of all stores, not just this one's, as restore works
            // on the whole guest cart.
            record.guestEntries.append({i, g});
            ids.insert(g.id);
        }
        guest.remove(ids);
        st.touchGuest();
        st.rebuildGuest();
        st.schedule(m_st);
    }
    record.atUs = st.clock().nowUs();
    record.serial = ++st.undoSerial;
    st.lastUndo = record;
    st.undoTimer.reset();
    std::weak_ptr<State> weak = m_st;
    // Fires after 10,000 ms and only raises a change, so that whoever shows an undo asks undoable
    // again.
    st.undoTimer = st.oneShot(kUndoUs / 1000, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->undoTimer.reset();
        s->changed();
    });
    return record;
}

std::optional<ShopStoreCartUndo> ShopStoreCart::undoable() const {
    const State& st = *m_st;
    // An age of exactly 10,000,000 µs still passes; one more gives nothing.
    if (!st.lastUndo || st.clock().nowUs() - st.lastUndo->atUs > kUndoUs) return std::nullopt;
    return st.lastUndo;
}

void ShopStoreCart::undo(const ShopStoreCartUndo& record) {
    State& st = *m_st;
    if (st.disposed) return;
    // Undoing an older record must not discard the newer clear.
    if (st.lastUndo && st.lastUndo->serial == record.serial) st.lastUndo.reset();
    st.undoTimer.reset();
    if (!st.signedIn()) {
        ShopGuestCart guest = st.guest();
        guest.restore(record.guestEntries);
        st.touchGuest();
        st.rebuildGuest();
        st.schedule(m_st);
        return;
    }
    for (const ShopStoreCartLine& line : record.lines) {
        const QString ref = st.canon(line.ref());
        const Op* queued = st.pending.find(ref);
        // The removal is still waiting here, so the server has not heard of it and it can simply
        // be replaced.
        if (queued && shopQtyIsZero(queued->qty)) {
            const bool same = std::any_of(st.base.cbegin(), st.base.cend(), [&](const ShopStoreCartLine& b) {
                return b.ref() == ref && b.qty == line.qty;
            });
            // With 2 in the base and 2 in the record, dropping the removal restores the line
            // without a write. If the record says 3 from an unsent edit, or another write is under
            // way, the quantity has to be queued.
            if (same && !st.inflight.contains(ref))
                st.pending.take(ref);
            else
                st.pending.put(ref, Op{line.qty, line, true, false});
        } else {
            // The removal has already left pending and may have reached the server. Revive lets
            // writeAll choose between set and add once it knows; a "t:" line never had an id and
            // is added either way.
            st.pending.put(ref, Op{line.qty, line, true, ref.startsWith(QLatin1String("i:"))});
        }
    }
    st.schedule(m_st);
}

QList<ShopStoreCartLine> ShopStoreCart::lines() const {
    return m_st->composed();
}

// Finds only a line without picks, since the key is built from an empty object.
std::optional<ShopStoreCartLine> ShopStoreCart::lineOf(const QString& productid, const QString& skuid) const {
    const QString key = shopStoreLineKey(productid, skuid, Json::object());
    for (const ShopStoreCartLine& line : m_st->composed())
        if (line.key() == key) return line;
    return std::nullopt;
}

namespace shop_store_cart_detail {

struct Total {
    qint64 milli = 0;
    int scale = 0;
    QString text() const { return ShopQty::format(milli, scale); }
};

// Adds up the lines of a product across skus and picks, keeping the widest scale: "1.5" and "2"
// make 3500 thousandths at scale 1. Unreadable quantities add 0.
template <typename Each>
QHash<QString, Total> qtyTable(const Each& each) {
    QHash<QString, Total> out;
    each([&](const ShopStoreCartLine& line, const QString& qty) {
        Total& t = out[line.productid];
        t.milli += milliOr0(qty);
        t.scale = std::max(t.scale, scaleOf(qty));
    });
    return out;
}

}  // namespace shop_store_cart_detail

QString ShopStoreCart::qtyOf(const QString& productid) const {
    const auto table = shop_store_cart_detail::qtyTable([this](auto&& f) { m_st->eachShown(f); });
    auto it = table.constFind(productid);
    return it == table.constEnd() ? QStringLiteral("0") : it->text();
}

// The value is made on first request and stays until the cart is destroyed, so the returned
// reference holds that long. emitChanged keeps it current.
const Rx<QString>& ShopStoreCart::watch(const QString& productid) {
    auto it = m_watchers.find(productid);
    if (it == m_watchers.end()) it = m_watchers.emplace(productid, std::make_unique<Rx<QString>>(qtyOf(productid))).first;
    return *it->second;
}

void ShopStoreCart::emitChanged() {
    if (!m_watchers.empty()) {
        // One table serves all watchers, instead of a walk over the lines for each.
        const auto table = shop_store_cart_detail::qtyTable([this](auto&& f) { m_st->eachShown(f); });
        for (auto& [productid, rx] : m_watchers) {
            auto it = table.constFind(productid);
            rx->set(it == table.constEnd() ? QStringLiteral("0") : it->text());
        }
    }
    // Raised last, so a listener to changes finds the watched totals already updated.
    m_changes.set(m_changes.get() + 1);
}

qint64 ShopStoreCart::pieces() const {
    qint64 n = 0;
    m_st->eachShown([&](const ShopStoreCartLine&, const QString& qty) { n += shopQtyPieces(qty); });
    return n;
}

qint64 ShopStoreCart::piecesOfProduct(const QString& productid) const {
    qint64 n = 0;
    m_st->eachShown([&](const ShopStoreCartLine& line, const QString& qty) {
        if (line.productid == productid) n += shopQtyPieces(qty);
    });
    return n;
}

QHash<QString, qint64> ShopStoreCart::sectionPieces(const QHash<QString, QString>& sectionOf) const {
    QHash<QString, qint64> out;
    m_st->eachShown([&](const ShopStoreCartLine& line, const QString& qty) {
        QStringList sections;
        if (line.item && line.item->sections && !line.item->sections->isEmpty()) {
            sections = *line.item->sections;
            // A section named twice counts the line once. A line in two sections counts in both,
            // so the sums can exceed pieces().
            sections.removeDuplicates();
        } else if (auto it = sectionOf.constFind(line.productid); it != sectionOf.constEnd()) {
            sections = {it.value()};
        }
        const qint64 n = shopQtyPieces(qty);
        for (const QString& s : std::as_const(sections)) out[s] += n;
    });
    return out;
}

// Adds the server's line prices as last received and doesn't recompute them for a queued quantity;
// a line queued for removal drops out at once. While pricing() is true the sums may lag behind the
// quantities shown.
QList<ShopAmount> ShopStoreCart::amounts() const {
    const State& st = *m_st;
    const bool signedIn = st.signedIn();
    QList<ShopAmount> prices;
    for (qsizetype i = 0; i < st.base.size(); ++i) {
        const ShopStoreCartLine& line = st.base[i];
        if (!line.checked || line.invalid() || !line.item || !line.item->quote || !line.item->quote->line) continue;
        QString qty = line.qty;
        if (signedIn)
            if (const Op* op = st.over(st.baseRefs[i])) qty = op->qty;
        if (shopQtyIsZero(qty)) continue;
        prices.append(*line.item->quote->line);
    }
    return shopAmountSums(prices);
}

QList<ShopStoreCartLine> ShopStoreCart::checkoutLines() const {
    QList<ShopStoreCartLine> out;
    // Checkout names lines by id, so a line not saved yet can't take part; settle first brings it
    // to the server.
    for (const ShopStoreCartLine& line : m_st->composed())
        if (line.checked && !line.invalid() && !line.id.isEmpty()) out.append(line);
    return out;
}

Json ShopStoreCart::checkoutArgs() const {
    Json ids = Json::array();
    for (const ShopStoreCartLine& line : checkoutLines()) ids.push_back(line.id.toStdString());
    if (loggedIn()) return Json{{"items", ids}};
    return Json{{"guest", true}, {"guest_ids", ids}};
}

bool ShopStoreCart::pricing() const {
    const State& st = *m_st;
    // Inflight counts until a refresh confirms it, so this stays true after a failed one. For a
    // guest, only the timer and the running pass matter.
    return !st.pending.isEmpty() || !st.inflight.isEmpty() || st.writeTimer || st.flush.running();
}

QCoro::Task<> ShopStoreCart::settle() {
    auto st = m_st;
    if (st->disposed) co_return;
    // The work is done now, so the waiting timer would only repeat it.
    st->writeTimer.reset();
    // A running pass may have taken its edits before the latest ones were made. It is waited for
    // first, and the code below then sends what is left.
    if (st->flush.running()) {
        auto running = State::runFlush(st);
        co_await running;
    }
    if (st->disposed) co_return;
    // The pass just awaited may have started a timer for leftover edits.
    st->writeTimer.reset();
    if (st->signedIn()) {
        if (st->pending.isEmpty() && st->inflight.isEmpty()) co_return;
        auto pass = State::runFlush(st);
        co_await pass;
    } else {
        co_await State::refresh(st);
    }
}

void ShopStoreCart::dispose() {
    auto st = m_st;
    if (st->disposed) return;
    // A running pass counts as work even with pending empty, because edits can still be on their
    // way.
    const bool work = st->signedIn() && (!st->pending.isEmpty() || st->flush.running());
    st->disposed = true;
    st->writeTimer.reset();
    st->undoTimer.reset();
    // Makes a refresh still waiting for its answer drop it.
    ++st->gen;
    if (!work) return;
    // Takes the state as a parameter, which is copied into the coroutine; a capture would be lost
    // with this lambda when dispose returns.
    auto last = [](std::shared_ptr<State> s) -> QCoro::Task<> {
        // Waits for the running pass so that two writeAll calls don't overlap, then sends what was
        // queued behind it. With nothing left, writeAll returns at once.
        if (s->flush.running()) {
            auto running = State::runFlush(s);
            co_await running;
        }
        co_await State::writeAll(s);
    };
    runDetached(last(st), QStringLiteral("shop.store_cart.last_write"));
}

}  // namespace zk
