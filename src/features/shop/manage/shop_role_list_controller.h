// A store's roles: the preset roles it came with and its own, with how many
// permissions each holds and how many staff hold it, read together with the
// permission catalogue. A role opens in the editor; a store may hold at most
// 30 roles, and a locked store adds none. The list reads again after the
// editor saved or deleted.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_staff.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopRoleListDeps {
    // Reads; each throws on failure.
    std::function<QCoro::Task<QList<ShopRole>>(QString merchantid)> roles;
    std::function<QCoro::Task<QList<ShopPermDef>>(QString merchantid)> catalog;
    // The editor (none: a new role); true when it saved, deleted or found the role gone.
    std::function<QCoro::Task<bool>(ShopManage store, QList<ShopPermDef> catalog, std::optional<ShopRole> role)> editor;
    QString uiLang = QStringLiteral("zh");
};

struct ShopRoleListState {
    std::optional<QList<ShopRole>> roles;  // state not 0, by seq
    QList<ShopPermDef> catalog;
    bool failed = false;
};

class ShopRoleListController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxRoles = 30;

    ShopRoleListController(ShopRoleListDeps deps, ShopManage store, QObject* parent = nullptr);

    const Rx<ShopRoleListState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    bool addEnabled() const;
    QString roleName(const ShopRole& role) const;

    void start();
    void retry() { launch(load()); }
    void open(const ShopRole& role) { launch(editTask(role)); }
    void add() { launch(editTask(std::nullopt)); }

    QCoro::Task<> load();
    QCoro::Task<> editTask(std::optional<ShopRole> role);

private:
    ShopRoleListDeps m_deps;
    ShopManage m_store;
    Rx<ShopRoleListState> m_state;
    quint64 m_loads = 0;
    bool m_started = false;
};

// A role's shown name: the server's, else its names in the interface's language with the store's as fallback.
QString shopRoleName(const ShopRole& role, const QString& uiLang, const QString& storeLang);

}  // namespace zk
