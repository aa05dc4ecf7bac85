// The app's one way to pick a date, a time of day, a date with time or a
// duration, and the text forms in which the app shows them. The sheet itself
// is widgets/ui/date_time_wheel_sheet.h; WheelSheetState is its logic.
#pragma once

#include "core/rx.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

enum class WheelMode { date, time, dateTime, duration };

// What the sheet confirms: a date-time in the first three modes, a duration
// (whole seconds) in the last.
struct WheelValue {
    std::optional<QDateTime> dateTime;
    std::optional<qint64> durationSec;
    bool operator==(const WheelValue&) const = default;
};

// Bounds in the wrong order; a caller error.
class WheelArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class DateTimeWheel {
public:
    static constexpr qint64 kMaxDurationSec = 86'399;  // 23:59:59

    // In local time: the start of the day for date; seconds and below dropped
    // for time and dateTime; unchanged for duration.
    static QDateTime normalize(WheelMode mode, const QDateTime& t);
    // Limited to 0 .. 86,399 seconds.
    static qint64 normalizeDuration(qint64 seconds);
    // t within the bounds (a missing bound does not limit). Throws
    // WheelArgumentError when both are given and the lower is after the upper.
    static QDateTime clamp(const QDateTime& t, const std::optional<QDateTime>& lower,
                           const std::optional<QDateTime>& upper);

    // ASCII digits, no locale: 2024-03-07, 09:05, 2024-03-07 09:05.
    static QString formatDate(const QDateTime& t);
    static QString formatTime(const QDateTime& t);
    static QString formatDateTime(const QDateTime& t);
    // Whole minutes and the remaining seconds, two digits each at least (62:05).
    static QString formatDuration(qint64 seconds);
};

// What the caller of the sheet asks for.
struct WheelSheetArgs {
    QString title;
    WheelMode mode = WheelMode::dateTime;
    // The caller's action; true lets the sheet close.
    std::function<QCoro::Task<bool>(WheelValue)> onConfirm;
    std::optional<QDateTime> initial;  // default: now
    std::optional<qint64> initialDurationSec;
    std::optional<QDateTime> minimum;
    std::optional<QDateTime> maximum;
    QString confirmText;  // default: the text of "confirm"
};

// The sheet's values, normalised and bounded; throws WheelArgumentError for
// bounds in the wrong order.
struct WheelSheetSetup {
    QString title;
    WheelMode mode = WheelMode::dateTime;
    QDateTime initial;
    std::optional<QDateTime> minimum;
    std::optional<QDateTime> maximum;
    qint64 initialDurationSec = 0;
    QString confirmText;

    static WheelSheetSetup prepare(const WheelSheetArgs& args, const QDateTime& now);
};

// The sheet's state: the current date-time and duration, the busy flag while
// the caller's action runs, and the read-out text.
class WheelSheetState : public QObject {
    Q_OBJECT
public:
    WheelSheetState(WheelSheetSetup setup, std::function<QCoro::Task<bool>(WheelValue)> onConfirm,
                    QObject* parent = nullptr);

    const WheelSheetSetup& setup() const { return m_setup; }
    const Rx<QDateTime>& dateTime() const { return m_dt; }
    const Rx<qint64>& duration() const { return m_dur; }
    const Rx<bool>& busy() const { return m_busy; }

    // A wheel moved: kept within the bounds (the wheel then shows the bound).
    void setDateTime(const QDateTime& t);
    void setDuration(qint64 seconds);

    WheelValue value() const;
    // The read-out of the current value in the mode's form.
    QString display() const;

    // Runs the caller's action unless one runs: answers whether the sheet may
    // close (false while busy). Busy is cleared afterwards, also when the action
    // fails; the failure is passed on.
    QCoro::Task<bool> confirm();

private:
    WheelSheetSetup m_setup;
    std::function<QCoro::Task<bool>(WheelValue)> m_onConfirm;
    Rx<QDateTime> m_dt;
    Rx<qint64> m_dur;
    Rx<bool> m_busy{false};
};

}  // namespace zk
