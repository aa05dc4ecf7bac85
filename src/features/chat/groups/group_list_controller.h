// The user's groups ("/im/groups") in three tabs: the groups the user is in
// (loaded here, filtered by a keyword), the invitations waiting for an
// answer and the user's own applications (both the IM engine's lists). From
// here a group opens, invitations are answered, applications withdrawn, and
// creation, search and the scanner start.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/chat/im/group_records.h"
#include "routing/app_pages.h"

#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

class ImPageChrome;
class ImRepository;
class ImService;
class ShellSlot;

struct GroupListDeps {
    ImRepository* repo = nullptr;  // required
    ImService* im = nullptr;       // required
    const ShellSlot* shell = nullptr;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // none: never confirmed
    // Opens a route with its Json arguments; default: pushes it.
    std::function<void(RouteId, Json)> open;
    std::function<void(const Result&)> showResult;  // default: SnackbarUtil::show
    QIcon addIcon;                                  // the bar's create action
};

class GroupListController : public BaseController {
    Q_OBJECT
public:
    explicit GroupListController(GroupListDeps deps, QObject* parent = nullptr);
    ~GroupListController() override;

    void onInit() override;
    // Writes the bar again when the language changed since; the view built
    // anew asks, so only the page shown writes the shell's bar.
    void refreshChrome();
    void onClose() override;

    const Rx<QString>& keyword() const { return m_keyword; }
    const Rx<QList<GroupBrief>>& allGroups() const { return m_allGroups; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<QList<GroupRequest>>& invites() const;
    const Rx<QList<GroupRequest>>& applies() const;
    // More applications may come: a cursor is left or no page was loaded yet.
    bool moreApplies() const;

    // The "mine" tab: groups whose lower-cased shown name or id contains the
    // trimmed, lower-cased keyword, by lower-cased shown name.
    QList<GroupBrief> groups() const;
    static QList<GroupBrief> filterGroups(const QList<GroupBrief>& all, const QString& keyword);
    static QString shownName(const GroupBrief& g) { return g.name.isEmpty() ? g.id : g.name; }
    static QString shownName(const GroupRequest& r) { return r.groupname.isEmpty() ? r.groupid : r.groupname; }
    // The state text key of one of the user's applications and the time shown after it ("" none).
    static QString applyStateKey(const GroupRequest& r);
    static QString applyStateTime(const GroupRequest& r);

    QCoro::Task<> loadMine();
    QCoro::Task<> handleInvite(GroupRequest request, bool accept);
    QCoro::Task<> cancelApply(GroupRequest request);

    // Intents.
    void setKeyword(const QString& text) { m_keyword.set(text); }
    void open(const GroupBrief& group);
    void answerInvite(const GroupRequest& r, bool accept) { launch(handleInvite(r, accept)); }
    void withdraw(const GroupRequest& r) { launch(cancelApply(r)); }
    void loadMoreApplies();
    void create();
    void joinByFind();
    void joinByScan();

protected:
    void retranslate() override;

private:
    bool m_chromeStale = false;
    GroupListDeps m_deps;
    std::unique_ptr<ImPageChrome> m_chrome;
    bool m_closed = false;
    Rx<QString> m_keyword;
    Rx<QList<GroupBrief>> m_allGroups;
    Rx<bool> m_busy{false};
    QSet<QString> m_handling;
};

}  // namespace zk
