// The article page "/news_detail" over the news client, with its report sheet,
// reason sheet, gallery and video page; the same report sheet for the
// storefront's and the shared catalogue's report actions; the user-content
// hooks of news (type 1, reports, pictures, videos).
#pragma once

#include "core/clock.h"
#include "models/content/ugc/ugc_area.h"

#include <QString>

#include <functional>

class QWidget;

namespace zk {

class FileService;

class AppLifecycle;
class AppsService;
class HttpProvider;
class NewsService;
class ResidentCache;
class UrlMediaCaches;
class VideoPlayerSource;
struct AppExtensions;
struct ShopStorefrontParts;

// What the article page borrows from areas built beside it; read when a page
// opens, so they may be filled after registration.
struct NewsDetailSeams {
    // The shared user-content area of one target and kind; none: the areas' place stays empty.
    std::function<QWidget*(int type, const QString& target, const QString& kind, QWidget* parent)> ugcArea;
    // Makes an area ugcArea built load again.
    std::function<void(QWidget* area)> refreshArea;
    // The rant button over an area; each accepted change goes to accepted (the new
    // rant form area, the previous reason). None: the page offers no rant button.
    std::function<QWidget*(QWidget* parent, const UgcAreaData& area,
                           std::function<void(const UgcFormArea& rant, int previous)> accepted)>
        rantButton;
    // The threaded comment sheet of a target; each change of the count goes to changed.
    // Completes when the sheet closes. None: the page offers no comment box.
    std::function<void(QWidget* context, int type, const QString& target, std::function<void(qint64 change)> changed,
                       std::function<void(bool anyChange)> closed)>
        openComments;
};

struct NewsDetailUiDeps {
    NewsService* service = nullptr;  // required
    HttpProvider* http = nullptr;    // required: the staff calls
    ResidentCache* cache = nullptr;
    const TimeSource* time = nullptr;  // required
    AppsService* apps = nullptr;       // the staff check; none: no staff actions
    UrlMediaCaches* media = nullptr;
    AppLifecycle* lifecycle = nullptr;
    VideoPlayerSource* players = nullptr;       // none: videos do not play
    ShopStorefrontParts* storefront = nullptr;  // gets the report sheet
    FileService* files = nullptr;               // voice clips of comments; none: they fail to go up
};

NewsDetailSeams& registerNewsDetailUi(AppExtensions& extensions, NewsDetailUiDeps deps);

}  // namespace zk
