// The role editor: a role's name in three languages (a preset role shows the
// preset's name until it is renamed, and can go back to it) and its
// permissions from the catalogue, each ticked with what it needs and unticked
// with what needs it. Saves carry the role's version; when another manager
// saved first the role is read again: a role that went closes the editor, a
// found one gives its version, and what this user left alone (the name, the
// permissions) takes the stored role's values while what they changed stays.
// A user who is not the owner cannot hand out a permission they may not grant,
// and a role holding one is read-only for them. Own roles nobody holds can be
// deleted. It answers true after a save, a delete or a role found gone.
#pragma once

#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_staff.h"
#include "services/shop/kit/shop_lang_controllers.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopRoleEditDeps {
    // Versioned: its client shows a failure other than "shop.conflict". names: none leaves the name as it is.
    std::function<QCoro::Task<Result>(QString merchantid, QString roleid, QString version, QStringList perms,
                                      std::optional<ShopLabels> names, bool reset)>
        save;
    // The transport shows a refusal.
    std::function<QCoro::Task<Result>(QString merchantid, QString roleid, QString version)> remove;
    // The store's roles; throws on failure.
    std::function<QCoro::Task<QList<ShopRole>>(QString merchantid)> roles;
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirmText)> confirm;
    // The discard question; true to drop the edits.
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
    QString uiLang = QStringLiteral("zh");
};

struct ShopRoleEditState {
    QStringList perms;
    bool resetName = false;  // the preset's name is shown instead of the fields
    QString version = QStringLiteral("0");
    bool dirty = false;
    bool busy = false;
    bool tried = false;
    int fills = 0;  // raised whenever the name fields were set from outside
};

struct ShopRolePermRow {
    QString code;
    QString title;
    QString subtitle;
    bool checked = false;
    bool enabled = false;
};

class ShopRoleEditController : public QObject {
    Q_OBJECT
public:
    static constexpr int kNameMax = 32;

    ShopRoleEditController(ShopRoleEditDeps deps, ShopManage store, QList<ShopPermDef> catalog,
                           std::optional<ShopRole> role, QObject* parent = nullptr);

    const Rx<ShopRoleEditState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const std::optional<ShopRole>& role() const { return m_role; }
    bool isNew() const { return !m_role.has_value(); }
    bool isPreset() const { return m_role && !m_role->preset.isEmpty(); }
    bool readOnly() const { return m_readOnly; }
    bool canSave() const;
    bool deleteShown() const { return m_role && m_role->preset.isEmpty(); }
    bool deleteEnabled() const;
    ShopLangControllers& nameInputs() { return m_name; }
    // The catalogue in use: the server's, else the built-in codes in their order.
    const QList<ShopPermDef>& catalog() const { return m_catalog; }
    // The translation key of the name's fault; none while the preset's name is shown.
    std::optional<QString> nameErr() const;
    // Its text, empty for none.
    QString nameErrText() const;
    QString roleName() const;
    // One row per catalogue entry, in its order.
    QList<ShopRolePermRow> permRows() const;

    void toggle(const QString& code, bool on);
    void rename();
    void resetName();
    void typed();
    void saveNow();
    void deleteNow();
    void leaveNow();

    QCoro::Task<> save();
    QCoro::Task<> remove();
    QCoro::Task<> leave();

Q_SIGNALS:
    // The editor closes: true saved, deleted or gone; none left without a change.
    void closeWith(std::optional<bool> result);

private:
    void take(const ShopRole& role);
    QCoro::Task<> reloadVersion();
    void say(const QString& key, MessageType type);

    ShopRoleEditDeps m_deps;
    ShopManage m_store;
    QList<ShopPermDef> m_catalog;
    std::optional<ShopRole> m_role;
    bool m_readOnly = false;
    bool m_presetOrig = false;
    ShopLabels m_origName;
    QStringList m_origPerms;
    bool m_origReset = false;
    ShopLangControllers m_name;
    Rx<ShopRoleEditState> m_state;
    bool m_filling = false;
};

}  // namespace zk
