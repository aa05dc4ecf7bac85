/*
 * Draws one month's bill for one asset: chips to choose the asset, a bar to change the month, then
 * the totals and the groups. Changes of phase, revision or month all lead to rebuild(), which
 * makes a new body and gives it to the lasting frame. The widgets keep no data of their own: a tap
 * calls the controller, and the next body shows the outcome. Within the ready phase, ready() makes
 * a second choice between no asset, busy, failed and loaded.
 */
#include "features/money/balance/ui/balance_bill_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/money/balance/balance_bill_controller.h"
#include "features/money/balance/ui/balance_view_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

BalanceBillView::BalanceBillView(BalanceBillController& controller, bool embedded, BalanceRowKit kit, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_kit(std::move(kit)) {
    setObjectName(QStringLiteral("balance_bill_view"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The flag is the reverse of embedded: a page standing alone passes true, as the asset page
    // does.
    m_frame = new BalancePageFrame(controller, !embedded, this);
    box->addWidget(m_frame);
    controller.phase().changes(this, [this](const BalancePagePhase&) { rebuild(); });
    // ready() also reads the assets, the chosen asset, the bill and its busy and failed flags, but
    // this view does not listen to those. A change in them shows only when phase, revision or
    // month changes too.
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    controller.month().changes(this, [this](const QDate&) { rebuild(); });
    rebuild();
}

void BalanceBillView::rebuild() {
    BalanceBillController* c = &m_controller;
    switch (c->phase().get()) {
    case BalancePagePhase::loading: m_frame->setBody(balanceLoadingBody(QStringLiteral("balance_bill_loading"))); return;
    case BalancePagePhase::error:
        // This retry repeats the whole load, for the case where the page itself has nothing to
        // show. A failed bill has its own retry in ready().
        m_frame->setBody(balanceErrorBody({}, [c] { c->load(); }, QStringLiteral("balance_bill_error")));
        return;
    case BalancePagePhase::ready: m_frame->setBody(ready()); return;
    }
}

// Builds a fresh body from the controller's present values. Closures that run later hold the
// controller and copies, not references into its lists.
QWidget* BalanceBillView::ready() {
    BalanceBillController* c = &m_controller;
    const ThemeColor& tc = presentThemeColor();
    auto* body = new AppFormBody;
    body->setObjectName(QStringLiteral("balance_bill_page"));
    const QList<BalanceAsset>& assets = c->assets().get();
    // With no asset or just one there is nothing to choose, so the section title and the chips are
    // both left out.
    if (assets.size() >= 2) {
        body->addChild(new AppFormSection(zk::tr(QStringLiteral("balance_asset")), true, true));
        auto* chips = new QWidget;
        auto* wrap = new WrapLayout(chips, 8, 8);
        for (const BalanceAsset& a : assets) {
            auto* chip = new QPushButton(plainButtonText(balanceAssetName(a)));
            chip->setObjectName(QStringLiteral("balance_bill_asset_") + a.asset);
            chip->setCheckable(true);
            // The checked state and the filled look come from the same comparison, so they agree
            // in each new body.
            chip->setChecked(a.asset == c->asset().get());
            chip->setProperty("variant", a.asset == c->asset().get() ? QStringLiteral("filled") : QStringLiteral("outlined"));
            // a refers to an element of the controller's list, which may have changed by the time
            // of the click, so the closure keeps its own copy of the code.
            const QString code = a.asset;
            connect(chip, &QPushButton::clicked, this, [c, code] { c->setAsset(code); });
            wrap->addWidget(chip);
        }
        body->addChild(chips);
    }

    auto* monthCard = new AppFormCard({}, QMargins(8, 8, 8, 8));
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* prev = new QToolButton;
    prev->setObjectName(QStringLiteral("balance_bill_prev"));
    prev->setIcon(AppIcons::icon(AppIcon::back, tc.primary(), 22));
    prev->setAutoRaise(true);
    prev->setAccessibleName(zk::tr(QStringLiteral("balance_bill_prev")));
    connect(prev, &QToolButton::clicked, this, [c] { c->prevMonth(); });
    auto* month = new QPushButton(balanceMonthText(c->month().get()));
    month->setObjectName(QStringLiteral("balance_bill_month"));
    month->setFlat(true);
    // Starts from the button's own font, so only the weight and size change and the family stays.
    QFont mf = month->font();
    mf.setBold(true);
    mf.setPointSizeF(KitTextScale::points(16));
    month->setFont(mf);
    connect(month, &QPushButton::clicked, this, [c] { c->pickMonth(); });
    auto* next = new QToolButton;
    next->setObjectName(QStringLiteral("balance_bill_next"));
    next->setIcon(AppIcons::icon(AppIcon::chevronRight, tc.primary(), 22));
    next->setAutoRaise(true);
    // Only the forward arrow is limited here. Its state is fixed when the body is built, and the
    // month listener renews it after each step.
    next->setEnabled(c->canNext());
    next->setAccessibleName(zk::tr(QStringLiteral("balance_bill_next")));
    connect(next, &QToolButton::clicked, this, [c] { c->nextMonth(); });
    row->addWidget(prev);
    row->addStretch(1);
    row->addWidget(month);
    row->addStretch(1);
    row->addWidget(next);
    monthCard->addChild(line);
    body->addChild(monthCard);

    // The order of the tests decides what is seen. Without an asset no bill can be shown; busy
    // comes before failed and loaded, so an earlier error or bill is hidden while a new one loads.
    // If none of the four applies, the body ends with the month bar.
    const std::optional<BalanceAsset> current = c->currentAsset();
    if (!current) {
        auto* empty = new AppEmptyState(AppIcon::wallet, zk::tr(QStringLiteral("balance_assets_empty")));
        empty->setObjectName(QStringLiteral("balance_assets_empty"));
        body->addChild(empty);
    } else if (c->billBusy().get()) {
        auto* spin = new AppInlineSpinner;
        spin->setObjectName(QStringLiteral("balance_bill_spinner"));
        body->addChild(spin);
    } else if (c->billFailed().get()) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("msg_load_failed"));
        // Only the bill is fetched again, so the chips and the month bar stay usable around the
        // compact error.
        args.onRetry = [c] { c->loadBill(); };
        args.compact = true;
        args.retryKey = QStringLiteral("balance_bill_retry");
        auto* failed = new AppErrorState(std::move(args));
        failed->setObjectName(QStringLiteral("balance_bill_failed"));
        body->addChild(failed);
    } else if (const auto& bill = c->bill().get()) {
        const bool masked = c->masked();
        auto* totals = new AppFormCard;
        totals->setObjectName(QStringLiteral("balance_bill_totals"));
        auto* cells = new QWidget;
        auto* cellRow = new QHBoxLayout(cells);
        cellRow->setContentsMargins(0, 0, 0, 0);
        // Captures by reference, which is fine because both calls happen right below, while bill,
        // masked and cellRow are in scope. label is a translation key and key an object name; the
        // two calls happen to use one string for both.
        auto cell = [&](const char* label, const BigInt& amount, const char* key) {
            auto* w = new QWidget;
            auto* col = new QVBoxLayout(w);
            col->setContentsMargins(0, 0, 0, 0);
            col->addWidget(balanceText(zk::tr(QString::fromLatin1(label)), 13, true, false));
            col->addWidget(balanceText(balanceAssetText(amount, bill->assetView, masked), 20, false, true,
                                       QString::fromLatin1(key)));
            // Equal stretch gives income and expense equal shares of the row.
            cellRow->addWidget(w, 1);
        };
        // Both totals are printed as the bill gives them, with no sign added here; only the group
        // rows below turn a direction into a sign.
        cell("balance_bill_income", bill->income, "balance_bill_income");
        cell("balance_bill_expense", bill->expense, "balance_bill_expense");
        totals->addChild(cells);
        body->addChild(totals);
        body->addChild(new AppFormSection(zk::tr(QStringLiteral("balance_bill_groups"))));
        auto* groups = new AppFormCard;
        groups->setObjectName(QStringLiteral("balance_bill_groups"));
        for (qsizetype i = 0; i < bill->groups.size(); ++i) {
            // Copied for the tap closure, which must still hold the group after the bill has been
            // replaced.
            const BalanceBillGroup g = bill->groups[i];
            if (i > 0) groups->addChild(new AppDivider());
            // The position tells the rows apart in their object names: the first is
            // "balance_bill_group_0". The names follow the order of the groups, not their content.
            const QString pos = QString::number(i);
            // Outgoing groups are negated for display: 250 with dir "out" becomes -250, and with
            // another dir it stays 250. This expects outgoing amounts to be stored as positive,
            // since -250 with "out" would show as income. The BigInt cast gives both branches the
            // same type. The tap passes on the unchanged group.
            const BigInt shown = g.dir == QLatin1String("out") ? BigInt(-g.amount) : g.amount;
            QLabel* amount = balanceText(m_kit.signedText(shown, bill->assetView, masked), 14, false, true,
                                         QStringLiteral("balance_bill_group_amount_") + pos);
            AppRecordRowArgs args;
            args.titleText = zk::tr(balanceBillLabel(g));
            args.subtitleText = zk::trCount(QStringLiteral("balance_bill_count"), g.count);
            args.trailing = amount;
            args.trailingKey = QStringLiteral("balance_bill_group_end_") + pos;
            args.onTap = [c, g] { c->openGroup(g); };
            auto* r = new AppRecordRow(std::move(args));
            r->setObjectName(QStringLiteral("balance_bill_group_") + pos);
            groups->addChild(r);
        }
        // A month without groups still shows its totals; only the list is replaced by the empty
        // state, inside the same card.
        if (bill->groups.isEmpty()) {
            auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("balance_bill_empty")));
            empty->setObjectName(QStringLiteral("balance_bill_empty"));
            groups->addChild(empty);
        }
        body->addChild(groups);
    }
    return body;
}

}  // namespace zk
