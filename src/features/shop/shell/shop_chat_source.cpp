/*
 * Loads the store chats of the signed-in account and opens a chat with a store's contact. Rows are
 * remembered as the server sent them and merged with the conversations only on the way out, so a
 * fallback to remembered rows still reflects the present conversations. Both server calls of the
 * source run followAccount() after their co_await, before they touch the remembered list.
 */
#include "features/shop/shell/shop_chat_source.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

ShopChatSource::ShopChatSource(ShopChatSourceDeps deps) : m_deps(std::move(deps)) {}

QString ShopChatSource::accountNow() const { return m_deps.account ? m_deps.account() : QString(); }

void ShopChatSource::followAccount() {
    if (m_last && m_lastAccount != accountNow()) m_last.reset();
}

QList<ShopChatEntry> ShopChatSource::mergeAll(const QList<ShopChatEntry>& entries) const {
    return shopChatMergeAll(entries, m_deps.convs ? m_deps.convs() : QList<Conversation>());
}

QCoro::Task<QList<ShopChatEntry>> ShopChatSource::chats(ShopMsgCancelPtr cancel) {
    if (m_deps.imOn && !m_deps.imOn()) co_return {};
    const QString asked = accountNow();
    const ShopChatList list = co_await m_deps.api->list();
    if (cancel && cancel->cancelled()) co_return {};
    // An answer for an account that is no longer signed in shows nothing.
    if (accountNow() != asked) co_return {};
    followAccount();
    // With nothing remembered, a degraded answer is shown as it came, but it is not kept for
    // later.
    if (list.degraded && m_last) co_return mergeAll(*m_last);
    QList<ShopChatEntry> entries;
    entries.reserve(list.items.size());
    for (const ShopChatRow& row : list.items) entries.append(ShopChatEntry::fromRow(row));
    if (!list.degraded) {
        m_last = entries;
        m_lastAccount = asked;
    }
    co_return mergeAll(entries);
}

QCoro::Task<> ShopChatSource::remove(QString merchantid) {
    co_await m_deps.api->remove(merchantid);
    followAccount();
    if (!m_last) co_return;
    m_last->removeIf([&](const ShopChatEntry& e) { return e.merchantid == merchantid; });
}

bool ShopContact::contactable(int storeKind) const {
    if (m_deps.imOn && !m_deps.imOn()) return false;
    return storeKind == 1 || storeKind == 2;
}

QCoro::Task<bool> ShopContact::open(QString merchantid, QString name) {
    if (m_busy) co_return false;
    // Set before the co_await and cleared on both ways out of it, so a later tap can ask again.
    m_busy = true;
    std::optional<ShopChatContact> contact;
    try {
        contact = co_await m_deps.api->contact(merchantid);
    } catch (const std::exception&) {
        // The transport has told the user.
        m_busy = false;
        co_return false;
    }
    m_busy = false;
    if (!contact) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopo_contact_failed")), true);
        co_return false;
    }
    const QString self = m_deps.selfSn ? m_deps.selfSn() : QString();
    // The contact is the user's own account, so a prompt is shown and no chat opens.
    if (contact->peer == self) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shop_contact_self")), false);
        co_return false;
    }
    // The caller's name is used only when the server sent none.
    if (m_deps.openChat) m_deps.openChat(contact->peer, contact->name.isEmpty() ? name : contact->name);
    co_return true;
}

}  // namespace zk
