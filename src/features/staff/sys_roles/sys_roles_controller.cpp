/*
 * Loads the staff roles for the list page and edits the allow-list of one role.
 * SysRolesController::load fills the list and the caller's address; open passes one role on to be
 * edited and puts the returned texts back into the list. In RoleIpsController, edited takes over
 * the editor's state and save re-reads the roles, stops on a conflict or a lock-out, writes, and
 * reads back when the write got no answer. The coroutines hold a QPointer to their controller and
 * test it after each co_await, because the controller can be destroyed while they wait.
 */
#include "features/staff/sys_roles/sys_roles_controller.h"

#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/common/json_read.h"

#include <QPointer>
#include <QSet>

#include <memory>

namespace zk {

QList<Cidr> parseRanges(const QStringList& texts) {
    QList<Cidr> out;
    for (const QString& t : texts) {
        if (auto c = Cidr::parse(t)) out.append(*c);
    }
    return out;
}

// A bad entry is skipped and the rest are kept, so one broken role does not lose the list. A
// "roles" value that is no array still gives a reply, with no roles in it.
std::optional<SysRolesReply> SysRolesReply::fromValue(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    SysRolesReply out;
    out.ip = json_read::lenientStr(json_read::at(value, "ip"));
    const Json& roles = json_read::at(value, "roles");
    if (roles.is_array()) {
        for (const Json& r : roles) {
            if (!r.is_object()) continue;
            if (auto role = SysRole::fromMap(r)) out.roles.append(std::move(*role));
        }
    }
    return out;
}

// The ranges are parsed from m_role, since the role parameter has been moved from by then; this
// relies on m_role being declared before m_nets.
RoleIpsController::RoleIpsController(SysRole role, QString myIp, QList<SysRole> mine, RoleIpsDeps deps, QObject* parent)
    : BaseController(parent), m_role(std::move(role)), m_myIp(std::move(myIp)), m_mine(std::move(mine)), m_deps(std::move(deps)),
      m_nets(parseRanges(m_role.ips)) {}

void RoleIpsController::edited(QList<Cidr> nets, bool pending) {
    m_nets = std::move(nets);
    m_pending = pending;
    m_changedOnServer = false;
    bump();
}

bool RoleIpsController::myIpKnown() const { return Cidr::parseAddress(m_myIp).has_value(); }

bool RoleIpsController::holdsRole() const {
    return std::any_of(m_mine.begin(), m_mine.end(), [this](const SysRole& r) { return r.id == m_role.id; });
}

// Editing role 3 while also holding role 5: if the saved list of 5 admits the address, the result
// is false whatever the edits to 3 are. An unreadable address or a role not held gives false too,
// so neither blocks saving.
bool RoleIpsController::locksMeOut() const {
    if (!myIpKnown() || !holdsRole()) return false;
    for (const SysRole& r : m_mine) {
        // For the role being edited the unsaved ranges count; the others are judged by their saved
        // texts.
        const QList<Cidr> list = r.id == m_role.id ? m_nets : parseRanges(r.ips);
        if (allowsAddress(list, m_myIp)) return false;
    }
    return true;
}

bool RoleIpsController::cannotCheckMe() const { return holdsRole() && !myIpKnown() && !m_nets.isEmpty(); }

// Order does not matter: saved A, B against edited B, A has equal sizes and finds both ranges, so
// nothing has changed.
bool RoleIpsController::changed() const {
    const QList<Cidr> saved = parseRanges(m_role.ips);
    const QSet<Cidr> set(saved.begin(), saved.end());
    if (set.size() != m_nets.size()) return true;
    return std::any_of(m_nets.begin(), m_nets.end(), [&set](const Cidr& c) { return !set.contains(c); });
}

bool RoleIpsController::canSave() const { return changed() && !m_pending && !m_saving && !locksMeOut(); }

QCoro::Task<> RoleIpsController::save() {
    if (!canSave()) co_return;
    QPointer<RoleIpsController> guard = this;
    // Set before the first co_await, so that a second save started meanwhile fails canSave and
    // returns.
    m_saving = true;
    bump();
    // Another administrator may have saved this list since the page opened: read it again.
    if (m_deps.roles) {
        const Result fresh = co_await m_deps.roles();
        if (!guard) co_return;
        const std::optional<SysRolesReply> reply =
            !fresh.isFailure() && fresh.value() ? SysRolesReply::fromValue(*fresh.value()) : std::nullopt;
        // Without a readable list a conflict cannot be ruled out, so nothing is written and the
        // edits stay.
        if (!reply) {
            m_saving = false;
            bump();
            if (m_deps.toastFailure) m_deps.toastFailure(zk::tr(QStringLiteral("sys_load_failed")));
            co_return;
        }
        for (const SysRole& r : reply->roles) {
            // The held copies take the fresh texts, because locksMeOut below reads the other roles
            // from m_mine.
            for (SysRole& held : m_mine) {
                if (held.id == r.id) held.ips = r.ips;
            }
            if (r.id != m_role.id) continue;
            const QList<Cidr> before = parseRanges(m_role.ips);
            const QList<Cidr> now = parseRanges(r.ips);
            // Compares the list the page started from with the server's, not with the edits; a
            // mere reordering is no conflict. On a difference the server's list replaces the edits
            // and the save ends unwritten, to be started again by the user.
            if (QSet<Cidr>(before.begin(), before.end()) != QSet<Cidr>(now.begin(), now.end())) {
                m_role.ips = r.ips;
                m_nets = now;
                m_pending = false;
                m_saving = false;
                m_changedOnServer = true;
                ++m_listGeneration;
                bump();
                co_return;
            }
        }
        // The other roles' lists came in fresh: the guard judges them again.
        if (locksMeOut()) {
            m_saving = false;
            bump();
            co_return;
        }
    }
    Json ips = Json::array();
    for (const Cidr& c : m_nets) ips.push_back(c.toString().toStdString());
    Json body{{"roleid", m_role.id}, {"ips", ips}};
    std::optional<WriteOutcome<Json>> outcome;
    if (m_deps.write) outcome = co_await m_deps.write(savePath(), std::move(body));
    if (!guard) co_return;
    // With no write function there is no outcome, which counts as having left: the method ends
    // without calling onSaved.
    const WriteEnd end = outcome ? outcome->end() : WriteEnd::left;
    if (end == WriteEnd::unknown && m_deps.roles) {
        // No answer: the list read back shows whether it was written. Written,
        // the page closes on it; not, the edits stay to be saved again.
        const Result fresh = co_await m_deps.roles();
        if (!guard) co_return;
        const std::optional<SysRolesReply> reply =
            !fresh.isFailure() && fresh.value() ? SysRolesReply::fromValue(*fresh.value()) : std::nullopt;
        const QList<SysRole> roles = reply ? reply->roles : QList<SysRole>();
        const QSet<Cidr> sent(m_nets.begin(), m_nets.end());
        for (const SysRole& r : roles) {
            const QList<Cidr> stored = parseRanges(r.ips);
            // Only this role's entry holding exactly the sent set proves the write. A failed read
            // leaves roles empty, so the loop finds nothing and the edits are kept.
            if (r.id != m_role.id || QSet<Cidr>(stored.begin(), stored.end()) != sent) continue;
            m_saving = false;
            bump();
            if (onSaved) onSaved(r.ips);
            co_return;
        }
    }
    m_saving = false;
    bump();
    if (end != WriteEnd::done) co_return;
    const Json& answer = outcome->value();
    if (!answer.is_object()) co_return;
    QStringList saved;
    if (const Json& list = json_read::at(answer, "ips"); list.is_array()) {
        for (const Json& e : list) saved.append(json_read::lenientStr(e));
    }
    if (m_deps.toastSuccess) m_deps.toastSuccess(zk::tr(QStringLiteral("sys_saved")));
    if (onSaved) onSaved(saved);
}

SysRolesController::SysRolesController(SysRolesDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {}

void SysRolesController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void SysRolesController::retranslate() { updateTitle(zk::tr(QStringLiteral("sys_roles"))); }

QCoro::Task<> SysRolesController::load() {
    QPointer<SysRolesController> guard = this;
    // The loading state shows only while there are no rows; a reload leaves the present list
    // visible.
    if (m_roles.get().isEmpty()) m_loadState.set(LoadState::loading);
    if (!m_deps.roles) co_return;
    const Result result = co_await m_deps.roles();
    if (!guard || isClosed()) co_return;
    const std::optional<SysRolesReply> reply =
        !result.isFailure() && result.value() ? SysRolesReply::fromValue(*result.value()) : std::nullopt;
    if (reply) {
        m_myIp.set(reply->ip);
        m_roles.set(reply->roles);
        m_loadState.set(LoadState::ready);
        co_return;
    }
    m_failure = result;
    // A failed reload with rows on screen stays ready, and the failure is kept for whoever asks.
    m_loadState.set(m_roles.get().isEmpty() ? LoadState::failed : LoadState::ready);
}

// Changes a copy and sets it back as a whole, so the change goes through the Rx value. An unknown
// id changes nothing.
void SysRolesController::replaceIps(qint64 roleId, const QStringList& ips) {
    QList<SysRole> roles = m_roles.get();
    for (SysRole& r : roles) {
        if (r.id != roleId) continue;
        r.ips = ips;
        m_roles.set(std::move(roles));
        return;
    }
}

QList<SysRole> SysRolesController::mine() const {
    const QList<int> held = m_deps.myRoles ? m_deps.myRoles() : QList<int>{};
    QList<SysRole> out;
    for (const SysRole& r : m_roles.get()) {
        if (held.contains(saturatedInt(r.id))) out.append(r);
    }
    return out;
}

QCoro::Task<> SysRolesController::open(SysRole role) {
    if (!opens(role) || !m_deps.openRole) co_return;
    QPointer<SysRolesController> guard = this;
    // Taken before role is moved into the call; the id is needed again afterwards to find the row.
    const qint64 id = role.id;
    const std::optional<QStringList> saved = co_await m_deps.openRole(std::move(role), m_myIp.get(), mine());
    if (!guard || isClosed() || !saved) co_return;
    replaceIps(id, *saved);
}

}  // namespace zk
