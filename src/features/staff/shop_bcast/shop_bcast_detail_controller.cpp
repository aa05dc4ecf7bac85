/*
 * Loads one broadcast and carries out the actions its page offers, raising a revision counter
 * through bump() when the shown state changes. run() picks the coroutine for a button: plain
 * writes go straight to act(), while confirmed() and overCap() put a question and then hand their
 * call to act(), which ends by launching load() again. After a wait, the coroutines check a
 * QPointer to the controller and isClosed() before they touch members. m_generation tells
 * overlapping loads apart, so an outdated answer is dropped.
 */
#include "features/staff/shop_bcast/shop_bcast_detail_controller.h"

#include "core/translator.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "services/staff/shop_bcast/bcast_rules.h"

#include <QPointer>

#include <algorithm>

namespace zk {

ShopBcastDetailController::ShopBcastDetailController(ShopBcastDetailPorts ports, QString bcastid, BcastMeta meta,
                                                     QObject* parent)
    : BaseController(parent), m_ports(std::move(ports)), m_id(std::move(bcastid)), m_meta(std::move(meta)) {
    updateTitle(zk::tr(QStringLiteral("shop_bcast_detail_title")));
}

ShopBcastDetailController::~ShopBcastDetailController() { m_generation.invalidate(); }

void ShopBcastDetailController::onClose() {
    // Makes the ticket of a load under way stale, so its late answer changes nothing.
    m_generation.invalidate();
    BaseController::onClose();
}

QStringList ShopBcastDetailController::langs() const {
    // Before the first successful load there are no languages, and shownTab() then answers 0.
    if (!m_detail) return {};
    return bcastLangsDefFirst(m_detail->texts.keys(), m_detail->defLang);
}

int ShopBcastDetailController::shownTab() const {
    const qsizetype n = langs().size();
    if (n == 0) return 0;
    // The chosen tab is clamped on reading, not on loading, because a reload may bring fewer
    // languages: with m_tab 2 and two languages left, tab 1 is shown. The zero check above keeps
    // the upper bound from falling below 0.
    return static_cast<int>(std::clamp<qsizetype>(m_tab, 0, n - 1));
}

void ShopBcastDetailController::selectTab(int tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    bump();
}

QStringList ShopBcastDetailController::actions() const {
    // Without a loaded broadcast the list is empty, which also makes run() refuse every key.
    return m_detail ? bcastDetailActions(*m_detail, m_meta) : QStringList{};
}

QCoro::Task<> ShopBcastDetailController::load() {
    QPointer<ShopBcastDetailController> guard = this;
    // A later load() takes a newer ticket, so of two overlapping loads the older one ends at the
    // check below, whichever answer comes first.
    const quint64 ticket = m_generation.next();
    m_loadFailure = {};
    bump();
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    std::optional<BcastDetail> detail;
    std::exception_ptr failure;
    try {
        // A missing api takes the same path as a failed call and ends as a load failure.
        if (!api) throw AdminShopBcastError(QString(), QString());
        const QString id = m_id;  // the call's own copy, not the member
        auto call = api->detail(id);
        detail = co_await call;
    } catch (...) {
        // Kept for after the block, so the guard, closed and ticket checks come before either
        // outcome is stored.
        failure = std::current_exception();
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    if (failure) {
        m_loadFailure = failure;  // the broadcast shown stays
    } else {
        m_detail = std::move(detail);
    }
    bump();
}

void ShopBcastDetailController::run(const QString& key) {
    // The key is checked against the present actions, since a reload may have withdrawn a button
    // after it was drawn.
    if (m_busy || !actions().contains(key)) return;
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    if (!api) return;
    const QString id = m_id;
    if (key == QLatin1String("bcast_pause")) {
        // The lambda holds its own copies of api and id, so the call does not reach into the
        // controller.
        launch(act([api, id] { return api->pause(id); }, QStringLiteral("shop_bcast_paused")));
    } else if (key == QLatin1String("bcast_resume")) {
        launch(act([api, id] { return api->resume(id); }, QStringLiteral("shop_bcast_resumed")));
    } else if (key == QLatin1String("bcast_retry")) {
        launch(act([api, id] { return api->retry(id); }, QStringLiteral("shop_bcast_retried")));
    } else if (key == QLatin1String("bcast_recall") || key == QLatin1String("bcast_void") ||
               key == QLatin1String("bcast_withdraw")) {
        launch(confirmed(key));
    } else if (key == QLatin1String("bcast_confirm_over")) {
        launch(overCap());
    } else if (key == QLatin1String("bcast_edit") || key == QLatin1String("bcast_copy")) {
        launch(edit(key == QLatin1String("bcast_copy")));
    } else if (key == QLatin1String("bcast_flow")) {
        if (m_ports.openFlow && m_detail) m_ports.openFlow(m_detail->instId);
    }
}

QCoro::Task<> ShopBcastDetailController::act(std::function<QCoro::Task<WriteOutcome<Json>>()> call, QString toastKey) {
    QPointer<ShopBcastDetailController> guard = this;
    // Checked again here because run() does not set the flag: another action may have started
    // while a question was open.
    if (m_busy) co_return;
    m_busy = true;
    m_actionError.reset();
    bump();
    auto running = call();
    const WriteOutcome<Json> outcome = co_await running;
    if (!guard || isClosed()) co_return;
    // Cleared before the reload starts, so the page is not busy while load() runs.
    m_busy = false;
    switch (outcome.end()) {
        case WriteEnd::done:
            if (m_ports.toast) m_ports.toast(toastKey);
            break;
        case WriteEnd::refused:
        case WriteEnd::unknown:
            m_actionError = bcastErrorText(BcastFail::of(outcome.failure()).code);
            break;
        case WriteEnd::left:
            // There is no failure code at this end, so the text is looked up with an empty one.
            m_actionError = bcastErrorText(QString());
            break;
    }
    bump();
    launch(load());
}

QCoro::Task<> ShopBcastDetailController::confirmed(QString what) {
    QPointer<ShopBcastDetailController> guard = this;
    if (!m_ports.confirm) co_return;
    const QString base = what.mid(QStringLiteral("bcast_").size());  // recall, void, withdraw
    ShopBcastQuestion q;
    QString toast;
    if (base == QLatin1String("recall")) {
        q.titleKey = QStringLiteral("shop_bcast_recall_title");
        q.textKey = QStringLiteral("shop_bcast_recall_desc");
        q.okKey = QStringLiteral("shop_bcast_recall");
        toast = QStringLiteral("shop_bcast_recalled");
    } else if (base == QLatin1String("void")) {
        q.titleKey = QStringLiteral("shop_bcast_void_title");
        q.textKey = QStringLiteral("shop_bcast_void_desc");
        q.okKey = QStringLiteral("shop_bcast_void");
        toast = QStringLiteral("shop_bcast_voided");
    } else {
        q.titleKey = QStringLiteral("shop_bcast_withdraw_title");
        q.textKey = QStringLiteral("shop_bcast_withdraw_desc");
        q.okKey = QStringLiteral("shop_bcast_withdraw");
        toast = QStringLiteral("shop_bcast_withdrawn");
    }
    auto asking = m_ports.confirm(q);
    const bool yes = co_await asking;
    // The controller may have gone or closed while the question was open, so this comes before
    // m_ports and m_id are read.
    if (!yes || !guard || isClosed()) co_return;
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    const QString id = m_id;
    std::function<QCoro::Task<WriteOutcome<Json>>()> call;
    if (base == QLatin1String("recall")) {
        call = [api, id] { return api->recall(id); };
    } else {
        // Withdrawing a broadcast that waits for approval voids it too.
        call = [api, id] { return api->voidIt(id); };
    }
    // No temporaries inside the awaited expression: the compiler destroys those twice.
    auto acting = act(std::move(call), toast);
    co_await acting;
}

QCoro::Task<> ShopBcastDetailController::overCap() {
    QPointer<ShopBcastDetailController> guard = this;
    if (!m_ports.overCap || !m_detail) co_return;
    // A copy, because a reload may replace m_detail while the sheet is open.
    const BcastDetail shown = *m_detail;
    auto asking = m_ports.overCap(shown, m_meta.limits.maxAudience);
    const std::optional<qint64> cap = co_await asking;
    if (!cap || !guard || isClosed()) co_return;
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    const QString id = m_id;
    const qint64 n = *cap;
    std::function<QCoro::Task<WriteOutcome<Json>>()> call = [api, id, n] { return api->confirmOver(id, n); };
    auto acting = act(std::move(call), QStringLiteral("shop_bcast_resumed"));
    co_await acting;
}

QCoro::Task<> ShopBcastDetailController::edit(bool copy) {
    QPointer<ShopBcastDetailController> guard = this;
    if (!m_ports.openEditor || !m_detail) co_return;
    const BcastMeta meta = m_meta;
    const BcastDetail shown = *m_detail;
    auto editing = m_ports.openEditor(meta, shown, copy);
    co_await editing;
    // The broadcast shown is not changed by editing a copy of it, so there is nothing to read
    // again.
    if (copy || !guard || isClosed()) co_return;
    launch(load());
}

}  // namespace zk
