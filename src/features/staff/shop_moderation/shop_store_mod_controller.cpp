/*
 * Drives the paged store list and the detail of one store with its ban and unban. In the list,
 * search, filter and the return from a changed store all end in load(true), and further pages in
 * load(false); a generation ticket decides whether an answer still counts. In the detail, act()
 * writes and then load() reads the store again. Both work as coroutines that may outlive their
 * controller, so they check a guard after each wait before touching members.
 */
#include "features/staff/shop_moderation/shop_store_mod_controller.h"

#include "core/translator.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "services/shop/kit/shop_category_repo.h"

#include <QPointer>

#include <exception>

namespace zk {

namespace shop_store_mod_controller_detail {

// A ShopAdmError carries its own text for the user; any other exception gives the general load
// failure, and its what() is not shown.
QString failText(const std::exception& e) {
    if (const auto* refused = dynamic_cast<const ShopAdminError*>(&e)) return refused->text();
    return zk::tr(QStringLiteral("sys_load_failed"));
}

}  // namespace shop_store_mod_controller_detail

ShopStoreModListController::ShopStoreModListController(ShopStoreModListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopStoreModListController::onInit() {
    BaseController::onInit();
    retranslate();
    // The card is set up before the first reset. That reset does not raise the tick, because the
    // list is not ready yet.
    if (m_deps.indexCard) {
        m_indexCard = new ShopIndexCardController(*m_deps.indexCard, this);
        m_indexCard->onInit();
        m_resetTick.changes(m_indexCard, [card = m_indexCard](const int& tick) { card->setTick(tick); });
    }
    launch(reset());
}

void ShopStoreModListController::onClose() {
    if (m_indexCard) m_indexCard->onClose();
    BaseController::onClose();
}

void ShopStoreModListController::retranslate() { updateTitle(zk::tr(QStringLiteral("shopm_admin_store"))); }

QCoro::Task<> ShopStoreModListController::reset() { return load(true); }

QCoro::Task<> ShopStoreModListController::more() { return load(false); }

QCoro::Task<> ShopStoreModListController::retryMore() {
    // Without a next page the same cursor would bring the first page twice.
    return load(m_next.isEmpty());
}

QCoro::Task<> ShopStoreModListController::load(bool reset) {
    // A next page gives way to a running load, but a reset goes ahead and makes the running one
    // stale.
    if (m_loading && !reset) co_return;
    QPointer<ShopStoreModListController> guard = this;
    // A reset takes a new ticket, a next page shares the present one. If a page is asked for under
    // ticket 3 and a reset takes 4, the page's answer no longer matches and is dropped.
    const quint64 ticket = reset ? m_gen.next() : m_gen.current();
    if (reset && m_loadState.get() == LoadState::ready) m_resetTick.set(m_resetTick.get() + 1);
    m_loading = true;
    m_errorText.clear();
    m_failure.reset();
    // Before anything loaded a retry shows the busy state again; later the rows stay.
    if (m_loadState.get() == LoadState::failed) m_loadState.set(LoadState::loading);
    bump();
    // Copied because m_filter may change during the wait; the sample check below has to use the
    // filter that was sent.
    const ShopStoreFilter filter = m_filter;
    const QString cursor = reset ? QString() : m_next;
    std::shared_ptr<ShopStoreAdminApi> api = m_deps.api;
    QString failed;
    std::optional<Result> failure;
    try {
        // Thrown inside the try so that a missing client ends in the same failed state as a failed
        // request.
        if (!api) throw std::runtime_error("no store client");
        ShopStorePage page = co_await api->list(filter, m_keyword, cursor);
        if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;  // a reset came in between
        // Cleared only once the answer is here, so the old rows stay on screen while a reset runs.
        if (reset) m_rows.clear();
        m_rows.append(page.rows);
        // A sample is one page and never pages on.
        m_next = filter.sample > 0 ? QString() : page.next;
        m_loading = false;
        m_loadState.set(LoadState::ready);
        bump();
        co_return;
    } catch (const ShopAdminError& e) {
        failed = e.text();
        failure = e.result();
    } catch (const std::exception& e) {
        failed = shop_store_mod_controller_detail::failText(e);
    }
    // A stale failure is dropped as well. m_loading is left alone then, since it belongs to the
    // newer load.
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    // The rows and the cursor stay as they were.
    m_loading = false;
    m_errorText = failed;
    m_failure = std::move(failure);
    // Once a page has loaded the state stays ready, and a later failure shows through m_errorText
    // alone.
    if (m_loadState.get() != LoadState::ready) m_loadState.set(LoadState::failed);
    bump();
}

void ShopStoreModListController::search(QString keyword) {
    m_keyword = keyword.trimmed();
    launch(reset());
}

void ShopStoreModListController::setFilter(ShopStoreFilter filter) {
    m_filter = filter;
    launch(reset());
}

QCoro::Task<> ShopStoreModListController::chooseFilter() {
    if (!m_deps.pickFilter) co_return;
    QPointer<ShopStoreModListController> guard = this;
    const std::optional<ShopStoreFilter> picked = co_await m_deps.pickFilter(m_filter);
    // Leaving the sheet gives no filter, which keeps the present one and loads nothing.
    if (!guard || isClosed() || !picked) co_return;
    setFilter(*picked);
}

QCoro::Task<> ShopStoreModListController::open(QString merchantid) {
    if (!m_deps.openStore) co_return;
    QPointer<ShopStoreModListController> guard = this;
    const bool changed = co_await m_deps.openStore(this, std::move(merchantid));
    if (!guard || isClosed() || !changed) co_return;
    co_await reset();
}

QCoro::Task<> ShopStoreModListController::createOfficial() {
    // This also covers a missing client and a missing callback, so both can be used below without
    // a check.
    if (!canOfficial()) co_return;
    QPointer<ShopStoreModListController> guard = this;
    co_await m_deps.createOfficial(m_deps.api);
    // However the sheet closed, the list reads again: a made store may lack its id in the reply.
    if (!guard || isClosed()) co_return;
    co_await reset();
}

ShopStoreModDetailController::ShopStoreModDetailController(ShopStoreModDetailDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopStoreModDetailController::onInit() {
    BaseController::onInit();
    retranslate();
    launch(load());
}

void ShopStoreModDetailController::retranslate() {
    updateTitle(m_detail ? name() : zk::tr(QStringLiteral("shopm_admin_store")));
}

QCoro::Task<> ShopStoreModDetailController::load() {
    QPointer<ShopStoreModDetailController> guard = this;
    // With a store already shown the state stays as it is, so reading again after a ban does not
    // replace the page with the busy state.
    if (!m_detail) m_loadState.set(LoadState::loading);
    std::shared_ptr<ShopStoreAdminApi> api = m_deps.api;
    QString failed;
    try {
        if (!api) throw std::runtime_error("no store client");
        ShopStoreDetail d = co_await api->detail(m_deps.merchantid);
        if (!guard || isClosed()) co_return;
        m_detail = std::move(d);
        // Has to follow the assignment above, since the title takes the store's name from
        // m_detail.
        retranslate();
        m_loadState.set(LoadState::ready);
        m_shown.set(m_shown.get() + 1);
        co_return;
    } catch (const std::exception& e) {
        failed = shop_store_mod_controller_detail::failText(e);
    }
    if (!guard || isClosed()) co_return;
    m_errorText = failed;
    // A failed reload keeps the store on screen and only says so in a toast; the failed state is
    // for a page with nothing to show.
    if (m_detail) {
        if (m_deps.toast) m_deps.toast(failed, MessageType::error);
    } else {
        m_loadState.set(LoadState::failed);
    }
}

QString ShopStoreModDetailController::name() const { return m_detail ? m_detail->store.displayName(uiLang()) : QString(); }

QString ShopStoreModDetailController::uiLang() { return ShopCategoryRepo::shopLangOf(presentLanguageCode()); }

void ShopStoreModDetailController::setReason(const QString& reason) {
    // An unknown reason is ignored and the earlier choice stays.
    if (!shopBanReasons().contains(reason)) return;
    m_reason = reason;
    m_shown.set(m_shown.get() + 1);
}

QCoro::Task<> ShopStoreModDetailController::ban() { return act(true); }
QCoro::Task<> ShopStoreModDetailController::unban() { return act(false); }

QCoro::Task<> ShopStoreModDetailController::act(bool banIt) {
    // m_busy keeps a second ban or unban from starting while one waits for its answer.
    if (m_busy.get() || !m_detail || !m_deps.api) co_return;
    QPointer<ShopStoreModDetailController> guard = this;
    const QString reason = m_reason;
    if (banIt && !shopBanReasons().contains(reason)) co_return;
    m_busy.set(true);
    std::shared_ptr<ShopStoreAdminApi> api = m_deps.api;
    auto acting = banIt ? api->ban(m_deps.merchantid, reason) : api->unban(m_deps.merchantid);
    const WriteOutcome<Json> outcome = co_await acting;
    if (!guard || isClosed()) co_return;
    m_busy.set(false);
    // done and unknown both go on to mark the change and read the store again, though only done
    // shows a toast. refused and left return here, with the store and m_changed untouched.
    switch (outcome.end()) {
        case WriteEnd::done:
            if (m_deps.toast)
                m_deps.toast(zk::tr(banIt ? QStringLiteral("shopm_store_banned") : QStringLiteral("shopm_store_unbanned")),
                             MessageType::success);
            break;
        case WriteEnd::unknown:  // no answer: the store read again shows whether it was done
            break;
        case WriteEnd::refused:  // the step-up said why
        case WriteEnd::left:
            co_return;
    }
    m_changed = true;
    // Told before the reload, so the change is known to the opener even if the page closes while
    // load() waits.
    if (m_deps.onChanged) m_deps.onChanged();
    co_await load();
}

}  // namespace zk
