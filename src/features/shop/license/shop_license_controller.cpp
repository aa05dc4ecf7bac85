/*
 * Loads one store's licences into an observable page state and runs withdrawal and submission as
 * coroutines. The controller can be deleted while any of them waits, so each checks its guard
 * after a wait before touching a member. A withdrawal or submission that succeeds ends in a fresh
 * load, so the page shows what the server holds rather than a local edit.
 */
#include "features/shop/license/shop_license_controller.h"

#include "core/translator.h"
#include "repositories/shop/common/shop_license_api.h"

#include <QPointer>

namespace zk {

ShopLicenseController::ShopLicenseController(ShopLicenseDeps deps, QString merchantid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_mid(std::move(merchantid)) {
    retranslate();
}

void ShopLicenseController::retranslate() { updateTitle(zk::tr(QStringLiteral("shoplic_title"))); }

QDateTime ShopLicenseController::now() const {
    return m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
}

void ShopLicenseController::start() {
    // Only the first call loads; later ones do nothing, and reload is the way to load again.
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopLicenseController::load() {
    if (!m_deps.api) co_return;
    QPointer guard = this;
    // Each load takes a new ticket. If a second load starts while the first waits, the first finds
    // its ticket outdated and drops its answer or error, so an older reply never overwrites a
    // newer one.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopLicensePageState& s) {
        s.loading = true;
        s.error.reset();
    });
    ShopLicenseApi* api = m_deps.api;
    const QString mid = m_mid;
    try {
        auto asking = api->owner(mid);
        const bool owner = co_await asking;
        if (!guard || !m_gen.isCurrent(ticket)) co_return;
        auto listing = api->list(mid);
        ShopLicenseList list = co_await listing;
        if (!guard || !m_gen.isCurrent(ticket)) co_return;
        // Owner and list are set in one update, so observers never see one without the other.
        m_state.update([&](ShopLicensePageState& s) {
            s.owner = owner;
            s.list = std::move(list);
            s.loading = false;
        });
    } catch (const std::exception& e) {
        if (!guard || !m_gen.isCurrent(ticket)) co_return;
        const auto* failed = dynamic_cast<const ShopLicenseError*>(&e);
        const QString text = failed ? failed->text() : zk::tr(QStringLiteral("msg_load_failed"));
        m_state.update([&text](ShopLicensePageState& s) {
            s.loading = false;
            s.error = text;
        });
    }
}

QCoro::Task<> ShopLicenseController::withdrawTask(QString licid) {
    if (!m_deps.api || m_state.get().busy || !m_state.get().owner) co_return;
    QPointer guard = this;
    if (m_deps.confirm) {
        ConfirmDialogArgs a;
        a.title = zk::tr(QStringLiteral("shoplic_withdraw_title"));
        a.content = zk::tr(QStringLiteral("shoplic_withdraw_desc"));
        a.confirmText = zk::tr(QStringLiteral("shoplic_withdraw"));
        a.danger = true;
        auto asking = m_deps.confirm(std::move(a));
        const bool yes = co_await asking;
        // busy is checked again because it is not set while the dialog is open, and another
        // withdrawal may have started meanwhile.
        if (!guard || !yes || m_state.get().busy) co_return;
    }
    m_state.update([](ShopLicensePageState& s) { s.busy = true; });
    auto sending = m_deps.api->withdraw(m_mid, std::move(licid));
    const Result r = co_await sending;
    if (!guard) co_return;
    m_state.update([](ShopLicensePageState& s) { s.busy = false; });
    // A failure was toasted by the transport.
    if (r.isSuccess()) co_await load();
}

QCoro::Task<> ShopLicenseController::submitTask() {
    if (!m_deps.openSubmit || !m_state.get().owner || m_state.get().busy) co_return;
    QPointer guard = this;
    // The form gets the list and the time as they are at opening.
    auto opening = m_deps.openSubmit(m_deps.api, m_mid, m_state.get().list, now());
    const bool submitted = co_await opening;
    if (!guard) co_return;
    if (submitted) co_await load();
}

}  // namespace zk
