// How every news page opens an author: never two pages of one author on the
// stack (an author already open further down is brought back to the top).
#pragma once

#include "models/news/news_records.h"

namespace zk {

// Nothing for an author that is neither official nor has an sn.
void openNewsAuthor(const NewsAuthor& author);

}  // namespace zk

namespace zk {

class NewsService;

// Marks the article read, then opens its page.
void openNews(NewsService* service, const QString& newsid);
// Opens the article page without a read mark (the author's own list).
void openNewsDetail(const QString& newsid);

}  // namespace zk
