// The staff desk of approval work: to-do, mine and done, each a list paged by
// the server's cursor, narrowed to one zone that is remembered on the device
// ("flow_todo_zone" in the default box, per device, not per account).
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/util/load_state.h"
#include "models/flow/flow_zone.h"
#include "services/flow/flow_pager.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class FlowRepository;
class FlowZoneNames;
class KvBox;

struct FlowTodoDeps {
    FlowRepository* repository = nullptr;
    FlowZoneNames* zoneNames = nullptr;
    KvBox* prefs = nullptr;  // none: the filter is not remembered
    // The staff's pending counts by kind (none: no counts), and their fetch.
    const Rx<QMap<QString, int>>* pendingCounts = nullptr;
    std::function<void(bool force)> refreshPending = {};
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

private:
    void refreshShown();

    FlowTodoDeps m_deps;
    std::array<std::unique_ptr<FlowPager>, 3> m_pagers;
    Rx<int> m_tab{0};
    Rx<QString> m_zone;
    Rx<QList<FlowZone>> m_zones;
    Rx<LoadState> m_zonesState{LoadState::loading};
    std::optional<Result> m_zonesError;
};

}  // namespace zk
