// The group page: one resource group's settings and its members, read
// straight from the server (not through the cache) with the rest of its
// location and kind. Members are added, opened, reordered and deleted here,
// and the group is edited in its sheet; every change marks the store's cached
// lists stale and reads the page again. A reorder shows at once; one the
// server refuses reads again, so the server's order comes back. A group the
// sheet removed closes the page.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/resource/shop_resource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopResGroupDeps {
    // One location and kind; throws on failure.
    std::function<QCoro::Task<ShopResBundle>(QString merchantid, QString locationid, qint64 kind)> bundle;
    // The transport shows a refusal.
    std::function<QCoro::Task<Result>(QString merchantid, QString locationid, QString rgid, QStringList ids)> sort;
    // The resource editor with the groups it may choose from; true when it saved or deleted.
    std::function<QCoro::Task<bool>(ShopManage store, ShopResource resource, QList<ShopResGroup> groups)> openEditor;
    // The group sheet: true saved, false removed, none closed.
    std::function<QCoro::Task<std::optional<bool>>(ShopManage store, ShopResGroup group, bool canEdit)> editGroup;
    // Asks, then deletes; true when the server deleted it.
    std::function<QCoro::Task<bool>(ShopManage store, ShopResource resource)> removeResource;
    // Marks the store's cached resource lists stale.
    std::function<void(QString merchantid)> changed;
    QString uiLang = QStringLiteral("zh");
};

struct ShopResGroupState {
    ShopResGroup g;
    std::optional<ShopResBundle> bundle;
    bool failed = false;
};

class ShopResGroupController : public BaseController {
    Q_OBJECT
public:
    ShopResGroupController(ShopResGroupDeps deps, ShopManage store, ShopResGroup group, QObject* parent = nullptr);

    const Rx<ShopResGroupState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const QString& uiLang() const { return m_deps.uiLang; }
    bool canEdit() const;
    // The group's members in the bundle's order; none without a bundle.
    QList<ShopResource> members() const;
    // Its name in the interface's language, the store's as fallback.
    QString title() const;
    // Kind, allocation mode and what the mode means, joined by " · ".
    QString infoLine() const;

    void start();
    void retry() { launch(load()); }
    void open(const ShopResource& resource) { launch(openTask(resource)); }
    void add();
    void removeMember(const ShopResource& resource) { launch(removeTask(resource)); }
    void reorder(int from, int to) { launch(sort(from, to)); }
    void edit() { launch(editTask()); }

    QCoro::Task<> load();
    QCoro::Task<> openTask(ShopResource resource);
    QCoro::Task<> removeTask(ShopResource resource);
    QCoro::Task<> sort(int from, int to);
    QCoro::Task<> editTask();

Q_SIGNALS:
    // The group is gone: the page closes.
    void closeRequested();

private:
    QCoro::Task<> changedTask();

    ShopResGroupDeps m_deps;
    ShopManage m_store;
    Rx<ShopResGroupState> m_state;
    bool m_started = false;
};

}  // namespace zk
