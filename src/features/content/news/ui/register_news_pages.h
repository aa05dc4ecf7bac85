// The news pages on "/news_author", "/news_follow" and "/news_mine".
#pragma once

#include "features/content/news/news_author_controller.h"
#include "features/content/news/news_follow_controller.h"
#include "features/content/news/news_mine_controller.h"
#include "features/content/news/ui/news_pages_deps.h"

namespace zk {

struct NewsPagesDeps {
    NewsAuthorDeps author;
    NewsFollowDeps follow;
    NewsMineDeps mine;
    NewsViewDeps view;
};

// Nothing without a repository and a cache.
void registerNewsPages(NewsPagesDeps deps);

}  // namespace zk
