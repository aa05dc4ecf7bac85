/*
 * Draws the connecting of an external wallet as one page at a time in a stack, built afresh from
 * the controller's state. A change in a watched value queues a rebuild, which picks a storage
 * error page, the done panel or the form; the form holds either the progress card or the QR card.
 * The pages keep no state of the flow: a click calls the controller, and the result comes back
 * through its notifiers. The view holds the controller by reference and the click handlers by raw
 * pointer, so the controller must outlive the view.
 */
#include "features/wallet/ext/ui/ext_connect_view.h"

#include "core/translator.h"
#include "features/wallet/ext/ui/wc_peer_icon.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace ext_connect_view_detail {

// Takes the name before the role, while walletText takes the role first. With points at 0 the font
// that walletText chose is kept.
QLabel* label(const QString& text, const QString& name = {}, const QString& role = {}, double points = 0) {
    QLabel* l = walletText(text, role, name);
    if (points > 0) l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

QLabel* heading(const QString& text, const QString& name) {
    QLabel* l = label(text, name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The text comes in already translated; key only becomes the object name. The warning icon is set
// for warn and for danger, so a plain notice keeps the default icon of AppNoticeArgs.
AppNotice* notice(const QString& key, const QString& text, bool warn = false, bool danger = false) {
    AppNoticeArgs n;
    n.message = text;
    n.warn = warn;
    n.danger = danger;
    if (warn || danger) n.icon = AppIcon::warning;
    auto* w = new AppNotice(n);
    w->setObjectName(key);
    return w;
}

}  // namespace ext_connect_view_detail

// The first page is built directly, so the view has content as soon as it is constructed; later
// pages come through the queued path.
ExtConnectView::ExtConnectView(ExtConnectController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_ext_connect_view"));
    m_stack = walletViewStack(this);
    // Merges a burst of changes into one rebuild: if state, errorText and qrFailed change in one
    // go, the first sets m_pending and queues the call, and the other two return early. Queuing
    // also matters because a change can start in the click handler of a button on the current
    // page, and an immediate rebuild would replace that button while its signal is still running.
    // With this as the context object, Qt drops the queued call if the view is destroyed first.
    auto soon = [this] {
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    // Only these values trigger a rebuild. The builders read others too, such as pairingUri() and
    // logo(); a change there shows with the next rebuild that a listed value causes. A new value
    // that must refresh the page by itself belongs in this list.
    const ExtConnectController& c = m_controller;
    for (RxNotifier* n : {c.state().notifier(), c.hostState().notifier(), c.errorText().notifier(), c.ocaNotice().notifier(),
                          c.qrFailed().notifier(), c.qrErrorText().notifier(), c.config().notifier()})
        connect(n, &RxNotifier::changed, this, soon);
    rebuild();
}

// Clears m_pending before reading anything, so a change that arrives while the page is being built
// queues another pass instead of being swallowed.
void ExtConnectView::rebuild() {
    m_pending = false;
    const ExtConnectController& c = m_controller;
    QWidget* page = nullptr;
    // The order decides what wins: a storage error replaces the page whatever the connect state
    // is, and the done panel comes next. In sign-only use a state of ExtCDone still leads to the
    // form, because the done panel tells of a bound wallet.
    if (c.hostState().get() == ExtHostState::unavailable) page = buildStorage(false);
    else if (c.hostState().get() == ExtHostState::corrupt) page = buildStorage(true);
    else if (!c.signOnly() && std::holds_alternative<ExtCDone>(c.state().get())) page = buildDone();
    else page = buildForm();
    // Must run before the swap: if the focus sits inside the old page, the view takes it over, so
    // that it does not jump to some other widget when that page goes.
    if (QWidget* focus = focusWidget(); focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
}

// One key serves as the translation key and as messageKey. Both cases offer a retry; only corrupt
// records add the button that clears them, since an unavailable store gets no offer to delete
// anything.
QWidget* ExtConnectView::buildStorage(bool corrupt) {
    ExtConnectController* c = &m_controller;
    AppErrorStateArgs args;
    const QString key = corrupt ? QStringLiteral("wallet_wc_storage_corrupt") : QStringLiteral("wallet_wc_storage_unavailable");
    args.message = zk::tr(key);
    args.messageKey = key;
    args.retryKey = QStringLiteral("wallet_wc_retry");
    args.onRetry = [c] { c->retry(); };
    if (corrupt) {
        auto* clear = new QPushButton(zk::tr(QStringLiteral("wallet_wc_clear_records")));
        clear->setObjectName(QStringLiteral("wallet_wc_clear_records"));
        clear->setProperty("variant", QStringLiteral("text"));
        connect(clear, &QPushButton::clicked, this, [c] { c->clearRecords(); });
        args.extras = {clear};
    }
    auto* page = new AppErrorState(args);
    page->setObjectName(QStringLiteral("wallet_ext_connect_page"));
    return page;
}

// Stacks the notices first and the working part last. The notices are independent of each other,
// so the busy, error and retry ones can all stand above the same card.
QWidget* ExtConnectView::buildForm() {
    namespace d = ext_connect_view_detail;
    ExtConnectController* c = &m_controller;
    auto* body = new AppFormBody;
    body->setObjectName(QStringLiteral("wallet_ext_connect_page"));
    if (c->signOnly()) {
        body->addChild(d::notice(QStringLiteral("wallet_sign_connect_desc"), zk::tr(QStringLiteral("wallet_sign_connect_desc"))));
    } else {
        body->addChild(d::notice(QStringLiteral("wallet_ext_connect_desc"), zk::tr(QStringLiteral("wallet_ext_connect_desc"))));
        body->addChild(d::notice(QStringLiteral("wallet_ext_privacy"), zk::tr(QStringLiteral("wallet_ext_privacy"))));
    }
    const bool busy = c->hostState().get() == ExtHostState::busy;
    if (busy) {
        // Built by hand because the notice() helper has no way to pass an action button.
        AppNoticeArgs n;
        n.icon = AppIcon::warning;
        n.warn = true;
        n.message = zk::tr(QStringLiteral("wallet_wc_other_tab"));
        n.actionLabel = zk::tr(QStringLiteral("retry"));
        n.actionKey = QStringLiteral("wallet_wc_busy_action");
        n.onAction = [c] { c->retry(); };
        auto* w = new AppNotice(n);
        w->setObjectName(QStringLiteral("wallet_wc_other_tab"));
        body->addChild(w);
    }
    // The controller's text is shown as it stands, without a lookup here. The flags are warn off
    // and danger on, which still gives the warning icon.
    if (const std::optional<QString>& error = c->errorText().get())
        body->addChild(d::notice(QStringLiteral("wallet_ext_error"), *error, false, true));
    if (c->ocaNotice().get())
        body->addChild(d::notice(QStringLiteral("wallet_ext_oca_retry"), zk::tr(QStringLiteral("wallet_ext_oca_retry")), true));
    // Progress is tested before busy, so a running connection keeps its card even while the host
    // reports busy. Busy with nothing in progress leaves only the notices, whose retry is then the
    // way on; no code is offered in that state.
    if (c->inProgress()) body->addChild(buildProgress());
    else if (!busy) {
        body->addChild(d::heading(zk::tr(QStringLiteral("wallet_ext_qr_group")), QStringLiteral("wallet_ext_qr_group")));
        body->addChild(buildQr());
    }
    return body;
}

// Fills one card according to qrSlot(). The card keeps its object name in all four slots, so only
// its content tells them apart.
QWidget* ExtConnectView::buildQr() {
    namespace d = ext_connect_view_detail;
    ExtConnectController* c = &m_controller;
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_ext_qr_card"));
    switch (c->qrSlot()) {
    case ExtQrSlot::spinner: {
        auto* spin = new AppInlineSpinner;
        spin->setObjectName(QStringLiteral("wallet_ext_qr_spinner"));
        card->column()->addWidget(spin, 0, Qt::AlignHCenter);
        break;
    }
    case ExtQrSlot::qr: {
        auto* qr = new AppQrImage(c->pairingUri(), 220);
        qr->setObjectName(QStringLiteral("wallet_ext_qr"));
        card->column()->addWidget(qr, 0, Qt::AlignHCenter);
        QLabel* caption = d::label(zk::tr(QStringLiteral("wallet_ext_qr_desc")), QStringLiteral("wallet_ext_qr_desc"),
                                   QStringLiteral("secondary"));
        caption->setAlignment(Qt::AlignHCenter);
        card->addChild(caption);
        break;
    }
    case ExtQrSlot::timeout:
    case ExtQrSlot::failed: {
        // Both endings share the error layout and the refresh button. A time-out has a fixed text;
        // a failure shows the controller's qrErrorText, or the general load message when there is
        // none.
        const bool timeout = c->qrSlot() == ExtQrSlot::timeout;
        AppErrorStateArgs args;
        args.compact = true;
        if (timeout) args.message = zk::tr(QStringLiteral("wallet_ext_pair_timeout"));
        else args.message = c->qrErrorText().get().value_or(zk::tr(QStringLiteral("msg_load_failed")));
        args.messageKey = timeout ? QStringLiteral("wallet_ext_pair_timeout") : QStringLiteral("wallet_ext_qr_failed");
        args.retryKey = QStringLiteral("wallet_ext_qr_refresh");
        args.onRetry = [c] { c->refreshQr(); };
        card->addChild(new AppErrorState(args));
        break;
    }
    }
    return card;
}

// Covers two phases: ExtCWaitSign shows the signing title, and whatever else the controller counts
// as in progress shows the binding title.
QWidget* ExtConnectView::buildProgress() {
    namespace d = ext_connect_view_detail;
    ExtConnectController* c = &m_controller;
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_ext_progress"));
    card->column()->setSpacing(12);
    // The inline spinner: the logo busy indicator draws nothing where the product logo is not shipped.
    auto* spin = new AppInlineSpinner;
    spin->setObjectName(QStringLiteral("wallet_ext_progress_busy"));
    card->column()->addSpacing(8);
    card->column()->addWidget(spin, 0, Qt::AlignHCenter);
    const bool signing = std::holds_alternative<ExtCWaitSign>(c->state().get());
    QLabel* title = d::heading(zk::tr(signing ? QStringLiteral("wallet_ext_wait_sign") : QStringLiteral("wallet_ext_binding")),
                               QStringLiteral("wallet_ext_progress_title"));
    // Bold is set again on the resized font, so the title stays bold whatever sized() does with
    // the weight.
    QFont big = KitTextScale::sized(title->font(), 16);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignHCenter);
    card->addChild(title);
    // Cancel exists only while the wallet is asked to sign. Once the binding runs, the card offers
    // no button at all.
    if (signing) {
        QLabel* note = d::label(zk::tr(QStringLiteral("wallet_ext_siwe_note")), QStringLiteral("wallet_ext_siwe_note"),
                                QStringLiteral("secondary"), 13);
        note->setAlignment(Qt::AlignHCenter);
        card->addChild(note);
        auto* cancel = new QPushButton(zk::tr(QStringLiteral("cancel")));
        cancel->setObjectName(QStringLiteral("wallet_ext_cancel"));
        cancel->setProperty("variant", QStringLiteral("outlined"));
        connect(cancel, &QPushButton::clicked, this, [c] { c->cancel(); });
        card->addChild(cancel);
    }
    return card;
}

QWidget* ExtConnectView::buildDone() {
    namespace d = ext_connect_view_detail;
    ExtConnectController* c = &m_controller;
    // The state must hold ExtCDone, or std::get throws; rebuild() checks this before calling. The
    // copy keeps the panel's data steady while the widgets are built.
    const ExtCDone done = std::get<ExtCDone>(c->state().get());
    auto* body = new AppFormBody;
    body->setObjectName(QStringLiteral("wallet_ext_done_panel"));
    auto* check = new QLabel;
    check->setObjectName(QStringLiteral("wallet_ext_done_check"));
    check->setPixmap(AppIcons::icon(AppIcon::checkCircle, presentThemeColor().successText(), 56).pixmap(56, 56));
    check->setAlignment(Qt::AlignHCenter);
    body->addChild(check);
    QLabel* title = d::heading(zk::tr(QStringLiteral("wallet_ext_bound_title")), QStringLiteral("wallet_ext_bound_title"));
    QFont big = title->font();
    // Scales the title from the label's own size, so 10 points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    title->setAlignment(Qt::AlignHCenter);
    body->addChild(title);

    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_ext_done_card"));
    card->column()->setSpacing(8);
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    // A wallet that gave no name gets the general badge text. The icon's initial is taken from the
    // same string, so icon and label agree.
    const QString name = done.walletName.isEmpty() ? zk::tr(QStringLiteral("wallet_ext_badge")) : done.walletName;
    row->setSpacing(8);
    row->addWidget(new WcPeerIcon(c->logo().value_or(QString()), walletInitial(name), 32));
    QLabel* nameLabel = d::label(name, QStringLiteral("wallet_ext_done_name"), {}, 14);
    nameLabel->setWordWrap(false);  // one line
    row->addWidget(nameLabel, 1);
    card->addChild(head);
    WalletAddressTextArgs addr;
    addr.text = done.address.address;
    addr.selectable = true;
    addr.pointSize = 14;
    addr.key = QStringLiteral("wallet_ext_done_address");
    card->addChild(new WalletAddressText(addr));
    // One row per chain, named after its id: chain 1 becomes wallet_ext_done_net_1. A chain for
    // which networkOf() finds nothing still gets a row, with its name but no icon.
    for (const qint64 id : done.chainIds) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("wallet_ext_done_net_") + QString::number(id));
        auto* l = new QHBoxLayout(line);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        if (const std::optional<WalletNetwork> n = c->networkOf(id)) l->addWidget(new ChainIcon(n->family, n, 20));
        l->addWidget(d::label(c->networkName(id), {}, {}, 14), 1);
        card->addChild(line);
    }
    body->addChild(card);
    body->addChild(d::notice(QStringLiteral("wallet_ext_bound_check"), zk::tr(QStringLiteral("wallet_ext_bound_check")), true));
    auto* finish = new QPushButton(zk::tr(QStringLiteral("wallet_done")));
    finish->setObjectName(QStringLiteral("wallet_ext_done"));
    finish->setProperty("variant", QStringLiteral("filled"));
    // Leaving the panel is up to the controller; the view does not close itself.
    connect(finish, &QPushButton::clicked, this, [c] { c->finish(); });
    body->addChild(finish);
    return body;
}

}  // namespace zk
