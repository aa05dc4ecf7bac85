// The message menu shows one row per offered action in order; the read
// statistics sheet opens on the read tab when everyone read, else on the
// unread one, and an empty list says so.
#include "features/chat/room/ui/message_menu.h"

#include "core/translator.h"
#include "widgets/ui/app_error_state.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(MessageMenuTest, RowsFollowTheOfferedActions) {
    MessageMenuSheet sheet({MessageAction::reply, MessageAction::readStat, MessageAction::recall, MessageAction::remove});
    QStringList rows;
    for (QWidget* w : sheet.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->objectName().startsWith(QStringLiteral("chat_menu_"))) rows << w->objectName();
    EXPECT_EQ(rows, (QStringList{"chat_menu_reply", "chat_menu_read_stat", "chat_menu_recall", "chat_menu_delete"}));
    // The danger row's title is in the font of the others, only its colour differs.
    const auto titleOf = [&](const char* row) {
        QWidget* r = sheet.findChild<QWidget*>(QString::fromLatin1(row));
        return r ? r->findChild<QWidget*>(QStringLiteral("app_record_title")) : nullptr;
    };
    QWidget* remove = titleOf("chat_menu_delete");
    QWidget* reply = titleOf("chat_menu_reply");
    ASSERT_TRUE(remove && reply);
    sheet.ensurePolished();
    remove->ensurePolished();
    reply->ensurePolished();
    EXPECT_EQ(remove->font(), reply->font());
    EXPECT_NE(remove->palette().color(QPalette::WindowText), reply->palette().color(QPalette::WindowText));
}

TEST(MessageMenuTest, ReadStatisticsOpenOnTheTabThatMatters) {
    struct Case {
        GroupReadStat stat;
        int tab;
        bool unreadEmpty;
        bool readEmpty;
    } cases[] = {
        {GroupReadStat{3, 3, {{"a", "Ann"}, {"b", ""}, {"c", "Cy"}}, {}}, 1, true, false},
        {GroupReadStat{1, 3, {{"a", "Ann"}}, {{"b", ""}, {"c", "Cy"}}}, 0, false, false},
        {GroupReadStat{0, 2, {}, {{"b", ""}, {"c", "Cy"}}}, 0, false, true},
        {GroupReadStat{0, 0, {}, {}}, 0, true, true},
    };
    for (const Case& c : cases) {
        ReadStatSheet sheet(c.stat);
        EXPECT_EQ(sheet.tabs()->currentIndex(), c.tab) << c.stat.read << "/" << c.stat.total;
        auto* unread = sheet.findChild<QWidget*>(QStringLiteral("chat_unread_list"));
        auto* read = sheet.findChild<QWidget*>(QStringLiteral("chat_read_list"));
        ASSERT_TRUE(unread && read);
        EXPECT_EQ(qobject_cast<AppEmptyState*>(unread) != nullptr, c.unreadEmpty);
        EXPECT_EQ(qobject_cast<AppEmptyState*>(read) != nullptr, c.readEmpty);
        if (auto* empty = qobject_cast<AppEmptyState*>(unread))
            EXPECT_EQ(empty->messageLabel()->text(), zk::tr(QStringLiteral("chat_read_all")));
        // A member without a name shows its sn.
        if (auto* list = qobject_cast<QListWidget*>(read); list && c.stat.readers.size() > 1)
            EXPECT_EQ(list->item(1)->text(), c.stat.readers[1].sn);
    }
}

}  // namespace
}  // namespace zk
