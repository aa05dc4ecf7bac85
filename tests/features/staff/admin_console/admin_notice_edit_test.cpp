/*
 * Drives the notice edit controller without a window. Each test fills a dependency struct with a
 * notice and lambdas that answer at once, moves it into a controller, calls the setters a page
 * would call, then reads the draft or the JSON that adminNoticeSaveBody makes of it. Between them
 * the tests follow a draft from its starting values, through the time wheel and the clearing of
 * its expiry, to the question asked when the editor is left.
 */
#include "features/staff/admin_console/admin_notice_controller.h"

#include "core/ready_task.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk {

namespace {

// Has an expiry but leaves the publish time unset. The tests below need both: the wheel can open
// at now only without a publish time, and clearing the expiry is a change only when there is one.
AdminNotice stored(int level, const char* lang) {
    AdminNotice n;
    n.noticeid = 41;
    n.level = level;
    n.lang = QString::fromLatin1(lang);
    n.title = QStringLiteral("Maintenance");
    n.expiretime = QDateTime(QDate(2027, 2, 1), QTime(8, 0));
    return n;
}

}  // namespace

TEST(AdminNoticeEdit, TheDraftStartsFromTheNoticeOrTheAppLanguage) {
    struct Case {
        const char* name;
        int kind;
        std::optional<AdminNotice> notice;
        const char* lang;
        qint64 level;
    } cases[] = {
        {"a new notice takes the app's language", AdminNotice::kAnnouncement, std::nullopt, "ms_MY", 0},
        {"an existing one keeps its own and its level, even a system notice's", AdminNotice::kSystem,
         stored(2, "zh_CN"), "zh_CN", 2},
        {"an existing one without a language takes the app's", AdminNotice::kSystem, stored(1, ""), "ms_MY", 1},
    };
    for (const Case& c : cases) {
        AdminNoticeEditDeps deps;
        deps.kind = c.kind;
        deps.notice = c.notice;
        deps.appLang = QStringLiteral("ms_MY");
        AdminNoticeEditController edit(std::move(deps));
        EXPECT_EQ(edit.draft().lang, QString::fromLatin1(c.lang)) << c.name;
        EXPECT_EQ(adminNoticeSaveBody(edit.draft())["level"], c.level) << c.name;
        // Id 0 in the body marks a new notice; a stored one sends its own id, here 41.
        EXPECT_EQ(adminNoticeSaveBody(edit.draft())["noticeid"], c.notice ? 41 : 0) << c.name;
    }
}

TEST(AdminNoticeEdit, APickedTimeIsKeptAndAClearedExpirySavesZero) {
    // pickTime below reads this by reference on each call, so the later reset turns the same
    // picker into one left without a pick.
    std::optional<QDateTime> answer = QDateTime(QDate(2027, 1, 20), QTime(9, 5));
    QDateTime asked;
    AdminNoticeEditDeps deps;
    deps.kind = AdminNotice::kSystem;
    deps.notice = stored(0, "en_US");
    deps.now = [] { return QDateTime(QDate(2027, 1, 15), QTime(12, 0)); };
    deps.pickTime = [&](QString, QDateTime initial, QDateTime, QDateTime) {
        asked = initial;
        return readyTask(answer);
    };
    AdminNoticeEditController edit(std::move(deps));
    test::await(edit.pick(true));
    EXPECT_EQ(asked, QDateTime(QDate(2027, 1, 15), QTime(12, 0))) << "no publish time yet: the wheel starts at now";
    ASSERT_TRUE(edit.draft().publish);
    EXPECT_EQ(*edit.draft().publish, QDateTime(QDate(2027, 1, 20), QTime(9, 5)));
    answer.reset();
    test::await(edit.pick(true));
    EXPECT_TRUE(edit.draft().publish) << "a wheel left without a pick changes nothing";
    // The stored expiry is still in the body here, so the zero after clearExpire() comes from the
    // clearing.
    EXPECT_NE(adminNoticeSaveBody(edit.draft())["expireat"], 0);
    edit.clearExpire();
    EXPECT_EQ(adminNoticeSaveBody(edit.draft())["expireat"], 0);
    // Blanks count as no title, which alone is enough to forbid the save.
    edit.setTitleText(QStringLiteral("  "));
    EXPECT_FALSE(edit.maySave());
}

TEST(AdminNoticeEdit, BackAsksBeforeAChangedDraftGoes) {
    struct Case {
        const char* name;
        std::function<void(AdminNoticeEditController&)> edit;
        bool discard;  // the question's answer
        int asked;
        int closed;
    } cases[] = {
        {"untouched: leaves without asking", [](AdminNoticeEditController&) {}, false, 0, 1},
        {"the body written, kept", [](AdminNoticeEditController& e) { e.setBody(QStringLiteral("Back at nine")); },
         false, 1, 0},
        {"the level changed, discarded", [](AdminNoticeEditController& e) { e.setLevel(2); }, true, 1, 1},
        {"the expiry cleared, kept", [](AdminNoticeEditController& e) { e.clearExpire(); }, false, 1, 0},
        {"a title typed and typed back: unchanged",
         [](AdminNoticeEditController& e) {
             // A change is judged by comparing values, not by whether a setter ran: after the
             // second call the title equals the stored one again, so leave() has nothing to ask.
             e.setTitleText(QStringLiteral("Maintenance!"));
             e.setTitleText(QStringLiteral("Maintenance"));
         },
         false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        QList<bool> closed;
        AdminNoticeEditDeps deps;
        deps.notice = stored(1, "en_US");
        deps.confirmDiscard = [&] {
            ++asked;
            return readyTask(c.discard);
        };
        deps.close = [&](bool saved) { closed << saved; };
        AdminNoticeEditController edit(std::move(deps));
        c.edit(edit);
        test::await(edit.leave());
        EXPECT_EQ(asked, c.asked);
        // Stops the case on a wrong count, since closed[0] is read next. The flag passed to close
        // is false because leaving saves nothing.
        ASSERT_EQ(closed.size(), c.closed);
        if (c.closed) EXPECT_FALSE(closed[0]);
    }
}

}  // namespace zk
