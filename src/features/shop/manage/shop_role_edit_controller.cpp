/*
 * Holds the edits to one role and carries them through save, conflict, delete and leave. take()
 * loads a role into the name fields and the state and records it as the original; save() compares
 * against that original to decide what to send, and reloadVersion() to decide what the user
 * touched. Fields filled by code run under m_filling, so that typed() does not mistake them for
 * edits. The busy flag keeps a save and a delete from overlapping, and each coroutine checks a
 * QPointer after a wait before it touches the controller again.
 */
#include "features/shop/manage/shop_role_edit_controller.h"

#include "core/caught.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/manage/shop_role_list_controller.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/common/shop_perms.h"

#include <QPointer>

namespace zk {

namespace shop_role_edit_detail {

// Whitespace counts as blank, so names holding only spaces still fall back to the role's plain
// name in take().
bool blank(const ShopLabels& labels) {
    for (const QString& lang : ShopLabels::langs())
        if (!labels.of(lang).trimmed().isEmpty()) return false;
    return true;
}

}  // namespace shop_role_edit_detail

ShopRoleEditController::ShopRoleEditController(ShopRoleEditDeps deps, ShopManage store, QList<ShopPermDef> catalog,
                                               std::optional<ShopRole> role, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_catalog(shopPermCatalogOr(catalog)) {
    if (role) {
        // A single permission the user may not grant locks the whole role, since a save sends the
        // full permission list and not just the changes. The owner skips the check.
        if (!m_store.my.owner())
            for (const QString& code : role->perms)
                if (!shopGrantable(m_store.my, code)) m_readOnly = true;
        // Must run before the move on the next line, which leaves the role parameter without its
        // contents.
        take(*role);
        m_role = std::move(role);
    }
    // Connected after the first fill. Later fills do reach typed(), which is why they set
    // m_filling.
    for (const QString& lang : ShopLabels::langs())
        m_name.of(lang)->text().changes(this, [this](const QString&) { typed(); });
}

void ShopRoleEditController::take(const ShopRole& role) {
    // Only a preset role without a custom name shows the preset's name. Its original name is then
    // empty, so rename() opens blank fields for it, while a preset with a custom name gets that
    // name back.
    m_presetOrig = !role.preset.isEmpty() && !role.customName;
    m_origReset = m_presetOrig;
    if (m_presetOrig) {
        m_origName = ShopLabels();
    } else if (shop_role_edit_detail::blank(role.names)) {
        // Older roles carry only the plain name: it stands in the store's language.
        m_origName = ShopLabels().withLang(m_store.lang, role.name);
    } else {
        m_origName = role.names;
    }
    m_origPerms = role.perms;
    m_filling = true;
    m_name.set(m_origName);
    m_filling = false;
    m_state.update([&](ShopRoleEditState& s) {
        s.perms = role.perms;
        s.resetName = m_presetOrig;
        s.version = role.version;
        // The counter changes on each fill, so a view can notice new field contents even when the
        // rest of the state stays equal.
        ++s.fills;
    });
}

bool ShopRoleEditController::canSave() const {
    return !m_state.get().busy && !m_store.locked() && !m_readOnly;
}

bool ShopRoleEditController::deleteEnabled() const {
    // deleteShown() comes first because it proves that m_role is set before inUse is read.
    return deleteShown() && !m_state.get().busy && !m_readOnly && m_role->inUse <= 0;
}

std::optional<QString> ShopRoleEditController::nameErr() const {
    // The fields may be blank while the preset's name is shown, and that must not block a save of
    // the permissions.
    if (m_state.get().resetName) return std::nullopt;
    return shopLabelsError(m_name.read(), m_store.lang, kNameMax);
}

QString ShopRoleEditController::nameErrText() const {
    const std::optional<QString> key = nameErr();
    if (!key) return {};
    const QStringList known = {QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),
                               QStringLiteral("shopm_err_name_bad")};
    for (const QString& k : known)
        if (k == *key) return zk::tr(k);
    // An unknown key is shown as it is, so a fault never turns into an empty text that would read
    // as no fault.
    return *key;
}

QString ShopRoleEditController::roleName() const {
    return m_role ? shopRoleName(*m_role, m_deps.uiLang, m_store.lang) : QString();
}

QList<ShopRolePermRow> ShopRoleEditController::permRows() const {
    const QStringList& perms = m_state.get().perms;
    QList<ShopRolePermRow> out;
    for (const ShopPermDef& def : m_catalog) {
        ShopRolePermRow row;
        row.code = def.code;
        row.title = shopPermName(def.code, m_catalog);
        // Independent of enabled: a permission the role already holds shows as ticked even when
        // this user cannot change it.
        row.checked = perms.contains(def.code);
        const bool grantable = shopGrantable(m_store.my, def.code);
        row.enabled = grantable && !m_readOnly;
        if (!grantable) {
            row.subtitle = zk::tr(shopPermOwnerOnly(def.code) ? QStringLiteral("shopm_perm_owner_only")
                                                              : QStringLiteral("shopm_role_not_grantable"));
        } else if (const QString deps = shopPermDepsText(def.code, m_catalog); !deps.isEmpty()) {
            row.subtitle = zk::tr(QStringLiteral("shopm_perm_needs"), {{QStringLiteral("deps"), deps}});
        }
        out << row;
    }
    return out;
}

void ShopRoleEditController::toggle(const QString& code, bool on) {
    // Asking for the state the permission already has changes nothing, so a repeated signal does
    // not mark the editor dirty. The grant check covers unticking as well as ticking.
    if (m_readOnly || !shopGrantable(m_store.my, code) || m_state.get().perms.contains(code) == on) return;
    m_state.update([&](ShopRoleEditState& s) {
        s.perms = on ? shopPermsCheck(s.perms, code, m_catalog) : shopPermsUncheck(s.perms, code, m_catalog);
        s.dirty = true;
    });
}

void ShopRoleEditController::rename() {
    if (!m_state.get().resetName) return;
    m_filling = true;
    // Starts from the original name, not from what was typed before resetName().
    m_name.set(m_origName);
    m_filling = false;
    m_state.update([](ShopRoleEditState& s) {
        s.resetName = false;
        s.dirty = true;
        ++s.fills;
    });
}

void ShopRoleEditController::resetName() {
    if (!isPreset() || m_state.get().resetName) return;
    m_state.update([](ShopRoleEditState& s) {
        s.resetName = true;
        s.dirty = true;
    });
}

// The first edit sets dirty, which already notifies. Later ones notify only after a save was
// tried. Typing the old name back does not clear dirty.
void ShopRoleEditController::typed() {
    if (m_filling) return;
    if (!m_state.get().dirty)
        m_state.update([](ShopRoleEditState& s) { s.dirty = true; });
    else if (m_state.get().tried)
        m_state.refresh();  // the name's fault follows the typing
}

void ShopRoleEditController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

void ShopRoleEditController::saveNow() {
    runDetached(save(), QStringLiteral("role save"));
}

void ShopRoleEditController::deleteNow() {
    runDetached(remove(), QStringLiteral("role delete"));
}

void ShopRoleEditController::leaveNow() {
    runDetached(leave(), QStringLiteral("role editor leave"));
}

QCoro::Task<> ShopRoleEditController::save() {
    // Set before the checks, so a save stopped by a name fault still makes typed() refresh that
    // fault from then on.
    m_state.update([](ShopRoleEditState& s) { s.tried = true; });
    if (!canSave() || nameErr() || !m_deps.save) co_return;
    QPointer guard = this;
    const ShopRoleEditState& s = m_state.get();
    const ShopLabels names = m_name.read();
    // A preset role that carries a name of its own goes back to the preset's.
    const bool reset = s.resetName && !m_presetOrig;
    std::optional<ShopLabels> sent;
    // Names go out only when they matter: for a new role, for a preset getting its first own name,
    // or when they differ from the original. A role with only its permissions changed sends none
    // and keeps its name.
    if (!s.resetName && (isNew() || m_presetOrig || names != m_origName)) sent = names;
    // A role that does not exist yet is saved under id "0".
    const QString roleid = m_role ? m_role->roleid : QStringLiteral("0");
    // Version and permissions are copied because s refers to live state, which changes with the
    // busy update below and may change again during the wait.
    const QString version = s.version;
    const QStringList perms = s.perms;
    m_state.update([](ShopRoleEditState& st) { st.busy = true; });
    auto request = m_deps.save(m_store.merchantid, roleid, version, perms, sent, reset);
    const Result result = co_await std::move(request);
    if (!guard) co_return;
    m_state.update([](ShopRoleEditState& st) { st.busy = false; });
    // A conflict does not save again by itself: the newer role is merged in and the editor stays
    // open for the user to save once more.
    if (result.key() == QLatin1String("shop.conflict")) {
        co_await reloadVersion();
        co_return;
    }
    if (!result.isSuccess()) co_return;
    m_state.update([](ShopRoleEditState& st) { st.dirty = false; });
    Q_EMIT closeWith(true);
}

QCoro::Task<> ShopRoleEditController::reloadVersion() {
    if (isNew() || !m_deps.roles) {
        say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
        co_return;
    }
    QPointer guard = this;
    const QString merchantid = m_store.merchantid;
    const QString roleid = m_role->roleid;
    const ShopRoleEditDeps& d = m_deps;
    auto read = caught([&d, merchantid] { return d.roles(merchantid); });
    const Caught<QList<ShopRole>> roles = co_await std::move(read);
    if (!guard) co_return;
    if (!roles.value) {
        say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
        co_return;
    }
    std::optional<ShopRole> fresh;
    for (const ShopRole& r : *roles.value)
        if (r.roleid == roleid && r.state != 0) fresh = r;
    if (!fresh) {
        say(QStringLiteral("shopm_role_gone"), MessageType::error);
        m_state.update([](ShopRoleEditState& s) { s.dirty = false; });
        Q_EMIT closeWith(true);
        co_return;
    }
    // What the user left alone comes from the stored role, so saving again
    // writes no stale value over the other manager's change.
    const ShopRoleEditState mine = m_state.get();
    const bool permsTouched = mine.perms != m_origPerms;
    const bool nameTouched = mine.resetName != m_origReset || (!mine.resetName && m_name.read() != m_origName);
    const bool presetOrig = m_presetOrig;
    const bool origReset = m_origReset;
    const ShopLabels origName = m_origName;
    const ShopLabels typedName = m_name.read();
    take(*fresh);
    // The old originals return along with the user's name. With the fresh ones in place, a name
    // equal to the newly stored one would look untouched, and the choice between sending names and
    // a reset would rest on a role the user never edited.
    if (nameTouched) {
        m_presetOrig = presetOrig;
        m_origReset = origReset;
        m_origName = origName;
        m_filling = true;
        m_name.set(typedName);
        m_filling = false;
    }
    m_state.update([&](ShopRoleEditState& s) {
        if (permsTouched) s.perms = mine.perms;
        if (nameTouched) s.resetName = mine.resetName;
        // The edits are still unsaved after the merge, so leave() must go on asking before it
        // drops them.
        s.dirty = mine.dirty;
        s.tried = mine.tried;
    });
    m_role = std::move(fresh);
    say(QStringLiteral("shopm_conflict_merged"), MessageType::warn);
}

QCoro::Task<> ShopRoleEditController::remove() {
    if (!deleteEnabled() || !m_deps.remove || !m_deps.confirm) co_return;
    QPointer guard = this;
    const bool yes = co_await m_deps.confirm(zk::tr(QStringLiteral("shopm_role_delete_title")), roleName(),
                                             zk::tr(QStringLiteral("delete")));
    // Asked again because the state can change while the question is open, for instance when a
    // save has set busy. The version is read only after this, so it is the current one.
    if (!guard || !yes || !deleteEnabled()) co_return;
    const QString roleid = m_role->roleid;
    const QString version = m_state.get().version;
    m_state.update([](ShopRoleEditState& s) { s.busy = true; });
    auto request = m_deps.remove(m_store.merchantid, roleid, version);
    const Result result = co_await std::move(request);
    if (!guard) co_return;
    m_state.update([](ShopRoleEditState& s) { s.busy = false; });
    if (!result.isSuccess()) co_return;
    m_state.update([](ShopRoleEditState& s) { s.dirty = false; });
    Q_EMIT closeWith(true);
}

QCoro::Task<> ShopRoleEditController::leave() {
    if (!m_state.get().dirty) {
        // Without edits the editor closes at once, with none rather than true, so the receiver can
        // tell that nothing was saved or deleted.
        Q_EMIT closeWith(std::nullopt);
        co_return;
    }
    if (!m_deps.confirmLeave) co_return;
    QPointer guard = this;
    const bool drop = co_await m_deps.confirmLeave();
    if (guard && drop) Q_EMIT closeWith(std::nullopt);
}

}  // namespace zk
