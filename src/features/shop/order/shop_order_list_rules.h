// The buyer order list's fixed tables: its six tabs (the name the server
// gets as "tab", the label), the time ranges of its filter sheet and the lower
// bound each gives, and the pay methods the sheet offers.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

inline constexpr int kShopOrderTabCount = 6;

// "all", "pay", "ship", "receive", "review", "aftersale"; "all" out of range.
QString shopOrderTabName(int index);
// The index of a tab name; 0 for any other text.
int shopOrderTabIndex(const QString& name);
// The label key of a tab name: "shopo_tab_" + name, "shopo_tab_all" for any other text.
QString shopOrderTabLabelKey(const QString& name);

enum class ShopOrderRange { all, d30, m3, y1 };

QList<ShopOrderRange> shopOrderRanges();
// "all", "d30", "m3", "y1": the chip key's end and its label's.
QString shopOrderRangeName(ShopOrderRange range);
// all when the name is none of the four.
ShopOrderRange shopOrderRangeOf(const QString& name);
// The earliest creation time a range lists, from now: 0 for all, else 30, 92 or 366 days back.
qint64 shopOrderFromOf(ShopOrderRange range, qint64 nowMs);

// The pay methods of the sheet's method group, in order: any (0), then 1, 2, 3, 5, 4.
// The platform balance (1) is among them: orders paid with it are listed too.
QList<int> shopOrderFilterMethods();

// What the filter sheet edits: the time range, one store ("" all) and a pay method (0 any).
struct ShopOrderFilterPick {
    ShopOrderRange range = ShopOrderRange::all;
    QString merchantid;
    int method = 0;

    bool operator==(const ShopOrderFilterPick&) const = default;
};

}  // namespace zk
