/*
 * Builds the contents of two sheets from plain data. Menu actions become rows through entryOf, and
 * a tap closes the overlay with the row's action as the answer that the task from
 * MessageMenuSheet::open waits for. Read statistics become a title and two tabs, whose pages
 * memberList builds from the unread and the read members.
 */
#include "features/chat/room/ui/message_menu.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace message_menu_detail {

struct Entry {
    AppIcon icon;
    QString title;
    QString subtitle;
    QString name;
    // Set for the remove action alone; it colours both the icon and the title of the row.
    bool danger = false;
};

// There is no default case, so a compiler that checks enum switches can point out an action added
// without an entry. A value outside the cases gets the neutral icon and no texts or object name.
Entry entryOf(MessageAction action) {
    switch (action) {
    case MessageAction::reply:
        return {AppIcon::arrowForward, zk::tr(QStringLiteral("chat_reply")), {}, QStringLiteral("chat_menu_reply")};
    case MessageAction::copy: return {AppIcon::copy, zk::tr(QStringLiteral("copy")), {}, QStringLiteral("chat_menu_copy")};
    case MessageAction::forward:
        return {AppIcon::share, zk::tr(QStringLiteral("chat_forward")), {}, QStringLiteral("chat_menu_forward")};
    case MessageAction::readStat:
        return {AppIcon::checkCircle, zk::tr(QStringLiteral("chat_read_stat")), {}, QStringLiteral("chat_menu_read_stat")};
    case MessageAction::recall:
        return {AppIcon::history, zk::tr(QStringLiteral("chat_recall")), zk::tr(QStringLiteral("chat_recall_hint")),
                QStringLiteral("chat_menu_recall")};
    case MessageAction::remove:
        return {AppIcon::trash, zk::tr(QStringLiteral("chat_delete_msg")), zk::tr(QStringLiteral("chat_delete_msg_hint")),
                QStringLiteral("chat_menu_delete"), true};
    }
    return {AppIcon::more, {}, {}, {}};
}

// The empty state carries the same object name as the list would, so a look-up by name finds
// whichever was built. Both are created without a parent; adding the result to the tab widget
// gives it an owner.
QWidget* memberList(const QList<MemberBrief>& members, const QString& emptyKey, const QString& name) {
    if (members.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::checkCircle, zk::tr(emptyKey));
        empty->setObjectName(name);
        return empty;
    }
    auto* list = new QListWidget();
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setTextElideMode(Qt::ElideRight);
    const QIcon person = AppIcons::icon(AppIcon::person, presentThemeColor().muted(), 16);
    // A member without a name is listed by sn, so no row is blank.
    for (const MemberBrief& m : members) list->addItem(new QListWidgetItem(person, m.name.isEmpty() ? m.sn : m.name));
    return list;
}

}  // namespace message_menu_detail

namespace mmd = message_menu_detail;

MessageMenuSheet::MessageMenuSheet(const QList<MessageAction>& actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chat_message_menu"));
    const ThemeColor& tc = presentThemeColor();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);
    for (MessageAction action : actions) {
        const mmd::Entry e = mmd::entryOf(action);
        const QColor color = e.danger ? tc.dangerAction() : tc.primary();
        AppRecordRowArgs args;
        auto* icon = new QLabel(this);
        icon->setPixmap(AppIcons::pixmap(e.icon, color, 22, devicePixelRatioF()));
        args.leading = icon;
        args.titleText = e.title;
        args.subtitleText = e.subtitle;
        args.chevron = false;
        // The action is captured by value because the tap comes long after the loop. The std::any
        // must hold exactly a MessageAction, the type that open asks sheetAnswer for.
        args.onTap = [this, action] { closeOverlay(this, std::any(action)); };
        auto* row = new AppRecordRow(args, this);
        row->setObjectName(e.name);
        // The row's own title in the danger colour: the same font as its neighbours.
        if (QWidget* title = e.danger ? row->findChild<QWidget*>(QStringLiteral("app_record_title")) : nullptr)
            title->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
        column->addWidget(row);
    }
}

QCoro::Task<std::optional<MessageAction>> MessageMenuSheet::open(QList<MessageAction> actions) {
    // The list is read while the sheet is constructed, before the task is returned, so nothing
    // refers to it afterwards.
    return sheetAnswer<MessageAction>(new MessageMenuSheet(actions));
}

ReadStatSheet::ReadStatSheet(const GroupReadStat& stat, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chat_read_stat"));
    // With a total of 0 nobody is counted, and allRead is false: the title then shows the two
    // numbers instead of saying that everyone has read it.
    const bool all = allRead(stat);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 8);
    AppSheetTitleArgs title;
    title.title = all ? zk::tr(QStringLiteral("chat_read_all"))
                      : zk::tr(QStringLiteral("chat_read_n"),
                               {{QStringLiteral("n"), QString::number(stat.read)}, {QStringLiteral("m"), QString::number(stat.total)}});
    column->addWidget(new AppSheetTitle(title, this));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("chat_read_tabs"));
    m_tabs->setDocumentMode(true);
    // The number comes from the counts, not from the length of the list. It is held at 0 when more
    // have read than are counted: a total of 5 with 7 read gives 0, not -2.
    m_tabs->addTab(mmd::memberList(stat.unreaders, QStringLiteral("chat_read_all"), QStringLiteral("chat_unread_list")),
                   zk::tr(QStringLiteral("chat_unread_tab"), {{QStringLiteral("n"), QString::number(std::max<qint64>(0, stat.total - stat.read))}}));
    m_tabs->addTab(mmd::memberList(stat.readers, QStringLiteral("chat_read_none"), QStringLiteral("chat_read_list")),
                   zk::tr(QStringLiteral("chat_read_tab"), {{QStringLiteral("n"), QString::number(stat.read)}}));
    // Tab 0 holds the unread members and tab 1 the readers; when all have read, the first would
    // show only its empty state, so the sheet starts on the second.
    m_tabs->setCurrentIndex(all ? 1 : 0);
    column->addWidget(m_tabs, 1);
    setMinimumHeight(320);
}

QCoro::Task<> ReadStatSheet::open(GroupReadStat stat) { return sheetShown(new ReadStatSheet(stat)); }

}  // namespace zk
