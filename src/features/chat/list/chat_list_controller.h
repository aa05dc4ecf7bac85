// The conversation list ("/im/list", the Chats tab): every conversation the IM
// engine holds in the engine's order (pinned first, newest first), a search
// over names and the locally stored texts, the archive view, pin, mute,
// archive, clear and delete, pull to re-sync, and opening the chat room. The
// page keeps nothing but its view state: the list, its order, the flags and
// every server call are the engine's.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/one_shot_timer.h"
#include "core/result.h"
#include "core/rx.h"
#include "layout/menu_item.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/conv_list_edit.h"
#include "models/chat/im/conv_list.h"
#include "models/chat/im/conversation.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "services/chat/im/conv_list_model.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImPageChrome;
class ShellSlot;

// One conversation's message hits, newest first.
using ChatHits = QList<QPair<QString, QList<ChatMessage>>>;

// What the page asks of the IM engine and the app; start-up fills it from
// ImService and ImStore.
struct ChatListDeps {
    const Rx<ConvList>* conversations = nullptr;  // required
    // What the latest write of conversations did; none: every change is
    // compared in full.
    std::function<ConvListEdit()> conversationsEdit;
    // Support accounts get their badge; none: no badges.
    std::function<bool(const QString& sn)> isSupport;
    const Rx<QStringList>* supports = nullptr;  // the list behind isSupport, to follow its changes
    const Rx<bool>* syncing = nullptr;                       // none: never syncing
    // Peers whose device keys changed unseen: their direct rows carry a mark; none: no marks.
    const Rx<QSet<QString>>* keyChanged = nullptr;
    std::function<QCoro::Task<>(bool force)> syncAll;
    std::function<QCoro::Task<>()> syncConversations;
    // Asks the previews of the conversations of keys that have none (the server
    // lists conversations without them); none: rows show what the engine holds.
    std::function<void(const QStringList& keys)> fillPreviews;
    std::function<QCoro::Task<>(int convtype, QString id, qint64 bit)> toggleFlag;
    std::function<QCoro::Task<Result>(int convtype, QString id)> softDelete;
    std::function<QCoro::Task<bool>(int convtype, QString id, int scope)> clearHistory;
    // The stored texts containing the query; stop is asked before each conversation.
    std::function<QCoro::Task<ChatHits>(QString query, std::function<bool()> stop)> searchMessages;
    // The friend's remark for a direct chat's sn; "" none.
    std::function<QString(const QString& sn)> friendRemark;
    // The delete-scope sheet: the chosen scope, none when cancelled.
    std::function<QCoro::Task<std::optional<int>>(bool direct, QString id)> chooseScope;
    std::function<void(const ChatRoomArgs&)> openChat;   // default: the app's chat room opener
    std::function<void(RouteId)> go;                      // default: pushRoute
    std::function<void(const Result&)> showResult;        // default: SnackbarUtil::show
    const ShellSlot* shell = nullptr;                     // the "/im" shell
    std::function<QIcon()> composeIcon;                   // the bar's compose action; none: no icon
    TimeSource time;
};

class ChatListController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kSearchQuietMs = 250;
    // How long the list stays still before its shown rows' previews are asked.
    static constexpr qint64 kPreviewQuietMs = 150;

    explicit ChatListController(ChatListDeps deps, QObject* parent = nullptr);
    ~ChatListController() override;

    void onInit() override;
    void onClose() override;

    const Rx<QString>& searchText() const { return m_searchText; }
    const Rx<bool>& showArchived() const { return m_showArchived; }
    // The conversations shown, in the engine's order.
    const ConvList& visible() const { return m_whole ? m_deps.conversations->get() : m_filtered; }
    const Rx<bool>& hasArchived() const { return m_hasArchived; }
    const Rx<ChatHits>& msgHits() const { return m_msgHits; }
    const Rx<bool>& searching() const { return m_searching; }
    const Rx<bool>& syncing() const { return m_deps.syncing ? *m_deps.syncing : m_notSyncing; }
    const Rx<ConvList>& conversations() const { return *m_deps.conversations; }
    // The rows of the list and of the search results; the search results show
    // while the trimmed search text is not empty.
    ConvListModel& listModel() { return m_listModel; }
    ConvListModel& resultsModel() { return m_resultsModel; }
    bool inSearch() const { return !m_searchText.get().trimmed().isEmpty(); }
    // The shell's menu entry and action as this page set them.
    ImPageChrome& chrome() const { return *m_chrome; }
    // Writes the bar again when the language changed since; the view built
    // anew asks, so only the page shown writes the shell's bar.
    void refreshChrome();

    // Intents.
    void search(const QString& text);
    QCoro::Task<> syncNow();
    void openConv(const Conversation& c);
    void openHit(const QString& key);
    void setShowArchived(bool on);
    void openSysMsgs();
    void togglePin(const Conversation& c);
    void toggleMute(const Conversation& c);
    void toggleArchive(const Conversation& c);
    void clearHistory(const Conversation& c);
    void removeConv(const Conversation& c);

    // A tap on a row of the list or of the search results.
    void activateListRow(int row);
    void activateResultRow(int row);
    // The list shows rows first to last (a scroll, a resize, rows come): once it
    // stays still for kPreviewQuietMs, the conversations among them without a
    // preview are asked for theirs.
    void showingRows(int first, int last);
    // The conversation of a list row; none for the other rows.
    std::optional<Conversation> convAtListRow(int row) const;

    // Reads.
    std::optional<Conversation> convOf(const QString& key) const;
    QString remarkOf(const Conversation& c) const;
    int archivedUnread() const;
    bool showArchiveEntry() const { return !m_showArchived.get() && m_hasArchived.get(); }

protected:
    void retranslate() override;

private:
    // The shell's title, action and menu as this page shows them.
    void writeChrome();
    bool m_chromeStale = false;
    void recomputeVisible();
    // A change of the engine's list: the one row its edit names, else all.
    void onConversations();
    bool applyEdit(const ConvListEdit& edit);
    bool applySteps(const QList<ConvListStep>& steps);
    void syncMenus();
    void rebuildRows();
    ChatListRow convRow(const Conversation& c, bool withRemark) const;
    QCoro::Task<> runSearch(QString text);
    QCoro::Task<> removeTask(Conversation c);
    QCoro::Task<> clearTask(Conversation c);

    ChatListDeps m_deps;
    std::unique_ptr<ImPageChrome> m_chrome;
    Rx<QString> m_searchText;
    Rx<bool> m_showArchived{false};
    // Nothing filtered out: the engine's list is shown as it is, uncopied (so
    // its writes stay in place); else the filtered copy.
    bool m_whole = false;
    ConvList m_filtered;
    quint64 m_convSerial = 0;  // the engine's write seen last
    Rx<bool> m_hasArchived{false};
    Rx<ChatHits> m_msgHits;
    Rx<bool> m_searching{false};
    Rx<bool> m_notSyncing{false};
    std::unique_ptr<OneShotTimer> m_searchTimer;
    void askShownPreviews();
    std::unique_ptr<OneShotTimer> m_previewTimer;
    int m_shownFirst = 0;
    int m_shownLast = -1;
    ConvListModel m_listModel;
    ConvListModel m_resultsModel;
    bool m_closed = false;
};

}  // namespace zk
