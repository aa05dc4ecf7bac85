// The resources page of a store: per location in use and per kind (the four
// tabs), the resource groups and the resources in no group. The locations come
// from the store console's client; the lists of one location and kind come
// through the resident cache ("shop_resources", merchantid:locationid:kind), so
// switching tabs or locations shows what the cache holds at once and then what
// the server sends. Every load takes a generation, so an answer for a tab or
// location left meanwhile is dropped. Changes made from the page mark the
// store's cached lists stale; the cache then tells the page to load again.
// Reorders show at once, and a refused one loads again with force, so the
// server's order comes back.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/resource/shop_resource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ResidentCache;

struct ShopResourcesDeps {
    // The store's locations in the server's order; throws (ShopFeatureOffError among them).
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // One location and kind; throws on failure.
    std::function<QCoro::Task<ShopResBundle>(QString merchantid, QString locationid, qint64 kind)> bundle;
    // Where the lists stay; null: every load asks the server.
    ResidentCache* cache = nullptr;
    // The transport shows a refusal.
    std::function<QCoro::Task<Result>(QString merchantid, QString locationid, QString rgid, QStringList ids)>
        sortResources;
    std::function<QCoro::Task<Result>(QString merchantid, QString locationid, qint64 kind, QStringList ids)> sortGroups;
    // The resource editor with the groups it may choose from; true when it saved or deleted.
    std::function<QCoro::Task<bool>(ShopManage store, ShopResource resource, QList<ShopResGroup> groups)> openEditor;
    // The group sheet: true saved, false removed, none closed.
    std::function<QCoro::Task<std::optional<bool>>(ShopManage store, ShopResGroup group, bool canEdit)> editGroup;
    // The group page, until it closes.
    std::function<QCoro::Task<>(ShopManage store, ShopResGroup group)> openGroup;
    // Each asks, then deletes; true when the server deleted it.
    std::function<QCoro::Task<bool>(ShopManage store, ShopResource resource)> removeResource;
    std::function<QCoro::Task<bool>(ShopManage store, ShopResGroup group)> removeGroup;
    QString uiLang = QStringLiteral("zh");
};

struct ShopResourcesState {
    std::optional<QList<ShopLocation>> locations;  // in use (state not 0); none until loaded
    QString locationid;                            // "" while none is chosen
    int tab = 0;                                   // 0 to 3: kinds 1 to 4
    std::optional<ShopResBundle> bundle;
    bool failed = false;
    bool featureOff = false;
    bool stale = false;
};

class ShopResourcesController : public BaseController {
    Q_OBJECT
public:
    ShopResourcesController(ShopResourcesDeps deps, ShopManage store, QObject* parent = nullptr);
    ~ShopResourcesController() override;
    void onClose() override;

    const Rx<ShopResourcesState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const QString& uiLang() const { return m_deps.uiLang; }
    qint64 kind() const { return m_state.get().tab + 1; }
    bool personal() const { return m_store.kind == 1; }
    bool canEdit() const;
    // The resources in no group; empty without a bundle.
    QList<ShopResource> ungrouped() const;
    // A location's name in the interface's language, the store's as fallback.
    QString locationName(const ShopLocation& location) const;
    // The labels of the kinds 1 to 4, the tabs' order.
    static QStringList tabLabels();
    // A group row's line: its allocation mode and how many of the held resources name it.
    QString groupLine(const ShopResGroup& group) const;
    // The cache key of the present choice.
    QString cacheKey() const;

    void start();
    void retryLocations() { launch(loadLocations()); }
    void setLocation(const QString& locationid);
    void setTab(int tab);
    // Pull-to-refresh and the retries of the list errors.
    void refresh() { launch(loadList(true)); }
    void openResource(const ShopResource& resource) { launch(openRes(resource)); }
    void addResource();
    void removeResource(const ShopResource& resource) { launch(removeRes(resource)); }
    void editGroup(const ShopResGroup& group) { launch(editGroupTask(group)); }
    void addGroup();
    void openGroup(const ShopResGroup& group) { launch(openGroupTask(group)); }
    void removeGroup(const ShopResGroup& group) { launch(removeGroupTask(group)); }
    void reorderResources(int from, int to) { launch(sortRes(from, to)); }
    void reorderGroups(int from, int to) { launch(sortGroups(from, to)); }

    QCoro::Task<> loadLocations();
    QCoro::Task<> loadList(bool force = false);
    QCoro::Task<> openRes(ShopResource resource);
    QCoro::Task<> removeRes(ShopResource resource);
    QCoro::Task<> editGroupTask(ShopResGroup group);
    QCoro::Task<> openGroupTask(ShopResGroup group);
    QCoro::Task<> removeGroupTask(ShopResGroup group);
    QCoro::Task<> sortRes(int from, int to);
    QCoro::Task<> sortGroups(int from, int to);

private:
    // Marks the store's cached lists stale; the cache's change loads the page again.
    void changed();
    QCoro::Task<std::optional<ShopResBundle>> fetch(QString locationid, qint64 kind, bool force);

    ShopResourcesDeps m_deps;
    ShopManage m_store;
    Rx<ShopResourcesState> m_state;
    LoadGeneration m_gen;
    std::function<void()> m_unlisten;
    bool m_started = false;
};

}  // namespace zk
