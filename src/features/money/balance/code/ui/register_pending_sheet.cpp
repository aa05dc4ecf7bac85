/*
 * Draws the sheet for a collect request and turns the payer's answer into a coroutine's result.
 * openPendingSheet fills in missing callbacks and gives runPendingSheet a function that shows the
 * sheet for a controller. showPendingSheet builds the frame once, redraws the body and the
 * buttons' state as the controller's values change, and waits for the overlay to close. The
 * controller reports its outcome through onOutcome, which stores it and then finishes the sheet.
 */
#include "features/money/balance/code/ui/register_pending_sheet.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/money/balance/ui/balance_payee_remark.h"
#include "services/money/balance/ui/balance_send_sheet.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "services/money/balance/ui/pay_method_sheet.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace pending_sheet_detail {

// PlainText stops Qt from taking a text for rich text, and word wrap lets a long translation run
// over several lines.
QLabel* label(const QString& text, const QString& key, int size = 13) {
    auto* l = new QLabel(text);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), size));
    return l;
}

// Rebuilds the whole body from the controller's present state, so no row has to be updated in
// place. It runs again on each observed change, the countdown's included.
void fill(QVBoxLayout* col, QWidget* owner, PendingSheetController& c, const ImAvatarPorts& avatars,
          std::function<void()> pick) {
    // The earlier contents go first; otherwise each redraw would add another copy of the rows
    // below the last one.
    clearLayoutLater(col);
    const BalancePending& r = c.request;
    BalanceSendFlow& flow = c.flow;
    if (flow.firstTime().get()) {
        AppNoticeArgs warn;
        warn.icon = AppIcon::warning;
        warn.warn = true;
        warn.message = tr(QStringLiteral("balance_first_pay_warn"));
        warn.valueKey = QStringLiteral("balance_first_warn");
        warn.actionLabel = tr(QStringLiteral("balance_view_payee"));
        warn.actionKey = QStringLiteral("balance_view_payee");
        warn.onAction = [sheet = QPointer<PendingSheetController>(&c)] {
            if (sheet) sheet->requestViewPayee();
        };
        col->addWidget(new AppNotice(warn, owner));
    }
    QList<QWidget*> rows;
    rows << makeTransferPeerTile(r.payee, avatars);
    rows << new AppDivider;
    // The figure is shown only for a balance request whose asset and amount are both known. A
    // crypto request gets the crypto note, and any other gap the load-failed text: an amount of 5
    // without its asset shows that text, not a bare 5.
    QWidget* amount = !r.crypto() && c.asset() && r.amount
                          ? makeBalanceSheetAmount(*c.asset(), *r.amount, QStringLiteral("balance_pending_amount"))
                          : label(tr(r.crypto() ? QStringLiteral("balance_pending_crypto_amount")
                                                : QStringLiteral("msg_load_failed")),
                                  QStringLiteral("balance_pending_amount_note"));
    rows << makeBalanceSheetField(tr(QStringLiteral("balance_transfer_amount")), amount,
                                  QStringLiteral("balance_pending_amount_label"));
    if (!r.remark.isEmpty()) rows << makeBalancePayeeRemark(r.remark, QStringLiteral("balance_pending_remark"));
    auto* left = label(tr(QStringLiteral("balance_pending_left"), {{QStringLiteral("s"), formatDuration(c.remaining().get())}}),
                       QStringLiteral("balance_pending_left"), 12);
    left->setProperty("textRole", QStringLiteral("warning"));
    QPalette pal = left->palette();
    pal.setColor(QPalette::WindowText, AppNotice::foreground(presentThemeColor(), true, false));
    left->setPalette(pal);
    rows << left;
    col->addWidget(makeBalanceSheetCard(rows, QStringLiteral("balance_pending_card"), owner));

    PayMethodBarArgs bar;
    bar.keyPrefix = QStringLiteral("balance_pending_method");
    bar.framed = true;
    // With a current source the bar draws from it. Without one, useSource is turned off and the
    // controller's fallback icon, name and token fill the bar instead.
    if (const auto now = c.current()) {
        bar.source = now;
    } else {
        bar.useSource = false;
        bar.icon = c.fallbackIcon();
        bar.name = c.fallbackName();
        bar.token = c.fallbackToken();
    }
    bar.hasChoices = c.canSwitch();
    // The tap is also left out while a payment or a rejection runs, so the source cannot be
    // switched from here under a request already under way.
    if (c.canSwitch() && !flow.busy().get() && !c.rejecting().get()) bar.onTap = std::move(pick);
    col->addWidget(new PayMethodBar(std::move(bar), owner));
    if (QWidget* n = makeBalanceSendNotice(flow.notice().get(), owner)) col->addWidget(n);
}

}  // namespace pending_sheet_detail

// The controller is borrowed and may be destroyed during the wait, so the handlers and the code
// after the wait check a QPointer. avatars comes by value, which keeps it in the coroutine's frame
// across the suspension.
QCoro::Task<std::optional<PendingSheetOutcome>> showPendingSheet(PendingSheetController& controller,
                                                                ImAvatarPorts avatars, OverlayHost* host) {
    namespace d = pending_sheet_detail;
    QPointer<PendingSheetController> c(&controller);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* footer = new QWidget;
    auto* actions = new QVBoxLayout(footer);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    auto* confirm = new QPushButton;
    confirm->setObjectName(QStringLiteral("balance_pending_confirm"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    // The spinner sits in a layout inside the button, so it can stand in for the caption: while
    // busy, rebuild empties the text and shows the spinner.
    auto* inner = new QHBoxLayout(confirm);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new AppInlineSpinner;
    spinner->setColor(presentThemeColor().onPrimary());
    inner->addWidget(spinner, 0, Qt::AlignCenter);
    auto* reject = new QPushButton(tr(QStringLiteral("balance_pending_reject")));
    reject->setObjectName(QStringLiteral("balance_pending_reject"));
    reject->setProperty("variant", QStringLiteral("danger"));
    actions->addWidget(confirm);
    actions->addWidget(reject);

    const BalancePending& r = controller.request;
    AppFormSheetArgs args;
    args.title = tr(QStringLiteral("balance_pending_title"));
    // A payee without a name is addressed by sn, so an empty name with sn "1024" puts "1024" into
    // the subtitle.
    args.subtitle = tr(QStringLiteral("balance_pending_body"),
                       {{QStringLiteral("name"), r.payee.name.isEmpty() ? r.payee.sn : r.payee.name}});
    args.children = {body};
    args.footer = footer;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("balance_pending_sheet"));
    const QPointer<AppFormSheet> guard(sheet);

    // Shared with the callback, which the controller holds. It stays empty until an answer comes,
    // and an empty value is also what a dismissal returns.
    auto outcome = std::make_shared<std::optional<PendingSheetOutcome>>();
    // Stores before it closes: finishing the sheet ends the wait below, and the outcome is read
    // right after that.
    controller.onOutcome = [outcome, guard](PendingSheetOutcome o) {
        *outcome = std::move(o);
        if (guard) guard->finish();
    };
    auto pick = [c] {
        if (c) c->requestPick();
    };
    auto rebuild = [c, col, body, avatars, confirm, spinner, reject, guard, pick] {
        if (!c) return;
        d::fill(col, body, *c, avatars, pick);
        // The buttons follow different rules. Confirm asks canConfirm, reject is off during a
        // payment or a rejection, and the close button is off only during a payment, the same busy
        // flag that goes to pushBalanceConfirmSheet.
        const bool busy = c->flow.busy().get();
        confirm->setEnabled(c->canConfirm());
        confirm->setText(busy ? QString() : tr(QStringLiteral("balance_pending_title")));
        spinner->setVisible(busy);
        reject->setEnabled(!busy && !c->rejecting().get());
        if (guard && guard->titleRow() && guard->titleRow()->closeButton())
            guard->titleRow()->closeButton()->setEnabled(!busy);
    };
    // These four flags share a type and so one loop; remaining and notice carry other types and
    // are watched separately below.
    for (const auto* rx : {&controller.flow.busy(), &controller.flow.firstTime(), &controller.flow.warnAck(),
                           &controller.rejecting()})
        rx->changes(body, [rebuild](bool) { rebuild(); });
    controller.remaining().changes(body, [rebuild](int) { rebuild(); });
    controller.flow.notice().changes(body, [rebuild](const auto&) { rebuild(); });
    // The first filling is done by hand, so the sheet has its rows and button states before it is
    // pushed.
    rebuild();
    QObject::connect(confirm, &QPushButton::clicked, sheet, [c] {
        if (c) c->requestConfirm();
    });
    QObject::connect(reject, &QPushButton::clicked, sheet, [c] {
        if (c) c->requestReject();
    });

    if (!host) host = OverlayHost::of(sheet);
    // With no host the sheet was never pushed and nothing else owns it, so it is deleted here. The
    // callback is cleared too, and the caller gets none, as after a dismissal.
    if (!host) {
        delete sheet;
        controller.onOutcome = {};
        co_return std::nullopt;
    }
    // Dismissing the sheet answers nothing and leaves the request to expire.
    OverlayEntry* entry = pushBalanceConfirmSheet(host, sheet, [c] { return c && c->flow.busy().get(); });
    // Started after the early exit above, so a sheet that could not be shown leaves no countdown
    // running.
    controller.startTick();
    OverlayResultAwaiter waiter{entry->outcome()};
    co_await waiter;
    // The callback is cleared before release, so nothing release does can report to the closed
    // sheet.
    if (c) {
        c->onOutcome = {};
        c->release();
    }
    co_return std::optional<PendingSheetOutcome>(*outcome);
}

QCoro::Task<std::optional<PendingSheetOutcome>> openPendingSheet(PendingSheetDeps deps, ImAvatarPorts avatars) {
    // Callbacks the caller has set are kept; only missing ones get the standard payee info and
    // method picker.
    if (!deps.showPayee) {
        deps.showPayee = [avatars](BalancePeer payee) { return showBalancePayeeInfo(std::move(payee), avatars); };
    }
    if (!deps.pickSource) {
        deps.pickSource = [](const PendingSheetController& sheet) {
            PayMethodSheetArgs a;
            a.cryptoOffKey = QStringLiteral("balance_pay_crypto_no_wallet");
            a.current = sheet.current();
            a.sources = sheet.sources();
            a.walletOn = sheet.walletOn();
            return PayMethodSheet::show(std::move(a));
        };
    }
    // The lambda is no coroutine itself: it returns the task of showPendingSheet, whose frame has
    // its own avatars, so the wait does not depend on the lambda staying alive.
    return runPendingSheet(std::move(deps), [avatars](PendingSheetController& sheet) {
        return showPendingSheet(sheet, avatars);
    });
}

}  // namespace zk
