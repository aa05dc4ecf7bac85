// The article page: an app bar (back, share, more), a scrolling body (the
// author's state banner, the old-article notice, the official note, title,
// author row, translation bar, body blocks, source, statistics, then the
// note and comment areas of user content) and, for a published article, the
// action bar (comment box, like, comment count).
//
// Object names: "news_detail_page", "news_detail_loading", "news_detail_error",
// "news_detail_scroll", "news_detail_title", "news_detail_author",
// "news_source", "news_stats", "news-note", "news-comment", "news_action_bar",
// "news_like", "news_comment_box", "news_comment_count", "news_share",
// "news_more", "news_more_sheet" (its rows "news_more_<entry>").
#pragma once

#include "core/clock.h"
#include "models/content/news/news_records.h"
#include "models/content/ugc/ugc_area.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AppFormSheet;
class NewsDetailController;

struct NewsDetailViewParts {
    // The body blocks (already translated) as display elements.
    std::function<QList<QWidget*>(QWidget* parent, const QList<NewsBlock>& blocks, const NewsConfig& config,
                                  bool persist)>
        blocks;
    // The shared user-content area of a target for one kind; none: the areas' place stays empty.
    std::function<QWidget*(int type, const QString& target, const QString& kind, QWidget* parent)> ugcArea;
    // Makes an area that ugcArea built load again.
    std::function<void(QWidget* area)> refreshArea;
    // The user-content rant button over the area; it reports each accepted change
    // (the new rant form area, the previous reason). None: no rant button.
    std::function<QWidget*(QWidget* parent, const UgcAreaData& area,
                           std::function<void(const UgcFormArea& rant, int previous)> accepted)>
        rantButton;
    // The comment sheet; none: no comment box or count button.
    std::function<void()> openComments;
    std::function<void(const NewsAuthor& author)> openAuthor;
    std::function<void()> back;
    TimeSource time;
};

class NewsDetailView : public QWidget {
    Q_OBJECT
public:
    NewsDetailView(NewsDetailController& controller, NewsDetailViewParts parts, QWidget* parent = nullptr);
    ~NewsDetailView() override;

    QScrollArea* scroll() const { return m_scroll; }
    // Opens the more sheet (the more button's action).
    void openMore();

private:
    void rebuild();
    void refreshCounts();
    QWidget* body();

    NewsDetailController& m_c;
    NewsDetailViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_bar = nullptr;
    QToolButton* m_like = nullptr;
    QToolButton* m_commentCount = nullptr;
    QWidget* m_commentBox = nullptr;
    QWidget* m_rantSlot = nullptr;
    void refreshRant();
    QLabel* m_heat = nullptr;
    QLabel* m_likes = nullptr;
    QLabel* m_rants = nullptr;
    QPointer<QWidget> m_commentArea;
};

// The more sheet: one row per entry (results of NewsDetailController::moreEntries),
// a divider before the staff's; it closes with the chosen entry.
AppFormSheet* makeNewsMoreSheet(const QStringList& entries);

// The kinds the owner's switch sheet offers: "comment", "rant", "review" and
// "qa", in this order, those the area's owner view has a switch for.
QStringList newsUgcSettingsKinds(const UgcAreaData& area);
// The owner's switch sheet ("news_ugc_settings"): one row per kind, made by
// tile with the switch's value (on when the server names none).
AppFormSheet* makeNewsUgcSettingsSheet(const UgcAreaData& area,
                                       const std::function<QWidget*(const QString& kind, bool value)>& tile);

}  // namespace zk
