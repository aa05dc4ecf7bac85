// A QR code on a white rounded frame whose quiet zone follows the code's own
// module count: about 2.3 module widths on every side, never under 12 points.
// The frame is size + 24 points and shrinks (never grows) to the space given.
// Text too long for any QR version leaves the frame empty.
//
// Object names: the caller's key ("app_qr_image" by default); the frame "app_qr_frame".
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

namespace zk {

class QrMatrix;

class AppQrImage : public QWidget {
    Q_OBJECT
public:
    explicit AppQrImage(const QString& data, double size = 236, QWidget* parent = nullptr);
    ~AppQrImage() override;

    const QString& data() const { return m_data; }
    int moduleCount() const { return m_modules; }
    bool hasCode() const;
    // At full size: the frame's side, the quiet zone and the code's side.
    double frameSide() const { return m_size + 24; }
    double quietZone() const;
    double codeSide() const { return frameSide() - 2 * quietZone(); }
    static double quietZoneFor(double frame, int modules);
    // The frame as drawn now (scaled down in a small space).
    QRectF frameRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Frame;
    QString m_data;
    double m_size;
    int m_modules;
    std::unique_ptr<QrMatrix> m_matrix;
    Frame* m_frame;
};

}  // namespace zk
