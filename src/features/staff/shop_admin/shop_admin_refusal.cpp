/*
 * Turns a write's end into what the page says and does next. shopAdminNotSaved sorts the ends and
 * hands a refusal to shopAdminRefused, which speaks first and asks only on a conflict. Both work
 * through the page's callbacks, testing alive after a wait, since the page may close meanwhile.
 */
#include "features/staff/shop_admin/shop_admin_refusal.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "models/staff/shop_admin/shop_admin_failures.h"

#include <QPointer>

namespace zk {

ShopMetaQuestion shopConflictQuestion() {
    return ShopMetaQuestion{zk::tr(QStringLiteral("shop_conflict_title")), zk::tr(QStringLiteral("shop_conflict_body")),
                            zk::tr(QStringLiteral("dict_reload")), true};
}

ShopAdminRefusalPage::ShopAdminRefusalPage(BaseController* page,
                                           std::function<QCoro::Task<bool>(ShopMetaQuestion)> ask, bool* changed)
    : alive([page = QPointer<BaseController>(page)] { return page && !page->isClosed(); }),
      mayStand([changed] { *changed = true; }) {
    // The parameter hides the member, hence this->. The wrapper gives an absent ask the answer no,
    // where calling an empty std::function would throw.
    this->ask = [ask = std::move(ask)](ShopMetaQuestion q) -> QCoro::Task<bool> {
        if (!ask) return readyTask(false);
        return ask(std::move(q));
    };
}

QCoro::Task<> shopAdminNotSaved(ShopAdminRefusalPage page, WriteEnd end, Result failure) {
    switch (end) {
        case WriteEnd::unknown: {
            // No answer: it may have been written. The stored record read back shows whether.
            if (page.mayStand) page.mayStand();
            // mayStand came first, so the page counts as changed even if it closes during this
            // read.
            auto reading = page.reread();
            co_await reading;
            if (page.alive()) page.say(zk::tr(QStringLiteral("stepup_outcome_unknown")));
            break;
        }
        case WriteEnd::refused:
            co_await shopAdminRefused(std::move(page), std::move(failure));
            break;
        case WriteEnd::done:
        case WriteEnd::left:
            break;
    }
}

// The page must be open on entry: mark and say run before the first wait.
QCoro::Task<> shopAdminRefused(ShopAdminRefusalPage page, Result refusal) {
    const std::optional<QString> text = shopAdminFailText(refusal.key());
    if (!text) co_return;
    const bool conflict = refusal.key() == QLatin1String("shop.conflict");
    if (!conflict && page.mark) page.mark(refusal);
    page.say(zk::tr(*text));
    if (!conflict) co_return;
    auto asking = page.ask(shopConflictQuestion());
    const bool reread = co_await asking;
    // Declining leaves the page as it stands.
    if (!page.alive() || !reread) co_return;
    auto reading = page.reread();
    co_await reading;
}

}  // namespace zk
