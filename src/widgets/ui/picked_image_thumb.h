// The thumbnail of one picked picture (feedback and other upload forms): the
// picture cropped to fill a rounded square, and a round remove control that
// overhangs the square's top-right corner without adding to its size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace zk {

class PickedImageThumb : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEdge = 76;
    static constexpr int kDecodeCap = 1080;
    static constexpr int kControl = 20;    // 13 icon + 2 x 2 inset + 2 x 1.5 border
    static constexpr int kOverhang = 6;

    // onRemove runs when the remove control is tapped (the picture itself takes no taps).
    PickedImageThumb(const QByteArray& bytes, std::function<void()> onRemove, QWidget* parent = nullptr);
    ~PickedImageThumb() override;

    QSize sizeHint() const override { return {kEdge, kEdge}; }
    // The decoded picture: within kDecodeCap on each side, never enlarged;
    // null when the bytes are no picture.
    const QImage& picture() const { return m_picture; }
    QAbstractButton* removeControl() const { return m_remove; }

    static QImage decodeCapped(const QByteArray& bytes, int cap);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void placeControl();

    QImage m_picture;
    QPointer<QAbstractButton> m_remove;
};

}  // namespace zk
