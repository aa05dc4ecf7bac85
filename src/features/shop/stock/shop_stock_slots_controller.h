// A time-slot pool's week of slots, day by day, on the location's wall clock,
// and the sheet that changes one slot (its own capacity, back to the rule's,
// closed or open). The week never starts before the location's present date:
// the device's date stands in until the first reply tells the location's, and
// a week opened without a day snaps to it and loads again. Loads are ordered by
// generation, so only the latest reply is shown; a failed reload keeps the week.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_stock_slots.h"
#include "widgets/text_controller.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// "HH:mm" of the wall-clock time.
QString shopHmText(const QDateTime& time);

// One line of the week as the page shows it: a day heading before the first
// slot of each day, then the slot.
struct ShopSlotRowView {
    QString day;  // "YYYY-MM-DD": a heading when heading is set
    bool heading = false;
    qint64 startMs = 0;
    QString time;    // "09:00 – 10:00"
    QString booked;  // held + sold, whole numbers (a text that is none counts 0)
    QString cap;
    QString left;
    bool closed = false;
    bool custom = false;
    bool invalid = false;  // not valid and not closed
    int slot = -1;         // index into the reply's slots
};

// The headings and rows of a week, in the order received.
QList<ShopSlotRowView> shopSlotWeekRows(const ShopStockSlots& week);

struct ShopSlotEditArgs {
    QString merchantid;
    QString stockid;
    ShopStockSlot slot;
    qint64 len = 60;
    QDateTime start;  // the slot's start on the wall clock
};

struct ShopStockSlotsDeps {
    // Seven days from "YYYY-MM-DD"; throws on any failure.
    std::function<QCoro::Task<ShopStockSlots>(QString merchantid, QString stockid, QString from)> slots;
    // The slot sheet: true saved, false a conflict, none no change or dismissed.
    std::function<QCoro::Task<std::optional<bool>>(ShopSlotEditArgs args)> edit;
    const Clock* clock = &Clock::system();
};

struct ShopStockSlotsArgs {
    QString merchantid;
    QString stockid;
    bool canWrite = false;
    std::optional<QString> date;  // the first day to show, "YYYY-MM-DD"
};

struct ShopStockSlotsState {
    QDate today;  // the location's once a reply said it, else the device's
    QDate from;
    std::optional<ShopStockSlots> slots;
    bool loading = false;
    bool failed = false;
    bool moved = false;  // the user moved the week with the arrows
    int loads = 0;       // loads started

    bool canBack() const { return from > today; }
    // "2026-12-28 – 2027-01-03".
    QString rangeText() const;
    // On the location's clock when the reply tells its offset, else the device's with a mark of the zone.
    QString zoneNote(const QString& deviceZone) const;
};

class ShopStockSlotsController : public BaseController {
    Q_OBJECT
public:
    ShopStockSlotsController(ShopStockSlotsDeps deps, ShopStockSlotsArgs args, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopStockSlotsState>& state() const { return m_state; }
    const ShopStockSlotsArgs& args() const { return m_args; }

    // Intents. start() loads once.
    void start();
    void reload() { launch(load()); }
    void shift(int weeks);
    // The slot at that index of the shown week; only with canWrite.
    void edit(int slot);

    QCoro::Task<> load();

private:
    QCoro::Task<> editTask(ShopSlotEditArgs args);

    ShopStockSlotsDeps m_deps;
    ShopStockSlotsArgs m_args;
    Rx<ShopStockSlotsState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

// The slot sheet's state: the capacity field starts with the slot's own
// capacity (empty when it follows the rule), the switch with its closed flag.
struct ShopSlotEditState {
    bool closed = false;
    bool busy = false;
    std::optional<QString> err;  // translated
    std::optional<bool> result;  // set when the sheet is to close with it
    bool done = false;           // the sheet is to close (with result, or without one)

    bool operator==(const ShopSlotEditState&) const = default;
};

struct ShopSlotEditDeps {
    // cap or closed none: left as it is.
    std::function<QCoro::Task<Result>(QString merchantid, QString stockid, qint64 startMs, QString version,
                                      std::optional<QString> cap, std::optional<bool> closed)>
        slotSave;
    std::function<void(QString text, MessageType kind)> toast;
};

class ShopSlotEditController : public BaseController {
    Q_OBJECT
public:
    ShopSlotEditController(ShopSlotEditDeps deps, ShopSlotEditArgs args, QObject* parent = nullptr);

    const Rx<ShopSlotEditState>& state() const { return m_state; }
    const ShopSlotEditArgs& args() const { return m_args; }
    TextController& cap() { return m_cap; }
    const QString& initialCap() const { return m_initialCap; }
    // "2026-12-28 09:00 – 10:00".
    QString title() const;

    void setClosed(bool closed);
    void save();

    QCoro::Task<> saveTask();

private:
    ShopSlotEditDeps m_deps;
    ShopSlotEditArgs m_args;
    QString m_initialCap;
    TextController m_cap;
    Rx<ShopSlotEditState> m_state;
};

}  // namespace zk
