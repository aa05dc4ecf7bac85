// How the funds page reads statements: from an anchor, window after older
// window (31 days or 12 months each), at most twelve windows, until one gives
// lines. A reply the server cut short is split at its oldest period: that
// period is asked again in full by the next walk, unless it is all the reply
// holds, which is then kept whole and marked truncated.
#pragma once

#include "models/shop/common/shop_fund.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopFundWalk {
    QList<ShopFundStatement> lines;
    std::optional<QDate> next;  // where the next walk starts; none: nothing older
    bool truncated = false;     // a reply of one period was cut short
};

using ShopFundStmtsRead = std::function<QCoro::Task<ShopFundStatements>(QString from, bool monthly, QString to)>;

inline constexpr int kShopFundWalkWindows = 12;

// One reply's part of a walk: its lines kept, the next anchor and the mark.
// window is the one asked; anchors the window's next anchor when the reply has more.
ShopFundWalk shopFundWalkStep(const ShopFundStatements& reply, const ShopFundWindow& window);

// Walks from anchor; none when still() turns false after a reply (the whole walk
// is then dropped). A failing read throws out of the walk.
QCoro::Task<std::optional<ShopFundWalk>> shopFundWalk(QDate anchor, bool monthly, ShopFundStmtsRead read,
                                                      std::function<bool()> still);

}  // namespace zk
