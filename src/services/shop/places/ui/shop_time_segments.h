// The opening segments of one day: one row per segment (a next-day mark when
// it runs past midnight, a note under rows that clash), a delete button per
// row, and an add action up to 4 segments. It keeps no list: every change
// goes to onChanged and the owner builds the editor again with the new list.
//
// Object names, after keyPrefix: "_row_" + i, "_text_" + i, "_next_" + i,
// "_err_" + i, "_del_" + i, "_add", "_full".
#pragma once

#include "models/shop/common/shop_hours.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// The segment picked from current (none for a new one); none when the user backs out.
using ShopSegPicker = std::function<QCoro::Task<std::optional<ShopSeg>>(std::optional<ShopSeg>)>;

// end after start as it is; an end at or before the start runs into the next day.
ShopSeg shopSegFrom(qint64 start, qint64 end);
// Two time wheels, start then end.
QCoro::Task<std::optional<ShopSeg>> shopPickSeg(std::optional<ShopSeg> current);

struct ShopTimeSegmentsArgs {
    QList<ShopSeg> segments;
    std::function<void(QList<ShopSeg>)> onChanged;
    QList<ShopSeg> previousDay{};
    bool enabled = true;
    QString keyPrefix{};
    ShopSegPicker pick{};  // default shopPickSeg
};

class ShopTimeSegments : public QWidget {
    Q_OBJECT
public:
    explicit ShopTimeSegments(ShopTimeSegmentsArgs args, QWidget* parent = nullptr);

    // What a tap on row i, a delete and the add action do.
    void editRow(int i);
    void deleteRow(int i);
    void add();

private:
    QCoro::Task<> pickInto(std::optional<int> row);

    ShopTimeSegmentsArgs m_args;
};

}  // namespace zk
