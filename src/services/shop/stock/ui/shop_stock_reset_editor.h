// The schedule of a pool that refills itself (every day, on weekdays or on
// days of the month, at one minute, filling up to n or adding n), and the
// minute-of-day field it picks the time with on the kit's time wheel. Both
// keep no state: every change is a whole new schedule for the page that holds
// it. P below is keyPrefix: P"per", P"days", P"at", P"how", P"n", P"err".
#pragma once

#include "models/shop/common/shop_stock.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// The minute folded into 0..1439.
int shopFoldMinute(qint64 minute);
// The wheel at the given minute; the picked minute of the day, none when dismissed.
QCoro::Task<std::optional<int>> shopPickMinute(qint64 minute, QString title);

struct ShopMinuteFieldArgs {
    qint64 minute = 0;
    std::function<void(int)> onChanged;
    QString label;
    QString keyPrefix;
    bool enabled = true;
    // The picker; default shopPickMinute.
    std::function<QCoro::Task<std::optional<int>>(qint64 minute, QString title)> pick{};
};

QWidget* shopMinuteField(ShopMinuteFieldArgs args, QWidget* parent = nullptr);

struct ShopStockResetEditorArgs {
    ShopStockReset reset;
    bool enabled = true;
    std::function<void(ShopStockReset)> onChanged;
    int scale = 3;
    QString hardMax = QStringLiteral("1000000");
    QString keyPrefix;
    std::optional<QString> error;  // translated
};

class ShopStockResetEditor : public QWidget {
    Q_OBJECT
public:
    explicit ShopStockResetEditor(ShopStockResetEditorArgs args, QWidget* parent = nullptr);

    // A new period empties the days.
    static ShopStockReset withPer(ShopStockReset reset, const QString& per);
    // Days kept sorted ascending.
    static ShopStockReset withDays(ShopStockReset reset, QList<qint64> days);
    // The error belongs to the days field: a weekly or monthly schedule without days.
    static bool daysMissing(const ShopStockReset& reset, const std::optional<QString>& error);
};

}  // namespace zk
