#include "gallery/gallery_section.h"
#include "support/media_fakes.h"
#include "widgets/ui/app_video_controls.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The controls over a dark stand-in for the picture, on a fake player.
QWidget* videoDemo(zk::gallery::GalleryEnv& env, const zk::VideoPlayerValue& value) {
    auto* frame = new QWidget;
    frame->setFixedSize(360, 203);
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, QColor(24, 28, 36));
    frame->setPalette(pal);
    auto* player = new zk::test::FakeVideoPlayer;
    player->v = value;
    zk::AppVideoControlsArgs args;
    args.player = player;
    args.time = env.time;
    auto* controls = new zk::AppVideoControls(args, frame);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(controls, 0, 0);
    // The player outlives its controls: a child of theirs goes after their own destructor.
    auto* keeper = new QObject(controls);
    QObject::connect(keeper, &QObject::destroyed, [player] { delete player; });
    return frame;
}

zk::VideoPlayerValue at(qint64 posSec, qint64 durSec, bool playing, qint64 bufferedSec) {
    zk::VideoPlayerValue v;
    v.initialized = true;
    v.playing = playing;
    v.positionUs = posSec * 1'000'000;
    v.durationUs = durSec * 1'000'000;
    v.bufferedUs = {{0, bufferedSec * 1'000'000}};
    return v;
}

}  // namespace

ZK_GALLERY_SECTION(app_video_controls, "Video controls") {
    auto* page = new SectionPage(QStringLiteral("Video controls"));
    page->add(QStringLiteral("Paused at 0:42 of 3:25, buffered to 1:30"), videoDemo(env, at(42, 205, false, 90)));
    page->add(QStringLiteral("Ended: replay"), videoDemo(env, at(205, 205, false, 205)));
    page->add(QStringLiteral("Over an hour, nothing buffered"), videoDemo(env, at(3725, 5400, false, 0)));
    return page;
}
