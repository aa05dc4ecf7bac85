/*
 * Shows one asset's account and replaces the whole body whenever the controller's phase or
 * response changes. rebuild() picks the loading, error or ready body and hands it to the frame,
 * which stays in place. The account data lives in the controller; the widgets only display it, and
 * taps, the retry and the pull all call back into the controller.
 */
#include "features/money/balance/ui/balance_asset_view.h"

#include "core/translator.h"
#include "features/money/balance/balance_asset_controller.h"
#include "features/money/balance/ui/balance_view_parts.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/pull_refresh.h"

#include <QVBoxLayout>

namespace zk {

BalanceAssetView::BalanceAssetView(BalanceAssetController& controller, BalanceRowKit kit, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_kit(std::move(kit)) {
    setObjectName(QStringLiteral("balance_asset_view"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_frame = new BalancePageFrame(controller, true, this);
    box->addWidget(m_frame);
    controller.phase().changes(this, [this](const BalancePagePhase&) { rebuild(); });
    controller.resp().changes(this, [this](const auto&) { rebuild(); });
    // The listeners report later changes; this call draws the state as it stands now.
    rebuild();
}

void BalanceAssetView::rebuild() {
    BalanceAssetController* c = &m_controller;
    switch (c->phase().get()) {
    case BalancePagePhase::loading: m_frame->setBody(balanceLoadingBody(QStringLiteral("balance_asset_loading"))); return;
    case BalancePagePhase::error:
        // The retry runs the full load(), while the pull on the ready page uses refresh().
        m_frame->setBody(balanceErrorBody({}, [c] { c->load(); }, QStringLiteral("balance_asset_error")));
        return;
    case BalancePagePhase::ready: break;
    }
    // Phase and response are separate values, so the phase can be ready while the response is
    // still empty. The old body then stays up, and the response's own listener brings the rebuild.
    if (c->resp().get()) m_frame->setBody(ready());
}

// Needs a response to be present, which rebuild() has checked; the dereference below does not test
// again.
QWidget* BalanceAssetView::ready() {
    BalanceAssetController* c = &m_controller;
    const BalanceAccountResp& resp = *c->resp().get();
    // Read once per build, so the amounts and the entries on one page are masked or shown alike.
    const bool masked = c->masked();
    auto* body = new AppFormBody;
    body->setObjectName(QStringLiteral("balance_asset_page"));
    // Only state 2 brings the notice. The frozen amount further down depends on the amount alone,
    // so either can appear without the other.
    if (resp.account.state == 2) {
        body->addChild(appNotice(QStringLiteral("balance_asset_frozen_notice"),
                                 zk::tr(QStringLiteral("balance_account_frozen")), NoticeTone::warn)
                           .make());
    }
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("balance_asset_card"));
    card->addChild(balanceText(balanceAssetName(resp.asset), 13, true, false, QStringLiteral("balance_asset_name")));
    card->addChild(balanceText(balanceAssetText(resp.account.avail, resp.asset, masked), 28, false, true,
                               QStringLiteral("balance_asset_avail")));
    if (resp.account.frozen > 0)
        card->addChild(balanceText(zk::tr(QStringLiteral("balance_frozen")) + QLatin1Char(' ') +
                                       balanceAssetText(resp.account.frozen, resp.asset, masked),
                                   12, true, false, QStringLiteral("balance_asset_frozen")));
    body->addChild(card);

    auto* actions = new AppFormCard;
    actions->setObjectName(QStringLiteral("balance_asset_actions"));
    actions->addChild(m_kit.actionGrid(c->actions(resp)));
    body->addChild(actions);

    body->addChild(new AppFormSection(zk::tr(QStringLiteral("balance_recent"))));
    auto* recentCard = new AppFormCard;
    recentCard->setObjectName(QStringLiteral("balance_asset_recent"));
    const QList<BalanceEntry> recent = BalanceAssetController::recent(resp);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        // The copy goes into the tap closure, which runs long after this local list is gone.
        const BalanceEntry e = recent[i];
        // The divider goes before each row but the first: three entries get two dividers, a single
        // one gets none.
        if (i > 0) recentCard->addChild(new AppDivider());
        recentCard->addChild(m_kit.entryTile(e, resp.asset, masked, [c, e] { c->openEntry(e); }));
    }
    // The empty state sits inside the same card, and the row to all entries follows in both cases,
    // so older entries stay within reach.
    if (recent.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("balance_entries_empty")));
        empty->setObjectName(QStringLiteral("balance_entries_empty"));
        recentCard->addChild(empty);
    }
    AppActionRowArgs all;
    all.label = zk::tr(QStringLiteral("balance_view_all"));
    all.onTap = [c] { c->openEntries(); };
    all.chevron = true;
    auto* allRow = new AppActionRow(std::move(all));
    allRow->setObjectName(QStringLiteral("balance_asset_view_all"));
    recentCard->addChild(allRow);
    body->addChild(recentCard);
    // Always pullable, however short the page: the pull reloads in place.
    new PullRefresh(body, [c] { return c->refresh(); });
    return body;
}

}  // namespace zk
