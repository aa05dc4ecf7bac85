// How every news page opens an author: never two pages of one author on the
// stack (an author already open further down is brought back to the top).
#pragma once

#include "models/content/news/news_records.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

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

using NewsPictureLoad = std::function<QCoro::Task<std::optional<QByteArray>>(QString url, bool persist)>;
// Loads a picture through load; done runs with the decoded picture (null on failure,
// at most 1080 wide) while context lives.
void loadNewsPicture(const NewsPictureLoad& load, const QString& url, bool persist, QObject* context,
                     std::function<void(QImage)> done);
// A news picture decoded from its bytes, at most 1080 wide; null when they do not decode.
QImage decodeNewsPicture(const QByteArray& bytes);

}  // namespace zk
