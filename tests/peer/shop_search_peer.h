// The searches' side of the demo marketplace beyond its own matching: a text
// too short to search ("shop.query_short": one Latin letter, while a single
// CJK character is enough), and scripts for the pages' paging, pages cut to a
// few items and each later page starting with the last item of the page
// before it (the repeat a list must drop).
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <functional>

namespace zk::peer {

class ShopSearchPeer {
public:
    // Scripts.
    int pageAtMost = 0;            // > 0: a search page holds at most that many items
    bool repeatAcrossPages = false;  // a later page repeats the previous page's last item

    // What was asked: the body of the last search.
    const Json& lastBody() const { return m_last; }

    // Whether the search text is too short to be searched.
    static bool tooShort(const QString& q);
    // The answer of a search, run through search (the marketplace's matching over a body).
    SealedReply answer(const Json& body, const std::function<SealedReply(const Json&)>& search);

private:
    Json m_last;
};

}  // namespace zk::peer
