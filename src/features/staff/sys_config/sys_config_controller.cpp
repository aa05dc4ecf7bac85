/*
 * Loads the configuration items into m_items and reloads them after an editor has written.
 * onInit() and open() both end in load(), which publishes its outcome through m_items and
 * m_loadState. Both coroutines check a QPointer after each await before they touch members, as the
 * controller may be gone by then.
 */
#include "features/staff/sys_config/sys_config_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

SysConfigController::SysConfigController(SysConfigListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void SysConfigController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void SysConfigController::retranslate() { updateTitle(zk::tr(QStringLiteral("sys_config"))); }

QCoro::Task<> SysConfigController::load() {
    QPointer<SysConfigController> guard = this;
    // The loading state is shown only while there is no list, so a reload does not hide the items
    // on screen.
    if (m_items.get().isEmpty()) m_loadState.set(LoadState::loading);
    auto call = m_deps.configs();
    const Result result = co_await call;
    if (!guard || isClosed()) co_return;
    if (!result.isFailure() && result.value() && result.value()->is_array()) {
        QList<SysConfigItem> items;
        for (const Json& e : *result.value()) {
            if (e.is_object()) items.append(SysConfigItem::fromMap(e));
        }
        m_items.set(std::move(items));
        m_loadState.set(LoadState::ready);
        co_return;
    }
    // A reply that succeeds but is not an array lands here too.
    m_lastResult = result;
    m_loadState.set(m_items.get().isEmpty() ? LoadState::failed : LoadState::ready);
}

QCoro::Task<> SysConfigController::open(QString name) {
    QPointer<SysConfigController> guard = this;
    if (!m_deps.open) co_return;
    auto opened = m_deps.open(std::move(name));
    const bool wrote = co_await opened;
    if (!guard || isClosed() || !wrote) co_return;
    co_await load();
}

}  // namespace zk
