/*
 * Turns a transfer card into the values its views show. For a bubble, the text is parsed through
 * the cache, judged against the configurations and flattened into strings and badges. For the
 * detail sheet, an object keeps the card and works out the verdict again on each call, while
 * loadRegistered fills in the address map once its list arrives. The ownership line combines that
 * map, the external wallets and the verdict, so its answer can change after the load.
 */
#include "page_parts/wallet/parts/wallet_card_look.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "platform/wallet_core/wallet_address.h"

#include <QPointer>

namespace zk {

QString walletCardAmountText(const WalletTransferCard& card) {
    QString amount;
    try {
        amount = AmountFormat::trimmed(card.amount, card.decimals);
    } catch (...) {
        amount = card.amount;  // the reader allows only digits, so this does not happen
    }
    return amount + QLatin1Char(' ') + card.symbol;
}

WalletCardLook walletCardLook(const QString& text, bool mine, WalletCardCache& cards, WalletCardConfig& configs) {
    WalletCardLook look;
    const std::shared_ptr<const WalletTransferCard> card = cards.parse(text);
    // Leaves before the judge, which needs a card to dereference; valid keeps its default of
    // false.
    if (!card) {
        look.invalidText = zk::tr(QStringLiteral("wallet_card_invalid"));
        return look;
    }
    const WalletCardJudge judge = WalletCardJudge::of(*card, mine, configs);
    look.valid = true;
    look.chain = card->chain;
    look.title = zk::tr(mine ? QStringLiteral("wallet_card_title_mine") : QStringLiteral("wallet_card_title_peer"));
    if (judge.unverified())
        look.badges << WalletCardBadge{QStringLiteral("wallet_card_unverified"), zk::tr(QStringLiteral("wallet_card_unverified"))};
    if (judge.unreviewed())
        look.badges << WalletCardBadge{QStringLiteral("wallet_card_unreviewed"), zk::tr(QStringLiteral("wallet_token_unreviewed"))};
    // A mismatch takes the place of the testnet badge, so the two never show together, while the
    // unverified and unreviewed badges can stand beside either.
    if (judge.netMismatch())
        look.badges << WalletCardBadge{QStringLiteral("wallet_card_net_mismatch"), zk::tr(QStringLiteral("wallet_card_net_mismatch")),
                                       WalletCardTone::critical};
    else if (judge.net() == WalletNet::testnet)
        look.badges << WalletCardBadge{QStringLiteral("wallet_card_testnet"), zk::tr(QStringLiteral("wallet_testnet"))};
    look.amount = walletCardAmountText(*card);
    look.networkName = judge.networkName();
    look.note = zk::tr(QStringLiteral("wallet_card_chain_note"));
    return look;
}

WalletCardDetail::WalletCardDetail(WalletTransferCard card, bool mine, WalletCardDeps deps, QObject* parent)
    : QObject(parent), m_card(std::move(card)), m_mine(mine), m_deps(std::move(deps)) {}

void WalletCardDetail::startLoadRegistered() {
    runDetached(loadRegistered(), QStringLiteral("wallet card registered addresses"));
}

QCoro::Task<> WalletCardDetail::loadRegistered() {
    const std::optional<WalletNet> net = walletNetOf(m_card.net);
    // In these cases m_registered stays unset, which ownershipKey reads as unknown and not as "not
    // mine".
    if (m_mine || !net || !m_deps.registered) co_return;
    QPointer<WalletCardDetail> self(this);
    std::optional<QList<WalletAddressInfo>> list;
    try {
        auto call = m_deps.registered(*net);
        list = co_await call;
    } catch (...) {
        co_return;  // the line stays away
    }
    // The object may be destroyed while the call is suspended, so self is tested before a member
    // is touched again.
    if (!self || !list) co_return;
    QMap<QString, QString> byFamily;
    // insert replaces, so with two non-empty addresses of one family the later one counts.
    for (const WalletAddressInfo& a : *list)
        if (!a.address.isEmpty()) byFamily.insert(a.chain, a.address);
    // An empty map is set as well: it means loaded, without an address.
    m_registered.set(byFamily);
}

bool WalletCardDetail::toMine() const {
    const std::optional<QMap<QString, QString>>& known = m_registered.get();
    // False here means not known yet; ownershipKey tells this apart from a real mismatch.
    if (!known) return false;
    const auto it = known->constFind(m_card.chain);
    return it != known->constEnd() && wallet::WalletAddressCheck::sameAddress(m_card.chain, *it, m_card.to);
}

bool WalletCardDetail::extMine() const {
    const WalletCardJudge j = judge();
    if (toMine() || !j.compareTo()) return false;
    return walletCardExtMine(m_card, j.network(), m_deps.extAddresses ? m_deps.extAddresses() : std::nullopt);
}

QString WalletCardDetail::ownershipKey() const {
    if (!judge().compareTo()) return {};
    const bool ext = extMine();
    // An external match needs no registered list, but "not mine" may only be said once the list
    // has loaded.
    if (!m_registered.get() && !ext) return {};
    if (ext) return QStringLiteral("wallet_ext_card_mine");
    return toMine() ? QStringLiteral("wallet_card_to_mine") : QStringLiteral("wallet_card_to_not_mine");
}

void WalletCardDetail::openExplorer() const {
    if (const std::optional<QString> url = judge().url(); url && m_deps.openUrl) m_deps.openUrl(*url);
}

}  // namespace zk
