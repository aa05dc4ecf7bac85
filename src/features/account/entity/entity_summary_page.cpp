/*
 * Loads the entity summary into the reactive phase, error and info that the pages built on it
 * show. onInit() registers for pushes, sets up the title bar and starts the first load; pushes,
 * the refresh action and returns from visited pages all lead back to loadTask(). Each load takes a
 * ticket from m_loads, and a reply changes state only while its ticket is current.
 */
#include "features/account/entity/entity_summary_page.h"

#include "core/controller/action_item.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/account/kyc/entity_repository.h"
#include "services/account/verification/verify_live_pages.h"

#include <QPointer>

namespace zk {

EntitySummaryPage::EntitySummaryPage(EntityDeps deps, std::function<QString()> title, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_title(std::move(title)) {
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
}

EntitySummaryPage::~EntitySummaryPage() = default;

void EntitySummaryPage::onInit() {
    BaseController::onInit();
    if (m_deps.live) m_deps.live->add(VerifyPage::entity, this, [this] { load(); });
    if (m_chrome) {
        m_chrome->enterPage();
        m_chrome->setTitle(m_title());
        QPointer<EntitySummaryPage> self(this);
        m_chrome->setActions({ActionItem(m_deps.refreshIcon, [self] {
            if (self) self->load();
        }, zk::tr(QStringLiteral("refresh")))});
    }
    load();
}

void EntitySummaryPage::onClose() {
    if (m_deps.live) m_deps.live->remove(this);
    m_loads.invalidate();  // a reply in flight is dropped
    BaseController::onClose();
}

void EntitySummaryPage::say(const QString& text, MessageType type) const {
    if (m_deps.say) m_deps.say(text, type);
    else SnackbarUtil::say(text, type);
}

void EntitySummaryPage::applySummary(const Json& value) {
    m_info = EntityInfo::fromJson(value);
    m_phase = EntityPhase::ready;
}

void EntitySummaryPage::load() { launch(loadTask()); }

QCoro::Task<> EntitySummaryPage::loadTask() {
    const quint64 ticket = m_loads.next();
    // Read before the phase is touched: a page that is already ready stays so during a reload, so
    // a failure leaves the old summary on screen.
    const bool wasReady = m_phase.get() == EntityPhase::ready;
    if (!wasReady) m_phase = EntityPhase::loading;
    QPointer<EntitySummaryPage> self(this);
    auto reading = m_deps.repo->get();
    const Result r = co_await reading;
    // self comes first, as the other two tests use members of an object that may be gone after the
    // wait. When a second load starts before the first has answered, the first reply stops here
    // whichever comes in first.
    if (!self || isClosed() || !m_loads.isCurrent(ticket)) co_return;
    if (r.isSuccess() && r.value() && r.value()->is_object()) {
        applySummary(*r.value());
        co_return;
    }
    const QString text = r.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : r.message();
    if (wasReady) {
        say(text, MessageType::fail);
        co_return;
    }
    // The text is set before the phase, so a listener of the phase already finds it.
    m_error = text;
    m_phase = EntityPhase::error;
}

QCoro::Task<> EntitySummaryPage::visitThenReload(RouteId id, std::any argument,
                                                 std::function<void(const std::any&)> answered) {
    QPointer<EntitySummaryPage> self(this);
    std::any result;
    if (m_deps.openAndWait) {
        auto visiting = m_deps.openAndWait(id, std::move(argument));
        result = co_await visiting;
    }
    if (!self || isClosed()) co_return;
    if (answered) answered(result);
    auto loading = loadTask();
    co_await loading;
}

QCoro::Task<> EntitySummaryPage::goKycTask() { return visitThenReload(RouteId::mainIdentityVerify, {}); }

}  // namespace zk
