// A pool's stock log page: the bar's reason filter, then the pool's title and
// one row per change (reason, details, the quantity after it and the signed
// change, red when it takes stock away) with a "more" row while more exist.
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class AppFilterButton;
class ShopStockLogController;
struct ShopStockLog;

struct ShopStockLogViewParts {
    std::function<void()> back;  // none: the bar's own way back
    TimeSource time = TimeSource::system();
};

class ShopStockLogView : public QWidget {
    Q_OBJECT
public:
    ShopStockLogView(ShopStockLogController& controller, ShopStockLogViewParts parts, QWidget* parent = nullptr);

    // One entry's row, keyed "shopstk_log_" and the logid.
    static QWidget* row(const ShopStockLog& entry);

private:
    void rebuild();
    QWidget* body();
    QWidget* list();

    ShopStockLogController& m_controller;
    ShopStockLogViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    AppFilterButton* m_filter = nullptr;
};

}  // namespace zk
