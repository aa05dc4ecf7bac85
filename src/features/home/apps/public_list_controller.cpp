#include "features/home/apps/public_list_controller.h"

#include "core/uncaught_error.h"
#include "widgets/dict_service.h"

#include <QPointer>

namespace zk {

PublicListController::PublicListController(AppsActions actions, TimeSource time, DictService* dict, QObject* parent)
    : BaseController(parent), m_actions(std::move(actions)), m_time(std::move(time)), m_dict(dict) {}

PublicListController::~PublicListController() = default;

void PublicListController::onInit() {
    BaseController::onInit();
    if (!m_dict) m_dict = dictService();
    // The filter shows once the dictionary is there; the list does not wait for it.
    if (m_dict) runDetached(m_dict->load(kCategoryDict), QStringLiteral("PublicListController.dict"));
    reload();
}

void PublicListController::onClose() {
    m_debounce.reset();
    BaseController::onClose();
}

bool PublicListController::hasCategories() const {
    if (!m_dict) return false;
    const std::shared_ptr<const DictTree> tree = m_dict->tree(kCategoryDict);
    return tree && !tree->items.isEmpty();
}

qint64 PublicListController::categoryId() const {
    bool ok = false;
    const qint64 id = m_category.get().toLongLong(&ok, 10);
    return ok ? id : 0;
}

void PublicListController::reload() { launch(runReload()); }

void PublicListController::more() {
    if (loading().get() || !hasMore()) return;
    launch(runMore());
}

void PublicListController::onQuery(const QString& text) {
    m_query.set(text);
    m_debounce.reset();
    QPointer<PublicListController> guard(this);
    m_debounce = m_time.oneShot(kQueryDelayMs, [guard] {
        if (guard) guard->reload();
    });
}

void PublicListController::pickCategory(const QString& code) {
    if (code == m_category.get()) return;
    m_category.set(code);
    reload();
}

void PublicListController::onScrolled(int value, int maximum) {
    if (maximum - value <= kMoreDistance) more();
}

QCoro::Task<> PublicListController::runReload() {
    QPointer<PublicListController> guard(this);
    const quint64 g = m_gen.next();
    m_page = 1;
    loading().set(true);
    auto list = m_actions.publicList;
    PublicAppsPage answer;
    try {
        answer = co_await list(categoryId(), 1, m_query.get());
    } catch (...) {
        if (guard && m_gen.isCurrent(g) && !isClosed()) loading().set(false);
        throw;
    }
    if (!guard || !m_gen.isCurrent(g) || isClosed()) co_return;
    m_apps.set(std::move(answer.apps));
    m_total.set(answer.total);
    loading().set(false);
}

QCoro::Task<> PublicListController::runMore() {
    QPointer<PublicListController> guard(this);
    const quint64 g = m_gen.current();
    loading().set(true);
    auto list = m_actions.publicList;
    PublicAppsPage answer;
    try {
        answer = co_await list(categoryId(), m_page + 1, m_query.get());
    } catch (...) {
        if (guard && m_gen.isCurrent(g) && !isClosed()) loading().set(false);
        throw;
    }
    if (!guard || !m_gen.isCurrent(g) || isClosed()) co_return;
    // An empty page keeps the page number, so the next call asks for it again.
    if (!answer.apps.isEmpty()) {
        ++m_page;
        m_apps.update([&](QList<PublicApp>& apps) { apps.append(answer.apps); });
    }
    m_total.set(answer.total);
    loading().set(false);
}

}  // namespace zk
