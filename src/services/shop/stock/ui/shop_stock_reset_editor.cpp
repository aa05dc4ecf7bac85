/*
 * Builds the form for a pool's regular stock reset: the period, its days, the time of day, the way
 * of resetting and the amount. Each handler copies the reset given at construction, changes its
 * own part and reports the whole through onChanged, so edits add up only if the page makes a new
 * editor from each reported value. The time is held as minutes since midnight and goes through a
 * one-option select field whose picker opens the time wheel. An error shows at the days field when
 * days are missing, otherwise at the foot.
 */
#include "services/shop/stock/ui/shop_stock_reset_editor.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_hours.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/stock/shop_stock_texts.h"
#include "widgets/date_time_wheel.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zk {

// Brings any minute into 0 to 1439. The remainder keeps the sign in C++, so negative ones need the
// extra day: 1500 gives 60, 1440 gives 0, and -30 gives 1410.
int shopFoldMinute(qint64 minute) {
    const qint64 m = minute % 1440;
    return int(m < 0 ? m + 1440 : m);
}

// Lets the user pick a time on the wheel, starting at minute; none when the sheet closes without a
// confirmed time.
QCoro::Task<std::optional<int>> shopPickMinute(qint64 minute, QString title) {
    // Shared between this coroutine and the confirm handler, so the result has a place to live
    // whichever of them is let go first.
    auto picked = std::make_shared<std::optional<int>>();
    WheelSheetArgs a;
    a.title = std::move(title);
    a.mode = WheelMode::time;
    // The date only carries the time and is dropped again: minute 570 opens the wheel at 09:30,
    // which reads back as 9 * 60 + 30 = 570.
    a.initial = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(qint64(shopFoldMinute(minute)) * 60);
    a.onConfirm = [picked](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime) *picked = v.dateTime->time().hour() * 60 + v.dateTime->time().minute();
        co_return true;
    };
    co_await showDateTimeWheel(std::move(a));
    co_return std::optional<int>(*picked);
}

// A select field whose only option is the present minute; the other times come from pickOne, which
// asks args.pick or, by default, the wheel.
QWidget* shopMinuteField(ShopMinuteFieldArgs args, QWidget* parent) {
    AppSelectFieldArgs<qint64> a;
    const qint64 minute = args.minute;
    a.options.push_back({minute, shopMinuteText(minute)});
    a.value = minute;
    a.label = args.label;
    a.icon = AppIcon::hourglass;
    a.keyPrefix = args.keyPrefix;
    a.enabled = args.enabled;
    auto pick = args.pick ? args.pick : std::function<QCoro::Task<std::optional<int>>(qint64, QString)>(&shopPickMinute);
    const QString title = args.label;
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine, so
    // they must be kept until the picker returns; without keepCaptures, pick and title could be
    // gone during the wait.
    a.pickOne = keepCaptures([pick, minute, title](QWidget*) -> QCoro::Task<std::optional<qint64>> {
        const std::optional<int> m = co_await pick(minute, title);
        if (!m) co_return std::nullopt;
        co_return qint64(*m);
    });
    auto onChanged = args.onChanged;
    a.onChanged = [onChanged, minute](const qint64& m) {
        // Picking the same time again isn't an edit and isn't reported.
        if (onChanged && m != minute) onChanged(int(m));
    };
    return new AppSelectField<qint64>(std::move(a), parent);
}

// Clears the days because their numbers mean different things in each period: 3 is a weekday in a
// week but the third day in a month. After a change to week or month the user has to choose days
// again.
ShopStockReset ShopStockResetEditor::withPer(ShopStockReset reset, const QString& per) {
    reset.per = per;
    reset.days.clear();
    return reset;
}

// Sorted, so the order of tapping doesn't matter: 5, 1, 3 becomes 1, 3, 5.
ShopStockReset ShopStockResetEditor::withDays(ShopStockReset reset, QList<qint64> days) {
    std::sort(days.begin(), days.end());
    reset.days = days;
    return reset;
}

// Treats any error as one about missing days when the period needs days and has none. The
// constructor asks this twice, for the days field and for the foot, so that the error appears in
// just one of them.
bool ShopStockResetEditor::daysMissing(const ShopStockReset& reset, const std::optional<QString>& error) {
    return error && reset.per != QLatin1String("day") && reset.days.isEmpty();
}

ShopStockResetEditor::ShopStockResetEditor(ShopStockResetEditorArgs args, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    const QString p = args.keyPrefix;
    // Reset and callback are copied, since the handlers run long after the constructor's argument
    // is gone.
    const ShopStockReset r = args.reset;
    const auto changed = args.onChanged;
    auto emit = [changed](ShopStockReset next) {
        if (changed) changed(std::move(next));
    };
    {
        AppSelectFieldArgs<QString> a;
        a.options.push_back({QStringLiteral("day"), zk::tr(QStringLiteral("shopstk_per_day"))});
        a.options.push_back({QStringLiteral("week"), zk::tr(QStringLiteral("shopstk_per_week"))});
        a.options.push_back({QStringLiteral("month"), zk::tr(QStringLiteral("shopstk_per_month"))});
        a.value = r.per;
        a.label = zk::tr(QStringLiteral("shopstk_reset_per"));
        a.icon = AppIcon::history;
        a.key = p + QStringLiteral("per");
        a.keyPrefix = p + QStringLiteral("per_");
        a.enabled = args.enabled;
        a.onChanged = [emit, r](const QString& per) { emit(withPer(r, per)); };
        col->addWidget(new AppSelectField<QString>(std::move(a), this));
    }
    // A daily reset has no days to choose, so the field is left out.
    if (r.per != QLatin1String("day")) {
        AppSelectFieldArgs<qint64> a;
        const bool week = r.per == QLatin1String("week");
        for (int i = 1; i <= (week ? 7 : 31); ++i) {
            AppSelectOption<qint64> o{qint64(i), week ? zk::tr(QStringLiteral("shopm_week_") + QString::number(i))
                                                      : zk::tr(QStringLiteral("shopstk_monthday"), {{QStringLiteral("n"), QString::number(i)}})};
            // Not every month has a day 29, 30 or 31, so these carry a note.
            if (!week && i >= 29) o.subtitle = zk::tr(QStringLiteral("shopstk_monthday_short"));
            a.options.push_back(o);
        }
        a.multi = true;
        a.values = r.days;
        a.label = zk::tr(week ? QStringLiteral("shopstk_reset_weekdays") : QStringLiteral("shopstk_reset_monthdays"));
        a.icon = AppIcon::calendar;
        a.key = p + QStringLiteral("days");
        a.keyPrefix = p + QStringLiteral("days_");
        a.enabled = args.enabled;
        // Shows the text about the days in place of the page's own error.
        if (daysMissing(r, args.error)) a.errorText = zk::tr(QStringLiteral("shopstk_err_reset_days"));
        a.onChangedMulti = [emit, r](const QList<qint64>& days) { emit(withDays(r, days)); };
        col->addWidget(new AppSelectField<qint64>(std::move(a), this));
    }
    ShopMinuteFieldArgs m;
    m.minute = r.at;
    m.label = zk::tr(QStringLiteral("shopstk_reset_at"));
    m.keyPrefix = p + QStringLiteral("at_");
    m.enabled = args.enabled;
    // Changes only the time; the days and the rest come along from the copied reset.
    m.onChanged = [emit, r](int at) {
        ShopStockReset next = r;
        next.at = at;
        emit(next);
    };
    QWidget* at = shopMinuteField(std::move(m), this);
    at->setObjectName(p + QStringLiteral("at"));
    col->addWidget(at);
    {
        AppSelectFieldArgs<QString> a;
        AppSelectOption<QString> fill{QStringLiteral("fill"), zk::tr(QStringLiteral("shopstk_how_fill"))};
        fill.subtitle = zk::tr(QStringLiteral("shopstk_how_fill_sub"));
        AppSelectOption<QString> add{QStringLiteral("add"), zk::tr(QStringLiteral("shopstk_how_add"))};
        add.subtitle = zk::tr(QStringLiteral("shopstk_how_add_sub"));
        a.options.push_back(fill);
        a.options.push_back(add);
        a.value = r.how;
        a.label = zk::tr(QStringLiteral("shopstk_reset_how"));
        a.icon = AppIcon::refresh;
        a.key = p + QStringLiteral("how");
        a.keyPrefix = p + QStringLiteral("how_");
        a.enabled = args.enabled;
        a.onChanged = [emit, r](const QString& how) {
            ShopStockReset next = r;
            next.how = how;
            emit(next);
        };
        col->addWidget(new AppSelectField<QString>(std::move(a), this));
    }
    ShopQtyFieldArgs q;
    q.value = r.n;
    q.label = zk::tr(QStringLiteral("shopstk_reset_n"));
    q.scale = args.scale;
    q.min = QStringLiteral("0");
    q.max = QStringLiteral("0");
    q.step = ShopQtyUnit::of(args.scale);
    q.hardMax = args.hardMax;
    q.unitKey = QStringLiteral("piece");
    q.enabled = args.enabled;
    q.keyPrefix = p + QStringLiteral("n_");
    q.onChanged = [emit, r](const QString& n) {
        // The quantity field may report the amount it already has; that isn't passed on as an
        // edit.
        if (n == r.n) return;
        ShopStockReset next = r;
        next.n = n;
        emit(next);
    };
    auto* n = new ShopQtyField(std::move(q), this);
    n->setObjectName(p + QStringLiteral("n"));
    col->addWidget(n);
    // Only an error that the days field hasn't taken shows here.
    if (args.error && !daysMissing(r, args.error)) {
        auto* err = new QLabel(*args.error, this);
        // Plain text, so that signs like < in a message are shown as they are and not read as
        // markup.
        err->setTextFormat(Qt::PlainText);
        err->setObjectName(p + QStringLiteral("err"));
        err->setWordWrap(true);
        err->setProperty("textRole", QStringLiteral("danger"));
        err->setFont(KitTextScale::sized(err->font(), 12));
        col->addWidget(err);
    }
}

}  // namespace zk
