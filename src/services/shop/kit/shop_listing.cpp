/*
 * Swaps the paged list behind one card model and copies the present list's paging flags into
 * members that outlast it.
 */
#include "services/shop/kit/shop_listing.h"

namespace zk {

ShopPagedList& ShopListing::reset(ShopPagedListArgs args) {
    args.model = &m_cards;
    m_list = std::make_unique<ShopPagedList>(std::move(args));
    // Clears what the replaced list left in the flags before the new list's changes are followed.
    m_loadingMore.set(false);
    m_moreFailed.set(false);
    m_list->state().changes(this, [this](const ShopPagedState& st) {
        m_loadingMore.set(st.loadingMore);
        m_moreFailed.set(st.moreFailed);
    });
    return *m_list;
}

void ShopListing::drop() {
    m_list.reset();
    m_loadingMore.set(false);
}

void ShopListing::loadMore() {
    // The null test must come first, since scrolling can go on after drop().
    if (m_list && !m_loadingMore.get() && !m_list->next().isEmpty()) m_list->loadMore();
}

void ShopListing::onScroll(int value, int maximum) {
    if (shopScrollWantsMore(value, maximum)) loadMore();
}

}  // namespace zk
