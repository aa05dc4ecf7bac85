#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/wheel_column.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace zk {

namespace date_time_wheel_sheet_detail {

QStringList numbers(int from, int to, int width) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}

}  // namespace date_time_wheel_sheet_detail

DateTimeWheelSheet::DateTimeWheelSheet(WheelSheetSetup setup, std::function<QCoro::Task<bool>(WheelValue)> onConfirm,
                                       QWidget* parent)
    : QWidget(parent), m_state(new WheelSheetState(std::move(setup), std::move(onConfirm), this)) {
    setObjectName(QStringLiteral("wheel_sheet"));
    const ThemeColor& tc = presentThemeColor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 4, 4, 12);
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(32, 16, 0, 8);
    auto* title = new QLabel(m_state->setup().title, this);
    title->setObjectName(QStringLiteral("wheel_title"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    header->addWidget(title, 1);
    m_close = new QPushButton(AppIcons::icon(AppIcon::close, tc.soft(), 20), QString(), this);
    m_close->setObjectName(QStringLiteral("wheel_close"));
    m_close->setFlat(true);
    m_close->setToolTip(zk::tr(QStringLiteral("cancel")));
    connect(m_close, &QPushButton::clicked, this, &DateTimeWheelSheet::cancel);
    header->addWidget(m_close, 0, Qt::AlignTop);
    col->addLayout(header);

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("wheel_readout"));
    m_readout->setTextFormat(Qt::PlainText);
    m_readout->setAlignment(Qt::AlignCenter);
    QFont big = m_readout->font();
    big.setPixelSize(KitTextScale::pixels(28));
    big.setWeight(QFont::DemiBold);
    m_readout->setFont(big);
    col->addWidget(m_readout);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("wheel_area"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setFixedHeight(WheelColumn::kItemHeight * WheelColumn::kVisibleRows + 4);
    auto* host = new QWidget;
    host->setMinimumWidth(wheelMinWidth());
    buildColumns(host);
    m_area->setWidget(host);
    col->addWidget(m_area);
    col->addSpacing(8);

    m_confirm = new QPushButton(plainButtonText(m_state->setup().confirmText), this);
    m_confirm->setObjectName(QStringLiteral("wheel_confirm"));
    m_confirm->setMinimumHeight(44);
    m_confirm->setStyleSheet(tc.filledIconStyleSheet() + QStringLiteral(" border-radius: 8px; padding: 0 12px;"));
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The press owns the run; a failure keeps the sheet open (logged there).
        [[maybe_unused]] auto running = confirm();
    });
    col->addWidget(m_confirm);

    m_state->dateTime().changes(this, [this](const QDateTime&) { syncColumns(); });
    m_state->duration().changes(this, [this](qint64) { syncColumns(); });
    m_state->busy().subscribe(this, [this](bool busy) {
        m_close->setEnabled(!busy);
        m_confirm->setEnabled(!busy);
    });
    syncColumns();
}

int DateTimeWheelSheet::wheelMinWidth() const {
    const WheelMode mode = m_state->setup().mode;
    return mode == WheelMode::date || mode == WheelMode::dateTime ? 280 : 120;
}

WheelColumn* DateTimeWheelSheet::column(const QString& name) const {
    for (WheelColumn* c : m_columns) {
        if (c->objectName() == name) return c;
    }
    return nullptr;
}

void DateTimeWheelSheet::buildColumns(QWidget* host) {
    using date_time_wheel_sheet_detail::numbers;
    const WheelSheetSetup& s = m_state->setup();
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto add = [&](const QString& name, const QStringList& items) {
        auto* c = new WheelColumn(items, 0, host);
        c->setObjectName(name);
        connect(c, &WheelColumn::indexChanged, this, &DateTimeWheelSheet::columnsChanged);
        m_columns.append(c);
        row->addWidget(c, 1);
    };
    if (s.mode == WheelMode::duration) {
        add(QStringLiteral("wheel_minutes"), numbers(0, int(DateTimeWheel::kMaxDurationSec / 60), 2));
        add(QStringLiteral("wheel_seconds"), numbers(0, 59, 2));
        return;
    }
    if (s.mode != WheelMode::time) {
        m_firstYear = s.minimum ? s.minimum->date().year() : s.initial.date().year() - 100;
        const int lastYear = s.maximum ? s.maximum->date().year() : s.initial.date().year() + 100;
        add(QStringLiteral("wheel_year"), numbers(m_firstYear, lastYear, 4));
        add(QStringLiteral("wheel_month"), numbers(1, 12, 2));
        add(QStringLiteral("wheel_day"), numbers(1, 31, 2));
    }
    if (s.mode != WheelMode::date) {
        add(QStringLiteral("wheel_hour"), numbers(0, 23, 2));
        add(QStringLiteral("wheel_minute"), numbers(0, 59, 2));
    }
}

void DateTimeWheelSheet::columnsChanged() {
    if (m_state->setup().mode == WheelMode::duration) {
        m_state->setDuration(column(QStringLiteral("wheel_minutes"))->index() * 60 +
                             column(QStringLiteral("wheel_seconds"))->index());
        syncColumns();
        return;
    }
    const QDateTime now = m_state->dateTime().get();
    QDate date = now.date();
    QTime time = now.time();
    if (WheelColumn* y = column(QStringLiteral("wheel_year"))) {
        const int year = m_firstYear + y->index();
        const int month = column(QStringLiteral("wheel_month"))->index() + 1;
        const int day = std::min(column(QStringLiteral("wheel_day"))->index() + 1, QDate(year, month, 1).daysInMonth());
        date = QDate(year, month, day);
    }
    if (WheelColumn* h = column(QStringLiteral("wheel_hour"))) {
        time = QTime(h->index(), column(QStringLiteral("wheel_minute"))->index());
    }
    m_state->setDateTime(QDateTime(date, time, Qt::LocalTime));
    syncColumns();  // the bounds may have moved the value back
}

void DateTimeWheelSheet::syncColumns() {
    using date_time_wheel_sheet_detail::numbers;
    m_readout->setText(m_state->display());
    if (m_state->setup().mode == WheelMode::duration) {
        const qint64 d = m_state->duration().get();
        column(QStringLiteral("wheel_minutes"))->setIndex(int(d / 60));
        column(QStringLiteral("wheel_seconds"))->setIndex(int(d % 60));
        return;
    }
    const QDateTime t = m_state->dateTime().get();
    if (WheelColumn* y = column(QStringLiteral("wheel_year"))) {
        y->setIndex(t.date().year() - m_firstYear);
        column(QStringLiteral("wheel_month"))->setIndex(t.date().month() - 1);
        WheelColumn* day = column(QStringLiteral("wheel_day"));
        day->setItems(numbers(1, t.date().daysInMonth(), 2), t.date().day() - 1);
    }
    if (WheelColumn* h = column(QStringLiteral("wheel_hour"))) {
        h->setIndex(t.time().hour());
        column(QStringLiteral("wheel_minute"))->setIndex(t.time().minute());
    }
}

QCoro::Task<> DateTimeWheelSheet::confirm() {
    QPointer<DateTimeWheelSheet> guard = this;
    bool close = false;
    try {
        close = co_await m_state->confirm();
    } catch (const std::exception& e) {
        qWarning().noquote() << "wheel sheet: the confirm action failed:" << e.what();
    }
    if (!guard || !close) co_return;
    closeOverlay(this);  // only while the sheet is the one on top
}

void DateTimeWheelSheet::cancel() {
    if (!m_state->busy().get()) closeOverlay(this);
}

QCoro::Task<> showDateTimeWheel(WheelSheetArgs args) {
    WheelSheetSetup setup = WheelSheetSetup::prepare(args, QDateTime::currentDateTime());
    auto* sheet = new DateTimeWheelSheet(std::move(setup), std::move(args.onConfirm));
    auto shown = showSheet(sheet);
    co_await shown;
}

QCoro::Task<std::optional<QDate>> pickDay(QString title, QDate initial, QDate min, QDate max) {
    auto chosen = std::make_shared<std::optional<QDate>>();
    WheelSheetArgs args;
    args.title = std::move(title);
    args.mode = WheelMode::date;
    args.initial = QDateTime(initial, QTime(12, 0));
    args.minimum = QDateTime(min, QTime(0, 0));
    args.maximum = QDateTime(max, QTime(23, 59));
    args.onConfirm = [chosen](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime) *chosen = v.dateTime->date();
        co_return true;
    };
    auto shown = showDateTimeWheel(std::move(args));
    co_await shown;
    co_return std::as_const(*chosen);
}

}  // namespace zk
