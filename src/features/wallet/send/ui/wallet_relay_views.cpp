/*
 * Builds the widgets for a transfer that one device asks another to sign: the form that creates
 * the request, the page that waits for it, the list with its detail sheet, and the reject part of
 * the send page. The three views hold a reference to their controller and keep no request or typed
 * text themselves. They listen to the controller's values, build a whole new page when one changes
 * and let replace() swap it into their stack. Clicks go back as calls on the controller, whose
 * changed values then lead to the next build. The controllers have to outlive these widgets, since
 * handlers hold plain pointers or references to them.
 */
#include "features/wallet/send/ui/wallet_relay_views.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/wallet/send/ui/wallet_asset_picker.h"
#include "features/wallet/send/ui/wallet_quick_amounts.h"
#include "features/wallet/send/wallet_relay_create_controller.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "page_parts/wallet/parts/wallet_token_notes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/visibility_gate.h"
#include "features/wallet/send/wallet_relay_list_controller.h"
#include "features/wallet/send/wallet_relay_rules.h"
#include "features/wallet/send/wallet_relay_wait_controller.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_status_panel.h"

#include <QDateTime>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace wallet_relay_views_detail {

// The return value is the page to show, while col is set to the layout inside it. Callers add
// their rows to col and hand the page to replace().
QWidget* column(QVBoxLayout*& col) { return walletScrollColumn(col, {480, 20, 20}); }

// role is a style word such as "secondary", "warn" or "danger", and empty for plain text.
QLabel* text(const QString& value, const QString& role = {}, const QString& name = {}, bool selectable = false) {
    return walletText(value, role, name, selectable);
}

// A transaction id wraps between any two characters rather than running out of the page.
QLabel* hashText(const QString& value, const QString& name) {
    WalletAddressTextArgs args;
    args.text = value;
    args.kind = WalletAddressKind::hash;
    args.pointSize = 12;
    args.selectable = true;
    args.key = name;
    return new WalletAddressText(std::move(args));
}

// Starts from the label's own font and changes only the weight, so the size walletText chose
// stays.
QLabel* bold(const QString& value, const QString& name = {}, bool selectable = false) {
    QLabel* l = text(value, {}, name, selectable);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The look is picked by the "variant" property; the callers here use filled, outlined, text and
// danger. Nothing is connected yet: each caller wires the click itself.
QPushButton* button(const QString& label, const QString& name, const QString& variant) {
    auto* b = new QPushButton(label);
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setMinimumHeight(44);
    return b;
}

// The stretches of 1 above and 2 below share out the free height, so the logo sits above the
// middle: 300 spare pixels become 100 above and 200 below.
QWidget* busy() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_relay_busy_panel"));
    auto* col = new QVBoxLayout(box);
    col->addStretch(1);
    col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
    QLabel* l = text(zk::tr(QStringLiteral("loading")), QStringLiteral("secondary"));
    l->setAlignment(Qt::AlignCenter);
    col->addWidget(l);
    col->addStretch(2);
    return box;
}

// A label over a value, as the send page's fields.
QWidget* field(const QString& label, QWidget* value) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addWidget(text(label, QStringLiteral("secondary")));
    // The layout makes box the parent of value, so the caller hands the widget over and does not
    // delete it.
    col->addWidget(value);
    return box;
}

QFrame* card(const QString& name) {
    auto* frame = new QFrame;
    frame->setObjectName(name);
    frame->setProperty("variant", QStringLiteral("card"));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// Leaves the stack with page as its single entry. removeWidget() only takes the old page out and
// does not delete it, hence the deleteLater(). Deleting at once would break a rebuild that was
// started by a button on the old page, because that button's click handler is still running. Until
// the event loop gets to the deletion, the old page and the handlers tied to it still exist.
void replace(QStackedWidget* stack, QWidget* page) {
    while (stack->count() > 0) {
        QWidget* old = stack->widget(0);
        stack->removeWidget(old);
        old->deleteLater();
    }
    stack->addWidget(page);
    stack->setCurrentWidget(page);
}

// amount is a whole number in the token's smallest unit: "2500000" with 6 decimals and the symbol
// ABC gives "2.5 ABC".
QString amountText(const QString& amount, qint64 decimals, const QString& symbol) {
    return AmountFormat::trimmed(amount, int(decimals)) + QLatin1Char(' ') + symbol;
}

// The seconds count from the Unix epoch and are shown in this device's time zone, so two devices
// in different zones print different times for the same request.
QString timeText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// There is no default branch, so a compiler that checks enum switches can point out a state added
// later. A value outside the listed ones falls through to an empty label.
QString stateLabel(WalletRelayState state) {
    switch (state) {
    case WalletRelayState::pending: return zk::tr(QStringLiteral("wallet_relay_state_pending"));
    case WalletRelayState::claimed: return zk::tr(QStringLiteral("wallet_relay_state_claimed"));
    case WalletRelayState::done: return zk::tr(QStringLiteral("wallet_relay_state_done"));
    case WalletRelayState::rejected: return zk::tr(QStringLiteral("wallet_relay_state_rejected"));
    case WalletRelayState::cancelled: return zk::tr(QStringLiteral("wallet_relay_state_cancelled"));
    }
    return {};
}

// The wallet wording is the fallback: it covers an empty source and every value other than "chat"
// and "news". Those two name the peer as well.
QString sourceLine(const WalletRelayRequest& r) {
    const QString source = r.displaySource();
    if (source == QLatin1String("chat"))
        return zk::tr(QStringLiteral("wallet_relay_source_chat"), {{QStringLiteral("name"), r.peerName}});
    if (source == QLatin1String("news"))
        return zk::tr(QStringLiteral("wallet_relay_source_news"), {{QStringLiteral("name"), r.peerName}});
    return zk::tr(QStringLiteral("wallet_relay_source_wallet"));
}

// Pending and claimed requests can still move on; done, rejected and cancelled ones have ended.
// The summary shows the minutes left only for open requests, and the list fades the others.
bool openState(const WalletRelayRequest& r) {
    return r.state == WalletRelayState::pending || r.state == WalletRelayState::claimed;
}

// The selected asset with its marks; with two or more offered on an open form, a tap opens the sheet.
QWidget* assetTile(WalletRelayCreateController& c) {
    // Without an asset the tile still appears, with the pick prompt as its title, an empty
    // subtitle and no marks, so there is something to tap when several assets are offered.
    const std::optional<WalletSendAsset> asset = c.asset().get();
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel* symbol = bold(asset ? asset->token.symbol : zk::tr(QStringLiteral("wallet_send_pick_token")));
    // The symbol shares one line with the marks, so it must not wrap into a narrow column beside
    // them.
    symbol->setWordWrap(false);
    row->addWidget(symbol);
    if (asset && !asset->token.bridge.isEmpty()) {
        auto* mark = new AppBadge(walletBridgeLabel(asset->token.bridge), BadgeTone::primary);
        mark->setObjectName(QStringLiteral("wallet_relay_asset_bridge"));
        row->addWidget(mark);
    }
    if (asset && walletTokenUnreviewed(asset->token)) {
        auto* mark = new AppBadge(zk::tr(QStringLiteral("wallet_token_unreviewed")), BadgeTone::critical);
        mark->setObjectName(QStringLiteral("wallet_relay_asset_unreviewed"));
        row->addWidget(mark);
    }
    // The network kind comes from the controller, not from the asset, but the mark waits for an
    // asset so that the pick prompt stays bare.
    if (asset && c.net() == WalletNet::testnet) {
        auto* mark = new AppBadge(zk::tr(QStringLiteral("wallet_testnet")), BadgeTone::warn);
        mark->setObjectName(QStringLiteral("wallet_relay_asset_testnet"));
        row->addWidget(mark);
    }
    row->addStretch(1);
    AppRecordRowArgs args;
    args.title = title;
    args.subtitleText = asset ? asset->network.name : QString();
    // Both conditions are read while the tile is built. A lock that comes later takes effect
    // because the view rebuilds its form when uncertain or busyLocked changes.
    if (c.assets().get().size() >= 2 && !c.locked()) {
        WalletRelayCreateController* controller = &c;
        args.onTap = [controller] { controller->requestPickAsset(); };
    }
    auto* tile = new AppRecordRow(std::move(args));
    tile->setObjectName(QStringLiteral("wallet_relay_asset"));
    QFrame* box = card(QStringLiteral("wallet_relay_asset_card"));
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(tile);
    return box;
}

// The quick amounts of a tip; a tap writes the amount into the field.
QWidget* quickAmounts(WalletRelayCreateController& c, const QStringList& presets, QLineEdit* amount) {
    const std::optional<WalletSendAsset> asset = c.asset().get();
    // The amounts can only be written with the decimals of a token, so without an asset there are
    // no tiles either. form() checks for null before adding the row.
    if (presets.isEmpty() || !asset) return nullptr;
    WalletRelayCreateController* controller = &c;
    QPointer<QLineEdit> field(amount);
    WalletQuickAmountsArgs args;
    args.presets = presets;
    args.token = asset->token;
    args.amount = &c.amount();
    // Asked at the moment of the tap, so tiles built before a submission began are held back too.
    args.blocked = [controller] { return controller->submitting().get(); };
    args.pick = [controller, field](const QString& text) {
        // A changed text already reaches the controller through the field's textChanged. The
        // direct call below covers a field that is gone, and one that already holds this text and
        // therefore emits nothing.
        if (field) field->setText(text);
        controller->setAmount(text);
    };
    args.keyPrefix = QStringLiteral("wallet_relay_preset_");
    args.name = QStringLiteral("wallet_relay_presets");
    return walletQuickAmounts(std::move(args));
}

}  // namespace wallet_relay_views_detail

// Builds a snapshot of one request for a list card (not selectable) or the detail sheet
// (selectable). It listens to nothing, so the state and the minutes left move on only when the
// caller builds it again, which both do on the controller's tick. The names end in the request id
// to keep the cards apart; while the sheet is open the same names exist in the list and in the
// sheet, so look them up inside one of the two.
QWidget* walletRelaySummary(const WalletRelayListController& controller, const WalletRelayRequest& r, bool selectable) {
    namespace d = wallet_relay_views_detail;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(d::text(d::stateLabel(r.state), QStringLiteral("secondary")), 1);
    if (r.net == WalletNet::testnet)
        top->addWidget(d::text(zk::tr(QStringLiteral("wallet_relay_testnet")), QStringLiteral("warn"),
                               QStringLiteral("wallet_relay_testnet_") + r.reqid));
    // An ended request has nothing left to run out, so it shows its state alone.
    if (d::openState(r))
        top->addWidget(d::text(zk::tr(QStringLiteral("wallet_relay_expire_in"),
                                      {{QStringLiteral("n"), QString::number(walletRelayMinutesLeft(r))}}),
                               QStringLiteral("secondary")));
    col->addLayout(top);
    QLabel* amount = d::bold(d::amountText(r.amount, r.decimals, r.symbol), QStringLiteral("wallet_relay_amount_") + r.reqid, selectable);
    QFont f = amount->font();
    // Relative to the current size, so the amount follows the base font: 10 points become 12. The
    // copied font also keeps the bold weight.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    amount->setFont(f);
    col->addWidget(amount);
    col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_to")),
                            d::text(r.to, {}, QStringLiteral("wallet_relay_to_") + r.reqid, selectable)));
    if (!r.memo.isEmpty()) col->addWidget(d::field(zk::tr(QStringLiteral("wallet_relay_memo")), d::text(r.memo)));
    col->addWidget(d::text(d::sourceLine(r), QStringLiteral("secondary")));
    col->addWidget(d::text(zk::tr(QStringLiteral("wallet_relay_from"), {{QStringLiteral("device"), r.fromDevice},
                                                                         {QStringLiteral("location"), r.fromLocation},
                                                                         {QStringLiteral("time"), d::timeText(r.created)}}),
                           QStringLiteral("secondary")));
    // The one question here that the request cannot answer from its own fields, and the sole use
    // of the controller in this function.
    if (controller.duplicated(r))
        col->addWidget(appNotice(QStringLiteral("wallet_relay_dup_") + r.reqid,
                                 zk::tr(QStringLiteral("wallet_relay_dup")), NoticeTone::warn)
                           .icon(AppIcon::copy)
                           .make());
    return box;
}

// Call this only while controller.relayRequest() holds a value, as it is read without a check. The
// banner keeps the device, place and time as they were at that moment; the error text and the
// reject button follow the controller.
QWidget* walletSendRelayActions(WalletSendController& controller) {
    namespace d = wallet_relay_views_detail;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_send_relay"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const WalletRelayRequest& r = *controller.relayRequest();
    col->addWidget(appNotice(QStringLiteral("wallet_send_relay_banner"),
                             zk::tr(QStringLiteral("wallet_confirm_banner_relay"),
                                    {{QStringLiteral("device"), r.fromDevice},
                                     {QStringLiteral("location"), r.fromLocation},
                                     {QStringLiteral("time"), d::timeText(r.created)}}))
                       .icon(AppIcon::smartphone)
                       .make());
    QLabel* error = d::text({}, QStringLiteral("danger"), QStringLiteral("wallet_send_reject_error"));
    col->addWidget(error);
    // The first call comes with the subscription itself and hides the label while there is no
    // error, so it takes no room in the column.
    controller.rejectError().subscribe(error, [error](const QString& t) {
        error->setText(t);
        error->setVisible(!t.isEmpty());
    });
    QPushButton* reject = d::button(zk::tr(QStringLiteral("wallet_relay_reject")), QStringLiteral("wallet_send_relay_reject"),
                                    QStringLiteral("danger"));
    col->addWidget(reject);
    WalletSendController* c = &controller;
    // Two separate questions: canRejectRelay() decides whether rejecting is offered at all, while
    // preparing and confirming only grey the button out.
    const auto refresh = [c, reject] {
        reject->setVisible(c->canRejectRelay());
        reject->setEnabled(!c->preparing().get() && !c->confirming().get());
    };
    refresh();
    controller.preparing().changes(reject, [refresh](bool) { refresh(); });
    // Starting or ending a rejection can change what canRejectRelay() answers, so the button is
    // looked at again.
    controller.relayRejecting().changes(reject, [refresh](bool) { refresh(); });
    QObject::connect(reject, &QPushButton::clicked, reject, [c] { c->requestRejectRelay(); });
    return box;
}

// --- create

WalletRelayCreateView::WalletRelayCreateView(WalletRelayCreateController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_relay_create"));
    m_stack = walletViewStack(this);
    // m_stack has to exist by now, because subscribing to the phase builds the first page at once.
    // The values below use changes() and only bring later rebuilds, so construction does not build
    // the page several times over.
    m_controller.phase().subscribe(this, [this](WalletRelayCreatePhase) { rebuild(); });
    // form() reads the lock once and builds either fields or plain text, so a lock that comes or
    // goes needs a new page, not an update of the old one.
    m_controller.uncertain().changes(this, [this](bool) { rebuild(); });
    m_controller.busyLocked().changes(this, [this](bool) { rebuild(); });
    // The asset tile, the quick amounts and a peer's address follow the picked asset.
    m_controller.asset().changes(this, [this](const auto&) {
        // The loading and error pages show no asset, and the step to the form phase builds with
        // the asset picked by then. Rebuilding earlier would only replace the busy page with
        // another one.
        if (m_controller.phase().get() == WalletRelayCreatePhase::form) rebuild();
    });
}

// Builds the page of the current phase from scratch. Typed text survives because form() fills its
// fields from the controller, but whatever lives only in the widgets, such as focus and cursor
// position, does not. A new field therefore has to store its text in the controller as well.
void WalletRelayCreateView::rebuild() {
    namespace d = wallet_relay_views_detail;
    QWidget* page = nullptr;
    switch (m_controller.phase().get()) {
    case WalletRelayCreatePhase::loading: page = d::busy(); break;
    case WalletRelayCreatePhase::error: {
        AppErrorStateArgs args;
        args.message = m_controller.error().get();
        args.onRetry = [this] { m_controller.reload(); };
        args.messageKey = QStringLiteral("wallet_relay_load_error");
        args.retryKey = QStringLiteral("wallet_relay_reload");
        page = new AppErrorState(args);
        break;
    }
    case WalletRelayCreatePhase::form: page = form(); break;
    }
    d::replace(m_stack, page);
}

// Builds one of two forms: editable fields, or, when locked, the same values as plain text with a
// retry button. locked is read once and holds for the life of the page; the constructor's handlers
// build a new page when it may have changed.
QWidget* WalletRelayCreateView::form() {
    namespace d = wallet_relay_views_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    const bool locked = m_controller.locked();
    if (m_controller.net() == WalletNet::testnet)
        col->addWidget(appNotice(QStringLiteral("wallet_relay_testnet_notice"),
                                 zk::tr(QStringLiteral("wallet_net_send_notice")), NoticeTone::warn)
                           .make());
    col->addWidget(
        appNotice(QStringLiteral("wallet_relay_create_hint"), zk::tr(QStringLiteral("wallet_relay_create_hint")))
            .icon(AppIcon::smartphone)
            .make());
    const std::optional<WalletSendPreset>& preset = m_controller.preset();
    // The preset is read without a check, so addressLocked() may answer true only while there is
    // one.
    if (m_controller.addressLocked())
        col->addWidget(d::bold(zk::tr(QStringLiteral("wallet_send_peer"), {{QStringLiteral("name"), preset->name},
                                                                             {QStringLiteral("sn"), preset->peer}}),
                               QStringLiteral("wallet_relay_peer")));

    col->addWidget(d::assetTile(m_controller));
    // Two reasons lead to a locked form, with different wording. If both hold, busyLocked decides
    // the text.
    if (locked)
        col->addWidget(appNotice(QStringLiteral("wallet_relay_uncertain"),
                                 zk::tr(m_controller.busyLocked().get() ? QStringLiteral("wallet_relay_busy_locked")
                                                                        : QStringLiteral("wallet_relay_uncertain")),
                                 NoticeTone::warn)
                           .make());

    QLabel* addressError = d::text({}, QStringLiteral("danger"), QStringLiteral("wallet_relay_address_error"));
    QLabel* amountError = d::text({}, QStringLiteral("danger"), QStringLiteral("wallet_relay_amount_error"));
    // The memo has a single possible error, so its text is fixed and refresh only shows or hides
    // it. The other two get their wording from the controller.
    QLabel* memoError = d::text(zk::tr(QStringLiteral("wallet_relay_memo_too_long")), QStringLiteral("danger"),
                                QStringLiteral("wallet_relay_memo_error"));
    // A recipient fixed by the preset and a locked form both end in text that can be selected but
    // not edited. With a fixed recipient on an open form, amount and memo below are still fields.
    if (m_controller.addressLocked() || locked) {
        col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_to")),
                                d::text(m_controller.address().get(), {}, QStringLiteral("wallet_relay_to_locked"), true)));
    } else {
        // The stored text goes in through the constructor, before textChanged is connected, so
        // building the form does not write back to the controller.
        auto* to = new QLineEdit(m_controller.address().get());
        to->setObjectName(QStringLiteral("wallet_relay_to"));
        to->setPlaceholderText(zk::tr(QStringLiteral("wallet_send_to")));
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(to, 1);
        if (m_controller.canScan()) {
            QToolButton* scan = walletScanButton(QStringLiteral("wallet_relay_scan"));
            row->addWidget(scan);
            // The click only asks for a scan; the result does not come back here but through the
            // address value watched below.
            connect(scan, &QToolButton::clicked, this, [this] { m_controller.requestScan(); });
        }
        col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_to")), line));
        col->addWidget(addressError);
        connect(to, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setAddress(t); });
        // A scanned recipient reaches the field through the controller.
        m_controller.address().changes(to, [to](const QString& t) {
            // Typed text comes back here too, by way of setAddress(). Without the comparison
            // setText() would move the cursor to the end after each key pressed in the middle of
            // the address.
            if (to->text() != t) to->setText(t);
        });
    }
    const QStringList presets = m_controller.presetAmounts();
    if (locked) {
        // Built from the parsed amount in smallest units rather than from the typed text: 1500000
        // at 6 decimals reads "1.5" and the symbol. An amount that does not parse shows as 0, and
        // without an asset the row stays empty.
        const QString amount = m_controller.asset().get()
                                   ? d::amountText(m_controller.parsedAmount().value_or(QStringLiteral("0")),
                                                   m_controller.asset().get()->token.decimals,
                                                   m_controller.asset().get()->token.symbol)
                                   : QString();
        col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_amount")),
                                d::bold(amount, QStringLiteral("wallet_relay_amount_locked"))));
        // A memo of spaces alone counts as none and gets no row.
        if (!m_controller.memo().get().trimmed().isEmpty())
            col->addWidget(d::field(zk::tr(QStringLiteral("wallet_relay_memo")), d::text(m_controller.memo().get().trimmed())));
    } else {
        // Created before the quick amounts although it stands below them, because their taps write
        // into this field.
        auto* amount = new QLineEdit(m_controller.amount().get());
        amount->setObjectName(QStringLiteral("wallet_relay_amount"));
        amount->setPlaceholderText(QStringLiteral("0"));
        if (QWidget* quick = d::quickAmounts(m_controller, presets, amount)) col->addWidget(quick);
        col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_amount")), amount));
        col->addWidget(amountError);
        auto* memo = new QLineEdit(m_controller.memo().get());
        memo->setObjectName(QStringLiteral("wallet_relay_memo"));
        col->addWidget(d::field(zk::tr(QStringLiteral("wallet_relay_memo")), memo));
        col->addWidget(memoError);
        // This runs one way only. Nothing carries the controller's amount back into the field,
        // unlike the address above, which is why quickAmounts() writes to both.
        connect(amount, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setAmount(t); });
        connect(memo, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setMemo(t); });
    }
    QLabel* error = d::text({}, QStringLiteral("danger"), QStringLiteral("wallet_relay_error"));
    col->addWidget(error);
    // Submitting and retrying are one button with one name and one call, requestSubmit(); the lock
    // changes only the label.
    QPushButton* submit = d::button(zk::tr(locked ? QStringLiteral("wallet_relay_retry") : QStringLiteral("wallet_relay_submit")),
                                    QStringLiteral("wallet_relay_submit"), QStringLiteral("filled"));
    col->addWidget(submit);
    connect(submit, &QPushButton::clicked, this, [this] { m_controller.requestSubmit(); });
    // Giving up is offered for the uncertain lock alone. Under busyLocked the form leaves just the
    // retry.
    if (locked && !m_controller.busyLocked().get()) {
        QPushButton* abandon = d::button(zk::tr(QStringLiteral("wallet_relay_abandon")), QStringLiteral("wallet_relay_abandon"),
                                         QStringLiteral("text"));
        col->addWidget(abandon, 0, Qt::AlignHCenter);
        connect(abandon, &QPushButton::clicked, this, [this] { m_controller.requestAbandon(); });
        m_controller.submitting().subscribe(abandon, [abandon](bool busy) { abandon->setEnabled(!busy); });
    }
    col->addStretch(1);

    // Reads all messages and the button state again on any change instead of one handler per
    // field, because an answer such as canSubmit() can depend on several values at once. An empty
    // message hides its label. locked is the copy form() built the rows with, so the button's
    // wording always matches them.
    const auto refresh = [this, addressError, amountError, memoError, submit, error, locked] {
        addressError->setText(m_controller.addressError());
        addressError->setVisible(!addressError->text().isEmpty());
        amountError->setText(m_controller.amountError());
        amountError->setVisible(!amountError->text().isEmpty());
        memoError->setVisible(m_controller.memoTooLong());
        const QString e = m_controller.submitError().get();
        error->setText(e);
        error->setVisible(!e.isEmpty());
        submit->setEnabled(m_controller.canSubmit());
        // The label doubles as the progress display. Once the submission ends, the next refresh
        // puts the submit or retry wording back.
        if (m_controller.submitting().get())
            submit->setText(zk::tr(QStringLiteral("loading")));
        else
            submit->setText(zk::tr(locked ? QStringLiteral("wallet_relay_retry") : QStringLiteral("wallet_relay_submit")));
    };
    // The one subscribe() among these gives the first refresh; the others follow changes. All are
    // tied to page and not to the view: tied to the view they would outlive a rebuild, pile up
    // with each new form and reach for labels that are already deleted.
    m_controller.address().subscribe(page, [refresh](const QString&) { refresh(); });
    m_controller.amount().changes(page, [refresh](const QString&) { refresh(); });
    m_controller.memo().changes(page, [refresh](const QString&) { refresh(); });
    m_controller.asset().changes(page, [refresh](const auto&) { refresh(); });
    m_controller.submitError().changes(page, [refresh](const QString&) { refresh(); });
    m_controller.submitting().changes(page, [refresh](bool) { refresh(); });
    return page;
}

// --- wait

WalletRelayWaitView::WalletRelayWaitView(WalletRelayWaitController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_relay_wait"));
    m_stack = new QStackedWidget;
    WalletRelayWaitController* c = &controller;
    // The first callback runs when the page goes out of sight, the second when it is seen again,
    // and the controller hears of both through setShown(). The gate wraps the stack rather than a
    // page, so rebuilds leave it in place.
    auto* gate = new VisibilityGate(m_stack, [c] { c->setShown(false); }, [c] { c->setShown(true); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(gate);
    // Subscribing builds the first page, so m_stack must be set before. The other four values feed
    // the same page: request the card, message a notice, config the network's name, and cancelling
    // the state of the cancel button.
    m_controller.outcome().subscribe(this, [this](WalletRelayWaitOutcome) { rebuild(); });
    m_controller.request().changes(this, [this](const auto&) { rebuild(); });
    m_controller.message().changes(this, [this](const QString&) { rebuild(); });
    m_controller.config().changes(this, [this](const auto&) { rebuild(); });
    m_controller.cancelling().changes(this, [this](bool) { rebuild(); });
}

// Puts the page together in three steps: the outcome picks icon, colour and title, then come the
// notices and the request card, then the buttons. Everything is read anew from the controller, so
// the order in which its values arrive does not matter; the last build wins.
void WalletRelayWaitView::rebuild() {
    namespace d = wallet_relay_views_detail;
    using O = WalletRelayWaitOutcome;
    const ThemeColor& theme = presentThemeColor();
    const O outcome = m_controller.outcome().get();
    // These defaults are the look of waiting. A claimed request changes the icon and the title but
    // keeps the primary colour, as it is still under way.
    AppIcon icon = AppIcon::hourglass;
    QColor colour = theme.primary();
    QString title;
    switch (outcome) {
    case O::waiting: title = zk::tr(QStringLiteral("wallet_relay_waiting")); break;
    case O::claimed:
        icon = AppIcon::smartphone;
        // The outcome can be claimed while no request is held; the device name is then empty
        // instead of read from nothing.
        title = zk::tr(QStringLiteral("wallet_relay_claimed"),
                       {{QStringLiteral("device"), m_controller.request().get() ? m_controller.request().get()->claimDevice : QString()}});
        break;
    case O::done:
        icon = AppIcon::checkCircle;
        colour = theme.successText();
        title = zk::tr(QStringLiteral("wallet_relay_done"));
        break;
    case O::rejected:
        icon = AppIcon::block;
        colour = theme.soft();
        title = zk::tr(QStringLiteral("wallet_relay_rejected"));
        break;
    case O::cancelled:
        icon = AppIcon::cancel;
        colour = theme.soft();
        title = zk::tr(QStringLiteral("wallet_relay_cancelled"));
        break;
    case O::expired:
        icon = AppIcon::history;
        colour = theme.soft();
        title = zk::tr(QStringLiteral("wallet_relay_expired"));
        break;
    case O::unknown:
        icon = AppIcon::shieldQuestion;
        colour = theme.warnText();
        title = zk::tr(QStringLiteral("wallet_relay_unknown_title"));
        break;
    }
    // final has a special meaning in C++ only after a class or virtual function declaration, so it
    // is an ordinary variable here. It stops the busy display, drops the notices about waiting and
    // brings the finish button.
    const bool final = m_controller.terminal();
    QList<QWidget*> details;
    if (outcome == O::unknown)
        details << appNotice(QStringLiteral("wallet_relay_unknown"), zk::tr(QStringLiteral("wallet_relay_unknown")),
                             NoticeTone::warn)
                       .make();
    // Shown whatever the outcome is, so it can stand next to the notice for unknown.
    if (!m_controller.message().get().isEmpty())
        details
            << appNotice(QStringLiteral("wallet_relay_unsure"), m_controller.message().get(), NoticeTone::warn).make();
    // This notice and the chat one below concern the time of waiting, so neither is shown once the
    // outcome is terminal.
    if (!m_controller.pushed() && !final)
        details << appNotice(QStringLiteral("wallet_relay_not_pushed"),
                             zk::tr(QStringLiteral("wallet_relay_not_pushed")))
                       .icon(AppIcon::notificationsOff)
                       .make();
    if (m_controller.preset() && m_controller.preset()->source == QLatin1String("chat") && !final)
        details
            << appNotice(QStringLiteral("wallet_relay_stay"), zk::tr(QStringLiteral("wallet_relay_stay_chat"))).make();
    // Until a request is held the page consists of the title, the notices and the buttons, without
    // a card.
    if (const std::optional<WalletRelayRequest>& r = m_controller.request().get()) {
        QFrame* box = d::card(QStringLiteral("wallet_relay_wait_card"));
        auto* col = new QVBoxLayout(box);
        // Either side is enough for the mark: the network the controller works on or the one
        // written in the request.
        if (m_controller.net() == WalletNet::testnet || r->net == WalletNet::testnet)
            col->addWidget(d::text(zk::tr(QStringLiteral("wallet_relay_testnet")), QStringLiteral("warn")));
        col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_amount")),
                                d::bold(d::amountText(r->amount, r->decimals, r->symbol), QStringLiteral("wallet_relay_wait_amount"))));
        col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_to")), d::text(r->to, {}, QStringLiteral("wallet_relay_wait_to"), true)));
        // The request carries only the network's key. It stands in for the name while the config
        // is not loaded or does not list the key; when the config arrives, its handler rebuilds
        // the page with the name.
        QString network = r->network;
        if (m_controller.config().get())
            if (const auto n = m_controller.config().get()->byKey(r->network)) network = n->name;
        col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_network")), d::text(network)));
        if (!r->memo.isEmpty()) col->addWidget(d::field(zk::tr(QStringLiteral("wallet_relay_memo")), d::text(r->memo)));
        // The id appears under the done outcome only, even if the request already carries one
        // earlier.
        if (outcome == O::done && !r->txid.isEmpty())
            col->addWidget(d::field(zk::tr(QStringLiteral("wallet_send_txid")), d::hashText(r->txid, QStringLiteral("wallet_relay_txid"))));
        details << box;
    }
    QList<QWidget*> actions;
    if (outcome == O::done) {
        if (m_controller.txUrl()) {
            QPushButton* explorer = d::button(zk::tr(QStringLiteral("wallet_send_explorer")), QStringLiteral("wallet_relay_explorer"),
                                              QStringLiteral("outlined"));
            connect(explorer, &QPushButton::clicked, this, [this] { m_controller.openTx(); });
            actions << explorer;
        }
    }
    // Cancelling is possible here only before another device has claimed the request; the claimed
    // outcome has no such button.
    if (outcome == O::waiting) {
        QPushButton* cancel = d::button(zk::tr(QStringLiteral("wallet_relay_cancel")), QStringLiteral("wallet_relay_cancel"),
                                        QStringLiteral("outlined"));
        // The button is greyed out and back by a rebuild, since the constructor listens to
        // cancelling.
        cancel->setEnabled(!m_controller.cancelling().get());
        connect(cancel, &QPushButton::clicked, this, [this] { m_controller.requestCancel(); });
        actions << cancel;
    }
    if (m_controller.canAgain()) {
        QPushButton* again = d::button(zk::tr(QStringLiteral("wallet_relay_again")), QStringLiteral("wallet_relay_again"),
                                       QStringLiteral("filled"));
        connect(again, &QPushButton::clicked, this, [this] { m_controller.again(); });
        actions << again;
    }
    if (final) {
        // At most one of the closing buttons is filled: if a new attempt is offered, that one
        // stands out and this one is outlined, otherwise this one is filled.
        QPushButton* done = d::button(zk::tr(QStringLiteral("wallet_done")),
                                      QStringLiteral("wallet_relay_finish"),
                                      m_controller.canAgain() ? QStringLiteral("outlined") : QStringLiteral("filled"));
        connect(done, &QPushButton::clicked, this, [this] { m_controller.finish(); });
        actions << done;
    }
    AppStatusPanelArgs args;
    args.busy = !final;
    args.icon = AppIcons::icon(icon, colour, AppStatusPanel::kIconSize);
    args.iconColor = colour;
    args.title = title;
    args.details = details;
    args.actions = actions;
    args.valueKey = QStringLiteral("wallet_relay_status");
    auto* panel = new AppStatusPanel(args);
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    col->addWidget(panel);
    col->addStretch(1);
    d::replace(m_stack, page);
}

// --- list

WalletRelayListView::WalletRelayListView(WalletRelayListController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_relay_list"));
    m_stack = new QStackedWidget;
    WalletRelayListController* c = &controller;
    // The same arrangement as on the wait page: the gate stays around the stack and reports hiding
    // and showing to the controller.
    auto* gate = new VisibilityGate(m_stack, [c] { c->setShown(false); }, [c] { c->setShown(true); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(gate);
    // The list is built before a request is opened, so the detail sheet comes up over the finished
    // page.
    m_controller.phase().subscribe(this, [this](WalletRelayListPhase) {
        rebuild();
        autoOpen();
    });
    m_controller.items().changes(this, [this](const auto&) { rebuild(); });
    // The tick moves the minutes left, which the cards work out only when they are built.
    m_controller.tick().changes(this, [this](int) { rebuild(); });
    m_controller.canSign().changes(this, [this](bool) { rebuild(); });
    // Asks for a detail sheet while the list is already there; the list itself needs no rebuild
    // for it.
    m_controller.openTick().changes(this, [this](int) { autoOpen(); });
}

// Opens the request the controller wants shown first, if there is one. It is called after a phase
// change and on openTick, and does nothing when takeInitial() has none to give.
void WalletRelayListView::autoOpen() {
    const std::optional<WalletRelayRequest> initial = m_controller.takeInitial();
    if (!initial) return;
    QPointer<WalletRelayListView> self(this);
    const WalletRelayRequest request = *initial;
    // The first call can come from the constructor, before the view has been placed in a window.
    // Putting it off to the event loop lets the construction finish before the sheet is presented.
    QTimer::singleShot(0, this, [self, request] {
        if (self) self->tapped(request);
    });
}

// Both the button on a card and autoOpen() come through here. The controller has the last word: if
// its openDetail() answers false, no sheet opens.
void WalletRelayListView::tapped(const WalletRelayRequest& request) {
    if (m_controller.openDetail(request)) openDetail(request.reqid);
}

// Builds the page of the current phase. The cards are not updated one by one: a new item, a tick
// or a change of canSign replaces all of them.
void WalletRelayListView::rebuild() {
    namespace d = wallet_relay_views_detail;
    QWidget* page = nullptr;
    switch (m_controller.phase().get()) {
    case WalletRelayListPhase::loading: page = d::busy(); break;
    case WalletRelayListPhase::error: {
        AppErrorStateArgs args;
        args.message = m_controller.error().get();
        args.onRetry = [this] { m_controller.reload(); };
        args.retryKey = QStringLiteral("wallet_relay_list_reload");
        page = new AppErrorState(args);
        break;
    }
    case WalletRelayListPhase::ready: {
        QVBoxLayout* col = nullptr;
        page = d::column(col);
        // Without the means to sign, the requests are still listed and can be opened; the notice
        // says so above them.
        if (!m_controller.canSign().get())
            col->addWidget(
                appNotice(QStringLiteral("wallet_relay_read_only"), zk::tr(QStringLiteral("wallet_relay_read_only")))
                    .icon(AppIcon::eye)
                    .make());
        // A copy, so the loop keeps its own list even if the controller's changes.
        const QList<WalletRelayRequest> items = m_controller.items().get();
        if (items.isEmpty()) col->addWidget(new AppEmptyState(AppIcon::devices, zk::tr(QStringLiteral("wallet_relay_empty"))));
        for (const WalletRelayRequest& r : items) {
            QFrame* box = d::card(QStringLiteral("wallet_relay_card_") + r.reqid);
            auto* inner = new QVBoxLayout(box);
            inner->addWidget(walletRelaySummary(m_controller, r, false));
            auto* open = d::button(zk::tr(QStringLiteral("wallet_relay_open")), QStringLiteral("wallet_relay_item_") + r.reqid,
                                   QStringLiteral("text"));
            inner->addWidget(open, 0, Qt::AlignRight);
            // r is copied into the handler, as the loop's reference ends with this build. Only its
            // id goes on to the sheet, which looks up the current request there.
            connect(open, &QPushButton::clicked, this, [this, r] { tapped(r); });
            // An ended request is faded to 55 percent but its button stays usable, so its details
            // can still be read. The card owns the effect once it is set.
            if (!d::openState(r)) {
                auto* faded = new QGraphicsOpacityEffect(box);
                faded->setOpacity(0.55);
                box->setGraphicsEffect(faded);
            }
            col->addWidget(box);
        }
        col->addStretch(1);
        break;
    }
    }
    d::replace(m_stack, page);
}

// Takes only the id and finds the request again on each fill, so an open sheet follows the state
// changes of that request instead of showing the copy that was tapped.
void WalletRelayListView::openDetail(const QString& reqid) {
    namespace d = wallet_relay_views_detail;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("wallet_relay_detail"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* footer = new QWidget;
    auto* footerRow = new QVBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("wallet_relay_detail_title"));
    args.children = {body};
    args.footer = footer;
    auto* sheet = new AppFormSheet(args);
    // Click handlers may run when the sheet is already gone, so they hold it through a guarded
    // pointer and check it before finish().
    QPointer<AppFormSheet> held(sheet);
    WalletRelayListController* controller = &m_controller;
    // Empties the sheet and builds its rows again from the controller's present state. The plain
    // pointers to body and the layouts are usable because they belong to the sheet, and the
    // handlers that call this later are tied to the sheet too.
    const auto fill = [controller, reqid, body, col, footerRow, held] {
        // Direct children are enough, since deleting a card takes its contents along. The deletion
        // is put off because a fill can be started by a click on one of these very buttons.
        for (QWidget* w : body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->deleteLater();
        clearLayoutLater(footerRow);
        const std::optional<WalletRelayRequest> found = controller->find(reqid);
        // The request can leave the list while the sheet is open. The footer has been cleared by
        // then, so no button remains that would act on it.
        if (!found) {
            col->addWidget(d::text(zk::tr(QStringLiteral("wallet_relay_gone")), QStringLiteral("secondary"),
                                   QStringLiteral("wallet_relay_gone")));
            return;
        }
        const WalletRelayRequest r = *found;
        const bool keys = controller->canSign().get();
        // The resume state is asked for only when this device can sign. An empty optional equals
        // neither of the two values tested below, so without keys both of those notices stay away.
        const std::optional<WalletRelayResume> resume = keys ? std::optional(controller->resumeOf(r)) : std::nullopt;
        // One flag disables all the action buttons of the sheet, so a second action is not started
        // next to a running one. Its change runs fill again, which enables them.
        const bool busy = controller->busy().get();
        // The footer holds at most one button, and signing goes before continuing if both are
        // allowed.
        if (controller->canGoSign(r)) {
            QPushButton* sign = d::button(zk::tr(QStringLiteral("wallet_relay_sign")), QStringLiteral("wallet_relay_sign"),
                                          QStringLiteral("filled"));
            sign->setEnabled(!busy);
            QObject::connect(sign, &QPushButton::clicked, sign, [controller, r, held] {
                // The sheet closes first, because signing leads on elsewhere and the sheet would
                // otherwise still lie on top. Rejecting and cancelling below go the other way
                // round. Continuing uses the same order as here.
                if (held) held->finish();
                controller->requestSign(r);
            });
            footerRow->addWidget(sign);
        } else if (controller->canContinue(r)) {
            QPushButton* go = d::button(zk::tr(QStringLiteral("wallet_relay_continue")), QStringLiteral("wallet_relay_continue"),
                                        QStringLiteral("filled"));
            go->setEnabled(!busy);
            QObject::connect(go, &QPushButton::clicked, go, [controller, r, held] {
                if (held) held->finish();
                controller->requestContinue(r);
            });
            footerRow->addWidget(go);
        }
        // Tied to the same condition as the sign button, so the call to check the request stands
        // only where it can be signed.
        if (controller->canGoSign(r))
            col->addWidget(appNotice(QStringLiteral("wallet_relay_check"), zk::tr(QStringLiteral("wallet_relay_check")),
                                     NoticeTone::warn)
                               .icon(AppIcon::shield)
                               .make());
        if (resume == WalletRelayResume::resendComplete)
            col->addWidget(
                appNotice(QStringLiteral("wallet_relay_reporting"), zk::tr(QStringLiteral("wallet_relay_reporting")))
                    .icon(AppIcon::cloudUpload)
                    .make());
        if (resume == WalletRelayResume::sentUnreported)
            col->addWidget(appNotice(QStringLiteral("wallet_relay_unreported"),
                                     zk::tr(QStringLiteral("wallet_relay_unreported")), NoticeTone::warn)
                               .make());
        if (!keys)
            col->addWidget(
                appNotice(QStringLiteral("wallet_relay_read_only"), zk::tr(QStringLiteral("wallet_relay_read_only")))
                    .icon(AppIcon::eye)
                    .make());
        QFrame* box = d::card(QStringLiteral("wallet_relay_detail_card"));
        auto* inner = new QVBoxLayout(box);
        // Selectable here, unlike in the list, so the amount and the recipient can be copied or
        // compared.
        inner->addWidget(walletRelaySummary(*controller, r, true));
        col->addWidget(box);
        // Rejecting and cancelling are asked for separately and stand below the card, away from
        // the footer's main button.
        if (controller->canReject(r)) {
            QPushButton* reject = d::button(zk::tr(QStringLiteral("wallet_relay_reject")), QStringLiteral("wallet_relay_reject"),
                                            QStringLiteral("danger"));
            reject->setEnabled(!busy);
            QObject::connect(reject, &QPushButton::clicked, reject, [controller, r, held] {
                controller->requestReject(r);
                // The request is handed over first and the sheet closed after; it may have gone in
                // between, hence the check.
                if (held) held->finish();
            });
            col->addWidget(reject);
        }
        if (controller->canCancel(r)) {
            QPushButton* cancel = d::button(zk::tr(QStringLiteral("wallet_relay_cancel")), QStringLiteral("wallet_relay_list_cancel"),
                                            QStringLiteral("outlined"));
            cancel->setEnabled(!busy);
            QObject::connect(cancel, &QPushButton::clicked, cancel, [controller, r, held] {
                controller->requestCancel(r);
                if (held) held->finish();
            });
            col->addWidget(cancel);
        }
    };
    // Filled once before it is presented, so the sheet opens with its rows in place. The three
    // handlers below are tied to the sheet and end with it; the tick keeps the minutes left
    // current while it is open.
    fill();
    m_controller.items().changes(sheet, [fill](const auto&) { fill(); });
    m_controller.busy().changes(sheet, [fill](bool) { fill(); });
    m_controller.tick().changes(sheet, [fill](int) { fill(); });
    AppFormSheet::present(sheet, nullptr);
}

}  // namespace zk
