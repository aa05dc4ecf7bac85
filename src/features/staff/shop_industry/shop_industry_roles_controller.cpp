/*
 * Edits a working copy of a template's staff roles and writes it through the library client. An
 * accepted add, a remove or a tick changes the copy, raises the dirty flag and bumps a counter
 * that views can watch. save and leave are coroutines that can end by calling done: with a string,
 * possibly empty, after a write, and with none when the page is left. Either may outlive the
 * controller while it waits, so both check a guard before they touch a member again.
 */
#include "features/staff/shop_industry/shop_industry_roles_controller.h"

#include "models/staff/shop_admin/shop_admin_read.h"
#include "services/staff/shop_admin/shop_industry_rules.h"

#include <QPointer>

#include <memory>

namespace zk {

namespace shop_industry_roles_controller_detail {

// The translation of a key the preset checks give.
QString errorText(const QString& key) {
    const QStringList known = {QStringLiteral("shoplib_role_err_key"), QStringLiteral("shoplib_role_err_dup"),
                               QStringLiteral("shoplib_role_err_perms"), QStringLiteral("shoplib_role_err_fixed")};
    for (const QString& k : known)
        if (k == key) return zk::tr(k);
    return key;
}

}  // namespace shop_industry_roles_controller_detail

ShopIndustryRolesController::ShopIndustryRolesController(ShopIndustryRolesDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_roles(m_deps.detail.roles) {
    // The call can fill in m_roles, so its result starts the dirty flag: a page may open with
    // something to save, and leave then asks. m_deps is declared before m_roles, so detail.roles
    // is in place when it is copied.
    m_dirty = shopTplRolesComplete(m_roles);
}

bool ShopIndustryRolesController::fixed(const QString& preset) { return shopTplFixed(preset); }

void ShopIndustryRolesController::add(const QString& typed) {
    if (typed.trimmed().isEmpty()) return;
    if (shopTplRoleAdd(m_roles, typed)) {
        m_error = shop_industry_roles_controller_detail::errorText(*shopTplRoleAdd(m_roles, typed));
    } else {
        m_dirty = true;
        m_error.clear();
    }
    bump();
}

void ShopIndustryRolesController::remove(int index) {
    // The range test has to come first, since the preset is read from m_roles[index].
    if (index < 0 || index >= m_roles.size() || shopTplFixed(m_roles[index].preset)) return;
    m_roles.removeAt(index);
    m_dirty = true;
    bump();
}

void ShopIndustryRolesController::tick(int index, const QString& perm, bool on) {
    if (index < 0 || index >= m_roles.size()) return;
    shopTplRoleTick(m_roles[index], perm, on);
    m_dirty = true;
    bump();
}

void ShopIndustryRolesController::setName(int index, const ShopLabels& name) {
    if (index < 0 || index >= m_roles.size()) return;
    bool blank = true;
    for (const QString& lang : ShopLabels::langs()) blank = blank && name.of(lang).trimmed().isEmpty();
    // A name blank in every language is stored as none; "Cook" in one language and spaces in the
    // others keeps the whole set.
    m_roles[index].name = blank ? std::nullopt : std::optional<ShopLabels>(name);
    m_dirty = true;
}

QCoro::Task<> ShopIndustryRolesController::save() {
    if (m_busy) co_return;
    if (shopTplRolesError(m_roles)) {
        m_error = shop_industry_roles_controller_detail::errorText(*shopTplRolesError(m_roles));
        bump();
        co_return;
    }
    QPointer<ShopIndustryRolesController> guard = this;
    // Held by the coroutine, so the client lives through the wait even if the controller is
    // deleted.
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    m_error.clear();
    m_busy = true;
    bump();
    auto writing = api->industryRoles(m_deps.detail.industryid, m_deps.detail.version, m_roles);
    const WriteOutcome<Json> outcome = co_await writing;
    if (!guard || isClosed()) co_return;
    m_busy = false;
    bump();
    switch (outcome.end()) {
        case WriteEnd::done: {
            // A version "8" is passed on as it is; an empty one or "0" falls back to the version
            // the page was opened with.
            const QString version = shop_admin_read::text(shop_admin_read::at(outcome.value(), "version"));
            if (m_deps.done)
                m_deps.done(version.isEmpty() || version == QLatin1String("0") ? m_deps.detail.version : version);
            break;
        }
        case WriteEnd::unknown:
            // No answer: the roles may have been written; the editor reads the template back.
            if (m_deps.done) m_deps.done(QString());
            break;
        // done is not called, so the page stays open with its working copy.
        case WriteEnd::refused:
        case WriteEnd::left:
            break;
    }
}

QCoro::Task<> ShopIndustryRolesController::leave() {
    QPointer<ShopIndustryRolesController> guard = this;
    if (m_dirty) {
        // With no way to ask, unsaved roles keep the page open.
        if (!m_deps.confirmLeave) co_return;
        auto asking = m_deps.confirmLeave();
        const bool discard = co_await asking;
        if (!guard || isClosed() || !discard) co_return;
    }
    if (m_deps.done) m_deps.done(std::nullopt);
}

}  // namespace zk
