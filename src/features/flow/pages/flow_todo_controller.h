// The staff desk of approval work: to-do, mine and done, each a list paged by
// the server's cursor, narrowed to one zone that is remembered on the device
// ("flow_todo_zone" in the default box, per device, not per account).
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/util/load_state.h"
#include "models/flow/common/flow_zone.h"
#include "services/flow/engine/flow_badges.h"
#include "services/flow/engine/flow_pager.h"
#include "services/account/step_up/staff_step_up.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class FlowDetailPages;

class FlowRegistries;
class FlowRepository;
class FlowTodoController;
class FlowZoneNames;
class KvBox;
struct FlowFormSpec;

// The sheets and pages the desk opens; the register function hands in the app's.
struct FlowTodoPorts {
    // The zone filter sheet over the controller's zones: the confirmed zone
    // ("" for all), none when closed otherwise.
    std::function<QCoro::Task<std::optional<QString>>(FlowTodoController& desk)> pickZone;
    // The sheet of startable flows: the one picked, none when closed.
    std::function<QCoro::Task<std::optional<FlowStartItem>>(QList<FlowStartItem> flows)> pickStart;
    // The form page of a registered form with title; true once submit answered true.
    std::function<QCoro::Task<bool>(const FlowFormSpec& spec, QString title,
                                    std::function<QCoro::Task<bool>(Json data)> submit)>
        openForm;
    // Opens the instance page of an id.
    std::function<void(const QString& instId)> openDetail;
};

struct FlowTodoDeps {
    FlowRepository* repository = nullptr;
    FlowZoneNames* zoneNames = nullptr;
    KvBox* prefs = nullptr;  // none: the filter is not remembered
    // The staff's pending counts by kind (none: no counts), and their fetch.
    const Rx<QMap<QString, int>>* pendingCounts = nullptr;
    std::function<void(bool force)> refreshPending = {};
    // The forms of startable flows (none: no flow can be started here).
    const FlowRegistries* registries = nullptr;
    // Starts of flows that ask for step-up (none: such a start fails).
    StaffStepUpWrite stepUp = {};
    FlowTodoPorts ports = {};
    // The live instance pages: the desk refreshes when one closes (none: it does not).
    FlowDetailPages* detailPages = nullptr;
};

// The stored zone filter; reading and writing never fail the page.
struct FlowPrefs {
    static QString readZone(KvBox* box);
    // "" removes the key.
    static void writeZone(KvBox* box, const QString& zone);
};

// "flow_tab_todo" alone below 1, else with the count in brackets ("99+" from 100).
QString flowTodoTabLabel(int count);

class FlowTodoController : public BaseController {
    Q_OBJECT
public:
    explicit FlowTodoController(FlowTodoDeps deps, QObject* parent = nullptr);
    ~FlowTodoController() override;

    void onInit() override;

    // 0 to-do, 1 mine, 2 done.
    FlowPager& pager(int index) { return *m_pagers.at(static_cast<size_t>(index)); }
    const Rx<int>& tab() const { return m_tab; }
    const Rx<QString>& zone() const { return m_zone; }
    const Rx<QList<FlowZone>>& zones() const { return m_zones; }
    const Rx<LoadState>& zonesState() const { return m_zonesState; }
    const std::optional<Result>& zonesError() const { return m_zonesError; }

    // Shows a tab; its list loads unless it already has.
    void select(int index);
    // Empties the three lists and reloads the shown one.
    void setZone(const QString& zone);
    // The zones for the filter; a stored filter the server no longer lists is cleared.
    QCoro::Task<bool> loadZones();
    // After a flow was started here or an instance page closed: fresh counts,
    // the other tabs stale, the shown one reloaded.
    QCoro::Task<> afterReturn();
    int todoCount() const;
    // Zones with to-dos, and the current filter even without.
    QList<FlowZone> zoneChoices() const;

    // True while the startable flows load for the start action.
    const Rx<bool>& loadingStartable() const { return m_loadingStartable; }
    // The zone filter sheet; fresh counts load each time it opens.
    void openZoneFilter();
    // The zones again (the sheet's retry).
    void reloadZones();
    // Lists the startable flows, opens the picked one's form, and after a
    // start shows "mine". A second run while one goes is ignored.
    void start();
    // The instance page of an item.
    void open(const QString& instId);
    // A tab's list: its first page again (retry, pull) and the page after
    // (also after a failed one: the retry).
    void retry(int tab);
    QCoro::Task<> pull(int tab);
    void more(int tab);
    // The to-do count as it changes.
    const Rx<int>& todoCounter() const { return m_todoCount; }
    // How a row shows an instance's state.
    static FlowBadge stateBadge(int state) { return flowStateBadge(state); }
    // The cached name of a zone, else the zone itself.
    QString zoneName(const QString& zone) const;

private:
    void refreshShown();
    QCoro::Task<> pickZone();
    QCoro::Task<> startFlowHere();

    FlowTodoDeps m_deps;
    std::array<std::unique_ptr<FlowPager>, 3> m_pagers;
    Rx<int> m_tab{0};
    Rx<QString> m_zone;
    Rx<QList<FlowZone>> m_zones;
    Rx<LoadState> m_zonesState{LoadState::loading};
    std::optional<Result> m_zonesError;
    Rx<bool> m_loadingStartable{false};
    Rx<int> m_todoCount{0};
    bool m_starting = false;
};

}  // namespace zk
