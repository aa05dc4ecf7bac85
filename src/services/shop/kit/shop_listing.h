// A page's listing whose query changes while its view stays (the shop home's
// stores, the search page's results): one card model the view draws, a
// ShopPagedList per query over it (a replaced list takes its replies on the
// way with it), the next-page flags, and paging at 80 % of the scroll range.
#pragma once

#include "core/rx.h"
#include "services/shop/kit/shop_paged_list.h"

#include <QObject>
#include <QString>

#include <memory>

namespace zk {

class ShopListing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ShopCardListModel* cards() { return &m_cards; }
    const ShopCardListModel& rows() const { return m_cards; }
    // The present query's list; null before the first and after drop().
    ShopPagedList* list() const { return m_list.get(); }
    QString next() const { return m_list ? m_list->next() : QString(); }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& moreFailed() const { return m_moreFailed; }

    // A new query's list over the model (args.model is set here).
    ShopPagedList& reset(ShopPagedListArgs args);
    void drop();
    // The next page, unless one is on its way or there is none.
    void loadMore();
    void onScroll(int value, int maximum);

private:
    ShopCardListModel m_cards;
    std::unique_ptr<ShopPagedList> m_list;
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_moreFailed{false};
};

}  // namespace zk
