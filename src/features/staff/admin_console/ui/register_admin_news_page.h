// The route "/admin/news": the review queue, the user reports and the
// sensitive words of the news.
#pragma once

#include "models/content/news/news_records.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zk {

class AdminRepository;

struct AdminNewsPageDeps {
    AdminRepository* repository = nullptr;
    // Hands a web address to the desktop's browser.
    std::function<QCoro::Task<bool>(QString url)> openUrl;
    std::function<NewsConfig()> newsConfig;
    // An article's blocks as the news pages draw them.
    std::function<QList<QWidget*>(QWidget* context, const QList<NewsBlock>& blocks)> blocks;
    // A news picture at url in a box of that size.
    std::function<QWidget*(const QString& url, QSize box)> image;
    // The user reports pane; none leaves its tab out.
    std::function<QWidget*(QWidget* parent)> reportsPane;
};

void registerAdminNewsPage(AdminNewsPageDeps deps);

}  // namespace zk
