/*
 * Checks what a page is made to do when a write did not go through, and in which order. Page lends
 * its callbacks to shopAdminNotSaved or shopAdminRefused, and each callback appends a line to one
 * log that is compared as a whole, so a missing, extra or misplaced step fails. The page can also
 * die midway, after which nothing more may be done to it.
 */
#include "features/staff/shop_admin/shop_admin_refusal.h"

#include "core/json.h"
#include "core/translator.h"
#include "support/await.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_admin_refusal_test {

Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}}); }

// Expected texts go through the same translation as the code under test, so the comparison does
// not depend on which texts are loaded.
QString said(const char* key) { return QStringLiteral("say ") + zk::tr(QString::fromLatin1(key)); }

// A page that writes down, in order, what the answer did to it.
struct Page {
    QStringList did;
    bool alive = true;
    bool answer = true;
    // The page goes while it reads its record back.
    bool goesOnReread = false;
    bool marks = true;

    // The callbacks point back to this Page, so it has to outlive the call it is lent to.
    ShopAdminRefusalPage lend() {
        ShopAdminRefusalPage p;
        p.alive = [this] { return alive; };
        p.say = [this](const QString& text) { did << QStringLiteral("say ") + text; };
        p.reread = [this]() -> QCoro::Task<> {
            did << QStringLiteral("reread");
            // Logged before the page goes, so the reread itself still shows in the list and only
            // what follows it is cut off.
            if (goesOnReread) alive = false;
            co_return;
        };
        p.ask = [this](ShopMetaQuestion q) -> QCoro::Task<bool> {
            did << QStringLiteral("ask ") + q.title;
            co_return answer;
        };
        p.mayStand = [this] { did << QStringLiteral("changed"); };
        // Left unset, mark is an empty function, which stands for a page with nowhere to show the
        // refusal.
        if (marks) p.mark = [this](const Result& r) { did << QStringLiteral("mark ") + r.key(); };
        return p;
    }
};

TEST(ShopAdminRefusal, EachEndIsAnsweredInItsOrder) {
    struct Case {
        const char* name;
        WriteEnd end;
        const char* key;
        bool answer, goesOnReread, marks;
        QStringList did;
    };
    const QString unknown = said("stepup_outcome_unknown");
    const QString conflict = said("shop_err_conflict");
    const QString asked = QStringLiteral("ask ") + zk::tr(QStringLiteral("shop_conflict_title"));
    const QList<Case> cases{
        {"no answer: read back, then said", WriteEnd::unknown, "net.unknown", true, false, true,
         {QStringLiteral("changed"), QStringLiteral("reread"), unknown}},
        {"no answer, the page gone meanwhile: nothing said", WriteEnd::unknown, "net.unknown", true, true, true,
         {QStringLiteral("changed"), QStringLiteral("reread")}},
        {"a conflict, reread", WriteEnd::refused, "shop.conflict", true, false, true,
         {conflict, asked, QStringLiteral("reread")}},
        {"a conflict, kept", WriteEnd::refused, "shop.conflict", false, false, true, {conflict, asked}},
        {"a refusal the pages explain: marked, then said", WriteEnd::refused, "shop.cap_conflict", true, false, true,
         {QStringLiteral("mark shop.cap_conflict"), said("shopadm_pack_err_conflict")}},
        {"the same on a page that marks nothing", WriteEnd::refused, "shop.cap_conflict", true, false, false,
         {said("shopadm_pack_err_conflict")}},
        {"a refusal the pages do not explain", WriteEnd::refused, "shop.nothing_like_it", true, false, true, {}},
        {"left", WriteEnd::left, "", true, false, true, {}},
        {"done", WriteEnd::done, "", true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.answer = c.answer;
        page.goesOnReread = c.goesOnReread;
        page.marks = c.marks;
        // The result is built from the key for every end, also for done and left, where the empty
        // log shows that it is ignored.
        test::await(shopAdminNotSaved(page.lend(), c.end, failure(c.key)));
        EXPECT_EQ(page.did, c.did);
    }
}

TEST(ShopAdminRefusal, AConflictAnsweredAfterThePageWentRereadsNothing) {
    Page page;
    ShopAdminRefusalPage lent = page.lend();
    // The question is answered yes, but the page is gone by then. The consent must not lead to a
    // reread, so only the conflict text said beforehand is logged.
    lent.ask = [&page](ShopMetaQuestion) -> QCoro::Task<bool> {
        page.alive = false;
        co_return true;
    };
    test::await(shopAdminRefused(std::move(lent), failure("shop.conflict")));
    EXPECT_EQ(page.did, QStringList{said("shop_err_conflict")});
}

}  // namespace shop_admin_refusal_test
}  // namespace zk
