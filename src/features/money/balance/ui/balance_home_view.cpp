/*
 * Draws the balance home from its controller, anew on each change. The constructor has
 * balanceListFrame() set up the bar, the scroll and the refresh, then subscribes to the phase, the
 * home data, the hidden flag and the unconfirmed count. Each of them runs rebuild(), which fills a
 * new content widget and swaps it into the scroll. body() decides whether there is a balance to
 * show; totalCard() and recentCard() read the home data without a test of their own, so they may
 * be called only after that check.
 */
#include "features/money/balance/ui/balance_home_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/money/balance/balance_home_controller.h"
#include "features/money/balance/ui/balance_page_frame.h"
#include "layout/ui/appbar_widget.h"
#include "models/money/balance/balance_values.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace balance_home_view_detail {

// Plain text is forced because some of these labels carry data, such as the name of the rate
// source, and QLabel would otherwise try to detect markup in it.
QLabel* faint(const QString& text, const QString& key, double points, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

AppFormCard* card(const QList<QWidget*>& rows, const QString& key, QWidget* parent) {
    auto* c = new AppFormCard(rows, QMargins(16, 4, 16, 4), parent);
    c->setObjectName(key);
    return c;
}

}  // namespace balance_home_view_detail

BalanceHomeView::BalanceHomeView(BalanceHomeController& controller, BalancePageParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("balance_home_view"));
    BalanceHomeController* c = &controller;
    // The view is passed in to receive the frame's layout, so it must not have a layout of its
    // own. The refresh closure returns the task of load(), which gives the pull gesture something
    // to wait on.
    m_scroll = balanceListFrame(this, c, &controller.title(), [c] { c->leave(); }, [c] { return c->load(); },
                                QStringLiteral("balance_home_scroll"));

    controller.phase().changes(this, [this](BalanceHomePhase) { rebuild(); });
    controller.home().changes(this, [this](const auto&) { rebuild(); });
    // Masking is passed to the tiles and the total as they are built, so turning it on or off
    // takes a full rebuild.
    controller.hidden().changes(this, [this](bool) { rebuild(); });
    controller.unconfirmed().changes(this, [this](int) { rebuild(); });
    // Draws what the controller holds already, whether or not a change follows.
    rebuild();
}

BalanceHomeView::~BalanceHomeView() = default;

void BalanceHomeView::rebuild() {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(12);
    BalanceHomeController* c = &m_controller;
    switch (m_controller.phase()) {
    case BalanceHomePhase::loading:
    // Loading and error share a branch because one helper draws both. The failed flag selects the
    // look, and only the failed state is given the object name "balance_error".
    case BalanceHomePhase::error: {
        const bool failed = m_controller.phase() == BalanceHomePhase::error;
        addAppLoadState(col, {.failed = failed,
                              .onRetry = [c] { c->reload(); },
                              .key = failed ? QStringLiteral("balance_error") : QString(),
                              .captionKey = QStringLiteral("balance_loading")});
        break;
    }
    case BalanceHomePhase::ready:
    // The disabled phase goes through body() as well, which turns it into the empty state, so both
    // phases share the layout and the stretch that keeps the content at the top.
    case BalanceHomePhase::disabled: col->addWidget(body(content)); col->addStretch(1);
        break;
    }
    replaceScrollContent(m_scroll, content);  // the eye tapped may be in the old content
    m_content = content;
}

QWidget* BalanceHomeView::body(QWidget* owner) {
    namespace d = balance_home_view_detail;
    const std::optional<BalanceHome>& maybe = m_controller.home();
    // Three cases end in the same empty state: the disabled phase, no home data, and data whose
    // enable flag is off even though the phase is ready. Past this point the home data is present,
    // which the two card methods rely on.
    if (m_controller.phase() == BalanceHomePhase::disabled || !maybe || !maybe->enable) {
        auto* empty = new AppEmptyState(AppIcon::accountBalance, zk::tr(QStringLiteral("balance_disabled")), owner);
        empty->setObjectName(QStringLiteral("balance_disabled"));
        return empty;
    }
    const BalanceHome& home = *maybe;
    BalanceHomeController* c = &m_controller;
    // Read once for the asset tiles of this build, so that both cards agree on whether amounts are
    // masked.
    const bool masked = m_controller.hidden();
    auto* w = new QWidget(owner);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // The notice is put above the rest and does not replace it: without verification the total,
    // the assets and the actions are still drawn.
    if (!home.kyc) {
        AppNoticeArgs kyc;
        kyc.icon = AppIcon::verifiedUser;
        kyc.message = zk::tr(QStringLiteral("balance_kyc_first"));
        kyc.actionLabel = zk::tr(QStringLiteral("balance_kyc_go"));
        kyc.actionKey = QStringLiteral("balance_kyc_go");
        kyc.onAction = [c] { c->openKyc(); };
        kyc.valueKey = QStringLiteral("balance_kyc_notice");
        col->addWidget(new AppNotice(kyc, w));
    }
    // The notice appears from a count of one up. The count also goes to trCount(), so that the
    // wording can follow the number.
    if (const int open = m_controller.unconfirmed(); open > 0) {
        AppNoticeArgs unsure;
        unsure.icon = AppIcon::warning;
        unsure.warn = true;
        unsure.message = zk::trCount(QStringLiteral("balance_transfer_unconfirmed"), open);
        unsure.valueKey = QStringLiteral("balance_unconfirmed_notice");
        col->addWidget(new AppNotice(unsure, w));
    }
    col->addWidget(totalCard(w));
    const QList<BalanceAsset> fiats = BalanceHomeController::fiatAssets(home);
    const QList<BalanceAsset> points = BalanceHomeController::pointAssets(home);
    // The empty state needs both lists to be empty. If just one is, its card is left out and the
    // other stands alone.
    if (fiats.isEmpty() && points.isEmpty()) {
        col->addWidget(new AppEmptyState(AppIcon::wallet, zk::tr(QStringLiteral("balance_assets_empty")), w));
    }
    // The lambda captures by reference, which is fine because it runs only within this method. The
    // tap closure inside it lives as long as its tile, so it copies the controller pointer and the
    // asset.
    auto rows = [&](const QList<BalanceAsset>& assets) {
        QList<QWidget*> out;
        for (const BalanceAsset& a : assets) {
            // Dividers go between tiles only: three assets give five widgets, beginning and ending
            // with a tile.
            if (!out.isEmpty()) out << new AppDivider;
            out << m_parts.assetTile(a, home.accountOf(a.asset), masked, [c, a] { c->openAsset(a); });
        }
        return out;
    };
    if (!fiats.isEmpty()) col->addWidget(d::card(rows(fiats), QStringLiteral("balance_fiat_card"), w));
    if (!points.isEmpty()) {
        auto* title = new AppFormSection(zk::tr(QStringLiteral("balance_points_title")), false, false, w);
        title->setObjectName(QStringLiteral("balance_points_title"));
        col->addWidget(title);
        col->addWidget(d::card(rows(points), QStringLiteral("balance_points_card"), w));
    }
    col->addWidget(d::card({m_parts.actionGrid(m_controller.actions(home))}, QStringLiteral("balance_actions"), w));
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("balance_recent")), false, false, w));
    col->addWidget(recentCard(w));
    return w;
}

// Needs home data to be present, as the first line dereferences it; body() has tested that before
// calling.
QWidget* BalanceHomeView::totalCard(QWidget* owner) {
    namespace d = balance_home_view_detail;
    const BalanceHome& home = *m_controller.home().get();
    BalanceHomeController* c = &m_controller;
    const bool masked = m_controller.hidden();
    QList<QWidget*> rows;
    auto* head = new QWidget;
    auto* line = new QHBoxLayout(head);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(d::faint(zk::tr(QStringLiteral("balance_total_est")), QStringLiteral("balance_total_est"), 13, head));
    // The icon shows the present state while the tooltip names what a tap will do: masked amounts
    // come with the crossed eye and the text for "balance_show".
    auto* eye = AppbarWidget::iconButton(AppIcons::themed(masked ? AppIcon::eyeOff : AppIcon::eye),
                                         zk::tr(masked ? QStringLiteral("balance_show") : QStringLiteral("balance_hide")),
                                         head);
    eye->setObjectName(QStringLiteral("balance_eye"));
    eye->setAccessibleName(eye->toolTip());
    // The tap changes nothing in the button itself. The controller's hidden value changes, and the
    // subscription then replaces the page, this button included.
    QObject::connect(eye, &QToolButton::clicked, eye, [c] { c->toggleHidden(); });
    line->addWidget(eye);
    line->addStretch(1);
    rows << head;
    const std::optional<BigInt> total = m_controller.total(home);
    // No total is a state of its own: a line of text stands in for the figure, so that a missing
    // estimate is not taken for a balance of zero.
    if (!total) {
        rows << d::faint(zk::tr(QStringLiteral("balance_fx_none")), QStringLiteral("balance_fx_none"), 12, nullptr);
    } else {
        // The fiat is derived from the same home data as the total, so the decimals and the symbol
        // belong to the figure they are shown with.
        const BalanceFiat fiat = m_controller.estimateFiat(home);
        AmountTextStyle style;
        style.fontSize = 28;
        style.fontWeight = QFont::Bold;
        style.key = QStringLiteral("balance_total");
        rows << AppAmountText::asset(balanceAmountText(*total), fiat.decimals, false, fiat.symbol, masked, style);
    }
    // This note does not depend on the total being there. It wraps because an unwrapped QLabel
    // asks for the width of its whole text, which could push the card wider than the page.
    if (BalanceHomeController::totalLeavesOut(home)) {
        QLabel* scope = d::faint(zk::tr(QStringLiteral("balance_total_scope")), QStringLiteral("balance_total_scope"), 12, nullptr);
        scope->setWordWrap(true);
        rows << scope;
    }
    if (!home.fx.source.isEmpty()) {
        rows << d::faint(zk::tr(QStringLiteral("balance_fx_source"), {{QStringLiteral("source"), home.fx.source}}),
                         QStringLiteral("balance_fx_source"), 12, nullptr);
    }
    auto* card = new AppFormCard(rows, QMargins(16, 12, 16, 16), owner);
    card->setObjectName(QStringLiteral("balance_total_card"));
    return card;
}

// Like totalCard(), this relies on the check in body(). The row that opens the full list is added
// even when there are no entries. Two entries give tile, divider, tile, divider, link.
QWidget* BalanceHomeView::recentCard(QWidget* owner) {
    const BalanceHome& home = *m_controller.home().get();
    BalanceHomeController* c = &m_controller;
    const bool masked = m_controller.hidden();
    QList<QWidget*> rows;
    if (home.recent.isEmpty()) {
        rows << new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("balance_entries_empty")));
    }
    // The controller's recent() chooses which entries are shown. Each closure copies its entry,
    // since the loop variable is gone by the time of a tap.
    for (const BalanceEntry& e : BalanceHomeController::recent(home)) {
        if (!rows.isEmpty()) rows << new AppDivider;
        rows << m_parts.entryTile(e, home.assetOf(e.asset), masked, [c, e] { c->openEntry(e); });
    }
    rows << new AppDivider;
    AppActionRowArgs allArgs;
    allArgs.label = zk::tr(QStringLiteral("balance_view_all"));
    allArgs.onTap = [c] { c->openEntries(); };
    allArgs.tone = AppActionTone::primary;
    allArgs.chevron = true;
    allArgs.padding = QMargins(0, 12, 0, 12);
    auto* all = new AppActionRow(std::move(allArgs));
    all->setObjectName(QStringLiteral("balance_view_all"));
    rows << all;
    auto* card = new AppFormCard(rows, QMargins(16, 4, 16, 4), owner);
    card->setObjectName(QStringLiteral("balance_recent"));
    return card;
}

}  // namespace zk
