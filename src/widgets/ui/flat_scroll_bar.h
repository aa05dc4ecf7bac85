// A scroll bar in plain, opaque colours. The style's bar fills its full height
// with gradients, which Qt's raster engine splits over its thread pool while
// the drawing thread waits for the parts (long on a busy machine), on every
// frame that shows the bar; plain opaque fills are drawn at once.
#pragma once

#include <QScrollBar>

class QAbstractScrollArea;

namespace zk {

class FlatScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit FlatScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The area's vertical bar becomes a flat one.
    static void useFor(QAbstractScrollArea* area);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zk
