// The full-window picture viewer: one page per picture laid out side by side
// in a graphics scene, the thumbnail under the full picture, paging by a
// sideways drag or the arrow keys, a double tap zooming 2.5 times about the
// tapped point (and back), a single tap or a vertical drag beyond 120 points
// (or a fast flick) closing it. Paging and drag-to-close are off while the
// picture is zoomed. Object names: "media_gallery", "media_gallery_close",
// "media_gallery_counter" (only with more than one picture).
#pragma once

#include <QGraphicsView>
#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>

class QGraphicsProxyWidget;
class QLabel;
class QTimer;
class QToolButton;

namespace zk {

class OverlayHost;
class UrlMediaCaches;

struct MediaGalleryArgs {
    QStringList urls;    // full-size pictures, one page each
    QStringList thumbs;  // by the same index; may be shorter
    int initial = 0;
    bool persist = true;
    UrlMediaCaches* caches = nullptr;
    // One layer of a page: (url, full, parent); none: a NewsImage.
    std::function<QWidget*(const QString& url, bool full, QWidget* parent)> image;
};

class MediaGallery : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kZoom = 2.5;
    static constexpr double kCloseDrag = 120;
    static constexpr double kCloseVelocity = 900;  // points per second

    explicit MediaGallery(MediaGalleryArgs args, QWidget* parent = nullptr);
    ~MediaGallery() override;

    int index() const { return m_index; }
    int count() const { return static_cast<int>(m_args.urls.size()); }
    bool zoomed() const { return m_zoomed; }
    double dragOffset() const { return m_drag; }
    // The page's layers: the thumbnail (when it has one) and the full picture.
    QList<QWidget*> layersOf(int page) const;

    void setIndex(int page);
    // At a point of the view.
    void toggleZoom(const QPointF& at);
    // A vertical drag ended after moving dy points at velocity points per second.
    void endDrag(double dy, double velocity);

    // Opens the gallery over the window of context; yields its result when it closes.
    static QCoro::Task<std::any> open(QWidget* context, MediaGalleryArgs args, OverlayHost* host = nullptr);

Q_SIGNALS:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void drawBackground(QPainter* p, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layoutPages();
    void placeChrome();
    void updateCounter();

    MediaGalleryArgs m_args;
    QList<QGraphicsProxyWidget*> m_pages;
    QList<QWidget*> m_pageWidgets;
    QWidget* m_top = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_counter = nullptr;
    int m_index = 0;
    bool m_zoomed = false;
    double m_drag = 0;
    // The press in progress: where, when, and which way it moves.
    QPointF m_pressAt;
    qint64 m_pressMs = 0;
    bool m_pressed = false;
    bool m_moved = false;
    int m_axis = 0;  // 0 not yet known, 1 sideways, 2 vertical
    double m_dx = 0;
    QTimer* m_tap = nullptr;  // a single tap waits out a double tap
};

}  // namespace zk
