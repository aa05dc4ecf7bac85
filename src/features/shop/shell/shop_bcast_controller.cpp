/*
 * Holds the state of one broadcast notice and emits changed() when a view should read it again. A
 * cached copy and the server's answer both go through show(), which keeps the translation handle
 * in step with the notice. After a load's co_await the code first checks that the object is alive,
 * not closed and still on the same generation, so a late answer changes nothing. The tap methods
 * start their coroutines detached, so they return without waiting for the result.
 */
#include "features/shop/shell/shop_bcast_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/shop/common/shop_notice_api.h"
#include "services/shop/notice/shop_notice_cache.h"
#include "widgets/translate_handle.h"

namespace zk {

ShopBcastController::ShopBcastController(ShopNoticePagesDeps deps, QString noticeid, QObject* parent)
    : QObject(parent), m_deps(shopNoticeDepsFilled(std::move(deps))), m_id(std::move(noticeid)) {}

ShopBcastController::~ShopBcastController() {
    close();
}

// The invalidated generation stops a load under way, while m_closed also stops unsubscribe(),
// which takes no generation. Nothing here resets m_closed.
void ShopBcastController::close() {
    m_closed = true;
    m_gen.invalidate();
}

void ShopBcastController::start() {
    if (!shopNoticeIdOk(m_id)) {
        m_state.loading = false;
        m_state.gone = true;
        Q_EMIT changed();
        return;
    }
    if (std::optional<ShopNoticeItem> cached = shopNoticeCached(m_deps.cache, m_id)) show(*cached);
    runDetached(load(), QStringLiteral("shop bcast load"));
}

// Deletion waits for the event loop, so code still running on the handle can return first. The
// pointer is cleared at once, so translation() already answers null.
void ShopBcastController::dropHandle() {
    if (m_handle) m_handle->deleteLater();
    m_handle = nullptr;
}

void ShopBcastController::show(const ShopNoticeItem& item) {
    m_state.notice = item;
    m_state.loading = false;
    TranslateService* service = m_deps.translator();
    if (item.tr && shopNoticeIdOk(item.srcid) && service) {
        // A refresh that brings the same srcid keeps the present handle; only another srcid
        // replaces it.
        if (!m_handle || m_handle->id() != item.srcid) {
            dropHandle();
            m_handle = new TranslateHandle(TranslateHandle::broadcast, item.srcid, service, this);
        }
    } else {
        dropHandle();
    }
    Q_EMIT changed();
}

QCoro::Task<> ShopBcastController::load() {
    QPointer<ShopBcastController> self(this);
    const quint64 gen = m_gen.next();
    // With a notice on display and no earlier failure the refresh starts without a signal. After a
    // gone notice, loading stays off.
    if (m_state.failed || !m_state.notice) {
        m_state.failed = false;
        if (!m_state.notice && !m_state.gone) m_state.loading = true;
        Q_EMIT changed();
    }
    try {
        auto getting = m_deps.api->get(m_id);
        const ShopNoticeItem item = co_await getting;
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        shopNoticeReplaceCached(m_deps.cache, item);
        show(item);
        co_return;
    } catch (const ShopNoticeFailure& f) {
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        if (f.key() == QLatin1String("shop.notice_gone")) {
            shopNoticeDropCached(m_deps.cache, m_id);
            m_deps.say(zk::tr(QStringLiteral("shop_bcast_gone_tip")), MessageType::info);
            m_state.loading = false;
            m_state.gone = true;
            m_state.notice.reset();
            dropHandle();
            Q_EMIT changed();
            co_return;
        }
        m_state.error = std::current_exception();
    } catch (...) {
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        m_state.error = std::current_exception();
    }
    m_state.loading = false;
    // A failed refresh keeps the notice already shown and only records the error; failed is set
    // when there is nothing to show.
    if (!m_state.notice) m_state.failed = true;
    Q_EMIT changed();
}

void ShopBcastController::retry() {
    runDetached(load(), QStringLiteral("shop bcast retry"));
}

void ShopBcastController::tapGo() {
    runDetached(go(), QStringLiteral("shop bcast go"));
}

void ShopBcastController::tapUnsub() {
    runDetached(unsubscribe(), QStringLiteral("shop bcast unsub"));
}

QCoro::Task<> ShopBcastController::go() {
    if (!m_state.notice) co_return;
    // Copied because a load may replace or reset m_state.notice while the landing is open.
    const ShopNoticeItem n = *m_state.notice;
    auto landing = m_deps.land(ShopNoticeLandReq{QString(), n.land, n.noticeid});
    co_await landing;
}

QCoro::Task<> ShopBcastController::unsubscribe() {
    if (!m_state.notice || m_state.notice->unsub.isEmpty()) co_return;
    if (m_state.unsubscribing || m_state.unsubscribed) co_return;
    QPointer<ShopBcastController> self(this);
    const QString cat = m_state.notice->unsub;
    m_state.unsubscribing = true;
    Q_EMIT changed();
    // Tells which half failed: a failed read gets its toast below, a failed write does not get a
    // second one.
    bool writing = false;
    ShopNoticeApi* api = m_deps.api;
    try {
        auto reading = api->prefs();
        const ShopNoticePrefs prefs = co_await reading;
        // The write sends the whole mute list, so the present one is read first: with A muted and
        // B to add, it sends A and B. A category already muted needs no write and still counts as
        // done.
        if (!prefs.mute.contains(cat)) {
            writing = true;
            auto saving = api->prefs(prefs.mute + QStringList{cat});
            co_await saving;
        }
        if (!self || m_closed) co_return;
        m_state.unsubscribed = true;
        m_deps.say(zk::tr(QStringLiteral("shop_bcast_unsub_done")), MessageType::success);
    } catch (...) {
        // A refused write was toasted by the transport.
        if (self && !m_closed && !writing)
            m_deps.say(zk::tr(QStringLiteral("shop_bcast_unsub_failed")), MessageType::warn);
    }
    if (!self || m_closed) co_return;
    // Reached after success and failure alike, so a failed attempt can be tapped again.
    m_state.unsubscribing = false;
    Q_EMIT changed();
}

}  // namespace zk
