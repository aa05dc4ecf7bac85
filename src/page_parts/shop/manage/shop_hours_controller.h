// The opening-hours page over an hours source: the week of up to four
// segments a day, the dated exceptions, the follow switch of a source that
// can follow another's hours, and the temporary rest (posted directly, apart
// from the plan). The source loads and saves; the page checks the plan first
// and keeps one save and one rest call at a time.
//
// A save answered "shop.conflict" reads the hours again and merges the edits
// into them (shopMergeHours): the weekdays and dates this user changed keep the
// user's segments, every other weekday and date takes the stored hours', and
// the stored version, zone, day and rest become the page's, so saving again
// writes only the user's changes over the other manager's.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "services/shop/places/shop_hours_source.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The plan as the page edits it.
struct ShopHoursEdit {
    QMap<int, QList<ShopSeg>> week;  // 1 to 7, every key present after a load
    QList<ShopExc> exc;              // past ones included, by date
    bool follow = false;
};

// The edit a loaded record starts: seven days, every exception, the follow flag when followable.
ShopHoursEdit shopHoursEditOf(const ShopHours& hours, bool followable);

// The days an exception may be picked on: from the server's day when it sent
// one (also the first day shown), else from the device's yesterday with the
// device's today shown; up to 366 days on.
struct ShopExcRange {
    QDate initial;
    QDate min;
    QDate max;
};
ShopExcRange shopExcRange(const QString& serverToday, const QDate& deviceToday);

struct ShopHoursDeps {
    std::shared_ptr<ShopHoursSource> source;
    // "/shop/hours/rest" of the store and location; until 0 ends the rest. The transport shows a refusal.
    std::function<QCoro::Task<Result>(QString merchantid, QString locationid, qint64 untilMs)> rest;
    // The date wheel; none when dismissed.
    std::function<QCoro::Task<std::optional<QDate>>(QString title, QDate initial, QDate min, QDate max)> pickDay;
    // The date-and-time wheel; the picked moment in epoch ms, none when dismissed.
    std::function<QCoro::Task<std::optional<qint64>>(QString title, QDateTime initial, QDateTime min, QDateTime max)>
        pickMoment;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(QString text, MessageType type)> toast;
    const Clock* clock = &Clock::system();
};

struct ShopHoursState {
    std::optional<ShopHours> loaded;
    bool failed = false;
    ShopHoursEdit edit;
    bool dirty = false;
    bool saving = false;
    bool restBusy = false;
    QString error;            // translated; "" for none
    quint64 errorRaised = 0;  // counts the failed checks, for the view to bring the notice into view
};

class ShopHoursController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kRestMaxMs = 30LL * 24 * 3600 * 1000;
    static constexpr ShopSeg kExcOpenSeg{600, 900};

    // location: none for the store's own hours. With a source, it decides;
    // deps.source must be set.
    ShopHoursController(ShopHoursDeps deps, ShopManage store, std::optional<ShopLocation> location,
                        QObject* parent = nullptr);

    const Rx<ShopHoursState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const ShopHoursSource& source() const { return *m_deps.source; }
    // "0" for the store's own hours.
    QString locationid() const;

    bool readOnly() const;
    bool canSave() const;
    // The hours' zone, else the location's, else the store's.
    QString zone() const;
    bool restActive() const;
    // The rest line: until when (with the device-zone mark), or none.
    QString restText() const;
    bool isPast(const ShopExc& exc) const;
    int liveExcCount() const;
    bool canAddExc() const;
    // The weekday's segments the day before a date's (none for a bad date).
    QList<ShopSeg> weekBefore(const QString& date) const;
    // The plan a save sends: the week, the exceptions not past, the loaded version and day.
    ShopHours draft() const;

    void start();
    void retry() { launch(load()); }
    void setDay(int weekday, QList<ShopSeg> segs);
    void setFollow(bool on);
    void setExcSegs(int index, QList<ShopSeg> segs);
    // On: closed all day; off: one segment 10:00 to 15:00.
    void setExcClosed(int index, bool closed);
    void removeExc(int index);
    void addExc() { launch(addExcTask()); }
    void save() { launch(saveTask()); }
    void startRest() { launch(restTask(std::nullopt)); }
    void endRest() { launch(restTask(0)); }
    void back() { launch(leave()); }

    QCoro::Task<> load();
    QCoro::Task<> addExcTask();
    QCoro::Task<> saveTask();
    // until none: asks on the wheel.
    QCoro::Task<> restTask(std::optional<qint64> until);
    QCoro::Task<> leave();

Q_SIGNALS:
    // true after a save; none otherwise.
    void closeWith(std::optional<bool> result);

private:
    void change(const std::function<void(ShopHoursEdit&)>& apply);
    void say(const QString& key, MessageType type) const;

    ShopHoursDeps m_deps;
    ShopManage m_store;
    std::optional<ShopLocation> m_location;
    Rx<ShopHoursState> m_state;
    ShopHours m_base;  // what the last load gave, before the user's edits
    bool m_started = false;
};

}  // namespace zk
