// The notice centre ("/main/notice": the user's system messages, the inbox and
// the system notices as tabs), the announcements ("/main/announce") and one
// announcement ("/main/announce_detail").
#pragma once

#include "features/notice/notice_controllers.h"

#include <QWidget>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AnnounceController;
class AnnounceDetailController;
class AppBadge;
class AppTabStrip;
class InboxListState;
class NoticeController;

// The small badge of an announcement's level.
AppBadge* announceLevelBadge(qint64 level, QWidget* parent = nullptr);

// The system notices: newest unread first, one open at a time.
class NoticeSystemList : public QWidget {
    Q_OBJECT
public:
    explicit NoticeSystemList(NoticeController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    NoticeController& m_c;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_content = nullptr;
};

// The inbox, paged as it scrolls; a tap marks a message read and opens its target.
class InboxList : public QWidget {
    Q_OBJECT
public:
    InboxList(const NoticePagesDeps& deps, std::function<void(int)> onUnread, QWidget* parent = nullptr);
    ~InboxList() override;
    InboxListState& state() const { return *m_state; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuild();
    void nearEnd();
    NoticePagesDeps m_deps;
    InboxListState* m_state;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_content = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_started = false;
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

class AnnounceView : public QWidget {
    Q_OBJECT
public:
    explicit AnnounceView(AnnounceController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    AnnounceController& m_c;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_content = nullptr;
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
