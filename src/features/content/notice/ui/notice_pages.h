// The notice centre ("/main/notice": the user's system messages, the inbox and
// the system notices as tabs), the announcements ("/main/announce") and one
// announcement ("/main/announce_detail").
#pragma once

#include "features/content/notice/notice_controllers.h"

#include <QPointer>
#include <QWidget>

class QMenu;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AnnounceController;
class AnnounceDetailController;
class AppBadge;
class AppSwipeDelete;
class AppTabStrip;
class InboxListState;
class NoticeController;
class NoticeRowList;
class TranslateHandle;

// The small badge of an announcement's level.
AppBadge* announceLevelBadge(qint64 level, QWidget* parent = nullptr);

// The system notices: newest unread first, one open at a time; painted rows.
//
// Object names: "notice_system", "notice_empty", "notice_system_list" (the rows:
// "notice_row_<id>"), "notice_translate" (the open notice's translation bar).
class NoticeSystemList : public QWidget {
    Q_OBJECT
public:
    explicit NoticeSystemList(NoticeController& controller, QWidget* parent = nullptr);
    NoticeRowList* list() const { return m_list; }

private:
    void rebuild();
    NoticeController& m_c;
    QWidget* m_empty = nullptr;
    NoticeRowList* m_list = nullptr;
    QPointer<TranslateHandle> m_barHandle;
};

// The inbox, paged as it scrolls; a tap, Enter or Space marks a message read
// and opens its target; a swipe, a long press, Delete or the context menu
// deletes it. Painted rows; one swipe pane laid over the row under the pointer.
//
// Object names: "inbox_list", "inbox_loading", "inbox_empty", "inbox_scroll" (the
// rows: "inbox_row_<msgid>"), "inbox_read_all", "inbox_more" (the further page's
// spinner), "inbox-<msgid>" (the swipe pane over that row), "inbox_menu" (its
// actions "inbox_menu_read", "inbox_menu_delete").
class InboxList : public QWidget {
    Q_OBJECT
public:
    InboxList(const NoticePagesDeps& deps, std::function<void(int)> onUnread, QWidget* parent = nullptr);
    ~InboxList() override;
    InboxListState& state() const { return *m_state; }
    NoticeRowList* list() const { return m_list; }
    AppSwipeDelete* swipe() const { return m_swipe; }
    // Puts the swipe pane over a row (what hovering does).
    void placeSwipe(int row);
    // The context menu of a row, shown at pos (global).
    QMenu* openMenu(int row, const QPoint& pos);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void askMore();
    void open(const QString& msgid);
    QString msgidAt(int row) const;
    NoticePagesDeps m_deps;
    InboxListState* m_state;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_busy = nullptr;
    QWidget* m_empty = nullptr;
    NoticeRowList* m_list = nullptr;
    QToolButton* m_readAll = nullptr;
    AppSwipeDelete* m_swipe = nullptr;
    QWidget* m_face = nullptr;
    QString m_swipeId;
    QPointer<QMenu> m_menu;
    bool m_started = false;
    bool m_moreAsked = false;
};

class NoticeView : public QWidget {
    Q_OBJECT
public:
    explicit NoticeView(NoticeController& controller, QWidget* parent = nullptr);
    AppTabStrip* tabs() const { return m_tabs; }
    InboxList* inbox() const { return m_inbox; }

private:
    void recount();
    NoticeController& m_c;
    AppTabStrip* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    InboxList* m_inbox = nullptr;
    int m_mine = 0;
};

// The announcements, important unread ones first; painted rows.
//
// Object names: "announce_view", "announce_empty", "announce_list" (the rows:
// "announce_row_<id>").
class AnnounceView : public QWidget {
    Q_OBJECT
public:
    explicit AnnounceView(AnnounceController& controller, QWidget* parent = nullptr);
    NoticeRowList* list() const { return m_list; }

private:
    void rebuild();
    AnnounceController& m_c;
    QWidget* m_empty = nullptr;
    NoticeRowList* m_list = nullptr;
};

// Owns its controller: the route's arguments name the announcement.
class AnnounceDetailView : public QWidget {
    Q_OBJECT
public:
    AnnounceDetailView(NoticePagesDeps deps, std::any args, QWidget* parent = nullptr);
    ~AnnounceDetailView() override;
    AnnounceDetailController& controller() const { return *m_c; }

private:
    AnnounceDetailController* m_c;
};

}  // namespace zk
