/*
 * Keeps the user's applications as a growing list and publishes each load step through Rx fields.
 * reload() draws a new ticket from m_gen and more() borrows the current one, so a reload or a
 * close makes older replies count for nothing. Both watch the controller through a QPointer, as it
 * may be destroyed during co_await.
 */
#include "features/flow/pages/my_apps_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/flow/common/flow_repository.h"

#include <QPointer>

namespace zk {

MyAppsController::MyAppsController(MyAppsDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {
    if (!m_deps.chrome) {
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
}

MyAppsController::~MyAppsController() = default;

void MyAppsController::onInit() {
    BaseController::onInit();
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("my_apps")));
    launch(reload());
}

void MyAppsController::onClose() {
    // Replies that come later change nothing.
    m_gen.invalidate();
    BaseController::onClose();
}

QCoro::Task<> MyAppsController::reload() {
    QPointer<MyAppsController> guard = this;
    const quint64 ticket = m_gen.next();
    m_reloading = true;
    // Rows already shown stay up during a reload; only an empty list turns to loading.
    if (m_items.get().isEmpty()) m_loadState.set(LoadState::loading);
    // A further page still in flight will leave at its ticket check without clearing this flag.
    m_loadingMore.set(false);
    auto loading = m_deps.repository->userMine(1);
    const Reply<FlowUserPage> reply = co_await loading;
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_reloading = false;
    if (reply.ok()) {
        m_page = 1;
        m_hasMore = reply.value->more;
        m_moreFailed.set(false);
        m_items.set(reply.value->items);
        m_loadState.set(LoadState::ready);
    } else {
        m_loadError = reply.result;
        // A failed reload keeps the old rows, and m_page and m_hasMore still fit them, so more()
        // can go on from there.
        m_loadState.set(m_items.get().isEmpty() ? LoadState::failed : LoadState::ready);
    }
}

QCoro::Task<> MyAppsController::more() {
    // While page 1 reloads, the page count is the old list's.
    if (!m_hasMore || m_loadingMore.get() || m_reloading || m_loadState.get() != LoadState::ready) co_return;
    QPointer<MyAppsController> guard = this;
    const quint64 ticket = m_gen.current();
    m_loadingMore.set(true);
    m_moreFailed.set(false);
    // m_page moves only on success: with m_page 2 and page 3 failed, the next call asks for 3
    // again.
    auto loading = m_deps.repository->userMine(m_page + 1);
    const Reply<FlowUserPage> reply = co_await loading;
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    // The page lands before loadingMore clears, so the next ask takes the next page.
    if (reply.ok()) {
        m_page += 1;
        m_hasMore = reply.value->more;
        m_items.update([&](QList<UserApp>& items) { items.append(reply.value->items); });
    } else {
        m_moreError = reply.result;
        m_moreFailed.set(true);
    }
    m_loadingMore.set(false);
}

bool MyAppsController::canOpen(const UserApp& app) {
    return app.page == QLatin1String("identity_verify") || app.page == QLatin1String("entity_verify");
}

void MyAppsController::open(const UserApp& app) {
    if (canOpen(app) && m_deps.openPage) m_deps.openPage(app.page);
}

}  // namespace zk
