// How the catalogue editing pages answer a write that did not end done: a
// refusal is said on the page, a conflict with the offer to read the stored
// record again; an outcome not known has the record read back, as the write
// may stand.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/write_outcome.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopMetaQuestion {
    QString title, text, confirm;
    bool danger = true;
};

// The stored record changed since it was read: read it again?
ShopMetaQuestion shopConflictQuestion();

// What a page lends the answer. Only alive is called once the page may have gone.
struct ShopAdminRefusalPage {
    ShopAdminRefusalPage() = default;
    // alive while page is not closed; ask: the page's, none answering no; changed set when a write may stand.
    ShopAdminRefusalPage(BaseController* page, std::function<QCoro::Task<bool>(ShopMetaQuestion)> ask, bool* changed);

    std::function<bool()> alive;
    // The page's error line.
    std::function<void(const QString& text)> say;
    // Reads the stored record again.
    std::function<QCoro::Task<>()> reread;
    std::function<QCoro::Task<bool>(ShopMetaQuestion)> ask;
    // The write may stand: the page is left as changed.
    std::function<void()> mayStand;
    // Marks where a refusal other than a conflict points, before it is said; none: nowhere.
    std::function<void(const Result& refusal)> mark;
};

// unknown: read back, then said to be unknown; refused: shopAdminRefused; done or left: nothing.
QCoro::Task<> shopAdminNotSaved(ShopAdminRefusalPage page, WriteEnd end, Result failure);
// The refusal's text, none for a key the pages do not explain; a conflict then offers to reread.
QCoro::Task<> shopAdminRefused(ShopAdminRefusalPage page, Result refusal);

}  // namespace zk
