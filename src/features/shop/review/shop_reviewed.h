// Which of the buyer's orders are left to review, as the reviewed-state
// answers said, and the pure steps of reviewing an order: the order list's
// prepare step, the items still to review and the compose page's items. The
// state belongs to one signed-in account: it forgets everything when the
// account changes, and an answer asked for another account is dropped.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/order/shop_order.h"
#include "models/content/ugc/ugc_batch.h"
#include "page_parts/content/ugc/ugc_review_compose.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopReviewed {
public:
    // account: the signed-in account's id ("" for none); none: one account for the process.
    explicit ShopReviewed(std::function<QString()> account = {});

    QString account() const;
    // The order's reference has nothing left to review.
    bool isDone(const ShopOrderCard& card) const;
    // The item is listed as reviewed under the reference.
    bool itemDone(const QString& sourceRef, const ShopOrderReviewItem& item) const;
    // Replaces the state of refs with the answer (none: the question failed,
    // so they count as not done); an answer asked as another account is dropped.
    void apply(const QStringList& refs, const std::optional<UgcReviewedResult>& result, const QString& askedAs);
    void apply(const QStringList& refs, const std::optional<UgcReviewedResult>& result) {
        apply(refs, result, account());
    }

private:
    void follow() const;

    std::function<QString()> m_account;
    mutable QString m_seen;
    mutable QSet<QString> m_done;
    mutable QHash<QString, QList<UgcReviewedItem>> m_items;
};

// The reviewed state of some references; none when the question failed.
using ShopReviewedLoad = std::function<QCoro::Task<std::optional<UgcReviewedResult>>(QStringList refs)>;

// Asks once for the cards that offer "review" and keeps the answer; on the
// "review" tab leaves out the orders with nothing left.
QCoro::Task<QList<ShopOrderCard>> shopReviewPrepare(ShopReviewed* state, ShopReviewedLoad load,
                                                    std::optional<QString> tab, QList<ShopOrderCard> cards);

// The review block with only the items not reviewed yet.
ShopOrderReview shopReviewLeft(const ShopReviewed& state, const ShopOrderReview& review);

// The pictures of the compose items: the store's logo, a line's cover (none: no media).
struct ShopReviewPictures {
    std::function<std::function<QWidget*(QWidget* parent)>(const ShopOrderDetail& detail, const ShopOrderLine* line,
                                                           const QString& title)>
        line;
    std::function<std::function<QWidget*(QWidget* parent)>(const ShopOrderDetail& detail)> storeLogo;
};

// One compose item per review item, the store titled by its name and the
// products by their order lines.
QList<UgcComposeItem> shopReviewComposeItems(const ShopOrderDetail& detail, const ShopOrderReview& review,
                                             const ShopReviewPictures& pictures = {});

// The user's standing lets them see the store's reviews page: the owner and staff holding "review".
bool shopMReviewVisible(const ShopMy& my);

}  // namespace zk
