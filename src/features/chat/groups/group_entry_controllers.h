// The two ways into a new group from the group list: creating one
// ("/im/group-new": a name and friends to invite; the new group's chat opens)
// and finding one by its id ("/im/group-find": open its chat when already a
// member, else apply with a greeting). Both keep only their inputs; friends
// and conversations stay in the IM engine.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/group_records.h"
#include "routing/chat_room.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImPageChrome;
class ImRepository;
class ImService;
class ShellSlot;

struct GroupEntryDeps {
    ImRepository* repo = nullptr;  // required
    ImService* im = nullptr;       // required
    const ShellSlot* shell = nullptr;
    // Shows the chat instead of this page: overList puts the conversation list
    // under it first, so going back never lands on a spent form.
    std::function<void(const ChatRoomArgs&, bool overList)> openChatInstead;
    std::function<void()> closePage;                 // default: back one step
    std::function<void(const Result&)> showResult;  // default: SnackbarUtil::show
    // A text key with its parameters; default: SnackbarUtil::say.
    std::function<void(const QString& key, const QMap<QString, QString>& params, bool failed)> toast;
};

GroupEntryDeps withGroupEntryDefaults(GroupEntryDeps deps);

class GroupNewController : public BaseController {
    Q_OBJECT
public:
    explicit GroupNewController(GroupEntryDeps deps, QObject* parent = nullptr);
    ~GroupNewController() override;

    void onInit() override;
    void refreshChrome();

    TextController& name() { return m_name; }
    const Rx<QString>& nameText() const { return m_name.text(); }
    const Rx<QString>& query() const { return m_query; }
    const Rx<QStringList>& selected() const { return m_selected; }
    const Rx<bool>& creating() const { return m_creating; }
    const Rx<QList<Friend>>& friends() const;
    bool canCreate() const { return !m_creating.get() && !m_name.value().trimmed().isEmpty(); }

    // Friends in force whose lower-cased display name or sn holds the trimmed,
    // lower-cased query, in the list's order.
    static QList<Friend> filterCandidates(const QList<Friend>& friends, const QString& query);
    QList<Friend> candidates() const { return filterCandidates(friends().get(), m_query.get()); }

    // Intents.
    void setQuery(const QString& q) { m_query.set(q); }
    void toggle(const QString& sn);
    void create();
    QCoro::Task<> createTask();

protected:
    void retranslate() override { m_chromeStale = true; }

private:
    GroupEntryDeps m_deps;
    std::unique_ptr<ImPageChrome> m_chrome;
    bool m_chromeStale = false;
    TextController m_name;
    Rx<QString> m_query;
    Rx<QStringList> m_selected;
    Rx<bool> m_creating{false};
};

class GroupFindController : public BaseController {
    Q_OBJECT
public:
    explicit GroupFindController(GroupEntryDeps deps, QObject* parent = nullptr);
    ~GroupFindController() override;

    void onInit() override;
    void refreshChrome();

    TextController& queryInput() { return m_query; }
    TextController& greetingInput() { return m_greeting; }
    const Rx<bool>& searching() const { return m_searching; }
    const Rx<bool>& applying() const { return m_applying; }
    const Rx<std::optional<GroupBrief>>& found() const { return m_found; }
    const Rx<bool>& searched() const { return m_searched; }
    static QString shownName(const GroupBrief& g) { return g.name.isEmpty() ? g.id : g.name; }

    // Intents.
    void search();
    void open(const GroupBrief& brief);
    void apply();
    QCoro::Task<> searchTask();
    QCoro::Task<> applyTask();

protected:
    void retranslate() override { m_chromeStale = true; }

private:
    GroupEntryDeps m_deps;
    std::unique_ptr<ImPageChrome> m_chrome;
    bool m_chromeStale = false;
    TextController m_query;
    TextController m_greeting;
    Rx<bool> m_searching{false};
    Rx<bool> m_applying{false};
    Rx<std::optional<GroupBrief>> m_found;
    Rx<bool> m_searched{false};
};

}  // namespace zk
