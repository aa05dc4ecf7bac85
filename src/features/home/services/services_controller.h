// The services page ("/home/services"): drives the catalogue service for the
// launcher. It holds no catalogue data: the base services, the user's list
// ("mine"), the categories, own mini-apps and public apps belong to
// AppsService, and the page's views read them there. The controller reloads
// them, opens entries, carries additions to and removals from "mine" (at most
// 50 ids, hidden ones included) and own mini-app edits to the service, and
// asks the page's sheets (the home bar add sheet, the list editor, the app
// sheet) through ServicesSheets.
#pragma once

#include "core/controller/base_controller.h"
#include "features/home/services/services_catalog.h"
#include "models/home/apps/service_entry.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

namespace zk {

class AdminPendingService;
class AppsService;
class Dialogs;
class NoticeBadges;

// The sheets the page shows for the controller; the view that asks owns it,
// and a sheet asked after it is gone answers nothing.
class ServicesSheets : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The home bar add sheet for a catalogue service.
    virtual QCoro::Task<> addToHomeBar(ServiceEntry entry) = 0;
    // The list editor over the shown entries: their ids in the new order, or none when dismissed.
    virtual QCoro::Task<std::optional<QList<qint64>>> editMine(QList<ServiceEntry> entries) = 0;
    // The app sheet, for a new app without one: the values to save, or none when dismissed.
    virtual QCoro::Task<std::optional<AppSheetValues>> editApp(std::optional<MiniApp> app) = 0;
};

struct ServicesDeps {
    AppsService* apps = nullptr;             // required
    AdminPendingService* pending = nullptr;  // none: no staff counts
    Dialogs* dialogs = nullptr;              // none: an own mini-app cannot be deleted
    NoticeBadges* notices = nullptr;         // none: the notice tiles show no counts
};

class ServicesController : public BaseController {
    Q_OBJECT
public:
    explicit ServicesController(ServicesDeps deps = {}, QObject* parent = nullptr);
    ~ServicesController() override;

    // Reloads once (not forced).
    void onInit() override;
    // A view coming back refreshes the staff counts and the notice counts
    // (each throttled by its service).
    void attachView() override;

    // What the page's views read of the catalogue.
    const ServicesCatalog& catalog() const { return *m_catalog; }
    // Null without the staff counts service.
    const ServicePendingCounts* pending() const { return m_catalog->pending(); }
    // Null without the notice counts.
    NoticeBadges* notices() const { return m_deps.notices; }
    // The mine list's cap, for its messages.
    static int mineLimit();

    // The four refreshes of the catalogue service side by side; forced
    // refreshes of the staff and notice counts with it.
    QCoro::Task<> reload(bool force = false);

    void open(const ServiceEntry& entry);
    // A catalogue service offers the home bar add sheet; a mini-app nothing.
    void longPress(ServicesSheets* sheets, const ServiceEntry& entry);
    // The list editor; its answer saved with the hidden ids put back.
    void edit(ServicesSheets* sheets);
    bool inMine(qint64 id) const;
    // Removes the id, or adds it at the end unless the list is full.
    void toggleMine(qint64 id);
    // Deletes an own mini-app once confirmed.
    void remove(const MiniApp& app);
    void modify(ServicesSheets* sheets, const MiniApp& app);
    void create(ServicesSheets* sheets);

    // The tasks behind the intents, for callers that wait.
    QCoro::Task<> toggleMineTask(qint64 id);
    QCoro::Task<> editTask(QPointer<ServicesSheets> sheets);
    QCoro::Task<> removeTask(MiniApp app);
    QCoro::Task<> modifyTask(QPointer<ServicesSheets> sheets, std::optional<MiniApp> app);

private:
    ServicesDeps m_deps;
    std::unique_ptr<ServicesCatalog> m_catalog;
    bool m_attachedBefore = false;
};

}  // namespace zk
