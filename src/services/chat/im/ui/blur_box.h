// The blur placeholder of a chat picture or video: the colour grid of its
// blur text, cell by cell, through a Gaussian blur of sigma 12; a plain
// field-coloured box when the text is empty or malformed. A grid is blurred
// once per text and size and kept in a small shared cache, so list rows that
// repaint do not blur again.
//
// Object name: "im_blur_box".
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace zk {

class BlurBox : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSigma = 12.0;

    // A width or height of 0 or less: the box fills what its layout gives it.
    BlurBox(QString blur, int width, int height, QWidget* parent = nullptr);

    // The blurred grid at size (device pixels); a null image when the text holds no grid.
    static QImage render(const QString& blur, QSize size);
    // How many grids were blurred (cache misses), for tests.
    static int blurCount();

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_blur;
    QSize m_size;
};

}  // namespace zk
