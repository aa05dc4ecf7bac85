// The bottom sheet of the date-time wheel: title and close button, a large
// read-out of the value, snapping wheel columns and the confirm button that
// runs the caller's action and closes only when it answers yes. Object names:
// "wheel_sheet", "wheel_title", "wheel_close", "wheel_readout", "wheel_area",
// the columns "wheel_year", "wheel_month", "wheel_day", "wheel_hour",
// "wheel_minute", "wheel_minutes", "wheel_seconds", and "wheel_confirm".
#pragma once

#include "widgets/date_time_wheel.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zk {

class WheelColumn;

class DateTimeWheelSheet : public QWidget {
    Q_OBJECT
public:
    DateTimeWheelSheet(WheelSheetSetup setup, std::function<QCoro::Task<bool>(WheelValue)> onConfirm,
                       QWidget* parent = nullptr);

    WheelSheetState& state() const { return *m_state; }
    WheelColumn* column(const QString& name) const;
    // 280 for dates, 120 for times and durations.
    int wheelMinWidth() const;

    // Runs the caller's action; closes the sheet when it answers yes and the
    // sheet is still the overlay on top.
    QCoro::Task<> confirm();
    void cancel();

private:
    void buildColumns(QWidget* host);
    void columnsChanged();
    void syncColumns();

    WheelSheetState* m_state;
    QLabel* m_readout = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_confirm = nullptr;
    QScrollArea* m_area = nullptr;
    QList<WheelColumn*> m_columns;
    int m_firstYear = 0;
};

// Opens the wheel sheet over the page and completes when it closes; the value
// reaches the caller only through args.onConfirm. Throws WheelArgumentError
// for bounds in the wrong order.
QCoro::Task<> showDateTimeWheel(WheelSheetArgs args);

// A day picked on the date wheel between min and max, starting at initial;
// none when the sheet was dismissed.
QCoro::Task<std::optional<QDate>> pickDay(QString title, QDate initial, QDate min, QDate max);

}  // namespace zk
