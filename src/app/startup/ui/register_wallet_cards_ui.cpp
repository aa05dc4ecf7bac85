/*
 * Connects on-chain transfers to the chat and to the balance's payment codes.
 * registerWalletCardsUi puts the caches and the transfer start in the registry, then installs
 * hooks that hold pointers to them. Outgoing transfers pass through openCrypto, which decides
 * between the send page and the sign-request page; a finished chat transfer comes back through
 * sentOf as card text. Card text in messages is read through one shared cache for size, paint and
 * tap. The start's flag must go down once the route is known, or openLocked would refuse later
 * payments.
 */
#include "app/startup/ui/register_wallet_cards_ui.h"

#include "app/startup/startup_part.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/external_open_ui.h"
#include "core/clock.h"
#include "core/net/app_lifecycle.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "features/wallet/send/wallet_send_entry.h"
#include "features/wallet/send/wallet_send_presets.h"
#include "features/wallet/send/wallet_sent_reports.h"
#include "page_parts/wallet/parts/ui/wallet_transfer_bubble.h"
#include "platform/oauth/external_launchers.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/balance_transfer_args.h"
#include "services/money/balance/ui/balance_rail_sheet.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace zk {

namespace register_wallet_cards_ui_detail {

// The card a finished transfer leaves in the chat; "" when it names no net (it would not read back).
ImTransferSent sentOf(const WalletTransferOutcome& o) {
    WalletTransferCard card;
    card.net = o.net;
    card.chain = o.family;
    card.network = o.network;
    card.contract = o.contract;
    card.symbol = o.symbol;
    card.amount = o.amount;
    card.decimals = saturatedInt(o.decimals);
    card.txid = o.txid;
    card.to = o.to;
    // The txid is passed on even when the net is empty and the card text is left blank, so the
    // payment can still be reported.
    return ImTransferSent{o.txid, card.net.isEmpty() ? QString() : card.encode()};
}

// A small card over a barrier that takes no tap, while the entry reads the wallet.
std::function<void()> showTransferBusy(const QString& label) {
    OverlayHost* host = OverlayHost::of(nullptr);
    // With no overlay the result is an empty function; calling that would throw, so the receiver
    // must test it first.
    if (!host) return {};
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("wallet_transfer_busy"));
    card->setProperty("variant", QStringLiteral("card"));
    card->setMaximumWidth(240);
    auto* col = new QVBoxLayout(card);
    AppLogoBusyArgs args;
    args.caption = label;
    col->addWidget(new AppLogoBusy(std::move(args)), 0, Qt::AlignHCenter);
    OverlayOptions options;
    options.barrierDismissible = false;
    options.backClosable = false;
    options.barrierColor = Qt::transparent;
    // Held by QPointer because the entry may be gone before the closer runs; the closer then does
    // nothing.
    QPointer<OverlayEntry> entry = host->push(card, options);
    return [entry] {
        if (entry) entry->finish();
    };
}

// The payer key of a bound external wallet that can pay for the account now; "" for none.
QString externalPayerOf(ExtWalletService* ext, QString sn) {
    // The null test guards the calls after it. A list in any state but ok, such as one that has
    // not loaded, counts as no payer and not as an error.
    if (!ext || !ext->available() || ext->listState().get() != ExtListState::ok || ext->bound().get().isEmpty())
        return {};
    return ext->defaultPayerKey(sn);
}

// The send page when this device holds the account's wallet or a bound external
// wallet pays, else the page that asks the key-holding device to sign; the preset
// goes to either, with the external payer when one was chosen.
QCoro::Task<> openCrypto(const WalletUiParts* parts, WalletTransferStart* start, WalletSendPreset preset, QString sn,
                         WalletNet net) {
    WalletCryptoRouteDeps deps;
    deps.channel = parts->vault.signer;
    ExtWalletService* ext = parts->ext.service;
    deps.externalPayer = [ext](QString payer) { return externalPayerOf(ext, std::move(payer)); };
    deps.busy = &showTransferBusy;
    WalletCryptoRoute route;
    try {
        auto deciding = walletCryptoRoute(std::move(deps), sn, net);
        route = co_await deciding;
    } catch (...) {
        // The flag goes down on failure as well; left up, openLocked would return at once for each
        // later payment code. The exception still reaches whoever awaits this.
        start->starting = false;
        throw;
    }
    // Cleared before the page opens: the flag covers the deciding, not the time the user spends on
    // the page.
    start->starting = false;
    // An external payer applies to the send page alone. An empty one leaves the preset's own
    // payer, so an earlier choice is not wiped.
    if (route.route == RouteId::mainWalletSend && !route.payer.isEmpty()) preset.payer = route.payer;
    openRoute(route.route, {}, std::move(preset));
}

// A chat transfer pays on the account's wallet view net, every other entry on the main net.
QCoro::Task<> openPreset(const WalletUiParts* parts, WalletTransferStart* start, WalletSendPreset preset) {
    const WalletStores* stores = parts->wallet.stores;
    // Read once, before the first suspension, so the net and the payer are worked out for the same
    // account even if the session changes while the route is being decided.
    const QString sn = parts->accountSn();
    WalletNet net = preset.net.value_or(WalletNet::mainnet);
    // For a chat the view net replaces whatever the preset carries, with the main net as fallback
    // when there are no stores or no account. For another source a net set in the preset is kept.
    // The result is written back so that the page and the route decision use the same net.
    if (preset.source == QLatin1String("chat")) net = stores && !sn.isEmpty() ? stores->viewNetOf(sn) : WalletNet::mainnet;
    preset.net = net;
    auto opening = openCrypto(parts, start, std::move(preset), sn, net);
    co_await opening;
}

// The rail sheet of a chat transfer with both rails on.
QCoro::Task<std::optional<WalletRail>> pickRail() {
    auto picking = showBalanceRailSheet();
    const std::optional<BalanceRail> rail = co_await picking;
    if (!rail) co_return std::nullopt;
    co_return *rail == BalanceRail::balance ? WalletRail::balance : WalletRail::crypto;
}

QCoro::Task<Reply<WalletConfig>> configOf(WalletRepository* repo, WalletNet net) {
    if (!repo) co_return Reply<WalletConfig>{Result::fromError(QStringLiteral("wallet unavailable")), std::nullopt};
    auto call = repo->config(net);
    Reply<WalletConfig> reply = co_await call;
    co_return reply;
}

QCoro::Task<std::optional<QList<WalletAddressInfo>>> registeredOf(WalletRepository* repo, WalletNet net) {
    if (!repo) co_return std::nullopt;
    auto call = repo->list(net);
    Reply<QList<WalletAddressInfo>> reply = co_await call;
    // Just the value goes on, so a reply without one looks the same as a missing repository. An
    // empty list is different: the answer came and holds no addresses.
    co_return std::move(reply.value);
}

QCoro::Task<> openLocked(const WalletUiParts* parts, WalletTransferStart* start, BalancePeer payee, BalanceCryptoLock code,
                         std::function<void(QString)> onSent) {
    WalletLockTo lock;
    lock.family = code.family;
    lock.address = code.address;
    lock.network = code.network;
    lock.contract = code.contract;
    // Decimals count only along with a network: a code with 6 decimals but no network gives -1,
    // with a network it gives 6. Zero would not do as the mark, since it is a valid count.
    lock.decimals = code.network.isEmpty() ? -1 : saturatedInt(code.decimals);
    lock.symbol = code.symbol;
    std::function<void(const WalletTransferOutcome&)> sent;
    // Wrapped only when there is a callback: a wrapper around an empty function would look
    // callable and throw once the transfer finishes.
    if (onSent) sent = [onSent](const WalletTransferOutcome& o) { onSent(o.txid); };
    if (payee.sn.isEmpty() || start->starting) co_return;
    // Raised before the first suspension so that a second tap finds it up; openCrypto lowers it on
    // success and on failure.
    start->starting = true;
    auto opening = openCrypto(parts, start, walletLockedPreset(payee.sn, payee.name, std::move(lock), std::move(sent)),
                              parts->accountSn(), WalletNet::mainnet);
    co_await opening;
}

}  // namespace register_wallet_cards_ui_detail

std::function<void()> showWalletTransferBusy(const QString& label) {
    return register_wallet_cards_ui_detail::showTransferBusy(label);
}

void registerWalletCardsUi(Registry& reg, WalletUiParts& parts) {
    namespace d = register_wallet_cards_ui_detail;
    AppExtensions& extensions = needPart(parts.extensions, "extensions");
    AppLifecycle* lifecycle = parts.lifecycle;
    auto* repository = &needPart(parts.wallet.repository, "wallet.repository");
    const TimeSource* time = &needPart(parts.time, "time");
    // The hooks keep this pointer and read the parts when they run, so parts must outlive them.
    const WalletUiParts* shared = &parts;
    WalletCardCache* cards = reg.put(std::make_unique<WalletCardCache>(), {}, true);
    WalletTransferStart* start = reg.put(std::make_unique<WalletTransferStart>(), {}, true);
    start->open = [shared, start](WalletSendPreset preset) { return d::openPreset(shared, start, std::move(preset)); };
    start->pickRail = &d::pickRail;
    start->openBalance = [](QString peerSn, QString peerName) {
        openRoute(RouteId::balanceTransfer, {}, BalanceTransferArgs{std::move(peerSn), std::move(peerName), 2});
    };
    WalletRepository* repo = repository;  // a permanent entry made before these
    WalletCardConfig::Load load = [repo](WalletNet net) { return d::configOf(repo, net); };
    WalletCardConfig* configs =
        reg.put(std::make_unique<WalletCardConfig>(std::move(load), time->clock), {}, true);
    // configs is the connection's context object, so Qt drops the connection when the cache is
    // destroyed. Without a lifecycle, returning to the front causes no refresh here.
    if (lifecycle)
        QObject::connect(lifecycle, &AppLifecycle::stateChanged, configs, [configs](AppLifecycle::State state) {
            if (state == AppLifecycle::State::resumed) configs->foreground();
        });

    WalletCardDeps deps;
    deps.cards = cards;
    deps.configs = configs;
    deps.registered = [repo](WalletNet net) { return d::registeredOf(repo, net); };
    deps.openUrl = [](const QString& url) {
        runDetached(openInBrowserOrSay(url), QStringLiteral("wallet card explorer"));
    };

    ImKindHooks& kinds = extensions.imKinds;
    kinds.setText(MsgKind::walletTransfer, [](const ChatMessage&) { return zk::tr(QStringLiteral("msg_wallet_transfer")); });
    ImKindBubble bubble;
    // Measures by whether the content parses, not by its fields. paint reads the same cache, so
    // the box and what is drawn in it agree.
    bubble.size = [cards](const ChatMessage& m, bool, const QFont& font, int maxWidth) {
        return wallet_transfer_bubble::size(cards->parse(m.content) != nullptr, font, maxWidth);
    };
    bubble.paint = [cards, configs](QPainter* p, const QRect& box, const ChatMessage& m, bool own, const QFont& font,
                                    const ImBubbleColors& colors) {
        wallet_transfer_bubble::paint(p, box, walletCardLook(m.content, own, *cards, *configs), font,
                                      {colors.text, colors.muted, colors.accent, colors.fill});
    };
    // deps is copied into the lambda because it is a local of this function; it has to be filled
    // by this point, since later changes would not reach the copy.
    bubble.tap = [cards, deps](const ChatMessage& m, bool own, QObject* anchor) {
        const std::shared_ptr<const WalletTransferCard> card = cards->parse(m.content);
        if (!card) return;  // the invalid line cannot be tapped
        runDetached(showWalletTransferDetail(qobject_cast<QWidget*>(anchor), *card, own, deps),
                    QStringLiteral("wallet card detail"));
    };
    bubble.watch = [configs](QObject* ctx, std::function<void()> changed) {
        configs->revision().changes(ctx, [changed](int) { changed(); });
    };
    kinds.setBubble(MsgKind::walletTransfer, std::move(bubble));
    kinds.setForget(MsgKind::walletTransfer, [cards](const QString& content) { cards->forget(content); });
    ImTransferEntry entry;
    // The room's entry is the chat transfer every other caller starts.
    entry.on = [] { return walletChatTransferOn(); };
    // The room's callback expects a chat card, so sentOf converts the wallet outcome on the way
    // back. The source "chat" is what makes openPreset use the account's view net.
    entry.start = [start](QString peerSn, QString peerName, std::function<void(ImTransferSent)> sent) {
        return startWalletTransferWith(start, peerSn, peerName, QStringLiteral("chat"),
                                       [sent](const WalletTransferOutcome& o) { sent(d::sentOf(o)); });
    };
    kinds.setTransfer(std::move(entry));
    // A payment code paid on chain opens the send page locked to the payee's address.
    extensions.balance.openCryptoTransfer = [shared, start](BalancePeer payee, BalanceCryptoLock lock,
                                                            std::function<void(QString)> onSent) {
        return d::openLocked(shared, start, std::move(payee), std::move(lock), std::move(onSent));
    };
    // Cards are read again under every account, and no transfer of the last one is reported to this one.
    if (!parts.sentReports) parts.sentReports = reg.put(std::make_unique<WalletSentReports>(), {}, true);
    // Taken after the line above, so it is the existing store when parts already has one and the
    // new one otherwise; the reset below then clears the store the others use.
    WalletSentReports* sent = parts.sentReports;
    extensions.session.addSessionReset(QStringLiteral("wallet transfer cards"), [cards, sent](const QString&) {
        cards->clear();
        sent->clear();
    });
}

}  // namespace zk
