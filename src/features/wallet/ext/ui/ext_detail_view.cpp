/*
 * Draws the details of one bound external wallet: address, networks, connection, receiving and
 * unbinding. Changes in the controller's values are gathered into a queued rebuild, which shows an
 * error, a loading page or the full page. Clicks and toggles go straight to the controller, and
 * the widgets are then built again from what it reports, including which of them are locked while
 * an operation runs. The controller is kept by reference and captured as a raw pointer in the
 * handlers, so it has to live longer than the view.
 */
#include "features/wallet/ext/ui/ext_detail_view.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace ext_detail_view_detail {

// The name and role arguments trade places on the way to walletText. A size of 0 or less leaves
// the font as walletText set it.
QLabel* label(const QString& text, const QString& name = {}, const QString& role = {}, double points = 0) {
    QLabel* l = walletText(text, role, name);
    if (points > 0) l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

// Takes a translation key, not finished text, and sets no object name; the cards under the
// headings carry the names.
QLabel* heading(const QString& key) {
    QLabel* l = label(zk::tr(key));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Only 2 and 3 have labels of their own. Any other number, 0 and 1 included, reads as visible to
// oneself, so an unknown value is never shown as wider than that.
QString visibilityLabel(int v) {
    if (v == 2) return zk::tr(QStringLiteral("wallet_visibility_friends"));
    if (v == 3) return zk::tr(QStringLiteral("wallet_visibility_everyone"));
    return zk::tr(QStringLiteral("wallet_visibility_self"));
}

}  // namespace ext_detail_view_detail

ExtDetailView::ExtDetailView(ExtDetailController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_ext_detail_view"));
    m_stack = walletViewStack(this);
    // The first change sets m_pending and posts the rebuild; further ones before it runs return at
    // once, so loading and bound changing together cost one rebuild. Posting also lets a click or
    // toggle handler finish before the page that holds its widget is replaced. The posted call is
    // dropped if the view is gone by then.
    auto soon = [this] {
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    // The page follows these values alone. Others it reads, such as walletName(), extOff() and
    // canReceive(), are picked up when one of these changes.
    const ExtDetailController& c = m_controller;
    for (RxNotifier* n : {c.bound().notifier(), c.conn().notifier(), c.loading().notifier(), c.failed().notifier(),
                          c.disconnecting().notifier(), c.unbinding().notifier(), c.disconnectFailed().notifier(),
                          c.config().notifier(), c.curatedReady().notifier(), c.receive().notifier(),
                          c.visibility().notifier(), c.savingReceive().notifier(), c.savingVisibility().notifier()})
        connect(n, &RxNotifier::changed, this, soon);
    rebuild();
}

void ExtDetailView::rebuild() {
    // Reset first, so that a change during the build can queue the next pass.
    m_pending = false;
    ExtDetailController* c = &m_controller;
    QWidget* page = nullptr;
    // A failure wins over loading, so the retry is offered even if the loading flag is still set.
    // The next branch also catches a missing bound address, which is what lets buildReady() read
    // it without a check.
    if (c->failed().get()) {
        AppErrorStateArgs args;
        args.messageKey = QStringLiteral("wallet_load_failed");
        args.onRetry = [c] { c->retry(); };
        page = new AppErrorState(args);
        page->setObjectName(QStringLiteral("wallet_ext_detail_error"));
    } else if (c->loading().get() || !c->bound().get()) {
        // Has the same object name as the finished page; only the error page is named differently.
        page = new QWidget;
        page->setObjectName(QStringLiteral("wallet_ext_detail_page"));
        auto* col = new QVBoxLayout(page);
        col->addWidget(new AppLogoBusy, 0, Qt::AlignCenter);
        col->addWidget(ext_detail_view_detail::label(zk::tr(QStringLiteral("loading"))), 0, Qt::AlignCenter);
    } else {
        page = buildReady();
    }
    // Moves the focus out of the old page before it is swapped away, so that keyboard input stays
    // with this view.
    if (QWidget* focus = focusWidget(); focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
}

// Builds the whole page in one pass and must be called only with a bound address present, as
// rebuild() ensures.
QWidget* ExtDetailView::buildReady() {
    namespace d = ext_detail_view_detail;
    ExtDetailController* c = &m_controller;
    const ExtAddress bound = *c->bound().get();
    // Disconnecting and unbinding lock the connection button, the receive switch, the visibility
    // row and the unbind button together. The two saving flags are left out on purpose of this
    // value: they lock only the receiving controls.
    const bool busy = c->disconnecting().get() || c->unbinding().get();
    const bool connected = c->conn().get() == ExtConn::connected;
    const QString walletName = c->walletName();

    auto* body = new AppFormBody;
    body->setObjectName(QStringLiteral("wallet_ext_detail_page"));

    // Head: the wallet as a payer source (name, its badges) and the address under it.
    auto* head = new AppFormCard;
    head->setObjectName(QStringLiteral("wallet_ext_detail_head"));
    head->column()->setSpacing(8);
    WalletSourceTileArgs tile;
    // Falls back to a source made from the address alone when the controller has none, so the tile
    // can be built in either case.
    tile.source = c->source().value_or(WalletSource::external(c->address()));
    tile.asset = c->walletAsset();
    tile.key = QStringLiteral("wallet_ext_detail_tile");
    head->addChild(new WalletSourceTile(tile));
    WalletAddressTextArgs addr;
    addr.text = bound.address;
    addr.pointSize = 14;
    addr.selectable = true;
    addr.key = QStringLiteral("wallet_ext_detail_address");
    head->addChild(new WalletAddressText(addr));
    body->addChild(head);

    // Networks: each with its icon when the configuration knows it.
    body->addChild(d::heading(QStringLiteral("wallet_ext_networks")));
    auto* nets = new AppFormCard;
    nets->setObjectName(QStringLiteral("wallet_ext_networks"));
    nets->column()->setSpacing(12);
    // Each row is named by its chain id, so id 56 gives wallet_ext_net_56. The icon depends on
    // networkOf() finding the chain; the name is shown regardless.
    for (qint64 id : c->chainIds()) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("wallet_ext_net_") + QString::number(id));
        auto* l = new QHBoxLayout(line);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        if (const std::optional<WalletNetwork> n = c->networkOf(id)) l->addWidget(new ChainIcon(n->family, n, 20));
        l->addWidget(d::label(c->networkName(id), {}, {}, 14), 1);
        nets->addChild(line);
    }
    // For any kind but 1 the card ends with a warning that names the network of verifyChain.
    if (bound.kind != 1) {
        AppNoticeArgs n;
        n.warn = true;
        n.icon = AppIcon::warning;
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
    conn->column()->setSpacing(12);
    auto* badgeRow = new QWidget;
    auto* br = new QHBoxLayout(badgeRow);
    br->setContentsMargins(0, 0, 0, 0);
    br->setSpacing(8);
    auto* badge = new AppBadge(zk::tr(connected ? QStringLiteral("wallet_ext_connected") : QStringLiteral("wallet_ext_disconnected")),
                               connected ? BadgeTone::success : BadgeTone::neutral);
    badge->setObjectName(QStringLiteral("wallet_ext_conn_badge"));
    br->addWidget(badge, 0, Qt::AlignVCenter);
    // The wallet's name appears only beside a connected badge and only if it is known. When it is
    // left out, the stretch added below keeps the badge at the left edge.
    if (connected && !walletName.isEmpty()) {
        QLabel* name = d::label(walletName, QStringLiteral("wallet_ext_conn_wallet"), {}, 14);
        name->setWordWrap(false);
        br->addWidget(name, 1, Qt::AlignVCenter);
    }
    br->addStretch();
    conn->addChild(badgeRow);
    // Shown for a failed disconnect, whichever button follows: the flag is tested apart from
    // connected.
    if (c->disconnectFailed().get()) {
        AppNoticeArgs n;
        n.warn = true;
        n.icon = AppIcon::warning;
        n.message = zk::tr(QStringLiteral("wallet_ext_relay_offline"));
        auto* notice = new AppNotice(n);
        notice->setObjectName(QStringLiteral("wallet_ext_disconnect_offline"));
        conn->addChild(notice);
    }
    QPushButton* action = nullptr;
    if (connected) {
        // The label is left empty while disconnecting because the spinner takes its place inside
        // the same button.
        const bool spinning = c->disconnecting().get();
        action = new QPushButton(spinning ? QString() : zk::tr(QStringLiteral("wallet_ext_disconnect")));
        action->setObjectName(QStringLiteral("wallet_ext_disconnect"));
        action->setProperty("variant", QStringLiteral("outlined"));
        // An empty button would have nothing to announce, so the accessible name carries the text
        // that the label lost.
        if (spinning) {
            // The spinner stands where the label was, so the button keeps its size.
            action->setAccessibleName(zk::tr(QStringLiteral("wallet_ext_disconnect")));
            auto* in = new QHBoxLayout(action);
            in->setContentsMargins(0, 0, 0, 0);
            auto* spin = new AppInlineSpinner;
            spin->setObjectName(QStringLiteral("wallet_ext_disconnect_busy"));
            in->addWidget(spin, 0, Qt::AlignCenter);
        }
        connect(action, &QPushButton::clicked, this, [c] { c->disconnect(); });
    } else {
        action = new QPushButton(zk::tr(QStringLiteral("wallet_ext_connect_now")));
        action->setObjectName(QStringLiteral("wallet_ext_connect_now"));
        action->setProperty("variant", QStringLiteral("filled"));
        action->setIcon(AppIcons::icon(AppIcon::hub, presentThemeColor().onPrimary(), 18));
        connect(action, &QPushButton::clicked, this, [c] { c->connectNow(); });
    }
    // Applies to both buttons. While a disconnect runs, this is what keeps a second click from
    // starting another.
    action->setEnabled(!busy);
    conn->addChild(action);
    body->addChild(conn);

    // Receiving.
    body->addChild(d::heading(QStringLiteral("wallet_ext_receive_group")));
    auto* recv = new AppFormCard;
    recv->setObjectName(QStringLiteral("wallet_ext_receive"));
    recv->column()->setSpacing(12);
    if (c->canReceive()) {
        auto* row = new QWidget;
        auto* rr = new QHBoxLayout(row);
        rr->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        QLabel* set = d::label(zk::tr(QStringLiteral("wallet_ext_receive_set")), QStringLiteral("wallet_ext_receive_set"), {}, 14);
        set->setWordWrap(false);
        texts->addWidget(set);
        texts->addWidget(d::label(zk::tr(QStringLiteral("wallet_ext_receive_desc")), QStringLiteral("wallet_ext_receive_desc"),
                                  QStringLiteral("secondary"), 12));
        if (c->extOff())
            texts->addWidget(d::label(zk::tr(QStringLiteral("wallet_ext_receive_paused")), QStringLiteral("wallet_ext_receive_paused"),
                                      QStringLiteral("secondary"), 12));
        rr->addLayout(texts, 1);
        // The switch is replaced by a spinner while its value is being saved, so it cannot be
        // toggled again in the meantime.
        if (c->savingReceive().get()) {
            auto* spin = new AppInlineSpinner;
            spin->setObjectName(QStringLiteral("wallet_ext_receive_busy"));
            rr->addWidget(spin, 0, Qt::AlignVCenter);
        } else {
            // The value goes in through the constructor, before toggled is connected, so building
            // the page cannot call toggleReceive() by itself.
            auto* sw = new AppSwitch(c->receive().get());
            sw->setObjectName(QStringLiteral("wallet_ext_receive_switch"));
            // With extOff() set, receiving can be switched off but not on. If it is on, the last
            // term is !(true && false), so the switch works; if it is off, the term is !(true &&
            // true) and the switch is locked. A visibility save locks it as well.
            sw->setEnabled(!busy && !c->savingVisibility().get() && !(c->extOff() && !c->receive().get()));
            connect(sw, &AppSwitch::toggled, this, [c](bool on) { c->toggleReceive(on); });
            rr->addWidget(sw, 0, Qt::AlignVCenter);
        }
        recv->addChild(row);
        // Who may see the address matters only while receiving is on, so the row disappears with
        // the switch off.
        if (c->receive().get()) recv->addChild(buildVisibilityRow(busy));
    } else {
        // Without canReceive() there is no switch at all, only a note naming the network of
        // verifyChain.
        recv->addChild(d::label(zk::tr(QStringLiteral("wallet_ext_contract_note"), {{QStringLiteral("network"), c->networkName(bound.verifyChain)}}),
                                QStringLiteral("wallet_ext_contract_note"), QStringLiteral("secondary"), 12));
    }
    body->addChild(recv);

    auto* unbind = new QPushButton(zk::tr(QStringLiteral("wallet_ext_unbind")));
    unbind->setObjectName(QStringLiteral("wallet_ext_unbind"));
    unbind->setProperty("variant", QStringLiteral("dangerOutlined"));
    // Unbinding has no spinner of its own; the locked buttons are the sign that it runs.
    unbind->setEnabled(!busy);
    connect(unbind, &QPushButton::clicked, this, [c] { c->unbind(); });
    auto* gap = new QWidget;
    gap->setFixedHeight(24);
    body->addChild(gap);
    body->addChild(unbind);
    return body;
}

// Who may see the receive address: the title on the left, the choice and a
// chevron (a spinner while it saves) on the right; the whole row is the tap.
QWidget* ExtDetailView::buildVisibilityRow(bool busy) {
    namespace d = ext_detail_view_detail;
    ExtDetailController* c = &m_controller;
    const bool saving = c->savingVisibility().get();
    auto* row = new QPushButton;
    row->setObjectName(QStringLiteral("wallet_ext_receive_vis"));
    row->setProperty("variant", QStringLiteral("text"));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(zk::tr(QStringLiteral("wallet_visibility_title")));
    // The counterpart of the check on the receive switch: each control is locked while the other
    // saves, so two saves cannot be started side by side from this page.
    row->setEnabled(!busy && !saving && !c->savingReceive().get());
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 6, 0, 6);
    l->setSpacing(8);
    QLabel* title = d::label(zk::tr(QStringLiteral("wallet_visibility_title")), {}, {}, 14);
    title->setWordWrap(false);
    // The labels lie on top of the button and would otherwise be under the pointer in its place.
    // Passing the mouse through makes the whole row clickable. The chevron needs the same; the
    // spinner does not, because the row is disabled while it shows.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(title, 1);
    QLabel* value = d::label(d::visibilityLabel(c->visibility().get()), QStringLiteral("wallet_ext_receive_vis_value"),
                             QStringLiteral("secondary"), 13);
    value->setWordWrap(false);
    value->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(value);
    if (saving) {
        auto* spin = new AppInlineSpinner;
        spin->setObjectName(QStringLiteral("wallet_ext_receive_vis_busy"));
        l->addWidget(spin);
    } else {
        auto* chevron = new QLabel;
        // Passes on the screen's scale factor, so the 20-unit icon can be drawn with enough pixels
        // on a scaled display.
        chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, presentThemeColor().muted(), 20, devicePixelRatioF()));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(chevron);
    }
    // QPushButton takes its size from its own text and icon, not from a layout placed inside it,
    // and this one has neither. The height is therefore taken from the layout, which must already
    // hold all its items.
    row->setMinimumHeight(l->sizeHint().height());
    connect(row, &QPushButton::clicked, this, [c] { c->changeVisibility(); });
    return row;
}

}  // namespace zk
