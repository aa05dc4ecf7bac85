/*
 * Loads the home summary, derives the visible sections and badges from it, and carries out a
 * section request from the route. onInit() starts a load; when its result is applied the revision
 * is bumped and a pending request is handled. Opening a section ends in another load, with a
 * ticket deciding which result counts.
 */
#include "features/staff/shop_ops/shop_ops_home_controller.h"

#include "core/json.h"
#include "core/translator.h"

#include <QPointer>

namespace zk {

// A "section" entry that is present but not a string ends the search with none; the query is used
// when the arguments hold no such entry.
std::optional<QString> ShopOpsHomeController::requestedSection(const std::any& arguments, const QString& query) {
    if (const auto* j = std::any_cast<Json>(&arguments); j && j->is_object()) {
        const auto it = j->find("section");
        if (it != j->end()) {
            if (it->is_string()) return toQString(it->get<std::string>());
            return std::nullopt;
        }
    }
    if (!query.isEmpty()) return query;
    return std::nullopt;
}

ShopOpsHomeController::ShopOpsHomeController(ShopOpsHomeDeps deps, std::optional<QString> requested, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_requested(std::move(requested)) {}

void ShopOpsHomeController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void ShopOpsHomeController::onClose() {
    // A load still in flight changes nothing and opens nothing.
    m_generation.invalidate();
    m_requested.reset();
    BaseController::onClose();
}

void ShopOpsHomeController::retranslate() { updateTitle(zk::tr(QStringLiteral("shopops_title"))); }

QList<ShopOpsHomeGroup> ShopOpsHomeController::groups() const {
    QList<ShopOpsHomeGroup> out;
    if (!m_deps.sections) return out;
    const QList<AdminShopOpsSection> visible = m_deps.sections->visible(m_home);
    for (AdminShopOpsGroup g :
         {AdminShopOpsGroup::fund, AdminShopOpsGroup::rules, AdminShopOpsGroup::orders, AdminShopOpsGroup::data}) {
        ShopOpsHomeGroup group{g, {}};
        for (const AdminShopOpsSection& s : visible) {
            if (s.group == g) group.sections.append(s);
        }
        if (!group.sections.isEmpty()) out.append(std::move(group));
    }
    return out;
}

std::optional<QString> ShopOpsHomeController::badgeText(const AdminShopOpsSection& section) const {
    return adminShopOpsBacklogText(adminShopOpsBacklog(section, m_home));
}

QCoro::Task<> ShopOpsHomeController::load() {
    QPointer<ShopOpsHomeController> guard = this;
    const quint64 ticket = m_generation.next();
    if (!m_deps.load) co_return;
    auto call = m_deps.load();
    std::optional<AdminShopOpsHome> home = co_await call;
    // The guard comes first because the other two tests read members of an object that may be
    // gone. A newer load or onClose() makes the ticket stale, and the summary is then dropped.
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    m_home = std::move(home);
    m_loading.set(false);
    m_revision.set(m_revision.get() + 1);
    handleRequest();
}

void ShopOpsHomeController::handleRequest() {
    if (!m_requested) return;
    const QString key = *m_requested;
    // Cleared before anything is opened: open() ends in load(), which comes back here, and a
    // request still set would open the section again after each visit.
    m_requested.reset();
    if (m_home && m_deps.sections) {
        for (const AdminShopOpsSection& s : m_deps.sections->visible(m_home)) {
            if (s.key != key) continue;
            QPointer<ShopOpsHomeController> guard = this;
            // Holds its own copy of the section, since the list being looped over may be gone by
            // the time a deferred call runs.
            auto go = [guard, s] {
                if (guard && !guard->isClosed()) guard->launch(guard->open(s));
            };
            if (m_deps.afterFrame) {
                m_deps.afterFrame(std::move(go));
            } else {
                go();
            }
            return;
        }
    }
    // Reached when there is no summary or the section is not among the visible ones; find() takes
    // just the key, so the drop hook can be had without a summary.
    const AdminShopOpsSection* registered = m_deps.sections ? m_deps.sections->find(key) : nullptr;
    if (registered && registered->drop) registered->drop();
}

QCoro::Task<> ShopOpsHomeController::open(AdminShopOpsSection section) {
    QPointer<ShopOpsHomeController> guard = this;
    if (!m_deps.open) co_return;
    auto opened = m_deps.open(std::move(section));
    co_await opened;
    if (!guard || isClosed()) co_return;
    // Fresh rows and badges after every visit.
    co_await load();
}

}  // namespace zk
