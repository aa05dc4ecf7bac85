// The shop's share of the app-icon badge: the sum of the unread shop notices
// over every category the server reports. It keeps no count of its own; the
// sink (the screen service's "shop" part) holds it. Each refresh notes the
// screen's badge epoch before it asks and applies its answer only while that
// epoch is still current, so a digest that comes back after a sign-out or a
// switch to another account never brings the badge back for an account that
// is gone.
#pragma once

#include "models/shop/common/shop_notice.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopNoticeApi;

class ShopNoticeBadge {
public:
    // The present badge epoch; the count's destination. Unset: epoch 0, no sink.
    using Epoch = std::function<int()>;
    using Sink = std::function<void(int count)>;

    explicit ShopNoticeBadge(ShopNoticeApi* api, Epoch epoch = {}, Sink sink = {});

    void setEpoch(Epoch epoch) { m_epoch = std::move(epoch); }
    void setSink(Sink sink) { m_sink = std::move(sink); }
    int epoch() const { return m_epoch ? m_epoch() : 0; }

    // The sum of the unread counts; a negative count adds nothing.
    static int sum(const QList<ShopNoticeCatDigest>& digests);
    // Asks the digest and applies it; never throws, a failure keeps the badge.
    QCoro::Task<> refresh();
    // Applies digests asked for under noted (the epoch before the request).
    void setFrom(const QList<ShopNoticeCatDigest>& digests, int noted);

private:
    ShopNoticeApi* m_api;
    Epoch m_epoch;
    Sink m_sink;
};

}  // namespace zk
