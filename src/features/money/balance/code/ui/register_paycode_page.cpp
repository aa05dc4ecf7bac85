/*
 * Wires the pay code route: a binding that builds the controller from the app's dependencies, and
 * a page that shows the controller in a view. The controller reaches its surfaces through
 * callbacks set here, so the method picker, the amount sheet and the sheet for a pending request
 * are opened from this code. The lambdas share deps, which therefore lives at least as long as the
 * page spec holds them.
 */
#include "features/money/balance/code/ui/register_paycode_page.h"

#include "services/money/balance/ui/balance_send_sheet.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/money/balance/code/paycode_controller.h"
#include "features/money/balance/code/ui/paycode_view.h"
#include "features/money/balance/code/ui/register_pending_sheet.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/money/balance/balance_prefs.h"
#include "services/money/balance/ui/balance_amount_input.h"
#include "services/money/balance/ui/pay_method_sheet.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QPointer>
#include <QPushButton>

namespace zk {

namespace register_paycode_page_detail {

// The amount sheet: the amount of the chosen asset; an empty one clears it.
QCoro::Task<> askAmount(PaycodeController& page) {
    // Without a source, or with one that has no asset, there are no decimals to type an amount in,
    // so the task is ready at once and no sheet opens.
    const auto s = page.source();
    if (!s || !s->asset) return readyTask();
    // The page may go away while the sheet is still up, so the handlers reach it through this
    // guard.
    QPointer<PaycodeController> guard(&page);
    // The field gets only a raw pointer to this text. The click handler below captures the shared
    // pointer, which keeps the text alive after this function has returned.
    auto text = std::make_shared<TextController>();
    BalanceAmountInputArgs input;
    input.controller = text.get();
    input.decimals = s->asset->decimals;
    input.label = tr(QStringLiteral("balance_paycode_amount"));
    input.key = QStringLiteral("balance_paycode_amount");
    input.onChanged = [guard](const QString&) {
        if (guard) guard->amountEdited();
    };
    input.error = page.amountError().get().value_or(QString());
    AppTextField* field = makeBalanceAmountInput(std::move(input));
    // The error line follows the page in place, under the user's typing.
    page.amountError().changes(field, [field](const std::optional<QString>& e) { field->setErrorText(e.value_or(QString())); });
    auto* make = new QPushButton(tr(QStringLiteral("balance_paycode_make")));
    make->setObjectName(QStringLiteral("balance_paycode_make"));
    make->setProperty("variant", QStringLiteral("filled"));
    AppFormSheetArgs args;
    args.title = tr(QStringLiteral("balance_paycode_set_amount"));
    args.children = {field};
    args.footer = make;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("balance_paycode_sheet"));
    const QPointer<AppFormSheet> sheetGuard(sheet);
    QObject::connect(make, &QPushButton::clicked, sheet, [guard, sheetGuard, text, make] {
        if (!guard) return;
        // Disabled before the amount is handed over, so a second click cannot submit it again
        // while the answer is pending. A refusal enables the button again and leaves the sheet
        // open with the typed text.
        make->setEnabled(false);
        // The page checks and applies the amount; the sheet closes once it took it.
        guard->submitAmount(text->text().get(), [sheetGuard, make = QPointer<QPushButton>(make), text](bool ok) {
            // The answer may come after the sheet and its button are gone, so both are checked
            // through guarded pointers.
            if (make) make->setEnabled(true);
            if (ok && sheetGuard) sheetGuard->finish();
        });
    });
    return overlayClosed(AppFormSheet::open(sheet));
}

// The sheet for a request the page presents, with the page's sources to switch to.
QCoro::Task<std::optional<PendingSheetOutcome>> showPending(std::shared_ptr<const PaycodePageUiDeps> deps,
                                                            TimeSource time, PaycodeController& page,
                                                            BalancePending request) {
    PendingSheetDeps s{page.api()};
    // The asset lookup still reads request, so it has to come before the move in the next line.
    s.asset = page.pendingAsset(request);
    s.request = std::move(request);
    s.sources = page.sources().get();
    s.time = std::move(time);
    s.walletOn = deps->walletOn;
    s.askDanger = deps->askDanger;
    s.openCryptoTransfer = deps->openCryptoTransfer;
    s.toast = deps->toast;
    s.failToast = deps->failToast;
    s.logLine = deps->logLine;
    return openPendingSheet(std::move(s), deps->avatars);
}

}  // namespace register_paycode_page_detail

// The lambdas run after this call has returned, which is why they hold deps by shared pointer; no
// controller or view is made here.
void registerPaycodePage(std::shared_ptr<const PaycodePageUiDeps> deps) {
    namespace d = register_paycode_page_detail;
    PageSpec spec;
    spec.bindings.push_back(bindController<PaycodeController>(
        [deps] {
            const BalancePageDeps& page = deps->page;
            PaycodeDeps c{page.api()};
            c.accountSn = page.selfSn;
            c.time = deps->time ? *deps->time : TimeSource::system();
            c.locked = deps->locked ? deps->locked() : nullptr;
            c.cryptoSources = deps->payCryptoAssets;
            // The chosen source is remembered per account: reading takes the account, writing
            // takes the account and the source's id.
            c.readSource = [](QString account) { return BalancePrefs::readPayMethod(account); };
            c.writeSource = [](QString account, QString id) { BalancePrefs::writePayMethod(account, id); };
            const auto back = page.back;
            c.leave = [back] {
                if (back) back(RouteId::home);
            };
            c.replace = page.replace;
            c.say = page.say;
            c.warn = page.warn;
            c.logLine = deps->logLine;
            c.issuedLog = deps->issuedLog;
            const auto walletOn = deps->walletOn;
            c.pickSource = [walletOn](std::optional<PaySource> current, QList<PaySource> sources) {
                PayMethodSheetArgs args;
                args.cryptoOffKey = QStringLiteral("balance_pay_crypto_no_wallet");
                args.current = std::move(current);
                args.sources = std::move(sources);
                // Asked when the picker opens, not when the page is made, so a switch changed in
                // between counts. A missing callback reads as off.
                args.walletOn = walletOn && walletOn();
                return PayMethodSheet::show(std::move(args));
            };
            c.askAmount = &d::askAmount;
            // Copied before c is moved into the controller, so the pending sheet runs on the same
            // clock as the page, be it the app's or the system's.
            const TimeSource time = c.time;
            c.showPending = [deps, time](PaycodeController& page, BalancePending request) {
                return d::showPending(deps, time, page, std::move(request));
            };
            auto made = std::make_unique<PaycodeController>(std::move(c));
            // Points live at the newest controller before it is handed over; ownership goes to the
            // caller with the returned unique pointer.
            if (deps->live) deps->live->page = made.get();
            return made;
        },
        DepMode::create));
    spec.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
        PaycodeViewParts parts;
        parts.sourceBar = [](const std::optional<PaySource>& source, bool hasChoices, std::function<void()> onTap) {
            PayMethodBarArgs bar;
            bar.source = source;
            bar.keyPrefix = QStringLiteral("balance_paycode_method");
            bar.hasChoices = hasChoices;
            bar.onTap = std::move(onTap);
            bar.framed = true;
            // Made without a parent, so the view that asks for the bar has to place it.
            return static_cast<QWidget*>(new PayMethodBar(std::move(bar)));
        };
        // A paid request ends on the send result, as the other pay pages do.
        parts.balance.resultPanel = balanceResultPanelMaker(deps->avatars, QStringLiteral("balance_pay_done"));
        // The controller is looked up here, not made, so the route's binding must have run before
        // its page is built.
        return new PaycodeView(find<PaycodeController>(), std::move(parts), parent);
    };
    AppPages::setPage(RouteId::payPayment, std::move(spec));
}

}  // namespace zk
