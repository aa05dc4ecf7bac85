// One category's notices, newest first: shown at once from the memory cache
// when it holds the category, refreshed from the server (a refresh on opening
// merges into what the cache held, a pull replaces it), paged by cursor as the
// list nears its end, the category marked read once per visit, a notice
// deleted at once and put back when the server refuses, and opened at its
// landing. Every answer carries the load it belongs to; one of an older load,
// or one after the page closed, changes nothing.
#pragma once

#include "core/async_util.h"
#include "features/shop/shell/shop_notice_deps.h"
#include "models/shop/common/shop_notice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <exception>

namespace zk {

struct ShopNoticeListState {
    QList<ShopNoticeItem> items;
    QString next;
    bool loading = true;
    bool failed = false;
    std::exception_ptr error;
    bool loadingMore = false;
    bool moreFailed = false;
    bool readMarked = false;
};

class ShopNoticeListController : public QObject {
    Q_OBJECT
public:
    // The list asks for the next page below this many pixels left to scroll.
    static constexpr int kMoreWithin = 400;

    ShopNoticeListController(ShopNoticePagesDeps deps, ShopMsgCat cat, bool hasUnread, QObject* parent = nullptr);
    ~ShopNoticeListController() override;

    ShopMsgCat cat() const { return m_cat; }
    QString key() const { return shopMsgCatName(m_cat); }
    const ShopNoticeListState& state() const { return m_state; }

    // Shows the cached page and loads when it is not fresh or unread ones wait.
    void start();
    // The page closed: answers on their way are dropped.
    void close();
    // merge: fold the fresh first page into the cached pages.
    QCoro::Task<> load(bool merge = false);
    QCoro::Task<> loadMore(bool retry = false);
    // The scroll distance left to the list's end.
    void scrolled(int left);
    QCoro::Task<> remove(QString noticeid);
    QCoro::Task<> open(ShopNoticeItem item);
    // Drops the rows whose notice the cache no longer holds.
    void pruneGone();
    // The page's taps.
    void retry();
    void retryMore();
    void tapDelete(const QString& noticeid);
    void tapOpen(const ShopNoticeItem& item);

Q_SIGNALS:
    void changed();

private:
    void markRead();
    void syncCache();

    ShopNoticePagesDeps m_deps;
    ShopMsgCat m_cat;
    bool m_hasUnread;
    ShopNoticeListState m_state;
    LoadGeneration m_gen;
    bool m_closed = false;
};

}  // namespace zk
