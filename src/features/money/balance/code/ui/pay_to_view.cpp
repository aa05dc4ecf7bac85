/*
 * Draws the payment page as a function of the controller's state: the constructor subscribes to
 * the values that matter, and each change replaces the whole body through rebuild(), which calls
 * form() when the page is ready. Widgets hold no payment state of their own; taps and edits go
 * back to the controller, whose changed values lead to the next rebuild. Typed text lives in the
 * controller's inputs, so replacing the fields does not need to save it here.
 */
#include "features/money/balance/code/ui/pay_to_view.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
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
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace pay_to_view_detail {

QPushButton* go(const QString& key, bool enabled) {
    QPushButton* b = pay_form::payFilledButton(QStringLiteral("balance_pay_go"), key);
    b->setEnabled(enabled);
    return b;
}

}  // namespace pay_to_view_detail

// The controller is kept by reference and must outlive the view. The final rebuild() draws the
// first body, since the subscriptions are there for later changes.
PayToView::PayToView(PayToController& controller, PayViewParts parts, PayToViewNav nav, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)), m_nav(std::move(nav)) {
    setObjectName(QStringLiteral("balance_pay_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    const auto again = [this](const auto&) { rebuild(); };
    m_c.step().changes(this, again);
    m_c.phase().changes(this, again);
    m_c.chosenSource().changes(this, again);
    m_c.chosenOption().changes(this, again);
    // Typed fields follow their errors in place; a fixed amount's error is a line of its own.
    m_c.amountError().changes(this, [this](const auto&) {
        if (m_c.fixed()) rebuild();
    });
    // Busy and confirming decide whether buttons and inputs are enabled, and form() reads them
    // just once, so a change needs a new body.
    m_c.flow.busy().changes(this, again);
    m_c.flow.confirming().changes(this, again);
    rebuild();
}

void PayToView::rebuild() {
    // A rebuild can start from a click inside the old body, so that body is deleted later, from
    // the event loop, and not under its own signal handler. It stays in the layout until then;
    // hiding it keeps it from taking space beside the new one.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    PayToController* c = &m_c;
    QWidget* body = nullptr;
    // The result needs all three: the step, a stored result and a panel to draw it with. If one is
    // missing, the page falls through to what the phase says, so a result step without a panel in
    // the ready phase shows the form.
    if (m_c.step().get() == PayToStep::result && m_c.flow.result().get() && m_parts.balance.resultPanel) {
        body = m_parts.balance.resultPanel(*m_c.flow.result().get(), m_c.flow.payee().get(), m_c.resultAsset(), m_nav.back);
        body->setObjectName(QStringLiteral("balance_pay_result"));
    } else if (m_c.phase().get() == BalancePagePhase::ready) {
        body = form();
    } else if (m_c.phase().get() == BalancePagePhase::error) {
        AppErrorStateArgs args;
        args.onRetry = [c] { c->launch(c->load()); };
        body = new AppErrorState(std::move(args));
        body->setObjectName(QStringLiteral("balance_pay_error"));
    } else {
        // Any phase other than ready and error lands here.
        AppLogoBusyArgs args;
        args.caption = zk::tr(QStringLiteral("loading"));
        body = new AppLogoBusy(std::move(args));
        body->setObjectName(QStringLiteral("balance_pay_loading"));
    }
    m_body = body;
    m_column->addWidget(body, 1);
}

// Lays out a scrolling column with the pay method bar fixed below it. The values are a snapshot
// taken during this call; the constructor's subscriptions bring the page up to date by building it
// again.
QWidget* PayToView::form() {
    namespace d = pay_to_view_detail;
    PayToController* c = &m_c;
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("balance_pay_page"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(8);
    const bool busy = m_c.flow.busy().get();
    const auto payee = m_c.flow.payee().get();
    col->addWidget(pay_form::sectionLabel(zk::tr(QStringLiteral("balance_pay_to")), QStringLiteral("section_balance_pay_to")));
    // The heading above stays even when there is no payee or no tile part; just the card is left
    // out.
    if (payee && m_parts.balance.peerTile) {
        auto* card = new AppFormCard({m_parts.balance.peerTile(*payee, nullptr)}, QMargins(16, 8, 16, 8));
        card->setObjectName(QStringLiteral("balance_pay_payee"));
        col->addWidget(card);
    }
    if (const auto f = m_c.fixed()) {
        col->addWidget(pay_form::sectionLabel(zk::tr(QStringLiteral("balance_pay_amount_fixed")),
                                  QStringLiteral("section_balance_pay_amount_fixed")));
        QList<QWidget*> rows;
        // An asset the controller cannot resolve falls back to a placeholder, so the fixed amount
        // is still drawn.
        const BalanceAsset a = m_c.assetOf(f->asset).value_or(BalanceAsset::placeholder(f->asset));
        rows << pay_form::amount(a, f->amount, QStringLiteral("balance_pay_fixed_amount"), 28);
        // The code's remark is the payee's words, never shown as the app's.
        if (!f->remark.isEmpty() && m_parts.balance.payeeRemark) {
            rows << m_parts.balance.payeeRemark(f->remark, QStringLiteral("balance_pay_fixed_remark"));
        }
        // This label is created from the current error and does not follow it, which is why the
        // constructor rebuilds on amountError for a fixed amount.
        if (const auto& err = m_c.amountError().get()) {
            auto* e = new QLabel(*err);
            e->setObjectName(QStringLiteral("balance_pay_fixed_error"));
            e->setTextFormat(Qt::PlainText);
            QPalette pal = e->palette();
            pal.setColor(QPalette::WindowText, presentThemeColor().dangerAction());
            e->setPalette(pal);
            e->setFont(KitTextScale::sized(e->font(), 12));
            rows << e;
        }
        col->addWidget(pay_form::summaryCard(rows, QStringLiteral("balance_pay_fixed")));
    }
    for (const BalancePayGroup& g : m_c.groups()) {
        // Balance options are dropped from the group here, as they are paid through the amount
        // form and button below. A group holding nothing else is skipped with its heading and
        // notice.
        QList<BalancePayOption> off;
        for (const BalancePayOption& o : g.options)
            if (o.kind != BalancePayOptionKind::balance) off.append(o);
        if (off.isEmpty()) continue;
        col->addWidget(pay_form::sectionLabel(g.currency.isEmpty() ? zk::tr(QStringLiteral("balance_pay_in_platform")) : g.currency,
                                  QStringLiteral("section_balance_pay_group_") + g.currency));
        if (m_parts.offPlatformNotice) {
            QWidget* n = m_parts.offPlatformNotice();
            n->setObjectName(QStringLiteral("balance_pay_off_notice_") + g.currency);
            col->addWidget(n);
        }
        QList<QWidget*> rows;
        for (int i = 0; i < off.size(); ++i) {
            // Dividers go between tiles, not around them: with a tile part, three options give
            // five rows.
            if (i > 0) rows << new AppDivider;
            // The tap outlives this loop, so it captures its own copy of the option and not a
            // reference into off.
            const BalancePayOption option = off[i];
            PayToController* c = &m_c;
            if (m_parts.optionTile) rows << m_parts.optionTile(option, [c, option] { c->openOffPlatform(option); });
        }
        auto* card = new AppFormCard(rows, QMargins(0, 4, 0, 4));
        card->setObjectName(QStringLiteral("balance_pay_offcard_") + g.currency);
        col->addWidget(card);
    }
    const QList<PaySource> sources = m_c.sources();
    // A single source does not count as a choice here: no groups, one source and no chains shows
    // the empty state, while a second source, a group or a chain hides it.
    if (m_c.groups().isEmpty() && sources.size() <= 1 && m_c.cryptoChains().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::payments, zk::tr(QStringLiteral("balance_pay_no_option")));
        empty->setObjectName(QStringLiteral("balance_pay_no_option"));
        col->addWidget(empty);
    }
    const auto chosen = m_c.chosenSource().get();
    // The balance payment is tested first and also needs the asset, whose decimals the amount
    // field uses. The crypto branch is reached when either is missing; if neither branch applies,
    // the page has no pay button.
    if (m_c.selectedOption() && m_c.flow.asset().get()) {
        col->addSpacing(16);
        // A fixed amount takes no typed amount or remark. The remark also depends on the amount
        // part, so the two inputs appear together or not at all.
        if (!m_c.fixed() && m_parts.balance.amountField) {
            col->addWidget(pay_form::amountField(m_parts, {&m_c.amountInput, &m_c.amountError(), !busy, QStringLiteral("balance_pay_amount"), [&c = m_c] { c.amountEdited(); }},
                                                 int(m_c.flow.asset().get()->decimals)));
            col->addWidget(pay_form::remarkField({&m_c.remarkInput, &m_c.remarkError(), !busy, QStringLiteral("balance_pay_remark"), [&c = m_c] { c.remarkEdited(); }},
                                                 PayToController::kRemarkMax));
        }
        col->addSpacing(24);
        // Unlike the crypto button below, this one is also disabled while a confirmation is open,
        // so a second click cannot ask for another.
        auto* button = d::go(QStringLiteral("balance_pay_go"), !busy && !m_c.flow.confirming().get());
        connect(button, &QPushButton::clicked, this, [this] { next(); });
        col->addWidget(button);
    } else if (chosen && chosen->kind == PaySourceKind::crypto) {
        col->addSpacing(16);
        AppNoticeArgs note;
        note.message = zk::tr(QStringLiteral("balance_paycode_crypto_amount"));
        note.valueKey = QStringLiteral("balance_pay_crypto_note");
        auto* n = new AppNotice(std::move(note));
        n->setObjectName(QStringLiteral("balance_pay_crypto_note"));
        col->addWidget(n);
        col->addSpacing(24);
        auto* button = d::go(QStringLiteral("balance_pay_crypto_go"), !busy);
        connect(button, &QPushButton::clicked, this, [c] { c->launch(c->payCrypto()); });
        col->addWidget(button);
    }
    col->addStretch();
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    if (m_parts.sourceBar) {
        // One usable source is enough: false, true, false gives true, and an empty list gives
        // false.
        bool anyUsable = false;
        for (const PaySource& s : sources) anyUsable = anyUsable || s.usable();
        // While busy the tap stays an empty function. Calling an empty std::function throws, so
        // the bar has to test it first.
        std::function<void()> tap;
        if (!busy) tap = [this] { pickMethod(); };
        outer->addWidget(m_parts.sourceBar(QStringLiteral("balance_pay_method"), chosen, anyUsable, std::move(tap)));
    }
    return page;
}

void PayToView::next() { m_c.requestConfirm(); }

void PayToView::pickMethod() { m_c.requestPickMethod(); }

}  // namespace zk
