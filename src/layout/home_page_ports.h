// What the home pages read of neighbours that come later: the news feed shown
// under the dashboard's favourites, the unread notice counts and the check
// before publishing news. Their own areas register an implementation; without
// one the dashboard runs with a single "news" tab, no feed and no badges.
#pragma once

#include "core/rx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace zk {

struct NewsFeedTab {
    QString label;
    bool translate = false;  // the label is a translation key

    bool operator==(const NewsFeedTab& o) const { return label == o.label && translate == o.translate; }
};

// The news feed's controller as the dashboard sees it. Registered by the news
// area once the feed exists; the dashboard uses it only while one is built.
class NewsFeedSource {
public:
    virtual ~NewsFeedSource() = default;
    // The offset the feed's last view left, restored for a while after leaving.
    virtual double savedOffset() const = 0;
    // Moves whenever fresh items were applied with a jump to the top.
    virtual const Rx<int>& scrollToTop() const = 0;
    virtual const Rx<QList<NewsFeedTab>>& tops() const = 0;
    virtual const Rx<int>& topIndex() const = 0;
    // The sub-tabs of the selected top tab; empty when it has none.
    virtual const Rx<QStringList>& subs() const = 0;
    virtual void noteOffset(double offset) = 0;
    // Next page of the current tab; guards against repeated and parallel loads itself.
    virtual void loadMore() = 0;
    virtual void selectTop(int index) = 0;
};

// The unread counts of the notice kinds (1 system notices, 2 announcements).
class NoticeBadges {
public:
    virtual ~NoticeBadges() = default;
    virtual const Rx<int>& badgeOf(int kind) = 0;
    // Skipped within 15 s of the last refresh unless forced.
    virtual QCoro::Task<> refreshBadges(bool force = false) = 0;
};

// Whether the account may publish news; shows the reason itself when not.
class NewsPublishGate {
public:
    virtual ~NewsPublishGate() = default;
    virtual QCoro::Task<bool> canPublish() = 0;
};

}  // namespace zk
