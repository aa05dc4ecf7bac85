// The kit's on/off switch: a rounded track with a round thumb that sits at
// the trailing end when on. A click, Space, Enter or Return flips it and
// toggled(bool) reports the new value; setChecked from code reports too, as
// every QAbstractButton does. It has no text of its own: the row beside it
// names it, and callers give it an accessible name.
//
// Object name: "app_switch" unless the caller names it.
#pragma once

#include <QAbstractButton>

namespace zk {

class AppSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kTrackWidth = 40;
    static constexpr int kTrackHeight = 24;
    static constexpr int kInset = 3;  // between the track's edge and the thumb

    explicit AppSwitch(bool on = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace zk
