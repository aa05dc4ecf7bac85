// The home bar editor ("/main/home_bar"): the cells of the bar of this
// device's type, which of them are locked and which is the centre, and the
// user's edits (add, remove, reorder, the centre switch, reset), each saved to
// the server at once. Every control waits while a load or a save runs; a
// failed save puts the list back, a conflict shows the server's bar.
#pragma once

#include "core/controller/base_controller.h"
#include "models/home/apps/public_app.h"
#include "models/home/bar/home_bar_plan.h"

#include <QList>

#include <memory>

namespace zk {

class AppsService;
class HomeBarService;
class PageChrome;
class ShellSlot;
struct HomeBarConfig;

// One category of the editor's add section: its name and its native
// services that can be added, in catalogue order.
struct HomeBarAddGroup {
    qint64 id = 0;
    QString name;
    QList<HomeBarCell> cells;
};

struct HomeBarDeps {
    HomeBarService* service = nullptr;  // required
    AppsService* catalog = nullptr;     // the add section's categories; none: no add section
    PageChrome* chrome = nullptr;       // one over shell when null
    const ShellSlot* shell = nullptr;   // the "/main" shell; none: the page keeps its bar to itself
    int screenType = 0;                 // 0: the type of the app's window
};

class HomeBarController : public BaseController {
    Q_OBJECT
public:
    explicit HomeBarController(HomeBarDeps deps = {}, QObject* parent = nullptr);
    ~HomeBarController() override;
    void onInit() override;

    int screenType() const { return m_screenType; }
    // The translated name of the device type the page edits ("dev_pc").
    QString screenTypeName() const;
    const Rx<QList<HomeBarCell>>& cells() const { return m_cells; }
    const Rx<int>& max() const { return m_max; }
    const Rx<QList<qint64>>& locked() const { return m_locked; }
    const Rx<int>& centerPref() const { return m_centerPref; }
    const Rx<bool>& centerOn() const { return m_centerOn; }
    const Rx<bool>& busy() const { return m_busy; }
    const QList<qint64>& hiddenIds() const { return m_hiddenIds; }

    int count() const { return int(m_cells.get().size() + m_hiddenIds.size()); }
    bool full() const { return count() >= m_max.get(); }
    bool inBar(qint64 id) const;
    bool isLocked(qint64 id) const { return m_locked.get().contains(id); }
    bool hasMiddle() const;
    int middleIndex() const;
    // The catalogue's categories with their showable services; empty without the catalogue service.
    const Rx<QList<ServiceSort>>& sorts() const { return m_sorts; }
    // What the add section offers: per category, its services with an id from
    // 1 to 99999 that can show now (not hidden by a switched-off feature);
    // categories left without one are dropped.
    QList<HomeBarAddGroup> addGroups() const;

    void add(qint64 id);
    void remove(qint64 id);
    void reorder(int from, int to);
    void setCenter(bool on);
    void resetDefault();

protected:
    // The cells' titles.
    void retranslate() override;

private:
    HomeBarConfig held() const;
    void sync(const HomeBarConfig& config);
    QCoro::Task<> reload();
    QCoro::Task<> commit(QList<HomeBarCell> next, std::optional<int> centerPref = std::nullopt, bool keepItems = false);
    QCoro::Task<> runReset();

    HomeBarDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
    int m_screenType = 0;
    Rx<QList<HomeBarCell>> m_cells;
    Rx<int> m_max{0};
    Rx<QList<qint64>> m_locked;
    Rx<int> m_centerPref{-1};
    Rx<bool> m_centerOn{true};
    Rx<bool> m_busy{true};
    Rx<QList<ServiceSort>> m_sorts;
    QList<qint64> m_hiddenIds;
};

}  // namespace zk
