// The news moderation page's start-up: "/admin/news" over the staff's admin
// repository, drawing articles as the news pages do.
#pragma once

#include "core/clock.h"

#include <QWidget>

#include <functional>

namespace zk {

class AdminRepository;
class AppLifecycle;
class NewsService;
class UrlMediaCaches;
class VideoPlayerSource;

struct AdminNewsUiDeps {
    AdminRepository* repository = nullptr;  // required
    NewsService* news = nullptr;            // the media base; none: pictures have no address
    UrlMediaCaches* media = nullptr;
    VideoPlayerSource* players = nullptr;
    AppLifecycle* lifecycle = nullptr;
    const TimeSource* time = nullptr;
    // The user reports pane of the page's reports tab; none leaves the tab out.
    std::function<QWidget*(QWidget* parent)> reportsPane;
};

// Before the route tree is first read.
void registerAdminNewsUi(AdminNewsUiDeps deps);

}  // namespace zk
