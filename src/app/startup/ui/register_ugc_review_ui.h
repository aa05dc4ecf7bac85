// The reviews of stores and products: the storefront's review tab (a store's
// reviews, with their filter and paging), the opener of the page that reviews
// several targets at once, and the follow-up page the post menu opens under a
// review.
#pragma once

#include "core/rx.h"
#include "page_parts/content/ugc/ugc_review_compose.h"
#include "page_parts/content/ugc/ui/ugc_review_list_body.h"

#include <QList>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zk {

class FileService;
class UrlMediaCaches;
struct ShopStorefrontParts;
struct TimeSource;
struct UgcServices;

struct UgcReviewUiDeps {
    FileService* files = nullptr;      // where voice clips go up; null: clips fail
    UrlMediaCaches* caches = nullptr;  // the rows' pictures; null: placeholders
    const TimeSource* time = nullptr;  // null: the system's
};

// After registerUgcPagesUi (it completes the post menu's reach) and registerShopUi.
void registerUgcReviewUi(UgcServices& ugc, ShopStorefrontParts& storefront, UgcReviewUiDeps deps);

// A target's review list as a host's tab: header shown first in the list's header (taken; null: none),
// onArea told every area the list reports; a new revision reloads it.
UgcReviewListBody* ugcReviewsTab(UgcServices& ugc, const UgcReviewUiDeps& deps, int type, QString target,
                                 const Rx<int>* revision, QWidget* header,
                                 std::function<void(const UgcAreaData&)> onArea, QWidget* parent);

// What a review list needs from the module (client, post menu, pictures, gallery hooks), for the
// hosts that open UgcReviewListPage.
UgcReviewListBodyDeps ugcReviewListDeps(UgcServices& ugc, const UgcReviewUiDeps& deps);

// Reviews the items of a source (an order) in one batch; true when at least one was saved.
QCoro::Task<bool> openUgcReviewCompose(UgcServices& ugc, UgcReviewUiDeps deps, QWidget* context,
                                       QList<UgcComposeItem> items, QString sourceRef);

}  // namespace zk
