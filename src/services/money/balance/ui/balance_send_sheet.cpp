/*
 * Builds the confirm sheet of a balance send, the small field and card widgets it is made of, and
 * the panel that reports the outcome. The sheet holds one body whose rows are thrown away and
 * rebuilt from the flow when an observed value changes, while the button, its spinner and the
 * close button are updated in place. A click starts a detached coroutine that awaits the flow's
 * submit, closes the sheet and hands the result back to the flow. An attempt without a result
 * leaves the sheet open, so the flow's notice can appear in the next rebuild. The flow is held by
 * reference or raw pointer and has to outlive the sheet.
 */
#include "services/money/balance/ui/balance_send_sheet.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/money/balance/balance_values.h"
#include "services/money/balance/ui/balance_payee_remark.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace balance_send_sheet_detail {

// Plain text format keeps a caption that happens to contain markup from being rendered as rich
// text.
QLabel* faint(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), 12));
    return l;
}

// The rows above the button, built again whenever what they show changes.
void fillBody(QVBoxLayout* col, QWidget* owner, BalanceSendFlow& flow, const ImAvatarPorts& avatars) {
    // The old rows are deleted later, not at once, because a rebuild can start from a signal of a
    // widget inside them.
    clearLayoutLater(col);
    const BalanceSendHooks& hooks = flow.hooks();
    if (flow.firstTime().get()) {
        AppNoticeArgs warn;
        warn.icon = AppIcon::warning;
        warn.warn = true;
        warn.message = tr(hooks.firstWarnKey);
        warn.valueKey = QStringLiteral("balance_first_warn");
        // The action label depends on the hook alone, the handler also on a loaded payee. When the
        // payee arrives, the change triggers a rebuild that attaches the handler.
        if (hooks.mustViewPayee) {
            warn.actionLabel = tr(QStringLiteral("balance_view_payee"));
            warn.actionKey = QStringLiteral("balance_view_payee");
            if (flow.payee().get()) {
                // The handler carries its own copy of the payee, so a later change in the flow
                // does not alter what is opened. The flow itself is captured by reference and must
                // still exist when the action runs.
                const QPointer<QWidget> alive(owner);
                warn.onAction = [alive, &flow, payee = *flow.payee().get(), avatars] {
                    runDetached(balanceViewPayee(alive, &flow, payee, avatars), QStringLiteral("balance.view_payee"));
                };
            }
        }
        col->addWidget(new AppNotice(warn, owner));
    }
    // Rows are created without a parent and collected first, then go into one card in this order:
    // payee, divider, asset, amount, remark.
    QList<QWidget*> rows;
    if (flow.payee().get()) rows << makeTransferPeerTile(*flow.payee().get(), avatars);
    rows << new AppDivider;
    // The amount sits inside the asset branch because its text form is derived from the asset;
    // without an asset neither row appears.
    if (flow.asset().get()) {
        const BalanceAsset& asset = *flow.asset().get();
        auto* code = new QLabel(balanceAssetTitle(asset));
        code->setObjectName(QStringLiteral("balance_confirm_asset"));
        code->setTextFormat(Qt::PlainText);
        code->setFont(KitTextScale::sized(code->font(), 15));
        rows << makeBalanceSheetField(tr(QStringLiteral("balance_transfer_asset")), code);
        if (flow.amount)
            rows << makeBalanceSheetField(tr(QStringLiteral("balance_transfer_amount")),
                                          makeBalanceSheetAmount(asset, *flow.amount, QStringLiteral("balance_confirm_amount")));
    }
    // An empty remark leaves its row out, so the card shows no caption without a value.
    const QString remark = flow.sendRemark();
    if (!remark.isEmpty()) {
        auto* r = new QLabel(remark);
        r->setObjectName(QStringLiteral("balance_confirm_remark"));
        r->setTextFormat(Qt::PlainText);
        r->setWordWrap(true);
        r->setFont(KitTextScale::sized(r->font(), 15));
        rows << makeBalanceSheetField(tr(QStringLiteral("balance_remark")), r);
    }
    // The notice of a failed attempt goes in last, which puts it below the card and next to the
    // button that would try again.
    col->addWidget(makeBalanceSheetCard(rows, QStringLiteral("balance_confirm_card"), owner));
    if (QWidget* n = makeBalanceSendNotice(flow.notice().get(), owner)) col->addWidget(n);
}

// Runs one submit for the sheet. Owner and sheet are weak pointers taken by value, since both can
// disappear during the await and the coroutine frame must not refer to the click handler's
// captures.
QCoro::Task<> submitFrom(BalanceSendFlow* flow, QPointer<QObject> owner, QPointer<AppFormSheet> sheet) {
    auto sending = flow->submit();
    const std::optional<BalanceSendResult> r = co_await sending;
    // This check comes before the flow is touched again: a living owner stands for a living flow,
    // so the caller must pass an owner that does not outlive it. No result means the sheet stays
    // as it is.
    if (!owner || !r) co_return;
    // A sheet closed meanwhile (the window's back) still leads to the result.
    if (sheet) sheet->finish();
    flow->showResult(*r);
}

// Refuses a tap outside and Escape while held.
class Hold : public QObject {
public:
    // The parent is the overlay entry being filtered, so the filter is destroyed together with it.
    Hold(std::function<bool()> held, QObject* parent) : QObject(parent), m_held(std::move(held)) {}
    // Returning true swallows the event. The filter sits on the entry, so a press or key that a
    // child widget accepts does not come through here; other keys than Escape pass even while
    // held. An empty predicate counts as not held.
    bool eventFilter(QObject*, QEvent* e) override {
        if (!m_held || !m_held()) return false;
        if (e->type() == QEvent::MouseButtonPress) return true;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
        return false;
    }

private:
    std::function<bool()> m_held;
};


}  // namespace balance_send_sheet_detail

// Returns a widget without a parent; the layout takes over the value widget, so the caller must
// not delete it or place it elsewhere.
QWidget* makeBalanceSheetField(const QString& caption, QWidget* value, const QString& captionKey) {
    auto* pair = new QWidget;
    auto* col = new QVBoxLayout(pair);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QLabel* label = balance_send_sheet_detail::faint(caption, pair);
    if (!captionKey.isEmpty()) label->setObjectName(captionKey);
    col->addWidget(label);
    col->addWidget(value);
    return pair;
}

QWidget* makeBalanceSheetAmount(const BalanceAsset& asset, const BigInt& amount, const QString& key) {
    AmountTextStyle style;
    style.fontSize = 20;
    style.fontWeight = QFont::Bold;
    style.key = key;
    return new AppAmountText(balanceAssetText(amount, asset), style);
}

AppFormCard* makeBalanceSheetCard(const QList<QWidget*>& rows, const QString& key, QWidget* parent) {
    auto* card = new AppFormCard(rows, QMargins(16, 12, 16, 12), parent);
    card->column()->setSpacing(10);
    card->setObjectName(key);
    return card;
}

OverlayEntry* pushBalanceConfirmSheet(OverlayHost* host, QWidget* sheet, std::function<bool()> held) {
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::bottom;
    OverlayEntry* entry = host->push(sheet, options);
    // The filter can be installed only after the push, because the push creates the entry. The
    // entry both owns the filter and is watched by it.
    entry->installEventFilter(new balance_send_sheet_detail::Hold(std::move(held), entry));
    // Fitting to the rows applies to an AppFormSheet; another widget is pushed with the height the
    // overlay gives it.
    if (auto* form = qobject_cast<AppFormSheet*>(sheet)) AppFormSheet::fitToRows(form, entry);
    return entry;
}

// Returns null when there is nothing to tell, which callers test before adding it to a layout. A
// txMismatch is shown as an error; the remaining notices share the milder wording of an uncertain
// transfer.
QWidget* makeBalanceSendNotice(std::optional<SendNotice> notice, QWidget* parent) {
    if (!notice) return nullptr;
    AppNoticeArgs args;
    args.valueKey = QStringLiteral("balance_confirm_notice");
    if (*notice == SendNotice::txMismatch) {
        args.icon = AppIcon::error;
        args.danger = true;
        args.message = tr(QStringLiteral("balance_tx_mismatch"));
    } else {
        args.icon = AppIcon::warning;
        args.warn = true;
        args.message = tr(QStringLiteral("balance_transfer_uncertain"));
    }
    return new AppNotice(args, parent);
}

// A coroutine that spans the whole life of the sheet. Owner and avatars are copied into its frame,
// but flow stays a reference and must live until the task completes.
QCoro::Task<> showBalanceSendConfirmSheet(BalanceSendFlow& flow, QPointer<QObject> owner, ImAvatarPorts avatars,
                                          OverlayHost* host) {
    namespace d = balance_send_sheet_detail;
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("balance_transfer_submit"));
    button->setProperty("variant", QStringLiteral("filled"));
    // The layout inside the button lets the spinner take the place of the text without swapping
    // the button for another widget.
    auto* inner = new QHBoxLayout(button);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new AppInlineSpinner;
    spinner->setColor(presentThemeColor().onPrimary());
    inner->addWidget(spinner, 0, Qt::AlignCenter);
    const BalanceSendHooks& hooks = flow.hooks();
    // Translated once and used twice: as the sheet's title and as the button's text whenever no
    // submit is running.
    const QString title = tr(hooks.confirmTitleKey);

    AppFormSheetArgs sheetArgs;
    sheetArgs.title = title;
    sheetArgs.children = {body};
    sheetArgs.footer = button;
    auto* sheet = new AppFormSheet(std::move(sheetArgs));
    sheet->setObjectName(QStringLiteral("balance_transfer_confirm_sheet"));

    BalanceSendFlow* f = &flow;
    const QPointer<AppFormSheet> guard(sheet);
    // Brings the whole sheet in line with the flow, so a change needs no separate path per value.
    // While busy the button drops its text for the spinner and the close button is disabled, which
    // complements the filter that refuses Escape and outside taps.
    auto rebuild = [f, col, body, avatars, button, spinner, title, guard] {
        d::fillBody(col, body, *f, avatars);
        const bool busy = f->busy();
        button->setEnabled(f->canConfirm());
        button->setText(busy ? QString() : title);
        spinner->setVisible(busy);
        if (guard && guard->titleRow() && guard->titleRow()->closeButton()) {
            guard->titleRow()->closeButton()->setEnabled(!busy);
        }
    };
    // The three bool values share one loop. A change of warnAck has no row of its own; it matters
    // because the rebuild asks canConfirm again. Amount and remark are read afresh in a rebuild
    // but do not start one.
    for (const auto* rx : {&flow.busy(), &flow.firstTime(), &flow.warnAck()}) rx->changes(body, [rebuild](bool) { rebuild(); });
    flow.payee().changes(body, [rebuild](const auto&) { rebuild(); });
    flow.asset().changes(body, [rebuild](const auto&) { rebuild(); });
    flow.notice().changes(body, [rebuild](const auto&) { rebuild(); });
    // The first fill has to happen before the push, so that fitting the sheet to its rows finds
    // rows to measure.
    rebuild();
    // With the sheet as context the connection ends with it. If the owner is gone the click sends
    // nothing, since nobody could receive the result.
    QObject::connect(button, &QPushButton::clicked, sheet, [f, owner, guard] {
        if (!owner || !guard) return;
        // Detached, so closing the sheet does not cancel a submit that is already on its way.
        runDetached(d::submitFrom(f, owner, guard), QStringLiteral("balance.confirm"));
    });

    if (!host) host = OverlayHost::of(sheet);
    // With no overlay to show it, the sheet has no entry that would own it and is deleted by hand.
    // The task then completes without having asked.
    if (!host) {
        delete sheet;
        co_return;
    }
    OverlayEntry* entry = pushBalanceConfirmSheet(host, sheet, [f] { return f->busy().get(); });
    // The outcome's value is ignored: this task reports only that the sheet has closed, while the
    // send result travels through submitFrom.
    OverlayResultAwaiter waiter{entry->outcome()};
    co_await waiter;
}

// State 20 selects the success look and the caller's done text. Every other state is worded as
// refunded, so a result that is still open must not be passed in.
QWidget* makeBalanceSendResultPanel(BalanceSendResultArgs args, QWidget* parent) {
    namespace d = balance_send_sheet_detail;
    const ThemeColor& theme = presentThemeColor();
    const bool done = args.result.state == 20;
    AppStatusPanelArgs panel;
    panel.iconColor = done ? theme.successText() : theme.warnText();
    panel.icon = AppIcons::icon(done ? AppIcon::checkCircle : AppIcon::warning, panel.iconColor, 56);
    panel.title = tr(done ? args.doneKey : QStringLiteral("balance_transfer_refunded"));
    if (!done) panel.description = tr(QStringLiteral("balance_transfer_refunded_desc"));
    QList<QWidget*> rows;
    if (args.payee) rows << makeTransferPeerTile(*args.payee, args.avatars);
    if (args.asset) {
        // The divider needs something on both sides; with the payee or the asset missing, the card
        // holds a single row without it.
        if (args.payee) rows << new AppDivider;
        rows << makeBalanceSheetAmount(*args.asset, args.result.amount, QStringLiteral("balance_result_amount"));
    }
    if (!rows.isEmpty()) {
        auto* card = new AppFormCard(rows, QMargins(16, 12, 16, 12));
        card->setObjectName(QStringLiteral("balance_result_card"));
        panel.details << card;
    }
    auto* finish = new QPushButton(tr(QStringLiteral("balance_transfer_finish")));
    finish->setObjectName(QStringLiteral("balance_transfer_finish"));
    finish->setProperty("variant", QStringLiteral("filled"));
    // An empty callback is not connected, because calling an empty std::function throws.
    if (args.onFinish) QObject::connect(finish, &QPushButton::clicked, finish, args.onFinish);
    panel.actions << finish;
    // The state becomes part of the key: 20 gives "balance_transfer_result_20".
    panel.valueKey = QStringLiteral("balance_transfer_result_") + QString::number(args.result.state);
    return new AppStatusPanel(std::move(panel), parent);
}

BalanceResultPanelMaker balanceResultPanelMaker(ImAvatarPorts avatars, QString doneKey) {
    // The returned maker can be called repeatedly, so it copies its avatars and key into the
    // arguments instead of moving them out.
    return [avatars = std::move(avatars), doneKey = std::move(doneKey)](
               const BalanceSendResult& result, const std::optional<BalancePeer>& payee,
               const std::optional<BalanceAsset>& asset, std::function<void()> onFinish) {
        BalanceSendResultArgs args;
        args.result = result;
        args.payee = payee;
        args.asset = asset;
        args.onFinish = std::move(onFinish);
        args.avatars = avatars;
        args.doneKey = doneKey;
        return makeBalanceSendResultPanel(std::move(args));
    };
}

}  // namespace zk
