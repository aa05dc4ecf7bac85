/*
 * Turns the receive controller's state into one page at a time: a change queues a rebuild, which
 * builds a new page for the current phase and swaps it into the stack. The page is not patched in
 * place, so what must outlast a rebuild has to live in the controller. The ready page picks the
 * network first, then asks where its address comes from, and ends early with a reason when there
 * is none. Clicks go only to the controller and come back as change notices. The buttons keep a
 * plain pointer to the controller, so it must outlive the view.
 */
#include "features/wallet/home/ui/wallet_receive_view.h"
#include "widgets/ui/wallet_chain_tabs.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/app_tab_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace wallet_receive_view_detail {

// The notice is returned without a parent; the layout it is added to gives it one, so a caller has
// to place it. The key becomes the name the notice can be found by.
AppNotice* notice(const QString& key, const QString& message, bool warn, AppIcon icon) {
    AppNoticeArgs args;
    args.icon = icon;
    args.warn = warn;
    args.message = message;
    args.valueKey = key;
    return new AppNotice(args);
}

}  // namespace wallet_receive_view_detail

WalletReceiveView::WalletReceiveView(WalletReceiveController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_receive_view"));
    m_stack = walletViewStack(this);
    // One action can change several values, so the first notice sets m_pending and queues a
    // rebuild, and the rest return at once: phase, selectedKey and addresses changing together
    // cost one rebuild, not three. Queueing also lets a click handler on the current page finish
    // before that page is replaced.
    auto soon = [this] {
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    // These are the values that redraw the page by themselves. Others, such as canSign, hasWallet
    // and the error text, are read during a rebuild but do not start one.
    for (RxNotifier* n : {m_controller.phase().notifier(), m_controller.selectedKey().notifier(),
                          m_controller.addresses().notifier(), m_controller.needsRepair().notifier(),
                          m_controller.addressError().notifier()})
        connect(n, &RxNotifier::changed, this, soon);
    // The first page is built directly, so the stack has something to show as soon as the view
    // exists.
    rebuild();
}

void WalletReceiveView::rebuild() {
    // Cleared before anything is read, so a change arriving during the build queues another
    // rebuild instead of being swallowed.
    m_pending = false;
    QWidget* page = nullptr;
    switch (m_controller.phase().get()) {
    case WalletReceivePhase::loading: {
        page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->addStretch(1);
        col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
        // With one part of free space above and two below, the logo sits a third of the way down
        // the spare height.
        col->addStretch(2);
        break;
    }
    case WalletReceivePhase::error: {
        AppErrorStateArgs args;
        args.message = m_controller.error().get();
        args.messageKey = QStringLiteral("wallet_receive_error");
        args.retryKey = QStringLiteral("wallet_receive_retry");
        WalletReceiveController* c = &m_controller;
        args.onRetry = [c] { c->reload(); };
        page = new AppErrorState(args);
        break;
    }
    case WalletReceivePhase::ready:
        page = buildReady();
        break;
    }
    // If the focused widget belongs to the page about to go, the view takes the focus first;
    // otherwise Qt would pass it on to some other widget when that one disappears.
    if (QWidget* focus = focusWidget(); focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
}

QWidget* WalletReceiveView::buildReady() {
    namespace d = wallet_receive_view_detail;
    WalletReceiveController* c = &m_controller;
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const QList<WalletNetwork> networks = c->networks();
    // With a single network there is nothing to choose, so the tabs are left out.
    if (networks.size() >= 2) {
        WalletChainTabsArgs args;
        args.networks = networks;
        args.selectedKey = c->selectedKey().get();
        // A tab only reports the choice; the card changes when selectedKey notifies and the page
        // is rebuilt.
        args.onSelect = [c](const QString& key) { c->select(key); };
        args.keyPrefix = QStringLiteral("wallet_receive_tabs");
        auto* tabs = new WalletChainTabs(std::move(args));
        tabs->setObjectName(QStringLiteral("wallet_receive_tabs"));
        outer->addWidget(tabs);
    }
    auto* inner = new QWidget;
    // Together with the 1:100:1 stretches below, this fills a narrow window and centres in a wide
    // one: at 408 pixels the column gets about 400, at 1000 it stops at 560 with 220 left on each
    // side.
    inner->setMaximumWidth(560);
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 32);
    col->setSpacing(12);
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(inner, 100);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // QScrollArea needs the content's layout to be set before this call. The column is still empty
    // here; setWidgetResizable lets the content grow as children are added below.
    scroll->setWidget(centred);
    outer->addWidget(scroll, 1);

    const std::optional<WalletNetwork> network = c->network();
    // Without a network only the tabs, if there are any, and an empty column are shown.
    if (!network) {
        col->addStretch(1);
        return page;
    }
    // External addresses live on the mainnet; the testnet warning is the local wallet's.
    const bool testnet = c->net() == WalletNet::testnet && !c->account().isExternal();
    // Decided before the address source, so the warning also stands above a page with no address.
    // The same flag puts the mark beside the network name further down.
    if (testnet)
        col->addWidget(d::notice(QStringLiteral("wallet_receive_testnet_notice"), zk::tr(QStringLiteral("wallet_net_receive_notice")), true,
                                 AppIcon::warning));
    const WalletReceiveSource source = c->source();
    // The reasons for a missing address are tried in a fixed order and only the first that holds
    // is shown: with canSign true, hasWallet false and needsRepair true, the page says there is no
    // wallet. Only the last case offers a retry.
    if (source == WalletReceiveSource::none) {
        if (!c->canSign().get())
            col->addWidget(d::notice(QStringLiteral("wallet_receive_not_registered"), zk::tr(QStringLiteral("wallet_receive_not_registered")),
                                     false, AppIcon::devices));
        else if (!c->hasWallet().get())
            col->addWidget(d::notice(QStringLiteral("wallet_receive_no_wallet"), zk::tr(QStringLiteral("wallet_receive_no_wallet")), false,
                                     AppIcon::wallet));
        else if (c->needsRepair().get())
            col->addWidget(d::notice(QStringLiteral("wallet_receive_needs_repair"), zk::tr(QStringLiteral("wallet_receive_needs_repair")),
                                     true, AppIcon::warning));
        else {
            AppErrorStateArgs args;
            // An empty error text falls back to the general message, so the retry does not stand
            // alone without a reason.
            args.message = c->addressError().get().isEmpty() ? zk::tr(QStringLiteral("wallet_addr_failed")) : c->addressError().get();
            args.compact = true;
            args.messageKey = QStringLiteral("wallet_receive_addr_error");
            args.retryKey = QStringLiteral("wallet_receive_retry");
            args.onRetry = [c] { c->reload(); };
            col->addWidget(new AppErrorState(args));
        }
        col->addStretch(1);
        return page;
    }
    // This is a warning only; the address card still follows.
    if (c->unregistered())
        col->addWidget(d::notice(QStringLiteral("wallet_receive_unregistered"), zk::tr(QStringLiteral("wallet_receive_unregistered")), true,
                                 AppIcon::warning));
    auto* card = new AppFormCard;
    card->column()->setSpacing(12);  // the address keeps clear of the QR code and the button
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("wallet_receive_network"));
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->setSpacing(8);
    hh->addStretch(1);
    hh->addWidget(new ChainIcon(network->family, network, 24));
    auto* name = new QLabel(network->name);
    name->setObjectName(QStringLiteral("wallet_receive_network_name"));
    // QLabel otherwise guesses at rich text; plain text shows a name containing tags exactly as
    // written.
    name->setTextFormat(Qt::PlainText);
    QFont f = name->font();
    f.setPointSizeF(KitTextScale::points(12));
    f.setBold(true);
    name->setFont(f);
    hh->addWidget(name);
    if (testnet) hh->addWidget(walletTestnetMark(QStringLiteral("wallet_receive_testnet")));
    hh->addStretch(1);
    card->addChild(head);
    // Which of the network's tokens are bridged or unreviewed, before anyone sends them here.
    QList<WalletToken> tokens{network->native};
    tokens << network->tokens;
    // One flagged token is enough to list them all, native coin first, so marked and unmarked
    // symbols can be told apart: a native coin and two tokens, one of them bridged, give three
    // entries. With none flagged the list is left out.
    const bool flagged = std::any_of(tokens.begin(), tokens.end(),
                                     [](const WalletToken& t) { return !t.bridge.isEmpty() || t.user == 2; });
    if (flagged) {
        auto* wrap = new QWidget;
        wrap->setObjectName(QStringLiteral("wallet_receive_tokens"));
        auto* flow = new WrapLayout(wrap, 12, 6);
        flow->setAlignment(Qt::AlignCenter);
        for (const WalletToken& t : tokens) {
            auto* symbol = new QLabel(t.symbol);
            symbol->setTextFormat(Qt::PlainText);
            QFont sf = symbol->font();
            sf.setWeight(QFont::DemiBold);
            symbol->setFont(sf);
            // The keys end in the contract rather than the symbol, since two tokens may carry the
            // same symbol.
            QList<QWidget*> marks = walletBridgeMarks(t, QStringLiteral("wallet_receive_bridge_") + t.contract);
            marks << walletUnreviewedMarks(t, QStringLiteral("wallet_receive_unreviewed_") + t.contract);
            flow->addWidget(walletMarkedTitle(symbol, marks));
        }
        card->addChild(wrap);
    }
    if (source == WalletReceiveSource::registered) {
        auto* from = new QLabel(zk::tr(QStringLiteral("wallet_receive_from_registered")));
        from->setTextFormat(Qt::PlainText);
        from->setObjectName(QStringLiteral("wallet_receive_from_registered"));
        from->setProperty("textRole", QStringLiteral("secondary"));
        from->setAlignment(Qt::AlignCenter);
        card->addChild(from);
    }
    // Read once, so the QR code and the text below it cannot show different addresses.
    const QString address = c->address();
    auto* qr = new AppQrImage(address, 236);
    qr->setObjectName(QStringLiteral("wallet_receive_qr"));
    auto* qrRow = new QWidget;
    auto* qh = new QHBoxLayout(qrRow);
    qh->setContentsMargins(0, 0, 0, 0);
    qh->addStretch(1);
    qh->addWidget(qr, 4);
    qh->addStretch(1);
    card->addChild(qrRow);
    WalletAddressTextArgs text;
    text.text = address;
    text.pointSize = 14;
    text.align = Qt::AlignCenter;
    text.selectable = true;
    text.key = QStringLiteral("wallet_receive_address");
    card->addChild(new WalletAddressText(text));
    auto* copy = new QPushButton(zk::tr(QStringLiteral("wallet_receive_copy")));
    copy->setObjectName(QStringLiteral("wallet_receive_copy"));
    copy->setProperty("variant", QStringLiteral("filled"));
    copy->setMinimumHeight(40);
    // The button hands over no text; the controller does the copying from its own state.
    connect(copy, &QPushButton::clicked, this, [c] { c->copy(); });
    card->addChild(copy);
    col->addWidget(card);
    col->addWidget(d::notice(QStringLiteral("wallet_receive_only"), c->onlyText(), true, AppIcon::warning));
    col->addStretch(1);
    return page;
}

}  // namespace zk
