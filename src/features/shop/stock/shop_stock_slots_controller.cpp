/*
 * Turns a reply of slots into page rows, moves and reloads the shown week, and saves the edit of
 * one slot. State changes by copy: a step takes the Rx value, changes the copy and sets it back,
 * and after a co_await takes it afresh, since it may have changed meanwhile. The coroutines keep a
 * QPointer to their controller and leave when it is gone or closed. An edit that ends with a
 * result, saved or in conflict, leads back into load().
 */
#include "features/shop/stock/shop_stock_slots_controller.h"

#include "core/translator.h"
#include "features/shop/stock/shop_stock_typed.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_stock.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "services/shop/stock/shop_slot_rule_form.h"
#include "services/shop/stock/shop_stock_texts.h"

#include <QPointer>

namespace zk {

namespace shop_stock_slots_detail {

const QString kDash = QString::fromUtf8(" \u2013 ");

// The server's whole counts: "1.5" and "x" count 0.
qint64 wholeOf(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QDate deviceToday(const Clock* clock) {
    return QDateTime::fromMSecsSinceEpoch((clock ? clock : &Clock::system())->nowMs()).date();
}

}  // namespace shop_stock_slots_detail

QString shopHmText(const QDateTime& time) {
    const QTime t = time.time();
    const int h = t.hour(), m = t.minute();
    // An invalid QTime gives -1 for hour and minute, which the digit arithmetic below would turn
    // into wrong characters.
    if (h < 0 || m < 0)
        return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    // Made by hand: a week's rows make two for each of hundreds of slots.
    const QChar text[] = {QChar(u'0' + h / 10), QChar(u'0' + h % 10), QChar(u':'), QChar(u'0' + m / 10), QChar(u'0' + m % 10)};
    return QString(text, 5);
}

QList<ShopSlotRowView> shopSlotWeekRows(const ShopStockSlots& week) {
    namespace d = shop_stock_slots_detail;
    QList<ShopSlotRowView> out;
    out.reserve(week.slots.size() + 8);
    QDate lastDate;
    QString day;
    for (int i = 0; i < week.slots.size(); ++i) {
        const ShopStockSlot& s = week.slots[i];
        const QDateTime start = week.wallReading(s.startMs);
        // lastDate starts invalid, so the first slot gets a heading too. Only neighbours are
        // compared: slots out of day order would repeat a heading.
        if (start.date() != lastDate) {
            lastDate = start.date();
            day = shopDayText(lastDate);
            ShopSlotRowView h;
            h.day = day;
            h.heading = true;
            out.append(std::move(h));
        }
        ShopSlotRowView r;
        r.day = day;
        r.startMs = s.startMs;
        r.time = shopHmText(start) + d::kDash + shopHmText(shopAddMinutes(start, week.len));
        r.booked = QString::number(d::wholeOf(s.held) + d::wholeOf(s.sold));
        r.cap = s.cap;
        r.left = s.left;
        r.closed = s.closed;
        r.custom = s.custom;
        r.invalid = !s.valid && !s.closed;
        // The index counts slots, not rows: after one heading the first slot is row 1 but slot 0,
        // and edit() takes the latter.
        r.slot = i;
        out.append(std::move(r));
    }
    return out;
}

QString ShopStockSlotsState::rangeText() const {
    return shopDayText(from) + shop_stock_slots_detail::kDash + shopDayText(from.addDays(6));
}

QString ShopStockSlotsState::zoneNote(const QString& deviceZone) const {
    if (slots && slots->offsetMin) return zk::tr(QStringLiteral("shopstk_slots_store"));
    return zk::tr(QStringLiteral("shopstk_slots_tz")) + shopLocalMark(slots ? slots->tz : QString(), deviceZone);
}

ShopStockSlotsController::ShopStockSlotsController(ShopStockSlotsDeps deps, ShopStockSlotsArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    ShopStockSlotsState s;
    s.today = shop_stock_slots_detail::deviceToday(m_deps.clock);
    const std::optional<QDate> asked = m_args.date ? shopDateOf(*m_args.date) : std::nullopt;
    // A past or unreadable day falls back to today: with today 2026-12-28, an asked 2026-12-20
    // opens on 2026-12-28.
    s.from = asked && *asked >= s.today ? *asked : s.today;
    m_state.set(std::move(s));
}

void ShopStockSlotsController::onClose() {
    // A load still waiting for its reply then finds its generation stale and changes nothing.
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopStockSlotsController::start() {
    if (m_started) return;
    m_started = true;
    reload();
}

void ShopStockSlotsController::shift(int weeks) {
    ShopStockSlotsState s = m_state.get();
    QDate target = s.from.addDays(7LL * weeks);
    // A step back stops at today: from 2027-01-01 with today 2026-12-28, one week back gives
    // 2026-12-25 and so 2026-12-28. When that leaves from unchanged, nothing reloads.
    if (target < s.today) target = s.today;
    if (target == s.from) return;
    s.moved = true;
    s.from = target;
    // The old slots belong to another week; kept, they would show, and be open to edit(), under
    // the new dates.
    s.slots.reset();
    m_state.set(std::move(s));
    reload();
}

void ShopStockSlotsController::edit(int slot) {
    const ShopStockSlotsState& s = m_state.get();
    if (!m_args.canWrite || !m_deps.edit || !s.slots || slot < 0 || slot >= s.slots->slots.size()) return;
    ShopSlotEditArgs a;
    a.merchantid = m_args.merchantid;
    a.stockid = m_args.stockid;
    // The slot is copied with its version, so a reload behind the open sheet does not change what
    // the save refers to.
    a.slot = s.slots->slots[slot];
    a.len = s.slots->len;
    a.start = s.slots->wall(a.slot.startMs);
    launch(editTask(std::move(a)));
}

QCoro::Task<> ShopStockSlotsController::editTask(ShopSlotEditArgs args) {
    QPointer<ShopStockSlotsController> self = this;
    const std::optional<bool> result = co_await m_deps.edit(std::move(args));
    if (!self || isClosed() || !result) co_return;
    co_await load();
}

QCoro::Task<> ShopStockSlotsController::load() {
    QPointer<ShopStockSlotsController> self = this;
    // Taken before the wait: a later load() raises the number and this one drops its reply.
    const quint64 gen = m_gen.next();
    ShopStockSlotsState s = m_state.get();
    s.loading = true;
    s.failed = false;
    s.loads += 1;
    const QString from = shopDayText(s.from);
    m_state.set(std::move(s));
    std::optional<ShopStockSlots> reply;
    try {
        if (m_deps.slots) reply = co_await m_deps.slots(m_args.merchantid, m_args.stockid, from);
    } catch (const std::exception&) {
        // Every failure reads alike: the page shows its error with a retry.
    }
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    const std::optional<QDate> here = reply ? shopDateOf(reply->today) : std::nullopt;
    ShopStockSlotsState next = m_state.get();
    next.loading = false;
    next.failed = !reply;
    if (reply) next.slots = std::move(reply);
    bool again = false;
    if (here) {
        next.today = *here;
        // Without an asked day or a move, from is still the device's date. If the device says the
        // 28th and the location the 27th, from becomes the 27th and loads again. A day before the
        // location's today is moved up even when it was asked for or chosen.
        const bool keep = m_args.date.has_value() || next.moved || next.from == next.today;
        if (!keep || next.from < next.today) {
            again = next.from != next.today;
            next.from = next.today;
        }
    }
    m_state.set(std::move(next));
    // The second load asks from the location's today, so it ends here unless that day has changed
    // meanwhile.
    if (again) co_await load();
}

// m_initialCap reads m_args and m_cap reads m_initialCap, so the members must stay declared in
// this order.
ShopSlotEditController::ShopSlotEditController(ShopSlotEditDeps deps, ShopSlotEditArgs args, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_args(std::move(args)),
      m_initialCap(m_args.slot.custom ? shopQtyTrim(m_args.slot.cap.trimmed()) : QString()),
      m_cap(m_initialCap) {
    ShopSlotEditState s;
    s.closed = m_args.slot.closed;
    m_state.set(s);
    m_cap.text().changes(this, [this](const QString&) {
        if (!m_state.get().err) return;
        ShopSlotEditState next = m_state.get();
        next.err.reset();
        m_state.set(std::move(next));
    });
}

QString ShopSlotEditController::title() const {
    namespace d = shop_stock_slots_detail;
    return shopDayText(m_args.start.date()) + QLatin1Char(' ') + shopHmText(m_args.start) + d::kDash +
           shopHmText(shopAddMinutes(m_args.start, m_args.len));
}

void ShopSlotEditController::setClosed(bool closed) {
    ShopSlotEditState s = m_state.get();
    // The running save has already taken its closed flag, so a change now would not be sent.
    if (s.busy) return;
    s.closed = closed;
    m_state.set(std::move(s));
}

void ShopSlotEditController::save() {
    if (m_state.get().busy) return;
    launch(saveTask());
}

QCoro::Task<> ShopSlotEditController::saveTask() {
    namespace d = shop_stock_slots_detail;
    QPointer<ShopSlotEditController> self = this;
    ShopSlotEditState s = m_state.get();
    if (s.busy || s.done) co_return;
    s.busy = true;
    s.err.reset();
    m_state.set(s);
    const QString typed = m_cap.value().trimmed();
    // Digits read as a number and written back plainly, so "008" is 8; any other
    // text stays in the field with its error and sends nothing.
    std::optional<QString> cap;
    // The untouched text is not parsed, so a capacity the field itself would refuse does not block
    // a change of the closed flag.
    if (typed != m_initialCap) {
        const std::optional<qint64> n = shopStockWhole(typed, kShopSlotCapDigits);
        if (!n) {
            s.busy = false;
            s.err = zk::tr(QStringLiteral("shopstk_err_slot_cap"));
            m_state.set(s);
            co_return;
        }
        // A blank field sends an empty text, the way back to the rule's capacity, while an empty
        // optional leaves the capacity as it is.
        cap = typed.isEmpty() ? QString() : QString::number(*n);
    }
    // Compared again after the rewrite: with "8" at the start, a typed "008" is no change.
    if (cap == m_initialCap) cap.reset();
    const std::optional<bool> closed = s.closed != m_args.slot.closed ? std::optional<bool>(s.closed) : std::nullopt;
    if (!cap && !closed) {
        s.busy = false;
        s.done = true;
        m_state.set(s);
        co_return;
    }
    // Catches "000" as well, which is "0" by now. A slot whose capacity text is untouched passes,
    // since cap is then none.
    if (cap == QLatin1String("0")) {
        s.busy = false;
        s.err = zk::tr(QStringLiteral("shopstk_err_slot_cap"));
        m_state.set(s);
        co_return;
    }
    const Result r = co_await m_deps.slotSave(m_args.merchantid, m_args.stockid, m_args.slot.startMs,
                                              m_args.slot.version, cap, closed);
    if (!self || isClosed()) co_return;
    ShopSlotEditState next = m_state.get();
    next.busy = false;
    if (r.key() == QLatin1String("shop.conflict")) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopstk_adjust_conflict")), MessageType::warn);
        next.result = false;
        next.done = true;
    } else if (r.key() == QLatin1String("shop.bad_stock")) {
        if (shopStockErrPath(r) == QLatin1String("cap")) next.err = zk::tr(QStringLiteral("shopstk_err_slot_cap_low"));
        else next.err = r.message().isEmpty() ? zk::tr(QStringLiteral("shopstk_err_field")) : r.message();
    } else if (r.isSuccess()) {
        next.result = true;
        next.done = true;
    }
    m_state.set(std::move(next));
}

}  // namespace zk
