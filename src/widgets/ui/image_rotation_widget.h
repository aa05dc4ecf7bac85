// The app's logo as a round badge in the skin colour that, while told to,
// turns about its centre once every 3 seconds; stopping puts it back upright.
// The picture comes from an image path; without one (or when it cannot be
// read) the badge shows the app's initial, drawn as the logo draws it.
#pragma once

#include "core/clock.h"

#include <QPixmap>
#include <QWidget>

#include <memory>

namespace zk {

class KitAnimation;

struct ImageRotationArgs {
    QString image;  // path or resource of the picture; "" for the app's initial
    double width = 48;
    double height = 48;
    bool rotating = false;
    TimeSource time;
};

class ImageRotationWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kTurnMs = 3000;

    explicit ImageRotationWidget(ImageRotationArgs args, QWidget* parent = nullptr);
    ~ImageRotationWidget() override;

    void setRotating(bool rotating);
    bool isRotating() const { return m_rotating; }
    // The present turn in degrees, 0 (upright) to 360.
    double angle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_picture;
    double m_w;
    double m_h;
    bool m_rotating = false;
    std::unique_ptr<KitAnimation> m_turn;
};

}  // namespace zk
