/*
 * Feeds the messages tab: a source delivers chats and notice digests, and the state object stores
 * them and emits changed(). load() raises m_gen, while the partial reloads and remove() only note
 * it and drop their result if it has moved on. Each coroutine of the state object copies what it
 * needs into locals before its first co_await and checks a QPointer afterwards, because the object
 * may be destroyed while it waits.
 */
#include "features/shop/shell/shop_msg_tab_state.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/shop/common/shop_notice_api.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/notice/shop_notice_badge.h"

#include <QPointer>

#include <exception>

namespace zk {

ShopNoticeDigest shopNoticeDigestOf(ShopMsgCat cat, const ShopNoticeCatDigest& digest) {
    ShopNoticeDigest d;
    d.cat = cat;
    d.unread = digest.unread;
    d.more = digest.more;
    if (digest.latest) d.text = digest.latest->body.isEmpty() ? digest.latest->title : digest.latest->body;
    return d;
}

// An unread count of 99 gives "99", 100 gives "99+", and 5 with more set gives "99+" too. Zero
// gives an empty text even when more is set.
QString shopNoticeBadgeText(qint64 unread, bool more) {
    if (unread <= 0) return {};
    return unread > 99 || more ? QStringLiteral("99+") : QString::number(unread);
}

QCoro::Task<QList<ShopChatEntry>> ShopMsgSourceServer::chats(ShopMsgCancelPtr cancel) {
    // The local shared pointer keeps the chat source alive until the answer is in, even if this
    // object goes first.
    std::shared_ptr<ShopChatSource> source = m_chats;
    co_return co_await source->chats(std::move(cancel));
}

QCoro::Task<QList<ShopNoticeDigest>> ShopMsgSourceServer::notices(ShopMsgCancelPtr cancel) {
    if (!m_api) co_return {};
    ShopNoticeBadge* badge = m_badge;
    const int noted = badge ? badge->epoch() : 0;
    const QList<ShopNoticeCatDigest> digests = co_await m_api->digest();
    // Every digest load also sets the badge, under the epoch noted before it asked.
    if (badge && !(cancel && cancel->cancelled())) badge->setFrom(digests, noted);
    QList<ShopNoticeDigest> out;
    // Categories that shopMsgCatOf does not know get no row, though the badge was given the whole
    // digest.
    for (const ShopNoticeCatDigest& d : digests)
        if (const std::optional<ShopMsgCat> cat = shopMsgCatOf(d.cat)) out << shopNoticeDigestOf(*cat, d);
    co_return out;
}

QCoro::Task<> ShopMsgSourceServer::remove(QString merchantid) {
    std::shared_ptr<ShopChatSource> source = m_chats;
    co_await source->remove(std::move(merchantid));
}

// The order decides: a gone entry wins over everything, and an entry with a peer opens its chat
// even when the store is closed. Closed counts only where there is no chat to open.
ShopChatTap shopChatTapOf(const ShopChatEntry& entry) {
    if (entry.gone()) return ShopChatTap::gone;
    if (!entry.peer.isEmpty()) return ShopChatTap::chat;
    if (entry.closed) return ShopChatTap::closed;
    return ShopChatTap::store;
}

ShopMsgTabState::ShopMsgTabState(ShopMsgTabDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_source(m_deps.source) {}

ShopMsgTabState::~ShopMsgTabState() {
    // Answers still under way change nothing, neither here nor in the source.
    ++m_gen;
    if (m_cancel) m_cancel->cancel();
}

namespace shop_msg_tab_state_detail {

// An exception_ptr can only be read by throwing it again. It must not be null; load() calls this
// only after a catch.
QString errorText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

}  // namespace shop_msg_tab_state_detail

void ShopMsgTabState::setNotices(const QList<ShopNoticeDigest>& list) {
    m_notices.clear();
    // A category that comes twice keeps the later one.
    for (const ShopNoticeDigest& d : list) m_notices.insert(d.cat, d);
}

// The token tells the source that the older load is no longer wanted, and the generation tells
// this object to ignore whatever still arrives. Nothing is stored until both answers are in, so if
// the notices fail, the chats just fetched are dropped as well and the rows shown before stay.
QCoro::Task<> ShopMsgTabState::load() {
    const int gen = ++m_gen;
    if (m_cancel) m_cancel->cancel();
    m_cancel = std::make_shared<ShopMsgCancel>();
    const ShopMsgCancelPtr token = m_cancel;
    std::shared_ptr<ShopMsgSource> source = m_source;
    QPointer<ShopMsgTabState> self(this);
    QList<ShopChatEntry> chats;
    QList<ShopNoticeDigest> notices;
    std::exception_ptr failure;
    try {
        chats = co_await source->chats(token);
        if (self && self->m_gen == gen) notices = co_await source->notices(token);
    } catch (...) {
        failure = std::current_exception();
    }
    // self has to be tested first, since m_gen is read through this object.
    if (!self || m_gen != gen) co_return;
    if (failure) {
        m_failed = true;
        m_error = shop_msg_tab_state_detail::errorText(failure);
    } else {
        m_failed = false;
        m_error.clear();
        m_chats = std::move(chats);
        setNotices(notices);
    }
    Q_EMIT changed();
}

// Does not raise m_gen, so it never displaces a full load: started at generation 3, its answer is
// dropped if a load has made it 4 meanwhile. A failure leaves m_failed and the rows as they were.
QCoro::Task<> ShopMsgTabState::reloadChats() {
    const int gen = m_gen;
    std::shared_ptr<ShopMsgSource> source = m_source;
    QPointer<ShopMsgTabState> self(this);
    QList<ShopChatEntry> chats;
    try {
        chats = co_await source->chats(m_cancel);
    } catch (...) {
        co_return;  // partial reloads fail silently
    }
    if (!self || m_gen != gen) co_return;
    m_chats = std::move(chats);
    Q_EMIT changed();
}

QCoro::Task<> ShopMsgTabState::reloadNotices() {
    const int gen = m_gen;
    std::shared_ptr<ShopMsgSource> source = m_source;
    QPointer<ShopMsgTabState> self(this);
    QList<ShopNoticeDigest> notices;
    try {
        notices = co_await source->notices(m_cancel);
    } catch (...) {
        co_return;
    }
    if (!self || m_gen != gen) co_return;
    setNotices(notices);
    Q_EMIT changed();
}

QCoro::Task<> ShopMsgTabState::remove(QString merchantid) {
    const qsizetype at = [&] {
        for (qsizetype i = 0; i < m_chats.size(); ++i)
            if (m_chats[i].merchantid == merchantid) return i;
        return qsizetype(-1);
    }();
    // A store that is not in the list is not sent to the server either.
    if (at < 0) co_return;
    const int gen = m_gen;
    // Copied before the row goes, so that it can be put back when the server refuses.
    const ShopChatEntry entry = m_chats.at(at);
    m_chats.removeAt(at);
    Q_EMIT changed();
    std::shared_ptr<ShopMsgSource> source = m_source;
    QPointer<ShopMsgTabState> self(this);
    bool ok = true;
    try {
        co_await source->remove(merchantid);
    } catch (...) {
        ok = false;  // the transport showed the server's message
    }
    // A newer load has set the list from its own answer or will do so, so neither the toast nor
    // the old row follows.
    if (!self || m_gen != gen) co_return;
    if (ok) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shop_chat_removed")), true);
        co_return;
    }
    // reloadChats() may have brought the row back without changing the generation; inserting it
    // again would show it twice.
    for (const ShopChatEntry& e : std::as_const(m_chats))
        if (e.merchantid == merchantid) co_return;
    // The list may have shrunk meanwhile: a row taken from position 4 goes to position 2, the end,
    // when two rows are left.
    m_chats.insert(std::min(at, m_chats.size()), entry);
    Q_EMIT changed();
}

void ShopMsgTabState::remerge() {
    m_chats = m_source->remerge(m_chats);
    Q_EMIT changed();
}

void ShopMsgTabState::startLoad() { runDetached(load(), QStringLiteral("shop messages")); }

void ShopMsgTabState::startRemove(QString merchantid) {
    runDetached(remove(std::move(merchantid)), QStringLiteral("shop chat remove"));
}

void ShopMsgTabState::openNotices(ShopMsgCat cat) {
    if (!m_deps.openNotices) return;
    // Read before the list opens and passed by value, so a reload during the visit does not change
    // what the list was told.
    const bool unread = m_notices.contains(cat) && m_notices.value(cat).unread > 0;
    runDetached(openNoticesThen(cat, unread), QStringLiteral("shop notices"));
}

QCoro::Task<> ShopMsgTabState::openNoticesThen(ShopMsgCat cat, bool unread) {
    // The callback is copied into the coroutine, so it outlives this object while the opened list
    // is awaited.
    const auto open = m_deps.openNotices;
    QPointer<ShopMsgTabState> self(this);
    co_await open(cat, unread);
    if (self) co_await self->reloadNotices();
}

void ShopMsgTabState::openStore(QString merchantid) {
    runDetached(openStoreThen(std::move(merchantid)), QStringLiteral("shop store from messages"));
}

QCoro::Task<> ShopMsgTabState::openStoreThen(QString merchantid) {
    const auto open = m_deps.openStore;
    QPointer<ShopMsgTabState> self(this);
    if (open) {
        co_await open(std::move(merchantid));
    } else {
        RouteQuery query;
        query.append({QStringLiteral("merchantid"), merchantid});
        co_await pushRoute(RouteId::shopStore, query);
    }
    if (self) co_await self->reloadChats();
}

// The chat and store taps match neither line and show nothing.
void ShopMsgTabState::tellTap(ShopChatTap tap) {
    if (!m_deps.toast) return;
    if (tap == ShopChatTap::gone) m_deps.toast(zk::tr(QStringLiteral("shop_chat_unavailable_tip")), false);
    if (tap == ShopChatTap::closed) m_deps.toast(zk::tr(QStringLiteral("shop_chat_closed_tip")), false);
}

}  // namespace zk
