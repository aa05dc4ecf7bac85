// The conversation list page: the sync strip, the search box, and either the
// list (entry rows, conversations, pull to refresh, a swipe pane with pin and
// delete, a menu on long press or right click) or the search results. Both
// lists are the kit's row lists over the controller's models, painted by one
// delegate: a push that lifts a conversation moves its height along and
// measures no row.
//
// Object names: "chat_list_page", "chat_sync_bar", "chat_list", "chat_results",
// "chat_swipe" (the swipe pane over the hovered conversation: its actions
// "chat_swipe_pin" and "swipe-delete"), "chat_conv_menu" (the long-press menu;
// its actions "chat_menu_pin", "chat_menu_mute", "chat_menu_archive",
// "chat_menu_clear", "chat_menu_delete").
#pragma once

#include "core/clock.h"
#include "features/chat/list/chat_list_controller.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractItemDelegate;
class QMenu;
class QProgressBar;
class QStackedWidget;

namespace zk {

class AppSwipeDelete;
class OneShotTimer;
class PullRefresh;
class RowListView;

struct ChatListViewParts {
    QAbstractItemDelegate* delegate = nullptr;  // paints every row; taken over (none: the default)
    TimeSource time;                            // the long press
};

class ChatListView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kLongPressMs = 500;

    ChatListView(ChatListController& controller, ChatListViewParts parts = {}, QWidget* parent = nullptr);
    ~ChatListView() override;

    RowListView* list() const { return m_list; }
    RowListView* results() const { return m_results; }
    AppSwipeDelete* swipe() const { return m_swipe; }
    PullRefresh* pullRefresh() const { return m_pull; }
    // Puts the swipe pane over a conversation row (what hovering does).
    void placeSwipe(int row);
    // The long-press menu of a conversation row, shown at pos (global).
    QMenu* openMenu(int row, const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBody();
    // Tells the controller which rows the list shows now.
    void noteShownRows();
    void refreshSwipe();

    ChatListController& m_c;
    TimeSource m_time;
    QProgressBar* m_sync = nullptr;
    QStackedWidget* m_stack = nullptr;
    RowListView* m_list = nullptr;
    RowListView* m_results = nullptr;
    PullRefresh* m_pull = nullptr;
    AppSwipeDelete* m_swipe = nullptr;
    QWidget* m_face = nullptr;
    QPersistentModelIndex m_swipeIndex;
    QPointer<QMenu> m_menu;
    std::unique_ptr<OneShotTimer> m_longPress;
    bool m_longFired = false;
};

}  // namespace zk
