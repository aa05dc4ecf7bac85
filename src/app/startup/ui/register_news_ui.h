// The news area: its client and service (permanent), the one feed controller
// the dashboard scrolls, and the home pages' news points (the feed, its
// sections and pill, the check before publishing).
#pragma once

#include "core/clock.h"

#include <QString>

#include <functional>

namespace zk {

class DictService;
class HttpProvider;
class NewsFeedController;
class NewsService;
class ResidentCache;
struct UgcServices;
class UrlMediaCaches;
struct HomePageParts;

struct NewsUiDeps {
    HttpProvider* http = nullptr;      // required
    ResidentCache* cache = nullptr;    // required
    DictService* dicts = nullptr;      // the "news_sort" tabs; none: the two fixed tabs
    std::function<QString()> account;  // the signed-in account's sn, "" when none
    const TimeSource* time = nullptr;  // required
    UrlMediaCaches* media = nullptr;   // the cards' thumbnails; none: cards draw no pictures
    UgcServices* ugc = nullptr;        // withdrawing a rant from the rants list; none: rants stay
};

struct NewsUi {
    NewsService* service = nullptr;
    NewsFeedController* feed = nullptr;
};

NewsUi registerNewsUi(HomePageParts& pages, NewsUiDeps deps);

}  // namespace zk
