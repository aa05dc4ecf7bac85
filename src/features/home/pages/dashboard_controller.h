// The dashboard ("/home/dashboard"): the signed-in landing page. It holds no
// page state of its own: the catalogue refresh it starts once when nothing is
// loaded, the pull at the top edge that opens the recent panel, the scroll
// reports and the compose menu's choices for the news feed, and the staff's
// pending counts. The news feed, the notice badges and the publish check come
// from their own areas when those are registered; without them the page shows
// a single "news" tab and nothing below it.
#pragma once

#include "core/controller/base_controller.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class AppsService;
class NewsFeedSource;
class NewsPublishGate;
class NoticeBadges;

struct DashboardDeps {
    AppsService* apps = nullptr;  // none: no catalogue refresh
    // The news area's parts, read when used (they come with that area); each
    // answers null while there is none.
    std::function<NoticeBadges*()> notices;
    std::function<NewsFeedSource*()> feed;
    std::function<NewsPublishGate*()> publish;
    std::function<void(const QString& route)> openRoute;  // default: the root router
    // The compose menu: "publish", "mine", "follow", or none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>()> pickCompose;
};

enum class PullPhase { idle, pulling, armed, loading };

class DashboardController : public BaseController {
    Q_OBJECT
public:
    static constexpr double kPullArm = 80;         // points of pull that arm the action
    static constexpr double kPullMaxProgress = 1.5;
    static constexpr double kLoadMoreWithin = 800;  // points left below the viewport

    explicit DashboardController(DashboardDeps deps = {}, QObject* parent = nullptr);
    ~DashboardController() override;
    void onInit() override;
    void attachView() override;

    NewsFeedSource* feed() const;
    NoticeBadges* notices() const;

    // The pull at the top edge: progress is the pull over 80 points (0 to 1.5).
    const Rx<double>& pullProgress() const { return m_pullProgress; }
    const Rx<PullPhase>& pullPhase() const { return m_pullPhase; }
    // A pull starts only while the page sits at its top; false otherwise.
    bool pullStart(bool atTop);
    void pullMove(double distance);
    // True when the pull was armed: the caller opens the recent panel and
    // reports recentClosed() once it is gone. Otherwise the pull is cancelled.
    bool pullRelease();
    void recentClosed();

    // A scroll report: the page's own scroll view has depth 0.
    void onScroll(Qt::Orientation axis, int depth, double pixels, double maxExtent);

    // Opens the compose menu and acts on the choice.
    void openCompose();
    // A choice of the compose menu: "publish", "mine", "follow", or "" for none.
    void compose(const QString& choice);


private:
    void openRoute(const QString& route);
    QCoro::Task<> publish();
    QCoro::Task<> runCompose();
    void refreshBadges();

    DashboardDeps m_deps;
    Rx<double> m_pullProgress{0};
    Rx<PullPhase> m_pullPhase{PullPhase::idle};
    bool m_attachedBefore = false;
};

}  // namespace zk
