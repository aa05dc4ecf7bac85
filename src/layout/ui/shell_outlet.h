// The place in a shell's layout view where the routes below the shell show.
// It picks, out of the branch of the top page of the root stack, the part that
// belongs to its shell and shows that route's view; the root stack stays the
// one source of truth, and a pop asked for inside the outlet becomes one back
// step of the root router.
#pragma once

#include "core/rx.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <vector>

class QStackedLayout;

namespace zk {

struct RouteEntry;

class ShellOutlet : public QWidget {
    Q_OBJECT
public:
    // defaultChild answers the full path shown when the branch selects no child.
    ShellOutlet(QString shellRoute, std::function<QString()> defaultChild, bool impliedBack,
                QWidget* parent = nullptr);

    const QString& shellRoute() const { return m_shellRoute; }
    bool isAway() const { return m_away; }
    int buildNumber() const { return m_build; }
    // The view shown now (null when none).
    QWidget* currentView() const;

    // Picks and shows the view for the present top page, then refreshes the
    // outlets inside that view.
    void refresh();

    // A pop asked for by view (a page shown in this outlet) with result: local
    // history entries of the page go first; otherwise the pop is forwarded to
    // the root router on the next turn (once per build). Always false: the
    // outlet never removes a page itself.
    bool popPage(QWidget* view, std::any result = {});
    // The outlet around w, and the pop of the page w sits in.
    static ShellOutlet* outletOf(const QWidget* w);
    static bool requestPop(QWidget* from, std::any result = {});

    // A page's own back step (an open search field): the next pop of the page
    // removes the newest entry and calls its onRemove instead of going back.
    static void addLocalHistory(QWidget* page, std::function<void()> onRemove);
    static bool hasLocalHistory(const QWidget* page);
    // Removes the newest local entry of page; false when it has none.
    static bool popLocalHistory(QWidget* page);

    // The pages an outlet shows for a branch: the last direct child of
    // shellRoute in the branch and what follows (only that child for the root),
    // else what follows shellRoute itself (only the first for the root).
    static std::vector<const RouteEntry*> shellPick(const std::vector<const RouteEntry*>& branch,
                                                    const QString& shellRoute);

    // The shell's bar names the page shown: title takes the route's title, in
    // the present language, each time the outlet shows another view (a page
    // that comes back, or one built anew after a change of language). A page
    // that names itself (ChromeOnShow, its controller) does so afterwards.
    void followRouteTitle(Rx<QString>& title);

Q_SIGNALS:
    // The outlet shows another view, that of entry's route.
    void pageShown(const zk::RouteEntry* entry);

private:
    void show(QWidget* view);
    void cascade(QWidget* view);

    QString m_shellRoute;
    std::function<QString()> m_defaultChild;
    bool m_impliedBack;
    QStackedLayout* m_stack;
    QWidget* m_empty;
    QPointer<QWidget> m_last;
    bool m_away = false;
    int m_build = 0;
    int m_pages = 0;
    QMap<QWidget*, int> m_forwarded;
};

}  // namespace zk
