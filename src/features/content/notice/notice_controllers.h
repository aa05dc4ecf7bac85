// The controllers of the notice centre ("/main/notice": the user's system
// messages, the inbox and the system notices), the announcements
// ("/main/announce") and one announcement ("/main/announce_detail"), and the
// inbox list's state. They show what the notice service holds at once and ask
// it to enter the kind, which fetches only when its cache entry is missing,
// older than five minutes or invalidated.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/router/route.h"
#include "models/content/notice/inbox_item.h"
#include "models/content/notice/notice_item.h"
#include "widgets/badge_tone.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

class InboxRepository;
class NoticeService;
class PageChrome;
class ShellSlot;
class TranslateHandle;
class TranslateService;

struct NoticePagesDeps {
    NoticeService* notices = nullptr;  // required
    InboxRepository* inbox = nullptr;  // required
    const ShellSlot* shell = nullptr;  // the "/main" shell; none: the pages keep their bar to themselves
    TimeSource time;
    TranslateService* translate = nullptr;  // none: the registered one
    // Bound on "/main/notice" before the notice controller: the system messages' controller.
    std::vector<RouteBinding> mineBindings;
    // The first tab, the user's system messages; onCount gets 1 while an approval waits, else 0.
    // None: the tab shows an empty state.
    std::function<QWidget*(QWidget* parent, std::function<void(int)> onCount)> minePage;
    // Opens the target of an inbox message (its content type and id); false when no page takes that type.
    std::function<bool(QObject* context, int targettype, const QString& targetid)> openTarget;
    // How an announcement opens its page; none: the router's.
    std::function<void(qint64 id)> openAnnounce;
    QIcon readAllIcon;
};

// A count as a badge shows it: "99+" from 100.
QString noticeCountText(int count);

// The level of an announcement: 2 important, 1 normal, any other none.
QString announceLevelKey(qint64 level);
BadgeTone announceLevelTone(qint64 level);

class NoticeController : public BaseController {
    Q_OBJECT
public:
    explicit NoticeController(NoticePagesDeps deps, QObject* parent = nullptr);
    ~NoticeController() override;

    void onInit() override;

    const Rx<std::optional<qint64>>& expanded() const { return m_expanded; }
    const Rx<int>& inboxUnread() const { return m_inboxUnread; }
    void setInboxUnread(int count) { m_inboxUnread.set(count); }
    const Rx<int>& unread() const;
    QList<NoticeItem> ordered() const;
    TranslateHandle* translateOf(const NoticeItem& notice);
    const NoticePagesDeps& deps() const { return m_deps; }
    // The system notices and their mark, for the view to follow.
    const Rx<QList<NoticeItem>>& items() const;
    const Rx<NoticeMark>& mark() const;
    bool canTranslate(const NoticeItem& notice) const;

    QCoro::Task<> reload();
    QCoro::Task<> readAll();
    QCoro::Task<> toggle(qint64 id);
    // The view's taps.
    void tapToggle(qint64 id) { launch(toggle(id)); }
    // The bar's title and read-all action again: the system messages' controller,
    // bound beside this one, sets its own when it starts.
    void claimChrome();

private:
    QCoro::Task<> enter();
    QCoro::Task<> loadInboxUnread();

    NoticePagesDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
    PageChrome* m_chrome = nullptr;
    Rx<std::optional<qint64>> m_expanded;
    Rx<int> m_inboxUnread{0};
    QHash<qint64, TranslateHandle*> m_handles;
};

class AnnounceController : public BaseController {
    Q_OBJECT
public:
    // args: the route's arguments; a map with an integer "id" names one announcement.
    explicit AnnounceController(NoticePagesDeps deps, std::any args = {}, QObject* parent = nullptr);
    ~AnnounceController() override;

    void onInit() override;

    QList<NoticeItem> ordered() const;
    // The announcement the arguments name, when the list holds it.
    std::optional<NoticeItem> announcement() const;
    const NoticePagesDeps& deps() const { return m_deps; }
    const Rx<QList<NoticeItem>>& items() const;
    const Rx<NoticeMark>& mark() const;
    bool canTranslate(const NoticeItem& notice) const;

    QCoro::Task<> reload();
    QCoro::Task<> readAll();
    void open(const NoticeItem& item);

protected:
    QCoro::Task<> enter();

    NoticePagesDeps m_deps;
    std::optional<qint64> m_id;
    std::unique_ptr<PageChrome> m_ownChrome;
    PageChrome* m_chrome = nullptr;
};

class AnnounceDetailController : public AnnounceController {
    Q_OBJECT
public:
    using AnnounceController::AnnounceController;
    void onInit() override;
    TranslateHandle* translate();

private:
    TranslateHandle* m_handle = nullptr;
};

// The inbox's items and paging; one further page at a time, replies after
// close dropped. onUnread hears the unread count after every change but a
// further page.
class InboxListState : public QObject {
    Q_OBJECT
public:
    static constexpr int kMoreWithin = 400;

    InboxListState(InboxRepository* repo, std::function<void(int)> onUnread, QObject* parent = nullptr);
    ~InboxListState() override;

    const QList<InboxItem>& items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool ended() const { return m_ended; }
    bool anyUnread() const;
    int unreadCount() const;

    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    // The view's intents: the first load, a delete.
    void start();
    void tapDelete(const QString& msgid);
    // Marks the item read (sent without waiting); answers whether it was unread.
    bool markOpened(const QString& msgid);
    QCoro::Task<> remove(QString msgid);
    void readAll();
    // The distance left to the end of the list, in pixels.
    void scrolled(int left);
    void close() { m_closed = true; }

Q_SIGNALS:
    void changed();

private:
    void report();

    InboxRepository* m_repo;
    std::function<void(int)> m_onUnread;
    QList<InboxItem> m_items;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_ended = false;
    bool m_closed = false;
    LoadGeneration m_gen;
};

}  // namespace zk
