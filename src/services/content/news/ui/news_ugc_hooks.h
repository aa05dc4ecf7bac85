// User content under news articles: type 1 is a news article (opened on its
// page), and the user-content area borrows the news report sheet, gallery and
// video page. A hook another feature filled first keeps its own; running this
// again leaves one spec for type 1.
#pragma once

#include "services/content/news/ui/news_block_widgets.h"

#include <QString>

#include <functional>

namespace zk {

struct UgcServices;

struct NewsUgcHookDeps {
    NewsMediaPorts media;
    // Opens the article's page; none: type 1 targets do not open.
    std::function<void(QString newsid)> openArticle;
};

void registerNewsUgcHooks(UgcServices& ugc, NewsUgcHookDeps deps);

}  // namespace zk
