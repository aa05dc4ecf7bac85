// The page a merchant edits one condition of a price rule on: the working
// condition (every edit a new copy), the two quantity texts, the week's
// segments per day and the date mode. Nothing is sent; confirming checks the
// result with shopCondError and hands it back only when it passes, else the
// error stays under the fields until the next edit.
#pragma once

#include "core/controller/base_controller.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_price.h"
#include "widgets/text_controller.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopPriceCondDeps {
    // A day on the date wheel titled title, between min and max; none when dismissed.
    std::function<QCoro::Task<std::optional<QDate>>(QString title, QDate initial, QDate min, QDate max)> pickDay;
    // The device's today.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// What the rule editor hands the page: the condition, the store's locations
// in use (state not 0) and the store.
struct ShopPriceCondArgs {
    ShopPriceCond cond;
    QList<ShopLocation> locations;
    ShopManage store;
};

struct ShopPriceCondState {
    ShopPriceCond cond;                 // the working condition
    QMap<qint64, QList<ShopSeg>> week;  // weekday 1 to 7 -> that day's segments
    int dateMode = 0;                   // 0 a range, 1 a list of dates
    QString error;                      // translated; "" for none
};

class ShopPriceCondController : public BaseController {
    Q_OBJECT
public:
    // A quantity as a condition bound takes it: up to 7 whole digits and 3 decimals.
    static constexpr int kQtyWholeDigits = 7;
    static constexpr int kQtyPlaces = 3;

    ShopPriceCondController(ShopPriceCondDeps deps, ShopPriceCondArgs args, QObject* parent = nullptr);

    const Rx<ShopPriceCondState>& state() const { return m_state; }
    const ShopPriceCond& cond() const { return m_state.get().cond; }
    QString kind() const { return m_args.cond.kind(); }
    bool personal() const { return m_args.store.kind == 1; }
    const QList<ShopLocation>& locations() const { return m_args.locations; }
    // A location's name in the app's language, then the store's, then zh, en, ms.
    QString locationName(const ShopLocation& location) const;
    // The kind's title and hint, translated.
    QString titleText() const;
    QString hintText() const;

    TextController& qtyMin() { return m_qtyMin; }
    TextController& qtyMax() { return m_qtyMax; }

    // The condition with changes (a map) and the error cleared.
    void set(const Json& changes);
    // values as a set with value added (on) or removed, ascending.
    static QList<qint64> toggle(const QList<qint64>& values, qint64 value, bool on);
    // "types", "days" or "ch" through toggle.
    void toggleIn(const char* key, qint64 value, bool on);
    // Ticked ids are appended, in the order ticked.
    void toggleLocation(const QString& locationid, bool on);
    void setWeekDay(qint64 day, QList<ShopSeg> segments);
    void setDateMode(int mode);
    // Typing in a quantity field.
    void qtyEdited();

    // The wheel's first day for initial ("" or not a date: today), and its bounds:
    // January 1 of last year to December 31 three years on.
    QDate wheelStart(const QString& initial) const;
    QDate wheelMin() const;
    QDate wheelMax() const;
    void addDateNow() { launch(addDate()); }
    void removeDate(const QString& date);
    // "from" or "to" picked with its stored date first.
    void pickRangeNow(const QString& which) { launch(pickRange(which)); }
    QCoro::Task<> addDate();
    QCoro::Task<> pickRange(QString which);

    // What confirming gives (not yet checked).
    ShopPriceCond result() const;
    // Closes with the result when shopCondError passes it; else shows the error.
    void ok();

Q_SIGNALS:
    void done(const ShopPriceCond& cond);

private:
    QCoro::Task<std::optional<QString>> pickDate(QString initial);
    void clearError();

    ShopPriceCondDeps m_deps;
    ShopPriceCondArgs m_args;
    TextController m_qtyMin;
    TextController m_qtyMax;
    Rx<ShopPriceCondState> m_state;
};

}  // namespace zk
