/*
 * Turns an article's blocks into widgets and opens the gallery or the video page when a picture or
 * video is tapped. newsBlockWidgets fills a set of callbacks that appBlockWidgets uses to build
 * the media and to answer taps. The callbacks hold copies of the blocks, the config and the ports,
 * so they can run after the caller's own are gone; the caches, players and lifecycle behind the
 * ports are plain pointers and must outlive the widgets. A tap ends in openNewsGallery or
 * openNewsVideo, which start a detached task and return without its result.
 */
#include "services/content/news/ui/news_block_widgets.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/content/news/news_blocks.h"
#include "services/content/news/ui/media_gallery.h"
#include "services/content/news/ui/news_image.h"
#include "services/content/news/ui/news_video_page.h"
#include "widgets/ui/app_block_widgets.h"

#include <QPointer>
#include <QStackedLayout>

namespace zk {

void openNewsGallery(QWidget* context, const NewsMediaPorts& ports, int initial, QStringList thumbs, QStringList urls,
                     bool persist) {
    MediaGalleryArgs a;
    a.urls = std::move(urls);
    a.thumbs = std::move(thumbs);
    a.initial = initial;
    a.persist = persist;
    a.caches = ports.caches;
    // The lambda captures nothing and takes its data as parameters, because a coroutine keeps its
    // parameters in its own frame. Captures would die with the temporary closure at the end of
    // this statement, while the task may still be suspended.
    runDetached(
        [](QPointer<QWidget> ctx, MediaGalleryArgs args) -> QCoro::Task<> {
            co_await MediaGallery::open(ctx, std::move(args));
        }(context, std::move(a)),
        QStringLiteral("news gallery"));
}

// url and cover arrive as complete addresses: the tap handler below has already run them through
// config.url, while mediaBase is handed on as it is.
void openNewsVideo(QWidget* context, const NewsMediaPorts& ports, QString url, QString cover, QString mediaBase,
                   bool persist) {
    NewsVideoPageArgs a;
    a.url = std::move(url);
    a.cover = std::move(cover);
    a.mediaBase = std::move(mediaBase);
    a.persist = persist;
    a.caches = ports.caches;
    a.players = ports.players;
    a.lifecycle = ports.lifecycle;
    a.localFile = ports.localFile;
    a.time = ports.time;
    runDetached(
        [](QPointer<QWidget> ctx, NewsVideoPageArgs args) -> QCoro::Task<> {
            co_await NewsVideoPage::open(ctx, std::move(args));
        }(context, std::move(a)),
        QStringLiteral("news video"));
}

QList<QWidget*> newsBlockWidgets(QWidget* context, const QList<NewsBlock>& blocks, const NewsConfig& config,
                                 bool persist, const NewsMediaPorts& ports) {
    const NewsPictureUrls pictures = newsPictureUrls(blocks, config);
    AppBlockViewBuilders b;
    // index is a position in blocks, so the list from newsViewBlocks has to keep the same
    // positions.
    b.image = [blocks, config, ports, persist](QWidget* parent, int index, int) -> QWidget* {
        const NewsBlock& block = blocks.at(index);
        auto* frame = new QWidget(parent);
        auto* stack = new QStackedLayout(frame);
        stack->setStackingMode(QStackedLayout::StackAll);
        stack->setContentsMargins(0, 0, 0, 0);
        NewsImageArgs thumb;
        thumb.url = config.url(block.thumb);
        thumb.cap = 1080;
        thumb.radius = 8;
        thumb.label = block.alt;
        thumb.persist = persist;
        auto* under = new NewsImage(ports.caches, thumb, frame, ports.time);
        NewsImageArgs full;
        full.url = config.url(block.key);
        full.full = true;
        full.cap = 1600;
        full.radius = 8;
        full.label = block.alt;
        full.persist = persist;
        auto* over = new NewsImage(ports.caches, full, frame, ports.time);
        over->setObjectName(QStringLiteral("news_image_full"));
        // The thumbnail shows until the full picture has come.
        over->setVisible(over->state() == NewsImage::State::shown);
        // A picture found in memory is already shown when the constructor returns, and its signal
        // went out before this connection existed; hence the visibility is also set once by hand
        // above. If the full picture fails, it stays hidden and the thumbnail remains in view.
        QObject::connect(over, &NewsImage::stateChanged, over,
                         [over] { over->setVisible(over->state() == NewsImage::State::shown); });
        stack->addWidget(under);
        stack->addWidget(over);
        // QStackedLayout lowers a widget added after the first one, so without this the full
        // picture would lie beneath its thumbnail.
        over->raise();
        return frame;
    };
    b.video = [blocks, config, ports, persist](QWidget* parent, int index) -> QWidget* {
        NewsImageArgs cover;
        cover.url = config.url(blocks.at(index).cover);
        cover.cap = 1080;
        cover.radius = 10;
        cover.persist = persist;
        return new NewsImage(ports.caches, cover, parent, ports.time);
    };
    QPointer<QWidget> ctx = context;
    // ordinal counts pictures, while the video handler's index counts blocks: in text, picture,
    // video, picture the last one is ordinal 1 but block 3. ctx turns null if the context widget
    // is destroyed before the tap.
    b.onImageTap = [ctx, ports, pictures, persist](int ordinal) {
        openNewsGallery(ctx, ports, ordinal, pictures.thumbs, pictures.urls, persist);
    };
    b.onVideoTap = [ctx, ports, blocks, config, persist](int index) {
        const NewsBlock& block = blocks.at(index);
        openNewsVideo(ctx, ports, config.url(block.key), config.url(block.cover), config.mediabase, persist);
    };
    b.videoLabel = zk::tr(QStringLiteral("news_video_play"));
    return appBlockWidgets(context, newsViewBlocks(blocks), b);
}

}  // namespace zk
