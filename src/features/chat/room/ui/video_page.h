// The player page of a chat video: a black page with a close button; the body
// shows the expired placeholder with retry, the failure view (its text and,
// when the bytes are at hand, the button that opens them in another app), the
// loading view (the blur placeholder, a ring with the percent and the byte
// count), or the picture under the kit's video controls.
//
// Object names: "video_page"; "video_page_close"; "im_media_expired" with
// "im_media_retry"; "video_error_text", "video_open_elsewhere";
// "video_progress_ring", "video_progress_percent", "video_progress_bytes";
// "video_surface" with the controls inside.
#pragma once

#include "core/clock.h"
#include "widgets/ui/app_video_controls.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace zk {

class VideoPageController;

// The player's pictures, scaled to fit on black.
class VideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit VideoSurface(QWidget* parent = nullptr);
    void setFrame(const QImage& frame);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_frame;
};

class VideoPageView : public QWidget {
    Q_OBJECT
public:
    VideoPageView(VideoPageController& controller, TimeSource time, QWidget* parent = nullptr);
    ~VideoPageView() override;

    AppVideoControls* controls() const { return m_controls.data(); }
    // Opens the page over the window; completes when it closes. The page owns the controller.
    static QCoro::Task<> open(std::unique_ptr<VideoPageController> controller, TimeSource time);

private:
    void refresh();
    void syncPlayer();

    VideoPageController& m_c;
    TimeSource m_time;
    QStackedWidget* m_body = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_elsewhere = nullptr;
    QProgressBar* m_ring = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_bytes = nullptr;
    VideoSurface* m_surface = nullptr;
    QPointer<AppVideoControls> m_controls;
};

}  // namespace zk
