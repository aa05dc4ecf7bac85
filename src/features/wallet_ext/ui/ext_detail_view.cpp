/*
 * Draws the detail page of one bound external address and passes clicks to the controller. The
 * view keeps no copy of the controller's state: a change in a watched value queues one rebuild,
 * which reads everything afresh and swaps in a whole new page. rebuild() picks the error, loading
 * or ready page, in that order, and buildReady() stacks the cards for identity, networks,
 * connection and receiving above the unbind button. The busy values that trigger a rebuild also
 * disable the controls, so a running request locks them and its end frees them.
 */
#include "features/wallet_ext/ui/ext_detail_view.h"
#include "page_parts/wallet/ui/wallet_page_frame.h"

#include "core/translator.h"
#include "page_parts/wallet/ui/wc_peer_icon.h"
#include "page_parts/wallet/ui/wallet_address_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace ext_detail_view_detail {

QLabel* label(const QString& text, const QString& name = {}, const QString& role = {}) {
    auto* l = new QLabel(text);
    // Plain text stops QLabel from detecting rich text, so a wallet or network name that holds
    // tags is shown literally.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!name.isEmpty()) l->setObjectName(name);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    return l;
}

QLabel* heading(const QString& key) {
    QLabel* l = label(zk::tr(key));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Every value other than 2 and 3 falls back to the "self" label, so an unknown number never reads
// as a wider audience.
QString visibilityLabel(int v) {
    if (v == 2) return zk::tr(QStringLiteral("wallet_visibility_friends"));
    if (v == 3) return zk::tr(QStringLiteral("wallet_visibility_everyone"));
    return zk::tr(QStringLiteral("wallet_visibility_self"));
}

}  // namespace ext_detail_view_detail

ExtDetailView::ExtDetailView(ExtDetailController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_ext_detail_view"));
    m_stack = walletViewStack(this);
    auto soon = [this] {
        // Values that change together are folded into one rebuild on a later pass of the event
        // loop. Queuing also lets a click handler return before the button it belongs to is
        // replaced.
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    const ExtDetailController& c = m_controller;
    // The page shows what was read at the last build, so a value that is drawn and can change on
    // its own needs its notifier in this list, or the screen stays stale until another one fires.
    for (RxNotifier* n : {c.bound().notifier(), c.conn().notifier(), c.loading().notifier(), c.failed().notifier(),
                          c.disconnecting().notifier(), c.unbinding().notifier(), c.disconnectFailed().notifier(),
                          c.config().notifier(), c.curatedReady().notifier(), c.receive().notifier(),
                          c.visibility().notifier(), c.savingReceive().notifier(), c.savingVisibility().notifier()})
        connect(n, &RxNotifier::changed, this, soon);
    rebuild();
}

void ExtDetailView::rebuild() {
    // Lowered first, so a change that arrives while the page is being built queues another rebuild
    // instead of being swallowed.
    m_pending = false;
    ExtDetailController* c = &m_controller;
    QWidget* page = nullptr;
    // Failure is tested before loading: with a failed load and no bound address the next branch
    // would match too and show a spinner without a retry.
    if (c->failed().get()) {
        AppErrorStateArgs args;
        args.messageKey = QStringLiteral("wallet_load_failed");
        args.onRetry = [c] { c->retry(); };
        page = new AppErrorState(args);
        page->setObjectName(QStringLiteral("wallet_ext_detail_error"));
    } else if (c->loading().get() || !c->bound().get()) {
        page = new QWidget;
        page->setObjectName(QStringLiteral("wallet_ext_detail_page"));
        auto* col = new QVBoxLayout(page);
        col->addWidget(new AppLogoBusy, 0, Qt::AlignCenter);
        col->addWidget(ext_detail_view_detail::label(zk::tr(QStringLiteral("loading"))), 0, Qt::AlignCenter);
    } else {
        page = buildReady();
    }
    // Focus inside the old page moves to the view itself before the swap, so it does not vanish
    // with the widget that held it.
    if (QWidget* focus = focusWidget(); focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
}

// Call this only with an address bound, since it is dereferenced without a test; rebuild() checks
// that first. The page is returned without a parent and goes on to walletSwapPage().
QWidget* ExtDetailView::buildReady() {
    namespace d = ext_detail_view_detail;
    ExtDetailController* c = &m_controller;
    const ExtAddress bound = *c->bound().get();
    // A running disconnect or unbind disables the connection button, the receive controls and
    // unbind together, so no second action starts on the same binding.
    const bool busy = c->disconnecting().get() || c->unbinding().get();
    const bool connected = c->conn().get() == ExtConn::connected;
    const QString walletName = c->walletName();

    auto* body = new AppFormBody;
    body->setObjectName(QStringLiteral("wallet_ext_detail_page"));

    // Head: the wallet and the address.
    auto* head = new AppFormCard;
    head->setObjectName(QStringLiteral("wallet_ext_detail_head"));
    auto* tile = new QWidget;
    auto* tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->addWidget(new WcPeerIcon({}, c->walletInitial(), 40));
    auto* names = new QVBoxLayout;
    // A wallet without a name gets the generic badge text as its title, so the head is never
    // blank.
    QLabel* name = d::label(walletName.isEmpty() ? zk::tr(QStringLiteral("wallet_ext_badge")) : walletName);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    names->addWidget(name);
    auto* badges = new QHBoxLayout;
    badges->addWidget(new AppBadge(zk::tr(QStringLiteral("wallet_ext_badge")), BadgeTone::primary));
    // Every kind except 1 is treated as a contract: it gets this badge here and a notice naming
    // the network in verifyChain further down.
    if (bound.kind != 1) badges->addWidget(new AppBadge(zk::tr(QStringLiteral("wallet_ext_contract")), BadgeTone::warn));
    badges->addStretch();
    names->addLayout(badges);
    tileRow->addLayout(names, 1);
    head->addChild(tile);
    WalletAddressTextArgs addr;
    addr.text = bound.address;
    addr.pointSize = 14;
    addr.selectable = true;
    addr.key = QStringLiteral("wallet_ext_detail_address");
    head->addChild(new WalletAddressText(addr));
    body->addChild(head);

    // Networks.
    body->addChild(d::heading(QStringLiteral("wallet_ext_networks")));
    auto* nets = new AppFormCard;
    nets->setObjectName(QStringLiteral("wallet_ext_networks"));
    nets->column()->setSpacing(8);
    // The chain id becomes part of the object name, so id 1 gives wallet_ext_net_1 and each
    // network's label can be addressed separately.
    for (qint64 id : c->chainIds()) nets->addChild(d::label(c->networkName(id), QStringLiteral("wallet_ext_net_") + QString::number(id)));
    if (bound.kind != 1) {
        AppNoticeArgs n;
        n.warn = true;
        n.message = zk::tr(QStringLiteral("wallet_ext_contract_desc"), {{QStringLiteral("network"), c->networkName(bound.verifyChain)}});
        auto* notice = new AppNotice(n);
        notice->setObjectName(QStringLiteral("wallet_ext_contract_desc"));
        nets->addChild(notice);
    }
    body->addChild(nets);

    // Connection.
    body->addChild(d::heading(QStringLiteral("wallet_ext_connection")));
    auto* conn = new AppFormCard;
    conn->setObjectName(QStringLiteral("wallet_ext_connection"));
    auto* badgeRow = new QWidget;
    auto* br = new QHBoxLayout(badgeRow);
    br->setContentsMargins(0, 0, 0, 0);
    auto* badge = new AppBadge(zk::tr(connected ? QStringLiteral("wallet_ext_connected") : QStringLiteral("wallet_ext_disconnected")),
                               connected ? BadgeTone::success : BadgeTone::neutral);
    badge->setObjectName(QStringLiteral("wallet_ext_conn_badge"));
    br->addWidget(badge);
    if (connected && !walletName.isEmpty()) br->addWidget(d::label(walletName, QStringLiteral("wallet_ext_conn_wallet")));
    br->addStretch();
    conn->addChild(badgeRow);
    if (c->disconnectFailed().get()) {
        AppNoticeArgs n;
        n.warn = true;
        n.message = zk::tr(QStringLiteral("wallet_ext_relay_offline"));
        auto* notice = new AppNotice(n);
        notice->setObjectName(QStringLiteral("wallet_ext_disconnect_offline"));
        conn->addChild(notice);
    }
    QPushButton* action = nullptr;
    if (connected) {
        // During a disconnect only the text changes; the button keeps its place and object name
        // and is disabled below through busy.
        action = new QPushButton(c->disconnecting().get() ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("wallet_ext_disconnect")));
        action->setObjectName(QStringLiteral("wallet_ext_disconnect"));
        action->setProperty("variant", QStringLiteral("outlined"));
        // The lambda holds the controller by plain pointer, so the controller must outlive the
        // view. With the view as context, the connection ends when either the button or the view
        // goes.
        connect(action, &QPushButton::clicked, this, [c] { c->disconnect(); });
    } else {
        action = new QPushButton(zk::tr(QStringLiteral("wallet_ext_connect_now")));
        action->setObjectName(QStringLiteral("wallet_ext_connect_now"));
        action->setProperty("variant", QStringLiteral("filled"));
        connect(action, &QPushButton::clicked, this, [c] { c->connectNow(); });
    }
    action->setEnabled(!busy);
    conn->addChild(action);
    body->addChild(conn);

    // Receiving.
    body->addChild(d::heading(QStringLiteral("wallet_ext_receive_group")));
    auto* recv = new AppFormCard;
    recv->setObjectName(QStringLiteral("wallet_ext_receive"));
    // An address that cannot receive gets an explanation only, with neither the switch nor the
    // visibility button.
    if (c->canReceive()) {
        auto* row = new QWidget;
        auto* rr = new QHBoxLayout(row);
        rr->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->addWidget(d::label(zk::tr(QStringLiteral("wallet_ext_receive_set")), QStringLiteral("wallet_ext_receive_set")));
        texts->addWidget(d::label(zk::tr(QStringLiteral("wallet_ext_receive_desc")), QStringLiteral("wallet_ext_receive_desc"),
                                  QStringLiteral("secondary")));
        if (c->extOff())
            texts->addWidget(d::label(zk::tr(QStringLiteral("wallet_ext_receive_paused")), QStringLiteral("wallet_ext_receive_paused"),
                                      QStringLiteral("secondary")));
        rr->addLayout(texts, 1);
        // The spinner takes the switch's place while the choice is being saved, so it cannot be
        // toggled twice; the rebuild after the save brings a switch with the controller's value.
        if (c->savingReceive().get()) {
            auto* spin = new AppLogoBusy;
            spin->setObjectName(QStringLiteral("wallet_ext_receive_busy"));
            rr->addWidget(spin);
        } else {
            // The state goes in through the constructor, before toggled is connected, so building
            // the page does not call toggleReceive().
            auto* sw = new AppSwitch(c->receive().get());
            sw->setObjectName(QStringLiteral("wallet_ext_receive_switch"));
            // Under extOff() receiving can be turned off but not on: the switch stays enabled
            // while receive is true and is disabled while it is false.
            sw->setEnabled(!busy && !c->savingVisibility().get() && !(c->extOff() && !c->receive().get()));
            connect(sw, &AppSwitch::toggled, this, [c](bool on) { c->toggleReceive(on); });
            rr->addWidget(sw);
        }
        recv->addChild(row);
        if (c->receive().get()) {
            auto* vis = new QPushButton(zk::tr(QStringLiteral("wallet_visibility_title")) + QStringLiteral("  ·  ") +
                                        d::visibilityLabel(c->visibility().get()));
            vis->setObjectName(QStringLiteral("wallet_ext_receive_vis"));
            vis->setProperty("variant", QStringLiteral("text"));
            // The two saves exclude each other: this button is disabled while the receive choice
            // is saved, and the switch while the visibility is.
            vis->setEnabled(!busy && !c->savingVisibility().get() && !c->savingReceive().get());
            connect(vis, &QPushButton::clicked, this, [c] { c->changeVisibility(); });
            recv->addChild(vis);
        }
    } else {
        recv->addChild(d::label(zk::tr(QStringLiteral("wallet_ext_contract_note"), {{QStringLiteral("network"), c->networkName(bound.verifyChain)}}),
                                QStringLiteral("wallet_ext_contract_note"), QStringLiteral("secondary")));
    }
    body->addChild(recv);

    auto* unbind = new QPushButton(zk::tr(QStringLiteral("wallet_ext_unbind")));
    unbind->setObjectName(QStringLiteral("wallet_ext_unbind"));
    unbind->setProperty("variant", QStringLiteral("dangerOutlined"));
    // Unbinding is offered whatever the connection state and the kind of address; only a running
    // disconnect or unbind blocks it.
    unbind->setEnabled(!busy);
    connect(unbind, &QPushButton::clicked, this, [c] { c->unbind(); });
    auto* gap = new QWidget;
    gap->setFixedHeight(24);
    body->addChild(gap);
    body->addChild(unbind);
    return body;
}

}  // namespace zk
