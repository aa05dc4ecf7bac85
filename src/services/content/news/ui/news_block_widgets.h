// An article's body as display elements: the kit's block viewer lays out the
// texts and the registered extra kinds ("shop"); pictures are a thumbnail with
// the full picture over it, videos a cover. A tap opens the gallery at the
// picture's ordinal or the video page. persist: media may stay on disk (only
// for published articles).
#pragma once

#include "core/clock.h"
#include "models/content/news/news_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

class AppLifecycle;
class UrlMediaCaches;
class VideoPlayerSource;

// What the news pictures and videos load and play with.
struct NewsMediaPorts {
    UrlMediaCaches* caches = nullptr;
    VideoPlayerSource* players = nullptr;  // null: videos show "news_video_unsupported"
    AppLifecycle* lifecycle = nullptr;
    std::function<QCoro::Task<std::optional<QString>>(QString url)> localFile;
    TimeSource time;
};

QList<QWidget*> newsBlockWidgets(QWidget* context, const QList<NewsBlock>& blocks, const NewsConfig& config,
                                 bool persist, const NewsMediaPorts& ports);

// The gallery and the video page over context's window, not waited for.
void openNewsGallery(QWidget* context, const NewsMediaPorts& ports, int initial, QStringList thumbs, QStringList urls,
                     bool persist);
void openNewsVideo(QWidget* context, const NewsMediaPorts& ports, QString url, QString cover, QString mediaBase,
                   bool persist);

}  // namespace zk
