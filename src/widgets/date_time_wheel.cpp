#include "widgets/date_time_wheel.h"

#include "core/caught.h"
#include "core/translator.h"

#include <QPointer>

#include <exception>

namespace zk {

namespace date_time_wheel_detail {

QString pad(qint64 v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

QString standardText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

}  // namespace date_time_wheel_detail

QDateTime DateTimeWheel::normalize(WheelMode mode, const QDateTime& t) {
    const QDateTime local = t.toLocalTime();
    switch (mode) {
        case WheelMode::date:
            return QDateTime(local.date(), QTime(0, 0), Qt::LocalTime);
        case WheelMode::time:
        case WheelMode::dateTime:
            return QDateTime(local.date(), QTime(local.time().hour(), local.time().minute()), Qt::LocalTime);
        case WheelMode::duration:
            break;
    }
    return t;
}

qint64 DateTimeWheel::normalizeDuration(qint64 seconds) { return std::clamp<qint64>(seconds, 0, kMaxDurationSec); }

QDateTime DateTimeWheel::clamp(const QDateTime& t, const std::optional<QDateTime>& lower,
                               const std::optional<QDateTime>& upper) {
    if (lower && upper && *lower > *upper) {
        throw WheelArgumentError(("minimum " + date_time_wheel_detail::standardText(*lower) + " is after maximum " +
                                  date_time_wheel_detail::standardText(*upper))
                                     .toStdString());
    }
    if (lower && t < *lower) return *lower;
    if (upper && t > *upper) return *upper;
    return t;
}

QString DateTimeWheel::formatDate(const QDateTime& t) {
    const QDate d = t.date();
    return date_time_wheel_detail::pad(d.year(), 4) + QLatin1Char('-') + date_time_wheel_detail::pad(d.month(), 2) +
           QLatin1Char('-') + date_time_wheel_detail::pad(d.day(), 2);
}

QString DateTimeWheel::formatTime(const QDateTime& t) {
    return date_time_wheel_detail::pad(t.time().hour(), 2) + QLatin1Char(':') +
           date_time_wheel_detail::pad(t.time().minute(), 2);
}

QString DateTimeWheel::formatDateTime(const QDateTime& t) { return formatDate(t) + QLatin1Char(' ') + formatTime(t); }

QString DateTimeWheel::formatDuration(qint64 seconds) {
    const qint64 s = std::max<qint64>(seconds, 0);
    return date_time_wheel_detail::pad(s / 60, 2) + QLatin1Char(':') + date_time_wheel_detail::pad(s % 60, 2);
}

WheelSheetSetup WheelSheetSetup::prepare(const WheelSheetArgs& args, const QDateTime& now) {
    WheelSheetSetup s;
    s.title = args.title;
    s.mode = args.mode;
    if (args.minimum) s.minimum = DateTimeWheel::normalize(args.mode, *args.minimum);
    if (args.maximum) s.maximum = DateTimeWheel::normalize(args.mode, *args.maximum);
    s.initial = DateTimeWheel::clamp(DateTimeWheel::normalize(args.mode, args.initial.value_or(now)), s.minimum,
                                     s.maximum);
    s.initialDurationSec = DateTimeWheel::normalizeDuration(args.initialDurationSec.value_or(0));
    s.confirmText = args.confirmText.isEmpty() ? zk::tr(QStringLiteral("confirm")) : args.confirmText;
    return s;
}

WheelSheetState::WheelSheetState(WheelSheetSetup setup, std::function<QCoro::Task<bool>(WheelValue)> onConfirm,
                                 QObject* parent)
    : QObject(parent),
      m_setup(std::move(setup)),
      m_onConfirm(std::move(onConfirm)),
      m_dt(m_setup.initial),
      m_dur(m_setup.initialDurationSec) {}

void WheelSheetState::setDateTime(const QDateTime& t) {
    m_dt.set(DateTimeWheel::clamp(DateTimeWheel::normalize(m_setup.mode, t), m_setup.minimum, m_setup.maximum));
}

void WheelSheetState::setDuration(qint64 seconds) { m_dur.set(DateTimeWheel::normalizeDuration(seconds)); }

WheelValue WheelSheetState::value() const {
    if (m_setup.mode == WheelMode::duration) return WheelValue{std::nullopt, m_dur.get()};
    return WheelValue{m_dt.get(), std::nullopt};
}

QString WheelSheetState::display() const {
    switch (m_setup.mode) {
        case WheelMode::date:
            return DateTimeWheel::formatDate(m_dt.get());
        case WheelMode::time:
            return DateTimeWheel::formatTime(m_dt.get());
        case WheelMode::dateTime:
            return DateTimeWheel::formatDateTime(m_dt.get());
        case WheelMode::duration:
            break;
    }
    return DateTimeWheel::formatDuration(m_dur.get());
}

QCoro::Task<bool> WheelSheetState::confirm() {
    if (m_busy.get() || !m_onConfirm) co_return false;
    QPointer<WheelSheetState> guard = this;
    m_busy.set(true);
    auto action = m_onConfirm;  // the state may go while the action runs
    auto acting = caught([&] { return action(value()); });
    const Caught<bool> acted = co_await std::move(acting);
    if (guard) m_busy.set(false);
    acted.rethrow();
    co_return *acted.value && guard;
}

}  // namespace zk
