/*
 * Keeps the cart page's state and changes it at once on a tap, then sends the change to the
 * server, or to the device's cart for a guest. load() brings the authoritative list, and its
 * tickets drop replies that a newer load or a closed page has overtaken. Failed sends of checks
 * and removals end in a load that replaces the local guess, while a new quantity, an undo and a
 * checkout load again in either case. The busy flag is set during an undo and holds back actions
 * that would clash with it.
 */
#include "features/shop/cart/shop_cart_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/cart/shop_cart_rules.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/kit/shop_guest_data.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/cart/shop_guest_cart.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

#include <vector>

#include <qcoro/qcorotask.h>

namespace zk {

namespace shop_cart_controller_detail {

// Each id once, in order.
QStringList distinct(const QStringList& ids) {
    // The set answers whether an id was seen and the list keeps the order, so a, b, a gives a, b.
    QStringList out;
    QSet<QString> seen;
    for (const QString& id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    return out;
}

// The add that puts a removed line back: merchant and location of its card,
// product and SKU of its ref (the card's product when the ref has none).
ShopCartAddCall addBack(const ShopCartItem& item) {
    namespace rd = shop_read;
    ShopCartAddCall call;
    // The card must be present, which undoable() has checked for a signed-in buyer's lines before
    // they were kept.
    call.merchantid = item.card->merchantid;
    call.locationid = item.card->locationid;
    const QString productid = rd::str(rd::at(item.ref, "productid"));
    call.productid = productid.isEmpty() ? item.card->productid : productid;
    const QString skuid = rd::str(rd::at(item.ref, "skuid"));
    // A line without a SKU in its ref is added with SKU "0".
    call.skuid = skuid.isEmpty() ? QStringLiteral("0") : skuid;
    const Json& picks = rd::at(item.ref, "picks");
    call.picks = picks.is_object() ? picks : Json::object();
    call.qty = item.qty;
    bool ok = false;
    const qint64 delivery = rd::str(rd::at(item.ref, "delivery")).trimmed().toLongLong(&ok, 10);
    // Text that is not a whole number counts as 0: " 2 " is trimmed and gives 2, while "abc" or an
    // empty text gives 0.
    call.delivery = ok ? delivery : 0;
    return call;
}

// addBack() reads the ref and dereferences the card, so a line lacking either cannot be put back.
bool undoable(const ShopCartItem& item) { return !item.ref.empty() && item.ref.is_object() && item.card.has_value(); }

}  // namespace shop_cart_controller_detail

QCoro::Task<std::optional<qint64>> shopCartSkippedAfterMerge(ShopGuestData* data, QString sn) {
    if (!data || sn.isEmpty()) co_return std::nullopt;
    // A merge still running for this sn is awaited first, so the skipped count is taken after it
    // has ended and not in the middle of it.
    if (std::optional<QCoro::Task<ShopGuestMergeResult>> pending = data->pendingFor(sn)) {
        try {
            co_await std::move(*pending);
        } catch (...) {
            // a failed merge leaves no note
        }
    }
    co_return data->takeCartSkipped(sn);
}

ShopCartController::ShopCartController(ShopCartDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // A missing signedIn callback counts as a guest. The methods below choose between the device's
    // cart and the server by this flag.
    m_guest = !(m_deps.signedIn && m_deps.signedIn());
}

ShopCartController::~ShopCartController() { m_gen.invalidate(); }

void ShopCartController::onClose() {
    BaseController::onClose();
    // Replies still on their way belong to a page that has gone.
    m_gen.invalidate();
    m_spinner.reset();
}

QList<ShopCartItem> ShopCartController::all() const {
    const std::optional<ShopCartList>& cart = m_state.get().cart;
    return cart ? cart->items() : QList<ShopCartItem>();
}

QList<ShopCartItem> ShopCartController::selected() const {
    const std::optional<ShopCartList>& cart = m_state.get().cart;
    return cart ? shopCartSelection(*cart) : QList<ShopCartItem>();
}

QStringList ShopCartController::selectedIds() const {
    const std::optional<ShopCartList>& cart = m_state.get().cart;
    return cart ? shopCartSelectedIds(*cart) : QStringList();
}

// The pointer leads into the cart held by m_state, so it must not be used after the next state
// update. Callers copy the line or finish reading it before they patch.
const ShopCartItem* ShopCartController::line(const QString& itemid) const {
    const std::optional<ShopCartList>& cart = m_state.get().cart;
    if (!cart) return nullptr;
    for (const ShopCartGroup& g : cart->groups)
        for (const ShopCartItem& i : g.items)
            if (i.itemid == itemid) return &i;
    return nullptr;
}

void ShopCartController::start() {
    if (m_started) return;
    m_started = true;
    if (m_deps.reload) m_deps.reload->changes(this, [this](int) {
        // A reload signal is ignored while the page is not shown.
        if (shown()) reload();
    });
    launch(begin());
}

// The skipped count comes before the first load, so for a signed-in buyer the list is asked for
// after a pending merge has ended. Loading is set already here, so the wait does not look like an
// empty cart.
QCoro::Task<> ShopCartController::begin() {
    QPointer<ShopCartController> self(this);
    if (!m_guest && m_deps.takeSkipped) {
        m_state.update([](ShopCartState& s) { s.loading = true; });
        auto taking = m_deps.takeSkipped();
        const std::optional<qint64> skipped = co_await taking;
        if (!self) co_return;
        m_state.update([&](ShopCartState& s) { s.skipped = skipped; });
    }
    auto loading = load();
    co_await loading;
}

QCoro::Task<ShopCartList> ShopCartController::fetch() {
    if (!m_guest) return m_deps.api->list();
    // A guest's lines go to the API with the request, which returns them as a cart list. A device
    // cart that is absent or gives no items is sent as an empty list.
    const QList<ShopGuestCartLine> lines = m_deps.guest ? m_deps.guest().items().value_or(QList<ShopGuestCartLine>())
                                                        : QList<ShopGuestCartLine>();
    return m_deps.api->list(lines);
}

QCoro::Task<> ShopCartController::load() {
    QPointer<ShopCartController> self(this);
    // Taking a ticket makes earlier loads stale, so of several overlapping loads the last one
    // started decides the state.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopCartState& s) { s.loading = true; });
    // The spinner is for a page with no cart yet, and it appears only if the load outlasts
    // kSpinnerMs. A timer left running by an overtaken load is reused, not doubled, and the
    // callback checks again that something is still loading.
    if (!m_state.get().cart && !m_spinner && m_deps.time.oneShot) {
        m_spinner = m_deps.time.oneShot(kSpinnerMs, [this] {
            if (m_state.get().loading) m_state.update([](ShopCartState& s) { s.spinner = true; });
        });
    }
    std::optional<ShopCartList> cart;
    bool off = false;
    try {
        auto asking = fetch();
        cart = co_await asking;
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "shop cart: not loaded:" << e.what();
    }
    if (!self || !shown() || !m_gen.isCurrent(ticket)) co_return;
    m_spinner.reset();
    m_state.update([&](ShopCartState& s) {
        s.loading = false;
        s.spinner = false;
        s.off = off;
        // A switched-off shop sets failed as well, since no cart came. The previous cart stays in
        // the state in both cases, so a failed reload does not empty it.
        s.failed = !cart;
        if (cart) s.cart = *cart;
    });
    if (!cart || !m_deps.count) co_return;
    // A guest's count is refreshed from the device, while a signed-in buyer's is the one the
    // server sent with the list.
    if (m_guest) m_deps.count->touchGuest();
    else m_deps.count->set(cart->count);
}

// Changes the local state alone; sending is up to the caller. A nullopt marks the value that is
// not being changed.
void ShopCartController::patch(const QStringList& ids, std::optional<bool> checked, std::optional<QString> qty) {
    if (!m_state.get().cart) return;
    m_state.update([&](ShopCartState& s) {
        for (ShopCartGroup& g : s.cart->groups)
            for (ShopCartItem& i : g.items)
                if (ids.contains(i.itemid)) i = i.copyWith(checked, qty);
    });
}

// Invalid lines and lines already in the wanted state are left out. With three lines, one checked
// and one invalid, checking all sends a single id. The ids are gathered before patch(), because
// the lines passed in may belong to the cart that patch() rewrites.
void ShopCartController::check(const QList<ShopCartItem>& lines, bool checked) {
    QStringList ids;
    for (const ShopCartItem& i : lines)
        if (shopCartValid(i) && i.checked != checked) ids << i.itemid;
    ids = shop_cart_controller_detail::distinct(ids);
    if (ids.isEmpty()) return;
    patch(ids, checked, std::nullopt);
    launch(sendChecks(ids, checked));
}

void ShopCartController::checkLine(const QString& itemid, bool checked) {
    // The line is copied into a new list, so the patch inside check() cannot pull it away.
    if (const ShopCartItem* i = line(itemid)) check({*i}, checked);
}

void ShopCartController::checkGroup(const QString& groupKey, bool checked) {
    const std::optional<ShopCartList>& cart = m_state.get().cart;
    if (!cart) return;
    for (const ShopCartGroup& g : cart->groups)
        if (g.key() == groupKey) {
            check(g.items, checked);
            // The loop has to end here: check() has updated the state, and the references into the
            // cart may no longer hold.
            return;
        }
}

void ShopCartController::checkAll(bool checked) { check(all(), checked); }

QCoro::Task<> ShopCartController::sendChecks(QStringList ids, bool checked) {
    QPointer<ShopCartController> self(this);
    if (m_guest) {
        if (m_deps.guest) {
            ShopGuestCart cart = m_deps.guest();
            for (const QString& id : ids) cart.set(id, std::nullopt, checked);
        }
        co_return;
    }
    // All at once; each failure is the API's toast.
    std::vector<QCoro::Task<bool>> sends;
    for (const QString& id : ids) {
        // The lambda captures nothing and takes its values as parameters, which live in the
        // coroutine's frame after the lambda object itself is gone. Catching inside turns a
        // failure into false, so one bad line does not stop the others from being awaited.
        sends.push_back([](ShopCartApi* api, QString itemid, bool on) -> QCoro::Task<bool> {
            try {
                auto send = api->set(itemid, std::nullopt, on);
                co_await send;
                co_return true;
            } catch (const std::exception&) {
                co_return false;
            }
        }(m_deps.api, id, checked));
    }
    bool failed = false;
    for (QCoro::Task<bool>& send : sends) {
        const bool ok = co_await send;
        failed = failed || !ok;
    }
    // One load after the last reply is enough, however many lines failed, and it shows the checks
    // the server really holds.
    if (failed && self && shown()) {
        auto loading = load();
        co_await loading;
    }
}

void ShopCartController::setQty(const QString& itemid, const QString& qty) {
    if (m_state.get().busy) return;
    const ShopCartItem* i = line(itemid);
    // Quantities are compared as text, so "1" and "1.0" count as different and would be sent. The
    // line is read before patch() changes it.
    if (!i || i->qty == qty) return;
    patch({itemid}, std::nullopt, qty);
    launch(sendQty(itemid, qty));
}

QCoro::Task<> ShopCartController::sendQty(QString itemid, QString qty) {
    QPointer<ShopCartController> self(this);
    if (m_guest) {
        if (m_deps.guest) m_deps.guest().set(itemid, qty);
    } else {
        try {
            auto send = m_deps.api->set(itemid, qty);
            co_await send;
        } catch (const std::exception&) {
            // the API has toasted it; the load shows what the server kept
        }
        if (!self) co_return;
    }
    if (!shown()) co_return;
    // The load follows success as well as failure, since a new quantity can change more than the
    // one line that was patched.
    auto loading = load();
    co_await loading;
}

// Takes the lines out of the state first, then out of the device's cart or the server's. The undo
// record has to be built before either removal, while the lines can still be read.
void ShopCartController::removeLines(const QStringList& itemids, bool undoable) {
    namespace d = shop_cart_controller_detail;
    const QStringList ids = d::distinct(itemids);
    if (ids.isEmpty()) return;
    std::optional<ShopCartRemoved> removed;
    if (m_state.get().cart) {
        QList<ShopCartItem> items;
        for (const ShopCartItem& i : all())
            if (ids.contains(i.itemid)) items << i;
        bool canUndo = undoable && !items.isEmpty();
        // Undo is offered for the whole removal or not at all: one line without a ref or card
        // withdraws it for a signed-in buyer. The prefix d:: picks the function, because the
        // parameter of the same name hides nothing behind it.
        if (!m_guest) canUndo = canUndo && std::all_of(items.begin(), items.end(), &d::undoable);
        if (canUndo) removed = ShopCartRemoved{items, {}};
        m_state.update([&](ShopCartState& s) { s.cart = shopCartWithout(*s.cart, ids); });
    }
    if (m_guest && m_deps.guest) {
        ShopGuestCart cart = m_deps.guest();
        const QList<ShopGuestCartLine> lines = cart.items().value_or(QList<ShopGuestCartLine>());
        if (removed)
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (ids.contains(lines[i].id)) removed->guest.append({int(i), lines[i]});
        // If none of the ids was in the device's cart, there is nothing to restore and the undo is
        // withdrawn.
        if (removed && removed->guest.isEmpty()) removed.reset();
        cart.remove(QSet<QString>(ids.begin(), ids.end()));
    }
    // Written even when empty, so a new removal replaces the undo of the one before it.
    m_state.update([&](ShopCartState& s) { s.removed = removed; });
    // The toast speaks up only when there is no undo to offer.
    if (!removed && m_deps.toast)
        m_deps.toast(zk::trCount(QStringLiteral("shopc_removed_n"), ids.size()));
    if (m_guest) {
        if (m_deps.count) m_deps.count->touchGuest();
        return;
    }
    launch(sendRemove(ids));
}

QCoro::Task<> ShopCartController::sendRemove(QStringList ids) {
    QPointer<ShopCartController> self(this);
    bool ok = true;
    try {
        auto send = m_deps.api->remove(ids);
        co_await send;
    } catch (const std::exception&) {
        ok = false;
    }
    if (!self) co_return;
    if (ok) {
        if (m_deps.count) {
            const std::optional<ShopCartList>& cart = m_state.get().cart;
            // The shared count follows the cart now in the state, without asking for the list
            // again. This happens even when the page is no longer shown.
            m_deps.count->set(cart ? std::optional<qint64>(cart->count) : std::nullopt);
        }
        co_return;
    }
    if (!shown()) co_return;
    // The removal failed, so an undo would add lines that the server may still hold. It is
    // withdrawn before the load shows what is really there.
    m_state.update([](ShopCartState& s) { s.removed.reset(); });
    auto loading = load();
    co_await loading;
}

void ShopCartController::undo() {
    const ShopCartState& s = m_state.get();
    // undoRemove() dereferences the record without a check of its own, so this test must come
    // first. The busy test stops a second undo while one is running.
    if (!s.removed || s.busy) return;
    launch(undoRemove());
}

QCoro::Task<> ShopCartController::undoRemove() {
    namespace d = shop_cart_controller_detail;
    QPointer<ShopCartController> self(this);
    // Copied before the state is cleared, since the adds below still need it. Busy then holds back
    // setQty(), clearInvalid(), checkout() and another undo.
    const ShopCartRemoved removed = *m_state.get().removed;
    m_state.update([](ShopCartState& s) {
        s.removed.reset();
        s.busy = true;
    });
    if (m_guest) {
        if (m_deps.guest) m_deps.guest().restore(removed.guest);
        if (m_deps.count) m_deps.count->touchGuest();
    } else {
        // The adds go one after another in the stored order and stop at the first failure. If the
        // second of three fails, the first is back and the other two stay removed.
        for (const ShopCartItem& item : removed.items) {
            try {
                auto adding = m_deps.api->add(d::addBack(item));
                co_await adding;
            } catch (const std::exception&) {
                break;  // the API has shown it; the rest stay removed
            }
            if (!self) co_return;
        }
        if (!self) co_return;
    }
    if (!shown()) co_return;
    m_state.update([](ShopCartState& s) { s.busy = false; });
    auto loading = load();
    co_await loading;
}

void ShopCartController::clearInvalid() {
    if (m_state.get().busy) return;
    launch(askClearInvalid());
}

QCoro::Task<> ShopCartController::askClearInvalid() {
    QPointer<ShopCartController> self(this);
    // The ids are fixed before the question is asked, so the lines removed are the ones the buyer
    // was given the number of, even if the cart reloads meanwhile.
    QStringList ids;
    for (const ShopCartItem& i : all())
        if (!shopCartValid(i)) ids << i.itemid;
    if (ids.isEmpty()) co_return;
    // Without a confirmClear callback the answer counts as yes.
    bool yes = true;
    if (m_deps.confirmClear) {
        auto asking = m_deps.confirmClear(ids.size());
        yes = co_await asking;
        if (!self) co_return;
    }
    if (!yes || !shown()) co_return;
    // Passing false means no undo is kept, so removeLines() reports the number by toast instead.
    removeLines(ids, false);
}

void ShopCartController::checkout() {
    // An empty selection never opens the checkout.
    if (m_state.get().busy || selectedIds().isEmpty()) return;
    launch(openCheckout());
}

QCoro::Task<> ShopCartController::openCheckout() {
    QPointer<ShopCartController> self(this);
    Json ids = Json::array();
    for (const QString& id : selectedIds()) ids.push_back(toStd(id));
    // A guest's lines are the device's: the checkout prices them and leads to sign-in.
    const Json arguments = m_guest ? Json{{"guest", true}, {"guest_ids", std::move(ids)}}
                                   : Json{{"items", std::move(ids)}};
    if (m_deps.checkout) {
        auto opening = m_deps.checkout(arguments);
        co_await opening;
        if (!self) co_return;
    }
    if (!shown()) co_return;
    // The cart may have changed during the checkout, so it is asked for again if the page is still
    // shown.
    auto loading = load();
    co_await loading;
}

}  // namespace zk
