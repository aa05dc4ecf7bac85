/*
 * Builds the send page as a widget tree for the controller's current phase and swaps in a new one
 * when the state it was built from changes. User input goes straight to the controller, and the
 * controller's values come back through observables, so the widgets hold nothing that has to
 * outlast a rebuild. Some parts follow their observable while the page lives; others are read once
 * during building and stay fixed until the next rebuild. The controller is held by reference and
 * captured by raw pointer in handlers, so it must outlive the view.
 */
#include "features/wallet/send/ui/wallet_send_view.h"
#include "core/util/int_range.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "features/wallet/send/ui/wallet_relay_views.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "core/uncaught_error.h"
#include "features/wallet/send/ui/wallet_asset_picker.h"
#include "features/wallet/send/ui/wallet_confirm_sheet.h"
#include "features/wallet/send/ui/wallet_quick_amounts.h"
#include "features/wallet/send/ui/wallet_send_ext_views.h"
#include "features/wallet/send/wallet_send_ext.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/app_notice.h"

#include <QCheckBox>
#include <QPointer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace wallet_send_view_detail {

// Returns the page and hands back its inner layout through col, so the caller starts with a null
// pointer and adds its parts to it afterwards.
QWidget* column(QVBoxLayout*& col) { return walletScrollColumn(col, {440, 24, 24}); }

QLabel* paragraph(const QString& text, const QString& role = {}, const QString& name = {}) { return walletText(text, role, name); }

// A paragraph in larger, bold type. The size is relative to the label's own font, so a 10 pt base
// gives 13 pt. font() yields a copy, which is why the changed font has to be set again at the end.
QLabel* heading(const QString& text, const QString& name) {
    QLabel* l = paragraph(text, {}, name);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// textKey goes through the translator, while name becomes the object name as it stands. The
// variant is a dynamic property, there for styling to tell the buttons apart. The button has no
// parent until the caller adds it to a layout.
QPushButton* button(const QString& textKey, const QString& name, const QString& variant) {
    auto* b = new QPushButton(zk::tr(textKey));
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setMinimumHeight(44);
    return b;
}

// The stretches of 1 above and 2 below hold the content a little over the middle: with 300 px to
// spare, 100 go above it and 200 below.
QWidget* busy(const QString& textKey) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_send_busy"));
    auto* col = new QVBoxLayout(box);
    col->addStretch(1);
    col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
    QLabel* text = paragraph(zk::tr(textKey), QStringLiteral("secondary"));
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    col->addStretch(2);
    return box;
}

QString assetLabel(const WalletSendAsset& a) { return a.token.symbol + QStringLiteral(" · ") + a.network.name; }

// Pending transfers of the other net (or of no net any more), each to clear.
QWidget* otherNet(WalletSendController& c) {
    // No records means no card at all; formPage tests for null before adding it.
    const QList<WalletPendingTx> records = c.otherNetPending().get();
    if (records.isEmpty()) return nullptr;
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_send_other_net"));
    QLabel* head = paragraph(zk::tr(QStringLiteral("wallet_send_other_net")), QStringLiteral("secondary"));
    card->addChild(head);
    WalletSendController* controller = &c;
    for (const WalletPendingTx& tx : records) {
        // The stored key wins, and one is computed from net and network only when the record
        // carries none. The same key names the row's widgets and goes into the clear request, so
        // the button clears exactly the record its row shows.
        const QString key = tx.storedKey.isEmpty() ? walletPendingKey(tx.net, tx.network) : tx.storedKey;
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        QString what = tx.network;
        // Only testnet is marked; a record with any other net value shows the bare network name.
        if (tx.net == QLatin1String("testnet")) what += QStringLiteral(" · ") + zk::tr(QStringLiteral("wallet_testnet"));
        QString amount;
        // Formatting a stored amount can throw. The catch falls back to the amount as stored, so
        // one odd record still gets its row and its clear button and does not stop the form from
        // being built.
        try {
            amount = AmountFormat::trimmed(tx.amount, saturatedInt(tx.decimals));
        } catch (...) {
            amount = tx.amount;
        }
        QLabel* text = paragraph(what + QLatin1Char('\n') + amount + QLatin1Char(' ') + tx.symbol + QLatin1Char('\n') + tx.to, {},
                                 QStringLiteral("wallet_send_other_net_") + key);
        line->addWidget(text, 1);
        QPushButton* clear = button(QStringLiteral("wallet_send_other_net_clear"), QStringLiteral("wallet_send_other_net_clear_") + key,
                                    QStringLiteral("text"));
        // The key is captured by value because the loop's variable is gone by the time of a click.
        // With the button as context object, the connection ends when the button does.
        QObject::connect(clear, &QPushButton::clicked, clear, [controller, key] { controller->requestClearOtherNet(key); });
        line->addWidget(clear);
        card->addChild(row);
    }
    return card;
}

// A cleared transfer of this network that may have gone out: its id, the explorer and the choice to go on.
QWidget* tombstoneNotice(WalletSendController& c) {
    // Without a tombstone there is nothing to warn about, and the null result leaves the form
    // without this block.
    const std::optional<WalletTombstone> t = c.tombstone().get();
    if (!t) return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_send_tombstone"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(appNotice(QStringLiteral("wallet_send_prev_unverified"),
                             zk::tr(QStringLiteral("wallet_send_prev_unverified")), NoticeTone::warn)
                       .make());
    // A cleared transfer may have no id; the warning and the continue button then stand without
    // the id line.
    if (!t->txid.isEmpty()) {
        WalletAddressTextArgs id;
        id.text = t->txid;
        id.kind = WalletAddressKind::hash;
        id.pointSize = 12;
        id.tone = WalletAddressTone::muted;
        id.selectable = true;
        id.key = QStringLiteral("wallet_send_tombstone_txid");
        col->addWidget(new WalletAddressText(std::move(id)));
    }
    // The URL only decides whether the link is offered. The click goes to the controller, which
    // opens the transaction itself.
    if (const std::optional<QString> url = c.tombstoneUrl()) {
        QPushButton* link = button(QStringLiteral("wallet_send_prev_verify_link"), QStringLiteral("wallet_send_tombstone_link"),
                                   QStringLiteral("text"));
        WalletSendController* controller = &c;
        QObject::connect(link, &QPushButton::clicked, link, [controller] { controller->openTombstoneTx(); });
        col->addWidget(link);
    }
    QPushButton* go = button(QStringLiteral("wallet_send_prev_continue"), QStringLiteral("wallet_send_tombstone_continue"),
                             QStringLiteral("outlined"));
    WalletSendController* controller = &c;
    // Going on is disabled while a transfer is being prepared, so this button cannot start a
    // second request in the meantime.
    c.preparing().subscribe(go, [go](bool on) { go->setEnabled(!on); });
    QObject::connect(go, &QPushButton::clicked, go, [controller] { controller->requestContinueDespiteTombstone(); });
    col->addWidget(go);
    return box;
}

// The chosen asset; with two or more offered, a tap opens the sheet (not while preparing).
QWidget* assetTile(WalletSendController& c, const QList<WalletSendAsset>& assets) {
    const std::optional<WalletSendAsset> asset = c.asset().get();
    AppRecordRowArgs args;
    // With no asset chosen the title asks for one and the subtitle stays empty, so the testnet
    // mark below is added only behind a network name.
    args.titleText = asset ? asset->token.symbol : zk::tr(QStringLiteral("wallet_send_pick_token"));
    args.subtitleText = asset ? asset->network.name : QString();
    if (asset && c.net() == WalletNet::testnet) args.subtitleText += QStringLiteral(" · ") + zk::tr(QStringLiteral("wallet_testnet"));
    // With a single asset, or none, onTap stays unset because there is nothing to choose between.
    if (assets.size() >= 2) {
        WalletSendController* controller = &c;
        args.onTap = [controller] { controller->requestPickAsset(); };
    }
    auto* row = new AppRecordRow(std::move(args));
    row->setObjectName(QStringLiteral("wallet_send_asset"));
    return row;
}

}  // namespace wallet_send_view_detail

// Connects the controller's state to rebuild(). Plan, assets, other-net records and the tombstone
// rebuild in any phase, while the external payer's values do so only on the page that shows them.
// Nothing is lost by skipping a change elsewhere, since the next rebuild reads the current values
// again.
WalletSendView::WalletSendView(WalletSendController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_send_view"));
    // The stack has to exist before the phase subscription, as rebuild() puts its page into it.
    m_stack = walletViewStack(this);
    // This is the one subscribe among the changes calls here: the first page depends on the
    // current phase being delivered, because nothing else in the constructor builds one.
    m_controller.phase().subscribe(this, [this](WalletSendPhase) { rebuild(); });
    m_controller.plan().changes(this, [this](const auto&) { rebuild(); });
    m_controller.assets().changes(this, [this](const auto&) { rebuild(); });
    m_controller.otherNetPending().changes(this, [this](const auto&) { rebuild(); });
    m_controller.tombstone().changes(this, [this](const auto&) { rebuild(); });
    // An external payer's plan, notices and panels.
    WalletSendExt& ext = m_controller.ext();
    // Keeps form-only values from rebuilding another phase's page. An alert that arrives during
    // awaitingWallet, for instance, leaves the wait panel alone and appears once the phase returns
    // to form.
    const auto onForm = [this] {
        if (m_controller.phase().get() == WalletSendPhase::form) rebuild();
    };
    ext.plan().changes(this, [onForm](const auto&) { onForm(); });
    ext.alerts().changes(this, [onForm](const auto&) { onForm(); });
    ext.unboundAddress().changes(this, [onForm](const auto&) { onForm(); });
    ext.sameRecentAt().changes(this, [onForm](const auto&) { onForm(); });
    ext.unavailable().changes(this, [onForm](const auto&) { onForm(); });
    // The reset action is the only part built here from the store's state, and it sits on the
    // error page, so other phases ignore this change.
    ext.corrupt().changes(this, [this](const auto&) {
        if (m_controller.phase().get() == WalletSendPhase::error) rebuild();
    });
    m_controller.payer().changes(this, [onForm](const auto&) { onForm(); });
    // The asset tile shows the chosen asset; the form's texts live in the controller.
    m_controller.asset().changes(this, [this](const auto&) {
        // The tile and the quick amounts are built from the chosen asset and do not follow it, so
        // a new choice needs a new page. While a plan exists the form is left in place.
        if (m_controller.phase().get() == WalletSendPhase::form && !m_controller.plan().get()) rebuild();
    });
}

// Builds one new page for the current phase and passes it to the stack. Text typed so far survives
// on the form because each edit has already reached the controller, and formPage() fills its
// fields from there.
void WalletSendView::rebuild() {
    QWidget* page = nullptr;
    switch (m_controller.phase().get()) {
    case WalletSendPhase::loading:
        page = wallet_send_view_detail::busy(QStringLiteral("loading"));
        break;
    case WalletSendPhase::sending:
        page = wallet_send_view_detail::busy(QStringLiteral("wallet_send_sending"));
        break;
    case WalletSendPhase::form:
        page = formPage();  // the controller opens the confirm sheet over it
        break;
    case WalletSendPhase::awaitingWallet:
        page = walletExtWaitPanel(m_controller);
        break;
    case WalletSendPhase::extResult:
        page = walletExtResultPanel(m_controller);
        break;
    case WalletSendPhase::retry:
        page = retryPage();
        break;
    case WalletSendPhase::done:
        page = donePage();
        break;
    // Covers the error phase and any phase without a case of its own, so a newly added phase shows
    // the error page until it gets one.
    default:
        page = errorPage();
        break;
    }
    walletSwapPage(m_stack, page);
}

// Lays out the form from top to bottom, then connects it. Fields get their starting text before
// their edit signals are connected, so building the page never counts as an edit. Notices, tile,
// locks and quick amounts are read once; balance, note, errors and field texts follow the
// controller.
QWidget* WalletSendView::formPage() {
    namespace d = wallet_send_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    addWalletExtFormParts(m_controller, col, this);
    if (QWidget* other = d::otherNet(m_controller)) col->addWidget(other);
    if (QWidget* stone = d::tombstoneNotice(m_controller)) col->addWidget(stone);
    const QList<WalletSendAsset> assets = m_controller.assets().get();
    // The recipient's name is shown only for a preset that carries a peer. The first test guards
    // the second, as an empty preset must not be dereferenced.
    if (const std::optional<WalletSendPreset>& preset = m_controller.preset(); preset && !preset->peer.isEmpty()) {
        QLabel* peer = d::paragraph(zk::tr(QStringLiteral("wallet_send_peer"), {{QStringLiteral("name"), preset->name},
                                                                                 {QStringLiteral("sn"), preset->peer}}),
                                    {}, QStringLiteral("wallet_send_peer"));
        QFont f = peer->font();
        f.setBold(true);
        peer->setFont(f);
        col->addWidget(peer);
    }
    col->addWidget(d::paragraph(zk::tr(QStringLiteral("wallet_send_asset")), QStringLiteral("secondary")));
    col->addWidget(d::assetTile(m_controller, assets));
    QLabel* balance = d::paragraph({}, QStringLiteral("secondary"), QStringLiteral("wallet_send_balance"));
    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(balance, 1);
    // Send-all: the most the balance can send after the fee.
    QPushButton* all = d::button(QStringLiteral("wallet_send_all"), QStringLiteral("wallet_send_all"), QStringLiteral("text"));
    // Send-all would overwrite the amount, so it is hidden when the amount is locked or the preset
    // belongs to a merchant. This is decided once per page.
    all->setVisible(!m_controller.amountLocked() && !(m_controller.preset() && m_controller.preset()->merchant));
    balanceRow->addWidget(all);
    col->addLayout(balanceRow);
    // The button needs a known balance for the chosen asset and neither a fill nor a preparation
    // under way. The balance is looked up by network key first and contract second, so the same
    // contract on another network does not count. Letter case is ignored because one contract
    // address can be written in different cases.
    const auto allState = [this, all] {
        const std::optional<WalletSendAsset> asset = m_controller.asset().get();
        bool known = false;
        if (asset)
            for (const WalletBalance& b : m_controller.balances().get().value(asset->network.key))
                known = known || b.contract.compare(asset->token.contract, Qt::CaseInsensitive) == 0;
        all->setEnabled(known && !m_controller.fillingAll().get() && !m_controller.preparing().get());
    };
    m_controller.asset().changes(all, [allState](const auto&) { allState(); });
    m_controller.balances().changes(all, [allState](const auto&) { allState(); });
    m_controller.fillingAll().changes(all, [allState](bool) { allState(); });
    m_controller.preparing().changes(all, [allState](bool) { allState(); });
    // Sets the starting state. The four handlers above react to later changes, so without this
    // call the button would begin enabled even with no balance known.
    allState();
    connect(all, &QPushButton::clicked, this, [this] { m_controller.requestFillAll(); });

    auto* address = new QLineEdit(m_controller.address().get());
    address->setObjectName(QStringLiteral("wallet_send_address"));
    address->setPlaceholderText(zk::tr(QStringLiteral("wallet_send_to")));
    // Read-only stops typing, but the text can still be selected and set from code, so the
    // controller's updates below reach a locked field too.
    address->setReadOnly(m_controller.addressLocked());
    col->addWidget(d::paragraph(zk::tr(QStringLiteral("wallet_send_to")), QStringLiteral("secondary")));
    if (m_controller.canScan()) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(address, 1);
        QToolButton* scan = walletScanButton(QStringLiteral("wallet_send_scan"));
        row->addWidget(scan);
        // The controller fills the recipient (and a code's amount); the fields follow it.
        connect(scan, &QToolButton::clicked, this, [this] { m_controller.requestScan(); });
        col->addWidget(line);
    } else {
        col->addWidget(address);
    }

    auto* amount = new QLineEdit(m_controller.amount().get());
    amount->setObjectName(QStringLiteral("wallet_send_amount"));
    amount->setPlaceholderText(QStringLiteral("0"));
    col->addWidget(d::paragraph(zk::tr(QStringLiteral("wallet_send_amount")), QStringLiteral("secondary")));
    // The tiles need a token, so they appear only once an asset is chosen; a change of asset
    // rebuilds the form and with it the tiles.
    if (const std::optional<WalletSendAsset> chosen = m_controller.asset().get()) {
        WalletQuickAmountsArgs quick;
        quick.presets = m_controller.presetAmounts();
        quick.token = chosen->token;
        // A pointer to the controller's observable, not a copy of its value, which lets the tiles
        // compare against the current amount.
        quick.amount = &m_controller.amount();
        quick.blocked = [this] { return m_controller.preparing().get(); };
        // A picked amount takes the same path as a typed one: setAmount() stores it, and the field
        // then shows it through the amount subscription below.
        quick.pick = [this](const QString& text) { m_controller.setAmount(text); };
        quick.keyPrefix = QStringLiteral("wallet_send_preset_");
        quick.name = QStringLiteral("wallet_send_presets");
        // The helper may return null, in which case the column goes straight on to the amount
        // field.
        if (QWidget* tiles = walletQuickAmounts(std::move(quick))) col->addWidget(tiles);
    }
    col->addWidget(amount);
    auto* max = new QCheckBox(zk::tr(QStringLiteral("wallet_send_max")));
    max->setObjectName(QStringLiteral("wallet_send_max"));
    col->addWidget(max);

    QLabel* note = d::paragraph({}, QStringLiteral("secondary"), QStringLiteral("wallet_send_note"));
    QLabel* error = d::paragraph({}, QStringLiteral("danger"), QStringLiteral("wallet_send_form_error"));
    col->addWidget(note);
    col->addWidget(error);
    QPushButton* next = d::button(QStringLiteral("wallet_send_next"), QStringLiteral("wallet_send_next"), QStringLiteral("filled"));
    col->addWidget(next);
    amount->setReadOnly(m_controller.amountLocked());
    if (m_controller.relayRequest()) col->addWidget(walletSendRelayActions(m_controller));
    col->addStretch(1);

    // Shows the balance of the chosen asset and offers the send-max box only for the btc family.
    // The text starts empty, so with no asset, or no balance entry for its contract, the line goes
    // blank instead of keeping the previous asset's figure. Decimals and symbol come from the
    // asset's token, not from the balance entry.
    const auto showAsset = [this, balance, max](const std::optional<WalletSendAsset>& asset) {
        max->setVisible(asset && asset->network.family == QLatin1String("btc"));
        QString text;
        if (asset) {
            for (const WalletBalance& b : m_controller.balances().get().value(asset->network.key))
                if (b.contract.compare(asset->token.contract, Qt::CaseInsensitive) == 0)
                    text = zk::tr(QStringLiteral("wallet_send_balance"),
                                  {{QStringLiteral("amount"), AmountFormat::trimmed(b.amount, saturatedInt(asset->token.decimals)) +
                                                                   QLatin1Char(' ') + asset->token.symbol}});
        }
        balance->setText(text);
    };
    // Subscribing also fills in the first text; nothing else on this page calls showAsset when it
    // is built.
    m_controller.asset().subscribe(page, showAsset);
    // A balance update says nothing about which asset is chosen, so that is read again here.
    m_controller.balances().changes(page, [this, showAsset](const auto&) { showAsset(m_controller.asset().get()); });
    // An empty note is hidden, not just blank, so it takes no room in the column. The form error
    // below works the same way.
    m_controller.note().subscribe(note, [note](const QString& t) {
        note->setText(t);
        note->setVisible(!t.isEmpty());
    });
    m_controller.formError().subscribe(error, [error](const QString& t) {
        error->setText(t);
        error->setVisible(!t.isEmpty());
    });
    // The controller's own changes (send-max, a scan) go in without coming back as edits.
    m_controller.amount().changes(amount, [amount](const QString& t) {
        const QSignalBlocker quiet(amount);
        // Typing comes back here as well: entering 1.5 calls setAmount(), and if the controller
        // then reports 1.5 the texts match and nothing is set. Setting the same text again would
        // move the cursor to the end in the middle of an edit.
        if (amount->text() != t) amount->setText(t);
    });
    m_controller.address().changes(address, [address](const QString& t) {
        const QSignalBlocker quiet(address);
        if (address->text() != t) address->setText(t);
    });
    m_controller.preparing().subscribe(next, [next](bool on) { next->setEnabled(!on); });
    // textChanged also fires when code sets the text, unlike textEdited. That is why the two
    // handlers above block signals while they write to the fields.
    connect(address, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setAddress(t); });
    connect(amount, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setAmount(t); });
    connect(max, &QCheckBox::toggled, this, [this](bool on) { m_controller.toggleSendMax(on); });
    connect(next, &QPushButton::clicked, this, [this] { m_controller.requestNext(); });
    return page;
}

// Shows a transfer that is still pending, with the choice to retry it or clear it. The record is
// read once and may be absent; the title, the error line and both buttons are there either way.
QWidget* WalletSendView::retryPage() {
    namespace d = wallet_send_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    col->addWidget(d::heading(zk::tr(QStringLiteral("wallet_send_retry_title")), QStringLiteral("wallet_send_retry_title")));
    if (const std::optional<WalletPendingTx> record = m_controller.pending().get()) {
        col->addWidget(d::paragraph(AmountFormat::trimmed(record->amount, saturatedInt(record->decimals)) + QLatin1Char(' ') + record->symbol +
                                        QStringLiteral(" → ") + record->to,
                                    QStringLiteral("secondary"), QStringLiteral("wallet_send_retry_what")));
        // The id line is added only when the record already has an id, as a transfer can be
        // pending without one.
        if (!record->txid.isEmpty()) {
            WalletAddressTextArgs id;
            id.text = record->txid;
            id.kind = WalletAddressKind::hash;
            id.pointSize = 12;
            id.selectable = true;
            id.key = QStringLiteral("wallet_send_pending_txid");
            col->addWidget(new WalletAddressText(std::move(id)));
        }
    }
    QLabel* error = d::paragraph({}, QStringLiteral("danger"), QStringLiteral("wallet_send_error"));
    col->addWidget(error);
    // The error follows the controller while the page stays up, so a failed retry can show its new
    // text without a rebuild.
    m_controller.sendError().subscribe(error, [error](const QString& t) {
        error->setText(t);
        error->setVisible(!t.isEmpty());
    });
    // Read only while building; a later change of this flag shows up at the next rebuild.
    if (m_controller.restored().get())
        col->addWidget(
            appNotice(QStringLiteral("wallet_send_restored"), zk::tr(QStringLiteral("wallet_send_restored"))).make());
    QPushButton* retry = d::button(QStringLiteral("wallet_send_retry"), QStringLiteral("wallet_send_retry"), QStringLiteral("filled"));
    QPushButton* clear = d::button(QStringLiteral("wallet_send_clear_pending"), QStringLiteral("wallet_send_clear_pending"),
                                   QStringLiteral("outlined"));
    col->addWidget(retry);
    col->addWidget(clear);
    col->addStretch(1);
    connect(retry, &QPushButton::clicked, this, [this] { m_controller.requestRetry(); });
    connect(clear, &QPushButton::clicked, this, [this] { m_controller.requestClearPending(); });
    return page;
}

// Shows the outcome of a sent transfer. Nothing on this page subscribes to the controller, so the
// id, the URL and the earlier-transfer flag have to be set before the phase turns to done.
QWidget* WalletSendView::donePage() {
    namespace d = wallet_send_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    col->addWidget(appNotice(QStringLiteral("wallet_send_done"), zk::tr(QStringLiteral("wallet_send_done"))).make());
    if (m_controller.prevFound())
        col->addWidget(appNotice(QStringLiteral("wallet_send_prev_found"),
                                 zk::tr(QStringLiteral("wallet_send_prev_found")), NoticeTone::warn)
                           .make());
    // The id wraps within the column rather than running out of it.
    WalletAddressTextArgs id;
    id.text = m_controller.txid().get();
    id.kind = WalletAddressKind::hash;
    id.pointSize = 12;
    id.selectable = true;
    id.key = QStringLiteral("wallet_send_txid");
    col->addWidget(new WalletAddressText(id));
    // No URL means no explorer button; the id above can still be selected and copied. As with the
    // tombstone link, the controller does the opening.
    if (const std::optional<QString> url = m_controller.txUrl()) {
        QPushButton* open = d::button(QStringLiteral("wallet_send_explorer"), QStringLiteral("wallet_send_explorer"),
                                      QStringLiteral("outlined"));
        connect(open, &QPushButton::clicked, this, [this] { m_controller.openTx(); });
        col->addWidget(open);
    }
    QPushButton* finish = d::button(QStringLiteral("wallet_send_finish"), QStringLiteral("wallet_send_finish"), QStringLiteral("filled"));
    col->addWidget(finish);
    col->addStretch(1);
    connect(finish, &QPushButton::clicked, this, [this] { m_controller.finish(); });
    return page;
}

// Shows the controller's error text as it stands when the page is built, with a reload button that
// is there whatever the cause.
QWidget* WalletSendView::errorPage() {
    namespace d = wallet_send_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    col->addWidget(appNotice(QStringLiteral("wallet_send_fail"), m_controller.error().get(), NoticeTone::warn).make());
    QPushButton* again = d::button(QStringLiteral("wallet_send_reload"), QStringLiteral("wallet_send_reload"), QStringLiteral("outlined"));
    col->addWidget(again);
    // The result may be null, so it is tested before being added. A change of the store's corrupt
    // state rebuilds this page, which adds or drops the reset action.
    if (QWidget* reset = walletExtErrorAction(m_controller)) col->addWidget(reset);
    col->addStretch(1);
    connect(again, &QPushButton::clicked, this, [this] { m_controller.reload(); });
    return page;
}

}  // namespace zk
