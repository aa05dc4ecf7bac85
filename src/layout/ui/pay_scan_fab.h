// The pay area's round scan button; hidden when the scan entry does not show,
// marked while the scanner is the current route.
#pragma once

#include <QToolButton>

namespace zk {

class PayScanFab : public QToolButton {
    Q_OBJECT
public:
    explicit PayScanFab(bool scanShown, QWidget* parent = nullptr);
    void refresh();
};

}  // namespace zk
