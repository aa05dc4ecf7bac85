/*
 * Puts a funds page together for each call, with a controller of its own that lives as long as the
 * page, and supplies the sheet that edits the yes-or-no filter of a tab.
 */
#include "features/staff/shop_ops/ui/shop_ops_fund_page.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/ui/shop_ops_fund_view.h"
#include "widgets/ui/app_filter_sheet.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

// Tab 0 gets the reconciliation texts and any other number those for holds. The draft is one bool:
// false is "all" or "active", true is "only mismatches" or "released".
QCoro::Task<std::optional<bool>> shopOpsFundFilterSheet(QWidget* context, int tab, bool current) {
    const bool recon = tab == 0;
    AppFilterBuilder<bool> builder = [recon](QWidget*, const bool& draft, std::function<void(bool)> update) {
        AppFilterChoice<bool>::Args a;
        a.title = zk::tr(recon ? QStringLiteral("shopops_recon_filter_state") : QStringLiteral("shopops_hold_filter_state"));
        a.options.append({false, zk::tr(recon ? QStringLiteral("shopops_all") : QStringLiteral("shopops_hold_active"))});
        a.options.append(
            {true, zk::tr(recon ? QStringLiteral("shopops_recon_only_mismatch") : QStringLiteral("shopops_hold_released"))});
        a.keyPrefix = recon ? QStringLiteral("shopops_recon_state_") : QStringLiteral("shopops_hold_state_");
        a.first = true;
        a.value = draft;
        a.onSelect = [update](bool v) { update(v); };
        return QList<QWidget*>{new AppFilterChoice<bool>(std::move(a))};
    };
    return showAppFilterSheet<bool>(context, std::move(builder),
                                    recon ? QStringLiteral("shopops_recon_filter") : QStringLiteral("shopops_hold_filter"),
                                    false, current);
}

QWidget* shopOpsFundPage(std::shared_ptr<const ShopOpsFundPageDeps> deps, QString merchantid) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shopops_fund_page"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    // A copy, since the shared deps are const and serve several pages. Without makeApi the api
    // already in base is used.
    ShopOpsFundDeps d = deps->base;
    if (deps->makeApi) d.api = deps->makeApi();
    // A filter set in base is kept; the sheet is only the fallback.
    if (!d.filter) d.filter = &shopOpsFundFilterSheet;
    auto* c = new ShopOpsFundController(std::move(d), std::move(merchantid));
    col->addWidget(new ShopOpsFundView(*c, page));
    c->setParent(page);  // after the view, so it goes after it
    // Started last, when the view already listens to the controller's revision.
    c->start();
    return page;
}

}  // namespace zk
