/*
 * Draws a page from a CollectController's state and sends button clicks back to it. Each watched
 * value except the seconds left triggers rebuild(), which drops the whole body and builds a new
 * one for the current phase. The form, waiting and outcome bodies share the token row and summary
 * card, so the builder methods read the controller afresh and keep nothing between builds. Input
 * text, errors and flags belong to the controller, which is held by reference and must outlive the
 * view. Optional callbacks in the parts and nav structs are tested before use, and an empty one
 * leaves its element out or makes its click do nothing.
 */
#include "features/money/balance/code/ui/collect_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/money/balance/code/ui/pay_form_blocks.h"
#include "models/money/balance/balance_values.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace collect_view_detail {

// One key gives both the translated text and the name passed on: "balance_collect_payer" becomes
// "section_balance_collect_payer".
QLabel* section(const QString& key) { return pay_form::sectionLabel(zk::tr(key), QStringLiteral("section_") + key); }

QWidget* amount(const BalanceAsset& a, const BigInt& value, const QString& key) { return pay_form::amount(a, value, key, 20); }


// The notice keys the controller sets, each written out for the key check.
QString noticeText(const QString& key) {
    if (key == QLatin1String("balance_collect_no_network")) return zk::tr(QStringLiteral("balance_collect_no_network"));
    if (key == QLatin1String("balance_collect_crypto_off")) return zk::tr(QStringLiteral("balance_collect_crypto_off"));
    // Any key other than the two above ends here, so a new notice key needs its own line or it
    // will show the token text.
    return zk::tr(QStringLiteral("balance_collect_token_off"));
}

// The waiting panel finds its countdown label by comparing label text with this result, so the
// first drawing, the search and the later updates must all come through here.
QString leftText(int s) { return zk::tr(QStringLiteral("balance_collect_left"), {{QStringLiteral("s"), formatDuration(s)}}); }

}  // namespace collect_view_detail

CollectView::CollectView(CollectController& controller, PayViewParts parts, CollectViewNav nav, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)), m_nav(std::move(nav)) {
    setObjectName(QStringLiteral("balance_collect_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The parameter is generic because the watched values have different types; the value itself
    // is ignored, since rebuild() reads everything from the controller again.
    const auto again = [this](const auto&) { rebuild(); };
    m_c.phase().changes(this, again);
    m_c.pending().changes(this, again);
    m_c.noticeKey().changes(this, again);
    m_c.busy().changes(this, again);
    m_c.cancelling().changes(this, again);
    m_c.asset().changes(this, again);
    m_c.network().changes(this, again);
    // The seconds update one label in place, so a tick does not tear down the waiting panel and
    // its cancel button. Outside the waiting phase m_left can be null, hence the test.
    m_c.secondsLeft().changes(this, [this](int s) {
        if (m_left) m_left->setText(collect_view_detail::leftText(s));
    });
    // Draws the first body. It has to come after m_column is created, because rebuild() adds the
    // body to that layout.
    rebuild();
}

// Replaces the body with one built for the current phase. It can run while a button of the old
// body is still handling its click, for instance when cancel() changes the cancelling flag.
void CollectView::rebuild() {
    if (m_body) {
        m_body->hide();
        // Deletion waits for the event loop because the old body may hold the button whose click
        // led here. Until then it is still in the layout, and hiding it keeps it from taking space
        // beside the new body.
        m_body->deleteLater();
    }
    CollectController* c = &m_c;
    QWidget* body = nullptr;
    switch (m_c.phase().get()) {
    case CollectPhase::loading: {
        AppLogoBusyArgs args;
        args.caption = zk::tr(QStringLiteral("loading"));
        body = new AppLogoBusy(std::move(args));
        body->setObjectName(QStringLiteral("balance_collect_loading"));
        break;
    }
    case CollectPhase::error: {
        AppErrorStateArgs args;
        // Captures the controller pointer and not the view or the body, so the retry does not
        // depend on widgets that the phase change replaces.
        args.onRetry = [c] { c->launch(c->load()); };
        body = new AppErrorState(std::move(args));
        body->setObjectName(QStringLiteral("balance_collect_error"));
        break;
    }
    case CollectPhase::form:
        body = form();
        break;
    case CollectPhase::waiting: {
        auto* cancel = new QPushButton(zk::tr(QStringLiteral("balance_collect_cancel")));
        cancel->setObjectName(QStringLiteral("balance_collect_cancel"));
        cancel->setProperty("variant", QStringLiteral("dangerOutlined"));
        // Nothing switches this button later: a change of the cancelling flag rebuilds the panel,
        // and the new button reads the flag here.
        cancel->setEnabled(!m_c.cancelling().get());
        connect(cancel, &QPushButton::clicked, this, [c] { c->launch(c->cancel()); });
        AppStatusPanelArgs args;
        args.busy = true;
        args.title = zk::tr(QStringLiteral("balance_pending_wait"));
        // Must be the same text that the label search below compares with, or m_left is not set to
        // this panel's line and the countdown stands still.
        args.description = collect_view_detail::leftText(m_c.secondsLeft().get());
        args.details = {summary()};
        args.actions = {cancel};
        args.valueKey = QStringLiteral("balance_collect_waiting");
        auto* panel = new AppStatusPanel(std::move(args));
        panel->setObjectName(QStringLiteral("balance_collect_waiting"));
        // The countdown changes every second: only its line is written again.
        for (QLabel* l : panel->findChildren<QLabel*>())
            if (l->text() == collect_view_detail::leftText(m_c.secondsLeft().get())) m_left = l;
        body = panel;
        break;
    }
    case CollectPhase::outcome:
        body = outcome();
        break;
    }
    // m_body is a QPointer, so it clears itself if the widget is destroyed elsewhere, and the next
    // rebuild then skips the hide and delete.
    m_body = body;
    m_column->addWidget(body, 1);
}

// Builds a new row on each call for the form or the summary. Both callers first check that the
// token's network is not empty.
QWidget* CollectView::tokenRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("balance_collect_token"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    const BalanceCryptoToken t = m_c.token();
    if (m_parts.kindIcon) h->addWidget(m_parts.kindIcon(PayMethodKind::crypto(t.symbol, m_c.network().get(), t.pasted())));
    auto* name = new QLabel(m_c.tokenName());
    name->setObjectName(QStringLiteral("balance_collect_token_name"));
    name->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(name->font(), 14);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    h->addWidget(name);
    // The mark needs a token to mark and a factory to draw it, and the factory may still return
    // null, in which case the row goes without it.
    if (const auto mark = m_c.markToken(); mark && m_parts.unreviewedMark) {
        if (QWidget* m = m_parts.unreviewedMark(*mark)) {
            m->setObjectName(QStringLiteral("balance_collect_token_unreviewed"));
            h->addWidget(m);
        }
    }
    h->addStretch();
    return row;
}

// Builds the card used by the waiting and outcome panels. A known asset with an amount to show
// wins over the crypto branch; a crypto request without them gets the hint, preceded by the token
// row if a network is set. With neither, no amount or hint row is added.
QWidget* CollectView::summary() {
    namespace d = collect_view_detail;
    QList<QWidget*> rows;
    if (const auto payer = m_c.payer(); payer && m_parts.balance.peerTile) {
        rows << m_parts.balance.peerTile(*payer, nullptr) << new AppDivider;
    }
    const auto shown = m_c.amountShown();
    if (m_c.asset().get() && shown) {
        rows << d::amount(*m_c.asset().get(), *shown, QStringLiteral("balance_collect_amount"));
    } else if (m_c.crypto()) {
        if (!m_c.token().network.isEmpty()) rows << tokenRow();
        auto* hint = new QLabel(zk::tr(QStringLiteral("balance_collect_crypto_hint")));
        hint->setTextFormat(Qt::PlainText);
        hint->setObjectName(QStringLiteral("balance_collect_crypto_hint"));
        hint->setWordWrap(true);
        rows << hint;
    }
    QWidget* card = pay_form::summaryCard(rows, QStringLiteral("balance_collect_summary"));
    // The panel gives its details the spare height; the card keeps its own.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return card;
}

// Builds the scrolling form. The fields and the collect button take their enabled state from the
// busy flag once, at build time; a change of that flag rebuilds the form.
QWidget* CollectView::form() {
    namespace d = collect_view_detail;
    CollectController* c = &m_c;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("balance_collect_page"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    const bool busy = m_c.busy().get();
    if (const auto payer = m_c.payer(); payer && m_parts.balance.peerTile) {
        col->addWidget(d::section(QStringLiteral("balance_collect_payer")));
        col->addWidget(new AppFormCard({m_parts.balance.peerTile(*payer, nullptr)}, QMargins(16, 8, 16, 8)));
        col->addSpacing(4);
    }
    if (m_c.crypto() && !m_c.token().network.isEmpty()) {
        auto* card = new AppFormCard({tokenRow()}, QMargins(16, 12, 16, 12));
        card->setObjectName(QStringLiteral("balance_collect_token_card"));
        col->addWidget(card);
    }
    // Exactly one branch applies, in this order: crypto shows a note and no amount field, a code
    // that carries an amount shows it read-only, and otherwise the merchant types one. The last
    // two need the asset, so without it no amount appears at all.
    if (m_c.crypto()) {
        AppNoticeArgs note;
        note.message = zk::tr(QStringLiteral("balance_collect_crypto_hint"));
        note.valueKey = QStringLiteral("balance_collect_crypto_note");
        auto* n = new AppNotice(std::move(note));
        n->setObjectName(QStringLiteral("balance_collect_crypto_note"));
        col->addWidget(n);
    } else if (m_c.code() && m_c.code()->amount && m_c.asset().get()) {
        col->addWidget(pay_form::summaryCard(
            {d::amount(*m_c.asset().get(), *m_c.code()->amount, QStringLiteral("balance_collect_fixed"))}, QString()));
    } else if (m_c.asset().get() && m_parts.balance.amountField) {
        // The field works on the controller's own input and error through pointers, so the typed
        // amount is not owned by the widget that a rebuild throws away. The asset's decimals go
        // along as the last argument.
        col->addWidget(pay_form::amountField(
            m_parts, {&m_c.amountInput, &m_c.amountError(), !busy, QStringLiteral("balance_collect_amount_input"), [&c = m_c] { c.amountEdited(); }},
            int(m_c.asset().get()->decimals)));
    }
    col->addWidget(pay_form::remarkField({&m_c.remarkInput, &m_c.remarkError(), !busy, QStringLiteral("balance_collect_remark"), [&c = m_c] { c.remarkEdited(); }},
                                         CollectController::kRemarkMax));
    if (const auto& key = m_c.noticeKey().get()) {
        col->addSpacing(4);
        AppNoticeArgs warn;
        warn.icon = AppIcon::warning;
        warn.warn = true;
        warn.message = collect_view_detail::noticeText(*key);
        warn.valueKey = QStringLiteral("balance_collect_error_notice");
        // The wallet button needs all three: the controller asks for it, the wallet is on and the
        // page has a way to open it. Otherwise the notice is text only.
        if (m_c.goWallet().get() && m_c.walletOn() && m_nav.openWallet) {
            warn.actionLabel = zk::tr(QStringLiteral("balance_collect_go_wallet"));
            warn.actionKey = QStringLiteral("balance_collect_go_wallet");
            warn.onAction = m_nav.openWallet;
        }
        auto* n = new AppNotice(std::move(warn));
        n->setObjectName(QStringLiteral("balance_collect_error_notice"));
        col->addWidget(n);
    }
    col->addSpacing(12);
    auto* go = pay_form::payFilledButton(QStringLiteral("balance_collect_go"), QStringLiteral("balance_collect_go"));
    go->setEnabled(!busy);
    connect(go, &QPushButton::clicked, this, [c] { c->launch(c->submit()); });
    col->addWidget(go);
    col->addStretch();
    // Set only after the layout is in place and filled, as QScrollArea requires; the scroll area
    // then owns the inner widget.
    scroll->setWidget(inner);
    return scroll;
}

// Maps the request's state number to icon, colour, title and optional description. The values set
// before the switch are the expired look, which state 5 and any unlisted number keep; state 6
// replaces the icon and title but stays muted.
QWidget* CollectView::outcome() {
    namespace d = collect_view_detail;
    const ThemeColor theme = presentThemeColor();
    const auto& p = m_c.pending().get();
    // Without a pending request the state counts as 5, so the panel reads as expired and is named
    // "balance_collect_outcome_5".
    const qint64 state = p ? p->state : 5;
    AppIcon icon = AppIcon::history;
    QColor color = theme.muted();
    QString title = QStringLiteral("balance_pending_expired");
    QString desc;
    switch (state) {
    case 2:
        icon = AppIcon::hourglass;
        color = theme.warnText();
        title = QStringLiteral("balance_txn_later");
        break;
    case 3:
        icon = AppIcon::checkCircle;
        color = theme.successText();
        title = QStringLiteral("balance_pending_done");
        break;
    case 4:
        icon = AppIcon::block;
        color = theme.warnText();
        title = QStringLiteral("balance_pending_rejected");
        break;
    case 6:
        icon = AppIcon::cancel;
        title = QStringLiteral("balance_pending_cancelled");
        break;
    case 7:
        icon = AppIcon::toll;
        color = theme.warnText();
        title = QStringLiteral("balance_pending_crypto_title");
        desc = QStringLiteral("balance_pending_crypto");
        break;
    default:
        break;
    }
    AppStatusPanelArgs args;
    args.icon = AppIcons::icon(icon, color, AppStatusPanel::kIconSize);
    args.iconColor = color;
    args.title = zk::tr(title);
    if (!desc.isEmpty()) args.description = zk::tr(desc);
    args.details = {summary()};
    // Only state 2 with a transaction id gets the view button, and it is added before the finish
    // button.
    if (state == 2 && p && !p->txnid.isEmpty() && m_nav.openTxn) {
        auto* view = new QPushButton(zk::tr(QStringLiteral("balance_collect_view_txn")));
        view->setObjectName(QStringLiteral("balance_collect_view_txn"));
        view->setProperty("variant", QStringLiteral("outlined"));
        // The id and the callback are copied into the click handler, because p refers to the
        // controller's value, which can change while the button is on screen.
        const QString txnid = p->txnid;
        const auto open = m_nav.openTxn;
        connect(view, &QPushButton::clicked, this, [open, txnid] { open(txnid); });
        args.actions << view;
    }
    auto* finish = pay_form::payFilledButton(QStringLiteral("balance_transfer_finish"), QStringLiteral("balance_collect_finish"));
    const auto back = m_nav.back;
    connect(finish, &QPushButton::clicked, this, [back] {
        if (back) back();
    });
    args.actions << finish;
    const QString key = QStringLiteral("balance_collect_outcome_") + QString::number(state);
    args.valueKey = key;
    auto* panel = new AppStatusPanel(std::move(args));
    panel->setObjectName(key);
    return panel;
}

}  // namespace zk
