// The news moderation page: tabs for the review queue, the user reports (when
// a pane is given) and the sensitive words, each made on first selection and
// kept; and the preview page of one queued article.
#pragma once

#include "models/content/news/news_records.h"

#include <QList>
#include <QSize>
#include <QWidget>

#include <functional>

namespace zk {

class AdminNewsController;

struct AdminNewsViewParts {
    // An article's blocks as the news pages draw them.
    std::function<QList<QWidget*>(QWidget* context, const QList<NewsBlock>& blocks)> blocks;
    // A news picture at url in a box of that size (none: an empty box).
    std::function<QWidget*(const QString& url, QSize box)> image;
    // The user reports pane; none leaves its tab out.
    std::function<QWidget*(QWidget* parent)> reportsPane;
    // Pushes the preview of an entry.
    std::function<void(const ReviewItem& item)> openPreview;
};

class AdminNewsView : public QWidget {
    Q_OBJECT
public:
    AdminNewsView(AdminNewsController& controller, AdminNewsViewParts parts, QWidget* parent = nullptr);
};

// The preview of one entry: title, author, blocks and the source line over the
// decision bar; close runs when the entry left the queue.
QWidget* makeAdminNewsPreview(AdminNewsController& controller, const ReviewItem& item, const AdminNewsViewParts& parts,
                              std::function<void()> close);

}  // namespace zk
