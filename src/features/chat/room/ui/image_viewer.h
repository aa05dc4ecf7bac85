// The full-window image viewer of a chat message: a black page with a close
// button and, when the picture may be saved, a save button (a spinner while
// saving); the body shows the expired placeholder with retry, a notice or
// failure text, the download ring with its percent, or the picture in a
// zoom-and-pan view. A double click zooms to 2.5 at the clicked point, or back
// to the whole picture when zoomed in beyond 1.5; the change runs 180 ms with
// an ease-out curve; the wheel zooms, a drag pans.
//
// Object names: "image_viewer"; "image_viewer_close", "image_viewer_save",
// "image_viewer_saving"; "im_media_expired" with "im_media_retry";
// "image_viewer_text"; "image_viewer_ring", "image_viewer_percent";
// "image_viewer_view".
#pragma once

#include "core/clock.h"

#include <QGraphicsView>
#include <QTransform>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QGraphicsPixmapItem;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace zk {

class ImageViewerController;
class KitAnimation;

// The picture's view: its transform is the only state of zoom and pan.
class ZoomImageView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kZoomIn = 2.5;
    static constexpr double kZoomOutAbove = 1.5;
    static constexpr qint64 kZoomMs = 180;

    explicit ZoomImageView(TimeSource time, QWidget* parent = nullptr);
    ~ZoomImageView() override;

    void setImage(const QImage& image);
    // The user's zoom on top of the fitted picture.
    QTransform zoom() const { return m_zoom; }
    void setZoom(const QTransform& zoom);
    // What a double click at a viewport point does.
    void doubleTapAt(const QPointF& at);
    bool animating() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();

    QGraphicsPixmapItem* m_item = nullptr;
    QTransform m_zoom;
    QTransform m_from;
    QTransform m_to;
    std::unique_ptr<KitAnimation> m_animation;
};

class ImageViewerView : public QWidget {
    Q_OBJECT
public:
    ImageViewerView(ImageViewerController& controller, TimeSource time, QWidget* parent = nullptr);
    ~ImageViewerView() override;

    ZoomImageView* imageView() const { return m_view; }
    // Opens the viewer over the window; completes when it closes. The viewer
    // owns the controller.
    static QCoro::Task<> open(std::unique_ptr<ImageViewerController> controller, TimeSource time);

private:
    void refresh();

    ImageViewerController& m_c;
    QStackedWidget* m_body = nullptr;
    QLabel* m_text = nullptr;
    QProgressBar* m_ring = nullptr;
    QLabel* m_percent = nullptr;
    QToolButton* m_save = nullptr;
    QLabel* m_saving = nullptr;
    ZoomImageView* m_view = nullptr;
    bool m_imageSet = false;
};

}  // namespace zk
