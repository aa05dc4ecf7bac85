// The services page: the base services, then the tabs "mine", "system" (the
// catalogue by category, with the staff's pending work) and, while mini-apps
// are on, "apps" (own mini-apps and the public catalogue), each under pull to
// refresh. Every part follows the catalogue service and rebuilds on change;
// switching the feature "apps" rebuilds the tab set.
//
// Object names: "services_appbar", "services_base_grid", "services_tabs_<true|false>",
// "services_tab_strip", "services_tab_system_badge", "services_mine_grid",
// "services_edit", "services_mine_hidden", "services_system_list", "services_sort_<id>",
// "catalog_tile_<id>", "icon-add" (a tile's add badge), "admin_pending_card",
// "admin_pending_<kind>", "admin_pending_n_<kind>", "apps_create", "apps_mine_empty",
// "apps_row_<id>", "apps_state_<state>", "apps_menu_<id>", "services_toggle_<id>".
#pragma once

#include "features/home/services/services_controller.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
struct HomePagePorts;

// The page's sheets, over the ports the other home features fill.
class ServicesPageSheets : public ServicesSheets {
    Q_OBJECT
public:
    ServicesPageSheets(QWidget* context, const HomePagePorts* ports);
    QCoro::Task<> addToHomeBar(ServiceEntry entry) override;
    QCoro::Task<std::optional<QList<qint64>>> editMine(QList<ServiceEntry> entries) override;
    QCoro::Task<std::optional<AppSheetValues>> editApp(std::optional<MiniApp> app) override;
    bool canEditApps() const;

private:
    QPointer<QWidget> m_context;
    const HomePagePorts* m_ports;
};

class ServicesView : public QWidget {
    Q_OBJECT
public:
    // ports: what the other home features offer (none: no add sheet, app sheet or public panel).
    ServicesView(ServicesController& controller, const HomePagePorts* ports, QWidget* parent = nullptr);
    int tab() const { return m_tab; }
    void selectTab(int index);
    QWidget* content() const { return m_content; }

private:
    void buildContent();
    QWidget* buildBase();
    QWidget* buildMineTab();
    QWidget* buildSystemTab();
    QWidget* buildAppsTab();
    QWidget* pendingCard();
    QWidget* scrolled(QWidget* body, const QString& name, QMargins inner);
    // Runs fn on the next turn, once however often it was asked before then.
    void later(QWidget* owner, const char* key, std::function<void()> fn);

    ServicesController& m_controller;
    const HomePagePorts* m_ports;
    ServicesPageSheets* m_sheets;
    QVBoxLayout* m_root;
    QPointer<QWidget> m_content;
    QPointer<AppTabStrip> m_strip;
    QPointer<QStackedWidget> m_stack;
    int m_tab = 0;
};

}  // namespace zk
