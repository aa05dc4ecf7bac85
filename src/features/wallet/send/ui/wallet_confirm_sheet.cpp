/*
 * Lays out a prepared transfer for a last look and turns the person's answer into a
 * WalletConfirmResult. The controller owns the state: the body redraws its rows when the plan, the
 * error or the tier switch changes, and sends confirmations and tier choices back to it. The
 * confirm button lives in the sheet's footer, outside the rows, and is refreshed separately.
 * showWalletConfirmSheet ties the sheet to the controller, closing it when the transfer leaves the
 * form phase, the plan is withdrawn or the controller is destroyed. While a confirmation runs, an
 * event filter and the disabled close button keep the sheet open.
 */
#include "features/wallet/send/ui/wallet_confirm_sheet.h"

#include "core/ready_task.h"
#include "core/text/amount_format.h"
#include "core/translator.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "page_parts/wallet/parts/wallet_token_notes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <any>

namespace zk {

namespace wallet_confirm_sheet_detail {

// Plain text is forced because values such as network names and symbols come from data and must
// not be read as markup. With points at 0 and bold false the label keeps its default font; bold
// alone keeps the size and changes the weight.
QLabel* text(const QString& value, const QString& name, double points = 0, bool bold = false) {
    auto* l = new QLabel(value);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!name.isEmpty()) l->setObjectName(name);
    if (points > 0 || bold) {
        QFont f = points > 0 ? KitTextScale::sized(l->font(), points) : l->font();
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}

// A faint label above its value.
QWidget* field(const QString& labelKey, QList<QWidget*> values) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QLabel* label = text(zk::tr(labelKey), {});
    label->setFont(KitTextScale::sized(label->font(), 11));  // a step below the values' 14 points
    label->setProperty("textRole", QStringLiteral("secondary"));
    col->addWidget(label);
    for (QWidget* v : values) col->addWidget(v);
    return box;
}

// An icon before its text, both centred on the row.
QWidget* iconLabel(QWidget* icon, QWidget* label) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    line->addWidget(label, 1, Qt::AlignVCenter);
    return row;
}

// An address as the wallet shows every address: monospace, its compared parts marked.
WalletAddressText* address(const QString& value, const QString& name, qreal points, WalletAddressTone tone) {
    WalletAddressTextArgs args;
    args.text = value;
    args.pointSize = points;
    args.tone = tone;
    args.selectable = true;
    args.key = name;
    return new WalletAddressText(std::move(args));
}

// If formatting throws, the unformatted amount is shown rather than losing the row: should "abc"
// with symbol "X" be rejected, the result is "abc X". The decimals must belong to the same coin as
// the symbol, which matters below where fees and amounts may use different coins.
QString amt(const QString& amount, qint64 decimals, const QString& symbol) {
    QString shown;
    try {
        shown = AmountFormat::trimmed(amount, int(decimals));
    } catch (...) {
        shown = amount;
    }
    return shown + QLatin1Char(' ') + symbol;
}

// Takes seconds, not milliseconds, and shows them in the device's time zone: 0 reads 1970-01-01
// 00:00 where local time equals UTC.
QString timeText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The most the fee can come to: EVM's gas limit at the highest price, Tron's fee limit.
QString feeCap(const WalletSendPlan& plan) {
    // Tron is asked first because its request carries a limit of its own, apart from the fee shown
    // in the main row. Other plans use their fee, or "0" when they have none.
    if (const auto* tron = std::get_if<wallet::TronTransferRequest>(&plan.request)) return tron->feeLimit;
    return plan.fee().value_or(QStringLiteral("0"));
}

// Refuses the barrier and Escape while the confirmation runs.
class Hold : public QObject {
public:
    Hold(WalletSendController* c, QObject* parent) : QObject(parent), m_c(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Outside a confirmation, or once the controller is gone, events pass through untouched.
        if (!m_c || !m_c->confirming().get()) return false;
        // Returning true swallows the event. The filter sits on the entry alone, so presses
        // delivered straight to the widgets inside it are not seen here.
        if (e->type() == QEvent::MouseButtonPress) return true;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
        return false;
    }

private:
    QPointer<WalletSendController> m_c;
};


}  // namespace wallet_confirm_sheet_detail

// Tells where a prefilled transfer came from. The order decides: a preset with a request gets the
// relay banner even if its source is "chat". Chat and news also need a peer, and shop needs a
// merchant; a preset that lacks these, or has another source, gives an empty string, which the
// sheet takes as no banner.
QString walletConfirmBanner(const std::optional<WalletSendPreset>& preset) {
    if (!preset) return {};
    if (const std::optional<WalletRelayRequest>& r = preset->request)
        return zk::tr(QStringLiteral("wallet_confirm_banner_relay"), {{QStringLiteral("device"), r->fromDevice},
                                                                      {QStringLiteral("location"), r->fromLocation},
                                                                      {QStringLiteral("time"), wallet_confirm_sheet_detail::timeText(r->created)}});
    if (preset->source == QLatin1String("chat") && !preset->peer.isEmpty())
        return zk::tr(QStringLiteral("wallet_confirm_banner_chat"), {{QStringLiteral("name"), preset->name}});
    if (preset->source == QLatin1String("news") && !preset->peer.isEmpty())
        return zk::tr(QStringLiteral("wallet_confirm_banner_news"), {{QStringLiteral("name"), preset->name}});
    if (preset->source == QLatin1String("shop") && preset->merchant)
        return zk::tr(QStringLiteral("wallet_confirm_banner_shop"), {{QStringLiteral("name"), preset->merchant->merchantName}});
    return {};
}

WalletConfirmSheet::WalletConfirmSheet(WalletSendController& controller, int planSerial, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_serial(planSerial) {
    setObjectName(QStringLiteral("wallet_confirm_body"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    // Not added to the body's layout: it is handed out as the sheet's footer, so clearing the rows
    // in rebuild does not touch it.
    m_confirm = new QPushButton(zk::tr(QStringLiteral("wallet_send_confirm")));
    m_confirm->setObjectName(QStringLiteral("wallet_send_confirm"));
    m_confirm->setProperty("variant", QStringLiteral("filled"));
    m_confirm->setMinimumHeight(44);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The serial is read at the click, not at construction, because a tier change can replace
        // the plan while the sheet is open.
        if (const std::optional<WalletSendPlan> plan = m_controller.plan().get()) m_controller.requestConfirm(plan->serial);
    });
    rebuild();
    // A withdrawn plan does not redraw: the last rows stay until showWalletConfirmSheet's own
    // listener closes the sheet.
    m_controller.plan().changes(this, [this](const auto& plan) {
        if (plan) rebuild();
    });
    m_controller.confirmError().changes(this, [this](const QString&) { rebuild(); });
    m_controller.switchingTier().changes(this, [this](bool) { rebuild(); });
    // A change here refreshes the button without rebuilding the rows, so handlers inside the rows
    // check confirming for themselves.
    m_controller.confirming().subscribe(this, [this](bool) { updateButton(); });
}

void WalletConfirmSheet::updateButton() {
    const std::optional<WalletSendPlan> plan = m_controller.plan().get();
    const bool busy = m_controller.confirming().get();
    // A shortfall blocks by being present, whatever its amount; the button comes back once a plan
    // without one arrives. A tier switch blocks too, since the plan on show is about to be
    // replaced.
    m_confirm->setEnabled(plan && !plan->shortfall && !busy && !m_controller.switchingTier().get());
    m_confirm->setText(zk::tr(busy ? QStringLiteral("wallet_send_confirming") : QStringLiteral("wallet_send_confirm")));
    // Nor the sheet's own close button while confirming.
    QWidget* sheet = parentWidget();
    while (sheet && !qobject_cast<AppFormSheet*>(sheet)) sheet = sheet->parentWidget();
    // During construction the body may have no parent yet, so the walk ends at null and just the
    // confirm button is updated. Later calls find the sheet around it.
    if (sheet)
        for (QWidget* close : sheet->findChildren<QWidget*>(QStringLiteral("app_sheet_close"))) close->setEnabled(!busy);
}

void WalletConfirmSheet::rebuild() {
    namespace d = wallet_confirm_sheet_detail;
    // Rows go on the next turn: a tier tile's own click may be what changed the plan.
    clearLayoutLater(m_rows);
    // A copy, so the reference below stays valid even if the controller replaces its plan while
    // the rows are built.
    const std::optional<WalletSendPlan> shown = m_controller.plan().get();
    if (!shown) return;
    const WalletSendPlan& plan = *shown;
    // Follows the plan now on show, which may no longer be the one the sheet was opened with.
    m_serial = plan.serial;
    // Fees, change, account rent and shortfall are counted in the network's native coin, even when
    // a token is sent. The amount row uses the plan's own decimals and symbol instead; mixing the
    // two would misplace the decimal point.
    const WalletToken native = plan.network.native;
    const bool testnet = m_controller.net() == WalletNet::testnet;
    const QString family = plan.family();
    if (testnet)
        m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_testnet"), zk::tr(QStringLiteral("wallet_testnet")),
                                    NoticeTone::warn)
                              .make());
    if (const QString b = walletConfirmBanner(m_controller.preset()); !b.isEmpty())
        m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_banner"), b, NoticeTone::warn)
                              .icon(m_controller.relayRequest() ? AppIcon::devices : AppIcon::person)
                              .make());
    // The plan itself says that a fallback tier was used, so the notice appears before the fee
    // rows it concerns.
    if (plan.tierFallback)
        m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_tier_fallback"),
                                    zk::tr(QStringLiteral("wallet_send_tier_fallback")), NoticeTone::warn)
                              .make());
    m_rows->addWidget(d::field(QStringLiteral("wallet_send_network"),
                               {d::iconLabel(new ChainIcon(plan.network.family, plan.network, 20),
                                             d::text(plan.network.name, QStringLiteral("wallet_confirm_network"), 14, true))}));
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12));
    card->setObjectName(QStringLiteral("wallet_confirm_addr_card"));
    card->column()->setSpacing(12);
    // None when the network does not list the contract. Badges and token notes are then left out,
    // while the symbol, contract and recipient still appear.
    const std::optional<WalletToken> sent = plan.network.tokenOf(plan.contract());
    auto* symbolRow = new QWidget;
    symbolRow->setObjectName(QStringLiteral("wallet_confirm_symbol_row"));
    auto* marks = new QHBoxLayout(symbolRow);
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(8);
    marks->addWidget(new CryptoIcon(plan.symbol(), 20, std::nullopt, sent && walletTokenUnreviewed(*sent)), 0, Qt::AlignVCenter);
    marks->addWidget(d::text(plan.symbol(), QStringLiteral("wallet_confirm_symbol"), 14, true), 0, Qt::AlignVCenter);
    if (sent && !sent->bridge.isEmpty()) {
        auto* mark = new AppBadge(walletBridgeLabel(sent->bridge), BadgeTone::primary);
        mark->setObjectName(QStringLiteral("wallet_confirm_bridge"));
        marks->addWidget(mark);
    }
    if (sent && walletTokenUnreviewed(*sent)) {
        auto* mark = new AppBadge(zk::tr(QStringLiteral("wallet_token_unreviewed")), BadgeTone::critical);
        mark->setObjectName(QStringLiteral("wallet_confirm_unreviewed"));
        marks->addWidget(mark);
    }
    marks->addStretch(1);
    QList<QWidget*> token{symbolRow};
    // An empty contract means the native coin, which has no address to show.
    if (!plan.contract().isEmpty())
        token << d::address(plan.contract(), QStringLiteral("wallet_confirm_contract"), 12, WalletAddressTone::muted);
    card->addChild(d::field(QStringLiteral("wallet_send_token"), token));
    card->addChild(d::field(QStringLiteral("wallet_send_to"),
                            {d::address(plan.recipient(), QStringLiteral("wallet_confirm_to"), 16, WalletAddressTone::normal)}));
    m_rows->addWidget(card);
    if (sent) {
        if (const std::optional<QString> note = walletBridgeNote(*sent))
            m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_bridge_note"), *note).make());
        // The spoof note sits inside this test, so it adds to the unreviewed note and does not
        // appear alone.
        if (walletTokenUnreviewed(*sent)) {
            m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_unreviewed_note"),
                                        zk::tr(QStringLiteral("wallet_token_unreviewed_send_note")), NoticeTone::danger)
                                  .icon(AppIcon::warning)
                                  .make());
            if (sent->spoof)
                m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_spoof_note"),
                                            zk::tr(QStringLiteral("wallet_token_spoof_title")) + QLatin1Char('\n') +
                                                zk::tr(QStringLiteral("wallet_token_spoof_send_note"),
                                                       {{QStringLiteral("symbol"), sent->symbol}}),
                                            NoticeTone::danger)
                                      .icon(AppIcon::bugReport)
                                      .make());
        }
    }
    m_rows->addWidget(d::field(QStringLiteral("wallet_send_amount"),
                               {d::text(d::amt(plan.amount(), plan.decimals(), plan.symbol()), QStringLiteral("wallet_confirm_amount"), 20, true)}));
    const QString fee = plan.fee().value_or(QStringLiteral("0"));
    // Bitcoin has its own branch for fee tiers and change; the other families share the simpler
    // fee row in the else branch.
    if (const auto* btc = std::get_if<wallet::BitcoinTransferRequest>(&plan.request)) {
        auto* tiles = new QWidget;
        auto* row = new QHBoxLayout(tiles);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // A plan without tiers gives an empty map, so the three tiles still appear but as
        // unavailable.
        const QMap<QString, wallet::WalletTxPlan> tiers = plan.tiers.value_or(QMap<QString, wallet::WalletTxPlan>());
        const bool locked = m_controller.switchingTier().get() || m_controller.confirming().get();
        // Null when the prepared data is missing or of another kind; the tile titles then show a
        // rate of 0.
        const auto* rates = dynamic_cast<const BitcoinPrepared*>(plan.prepared.get());
        // These ids serve as keys into the plan's tiers, as endings of translation keys and as
        // parts of object names, so a renamed tier has to change in all of them.
        for (const QString& tier : {QStringLiteral("fast"), QStringLiteral("normal"), QStringLiteral("slow")}) {
            const auto it = tiers.constFind(tier);
            const bool planned = it != tiers.constEnd();
            WalletChoiceTileArgs args;
            args.title = zk::tr(QStringLiteral("wallet_send_tier_title"),
                                {{QStringLiteral("tier"), zk::tr(QStringLiteral("wallet_send_tier_") + tier)},
                                 {QStringLiteral("rate"), QString::number(rates ? rates->feeRateOf(tier) : 0)}});
            // The planned test comes before the iterator is read, since it points at the end for a
            // tier that has no plan.
            QWidget* sub = walletTileSubtitle(
                planned ? zk::tr(QStringLiteral("wallet_send_tier_total"), {{QStringLiteral("amount"), d::amt(it->fee, native.decimals, native.symbol)}})
                        : zk::tr(QStringLiteral("wallet_send_tier_unavailable")));
            if (planned) sub->setObjectName(QStringLiteral("wallet_confirm_tier_fee_") + tier);
            args.subtitle = sub;
            // Compared with the plan's own tier, so the mark moves once a new plan arrives, not at
            // the tap.
            args.selected = plan.feeTier() == tier;
            args.disabled = !planned || locked;
            args.key = QStringLiteral("wallet_confirm_tier_") + tier;
            if (planned)
                args.onTap = [this, tier] {
                    // Asked again at the tap because a confirmation may have started since the
                    // tile was built, and that start does not rebuild the rows.
                    if (!m_controller.switchingTier().get() && !m_controller.confirming().get()) m_controller.requestTier(tier);
                };
            auto* tile = new WalletChoiceTile(std::move(args));
            tile->setEnabled(planned && !locked);
            tile->setMinimumWidth(1);  // the three share the sheet's width rather than widen it
            row->addWidget(tile, 1);
        }
        m_rows->addWidget(d::field(QStringLiteral("wallet_send_fee_tier"), {tiles}));
        m_rows->addWidget(d::field(QStringLiteral("wallet_send_fee_total"),
                                   {d::text(d::amt(fee, native.decimals, native.symbol), QStringLiteral("wallet_confirm_fee"), 14)}));
        // A missing change counts as "0" and shows the amount alone. With a change of "5400" the
        // row also gets the address it returns to, which is the sending one, and a note.
        const QString change = btc->expectedChange.value_or(QStringLiteral("0"));
        QList<QWidget*> changeRows{d::text(d::amt(change, native.decimals, native.symbol), QStringLiteral("wallet_confirm_change"), 14)};
        if (change != QLatin1String("0")) {
            changeRows << d::address(btc->from, QStringLiteral("wallet_confirm_change_to"), 12, WalletAddressTone::normal);
            QLabel* note = d::text(zk::tr(QStringLiteral("wallet_send_change_to")), QStringLiteral("wallet_confirm_change_note"), 12);
            note->setProperty("textRole", QStringLiteral("secondary"));
            changeRows << note;
        }
        auto* changeCard = new AppFormCard({}, QMargins(16, 12, 16, 12));
        changeCard->setObjectName(QStringLiteral("wallet_confirm_change_card"));
        changeCard->addChild(d::field(QStringLiteral("wallet_send_change"), changeRows));
        m_rows->addWidget(changeCard);
        if (btc->sendMax)
            m_rows->addWidget(
                appNotice(QStringLiteral("wallet_confirm_btc_max"), zk::tr(QStringLiteral("wallet_send_btc_max_note")))
                    .make());
        // The number shown is the count of outputs the prepared data holds: with 200 of them the
        // text gets n = 200. When everything is being sent, a second sentence is appended about
        // what that means for the maximum.
        if (const auto* offered = dynamic_cast<const BitcoinPrepared*>(plan.prepared.get()); offered && offered->utxoTruncated)
            m_rows->addWidget(
                appNotice(QStringLiteral("wallet_confirm_utxo_truncated"),
                          zk::tr(QStringLiteral("wallet_send_btc_truncated"),
                                 {{QStringLiteral("n"), QString::number(offered->utxos.size())}}) +
                              (btc->sendMax ? zk::tr(QStringLiteral("wallet_send_btc_truncated_max")) : QString()),
                          NoticeTone::warn)
                    .make());
    } else {
        QList<QWidget*> feeRows{d::text(d::amt(fee, native.decimals, native.symbol), QStringLiteral("wallet_confirm_fee"), 14)};
        // Solana plans show the fee alone, without a line for an upper limit.
        if (family != QLatin1String("sol")) {
            QLabel* cap = d::text(zk::tr(QStringLiteral("wallet_send_fee_cap"),
                                         {{QStringLiteral("amount"), d::amt(d::feeCap(plan), native.decimals, native.symbol)}}),
                                  QStringLiteral("wallet_confirm_fee_cap"), 12);
            cap->setProperty("textRole", QStringLiteral("secondary"));
            feeRows << cap;
        }
        m_rows->addWidget(d::field(QStringLiteral("wallet_send_fee"), feeRows));
    }
    if (const auto* sol = std::get_if<wallet::SolanaTransferRequest>(&plan.request)) {
        // Creating the recipient's token account costs rent in the native coin, so the notice
        // names the token's symbol but gives the amount in the native one.
        if (sol->createAta)
            m_rows->addWidget(
                appNotice(QStringLiteral("wallet_confirm_ata"),
                          zk::tr(QStringLiteral("wallet_send_ata"),
                                 {{QStringLiteral("symbol"), plan.symbol()},
                                  {QStringLiteral("amount"), d::amt(sol->ataRent, native.decimals, native.symbol)}}),
                          NoticeTone::warn)
                    .make());
        // Shown for Solana transfers with or without a new account.
        m_rows->addWidget(
            appNotice(QStringLiteral("wallet_confirm_sol_valid"), zk::tr(QStringLiteral("wallet_send_sol_valid")))
                .icon(AppIcon::hourglass)
                .make());
    }
    // Activation is recorded in the prepared data, not in the request, hence the cast; null or
    // another family's data skips the notice.
    if (const auto* tron = dynamic_cast<const TronPrepared*>(plan.prepared.get()); tron && tron->activation)
        m_rows->addWidget(
            appNotice(QStringLiteral("wallet_confirm_activation"), zk::tr(QStringLiteral("wallet_send_activation")))
                .make());
    if (plan.firstTime)
        m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_first"),
                                    zk::tr(QStringLiteral("wallet_send_first_time")), NoticeTone::warn)
                              .make());
    // For the native coin, amount and fee come out of one balance, so the text speaks of the
    // total. For a token the fee is paid from a separate native balance, so only the fee is called
    // short.
    if (plan.shortfall)
        m_rows->addWidget(
            appNotice(QStringLiteral("wallet_confirm_short"),
                      zk::tr(plan.contract().isEmpty() ? QStringLiteral("wallet_send_total_short")
                                                       : QStringLiteral("wallet_send_fee_short"),
                             {{QStringLiteral("amount"), d::amt(*plan.shortfall, native.decimals, native.symbol)}}),
                      NoticeTone::danger)
                .make());
    // A locked amount cannot be recalculated, so there is a notice and no button. Otherwise the
    // button is offered for the native coin, where sending less can free enough for the fee; a
    // token shortfall gets neither, as a smaller token amount would not add native coin.
    if (plan.shortfall && m_controller.amountLocked()) {
        m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_relay_short"),
                                    zk::tr(QStringLiteral("wallet_relay_short")), NoticeTone::warn)
                              .make());
    } else if (plan.shortfall && plan.contract().isEmpty()) {
        auto* recalc = new QPushButton(zk::tr(QStringLiteral("wallet_send_recalc_all")));
        recalc->setObjectName(QStringLiteral("wallet_confirm_recalc"));
        recalc->setProperty("variant", QStringLiteral("outlined"));
        recalc->setMinimumHeight(44);
        recalc->setEnabled(!m_controller.confirming().get());
        connect(recalc, &QPushButton::clicked, this, [this] {
            // The button may have been built before the confirmation began, so its enabled state
            // alone is not enough.
            if (m_controller.confirming().get()) return;
            // Closes the sheet with recalc as its answer and leaves the new calculation to whoever
            // awaits it. Outside an overlay there is no entry and the click does nothing.
            if (OverlayEntry* entry = OverlayHost::entryOf(this)) entry->finish(WalletConfirmResult::recalc);
        });
        m_rows->addWidget(recalc);
    }
    if (testnet)
        m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_testnet_notice"),
                                    zk::tr(QStringLiteral("wallet_net_confirm_notice")), NoticeTone::warn)
                              .make());
    // Comes last, next to the footer, and goes away on the rebuild that follows the error being
    // cleared.
    if (const QString error = m_controller.confirmError().get(); !error.isEmpty())
        m_rows->addWidget(appNotice(QStringLiteral("wallet_confirm_error"), error, NoticeTone::danger).make());
    // Redrawing can follow a new plan or a tier switch, both of which decide whether confirming is
    // allowed.
    updateButton();
}

void walletHoldWhileConfirming(QObject* entry, WalletSendController* controller) {
    // The entry is the filter's parent, so the filter is removed and deleted with it.
    entry->installEventFilter(new wallet_confirm_sheet_detail::Hold(controller, entry));
    // The entry arrives as a plain QObject; the sheet is sized to its rows only if the entry is a
    // widget with a form sheet inside.
    if (auto* box = qobject_cast<QWidget*>(entry))
        if (AppFormSheet* sheet = box->findChild<AppFormSheet*>()) AppFormSheet::fitToRows(sheet, box);
}

QCoro::Task<WalletConfirmResult> showWalletConfirmSheet(OverlayHost* host, WalletSendController* controller) {
    const std::optional<WalletSendPlan> plan = controller->plan().get();
    // With no plan there is nothing to confirm, so the caller gets a finished task and no sheet
    // opens.
    if (!plan) return readyTask(WalletConfirmResult::cancelled);
    auto* body = new WalletConfirmSheet(*controller, plan->serial);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("wallet_send_confirm_title"));
    args.subtitle = zk::tr(QStringLiteral("wallet_send_confirm_desc"));
    args.children = {body};
    args.footer = body->confirmButton();
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("wallet_confirm_sheet"));
    OverlayEntry* entry = AppFormSheet::present(sheet, host);
    if (!entry) return readyTask(WalletConfirmResult::cancelled);
    walletHoldWhileConfirming(entry, controller);
    // The transfer left the form (sending, retry, done): the confirmation went through.
    QPointer<OverlayEntry> guard(entry);
    // The entry is the context of these connections, so they end when it is destroyed. Finishing
    // without a value ends up as cancelled through the fallback in the last line.
    QObject::connect(controller, &QObject::destroyed, entry, [guard] {
        if (guard) guard->finish();
    });
    // While the phase stays at form the sheet stays open, which is where an error from a failed
    // confirmation is shown.
    controller->phase().changes(entry, [guard](WalletSendPhase phase) {
        if (guard && phase != WalletSendPhase::form) guard->finish(WalletConfirmResult::confirmed);
    });
    // A replaced plan, as after a tier switch, is not empty and keeps the sheet open.
    controller->plan().changes(entry, [guard](const std::optional<WalletSendPlan>& now) {
        if (guard && !now) guard->finish();  // withdrawn elsewhere
    });
    // The controller withdraws the plan when the sheet closes without a confirmation.
    return overlayAnswerOr<WalletConfirmResult>(overlayEntryAnswer(entry), WalletConfirmResult::cancelled);
}

}  // namespace zk
