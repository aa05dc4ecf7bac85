// The dashboard's part of the news feed: the sub-tab strip of a sort with
// sub-sorts, the cards of the tab in view with its loading, failure and end
// states, and the pill that applies the fresh cards waiting above the list.
#pragma once

class QWidget;

namespace zk {

class NewsFeedController;

// Opens the controller while the sections live and leaves it when they go.
QWidget* makeNewsFeedSections(QWidget* parent, NewsFeedController& feed);
QWidget* makeNewsPendingPill(QWidget* parent, NewsFeedController& feed);

}  // namespace zk
