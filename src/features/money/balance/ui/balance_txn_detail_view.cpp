/*
 * Builds the page of one transaction from what its controller holds. The constructor ties four
 * controller values to rebuild, which picks a loader, an error body or a status panel and hands it
 * to the page frame. Nothing is updated in place: a change makes a whole new body, and the frame
 * drops the one before it. The panel carries the card made by summary, which reads the transaction
 * without checking it, so rebuild must have found one first.
 */
#include "features/money/balance/ui/balance_txn_detail_view.h"

#include "core/translator.h"
#include "features/money/balance/balance_txn_detail_controller.h"
#include "features/money/balance/ui/balance_view_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/text_scale.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace balance_txn_detail_view_detail {

// Stacks a small muted caption over the value. labelKey is a translation key, not finished text,
// and with labelled false it goes unused and the value stands alone. The row has no parent until
// the card takes it.
QWidget* row(const QString& labelKey, QWidget* value, bool labelled = true) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 6, 0, 6);
    col->setSpacing(4);
    if (labelled) col->addWidget(balanceText(zk::tr(labelKey), 12, true, false));
    col->addWidget(value);
    return w;
}

QLabel* selectable(QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// Tells three cases apart. No peer at all gives the platform icon, a peer whose four fields are
// all empty gives the "gone" icon, and both print the label passed in. Otherwise the peer's own
// name is shown and the label is ignored.
QWidget* peerRow(const std::optional<BalancePeer>& peer, const QString& label) {
    auto* w = new QWidget;
    auto* line = new QHBoxLayout(w);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* icon = new QLabel;
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    const ThemeColor& tc = presentThemeColor();
    QPalette pal = icon->palette();
    pal.setColor(QPalette::Window, tc.avatarBg());
    icon->setPalette(pal);
    // A plain label does not paint its Window colour by itself, so without this the avatar
    // background set in the palette would not show.
    icon->setAutoFillBackground(true);
    // Clips the square label to a circle. The region has to match the fixed 40 by 40 size above.
    icon->setMask(QRegion(0, 0, 40, 40, QRegion::Ellipse));
    line->addWidget(icon);
    const bool gone = peer && peer->sn.isEmpty() && peer->name.isEmpty() && peer->avatar.isEmpty() &&
                      peer->realname.isEmpty();
    if (!peer || gone) {
        icon->setPixmap(AppIcons::pixmap(peer ? AppIcon::personOff : AppIcon::accountBalance, tc.primary(), 22,
                                         icon->devicePixelRatioF()));
        line->addWidget(balanceText(label, 0, false, false));
        w->setObjectName(peer ? QStringLiteral("balance_txn_peer_gone") : QStringLiteral("balance_txn_platform"));
    } else {
        icon->setPixmap(AppIcons::pixmap(AppIcon::person, tc.primary(), 22, icon->devicePixelRatioF()));
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        // The sn stands in when the name is empty, so a peer with sn "123" and no name is listed
        // as "123".
        names->addWidget(balanceText(peer->name.isEmpty() ? peer->sn : peer->name, 0, false, true,
                                     QStringLiteral("balance_txn_peer_name")));
        if (!peer->realname.isEmpty())
            names->addWidget(balanceText(peer->realname, 12, true, false, QStringLiteral("balance_txn_peer_realname")));
        line->addLayout(names);
        w->setObjectName(QStringLiteral("balance_txn_peer"));
    }
    line->addStretch(1);
    return w;
}

}  // namespace balance_txn_detail_view_detail

// The four subscriptions share one handler, so the order in which the controller changes its
// values does not matter. The closing call draws the state it already holds.
BalanceTxnDetailView::BalanceTxnDetailView(BalanceTxnDetailController& controller, BalanceRowKit kit,
                                           QWidget* parent)
    : QWidget(parent), m_controller(controller), m_kit(std::move(kit)) {
    setObjectName(QStringLiteral("balance_txn_view"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_frame = new BalancePageFrame(controller, true, this);
    box->addWidget(m_frame);
    controller.phase().changes(this, [this](const BalancePagePhase&) { rebuild(); });
    controller.txn().changes(this, [this](const auto&) { rebuild(); });
    controller.stalled().changes(this, [this](const bool&) { rebuild(); });
    controller.errorText().changes(this, [this](const QString&) { rebuild(); });
    rebuild();
}

void BalanceTxnDetailView::rebuild() {
    BalanceTxnDetailController* c = &m_controller;
    switch (c->phase().get()) {
    case BalancePagePhase::loading:
        m_frame->setBody(balanceLoadingBody(QStringLiteral("balance_txn_loading")));
        return;
    case BalancePagePhase::error:
        // The retry callback holds the controller pointer rather than this view, so the controller
        // has to outlive the error body.
        m_frame->setBody(balanceErrorBody(c->errorText().get(), [c] { c->load(); }, QStringLiteral("balance_txn_error")));
        return;
    case BalancePagePhase::ready: break;
    }
    // Phase and transaction are separate values, so ready may be seen while there is no
    // transaction yet. The body on screen then stays, and the change of the transaction runs
    // rebuild again.
    if (!c->txn().get()) return;
    const ThemeColor& tc = presentThemeColor();
    AppStatusPanelArgs args;
    // The title for a transaction still under way. The busy and later groups keep it, while
    // returned and done replace it below.
    args.title = zk::tr(QStringLiteral("balance_txn_processing"));
    switch (c->group()) {
    case BalanceTxnGroup::busy: args.busy = true; break;
    case BalanceTxnGroup::later:
        // One shade for dark themes and another for light ones, written as ARGB. The colour is set
        // before the icon because the icon is drawn with it.
        args.iconColor = tc.isDark() ? QColor::fromRgba(0xFFFFB454) : QColor::fromRgba(0xFFA34A00);
        args.icon = AppIcons::icon(AppIcon::hourglass, args.iconColor, AppStatusPanel::kIconSize);
        args.description = zk::tr(QStringLiteral("balance_txn_later"));
        break;
    case BalanceTxnGroup::returned:
        args.iconColor = tc.soft();
        args.icon = AppIcons::icon(AppIcon::history, args.iconColor, AppStatusPanel::kIconSize);
        args.title = zk::tr(QStringLiteral("balance_txn_refunded"));
        break;
    case BalanceTxnGroup::done:
        args.iconColor = tc.isDark() ? QColor::fromRgba(0xFF6FD08C) : QColor::fromRgba(0xFF1E7A34);
        args.icon = AppIcons::icon(AppIcon::checkCircle, args.iconColor, AppStatusPanel::kIconSize);
        args.title = zk::tr(QStringLiteral("balance_txn_done"));
        break;
    }
    args.details = {summary()};
    args.valueKey = QStringLiteral("balance_txn_status");
    auto* body = new AppFormBody({new AppStatusPanel(std::move(args))});
    body->setObjectName(QStringLiteral("balance_txn_page"));
    m_frame->setBody(body);
}

// Requires that the controller holds a transaction, since the optional is dereferenced straight
// away. Rows with nothing to tell, such as a zero fee or an empty remark, are left out rather than
// shown blank.
QWidget* BalanceTxnDetailView::summary() {
    namespace d = balance_txn_detail_view_detail;
    const BalanceTxn& t = *m_controller.txn().get();
    const bool masked = m_controller.masked();
    const BalanceAsset& asset = t.assetView;
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("balance_txn_summary"));
    // The sign follows the viewer's side: an amount of 500 becomes -500 for the payer and stays
    // 500 otherwise. The explicit BigInt gives both branches the same type.
    const BigInt signedAmount = t.payer() ? BigInt(-t.amount) : t.amount;
    card->addChild(d::row(QStringLiteral("balance_txn_amount"),
                          d::selectable(balanceText(m_kit.signedText(signedAmount, asset, masked), 20, false, true,
                                                    QStringLiteral("balance_txn_amount")))));
    if (t.fee > 0)
        card->addChild(d::row(QStringLiteral("balance_txn_fee"),
                              balanceText(balanceAssetText(t.fee, asset, masked), 0, false, false,
                                          QStringLiteral("balance_txn_fee"))));
    // Types 11 to 15, both ends included, show a type and store rows. Others, such as 10 or 16,
    // show the peer instead.
    const bool shop = t.type >= 11 && t.type <= 15;
    if (!shop) {
        card->addChild(d::row(QStringLiteral("balance_txn_peer"), d::peerRow(t.peer, m_kit.peerLabel(t.peer))));
    } else {
        const std::optional<QString> shopTitle = balanceShopTxnTitle(t);
        // A shop type without a title of its own falls back to the general "other" text.
        const QString typeText = shopTitle ? zk::tr(*shopTitle) : zk::tr(QStringLiteral("balance_type_other"));
        card->addChild(d::row(QStringLiteral("balance_txn_type"),
                              balanceText(typeText, 0, false, false, QStringLiteral("balance_txn_shop_type"))));
        card->addChild(d::row(QStringLiteral("balance_txn_store"), balanceStoreRows(t, masked, m_kit.storeRow)));
    }
    card->addChild(d::row(QStringLiteral("balance_asset"),
                          balanceText(balanceAssetName(asset), 0, false, false, QStringLiteral("balance_txn_asset"))));
    card->addChild(d::row(QStringLiteral("balance_txn_time"),
                          balanceText(m_kit.entryTime(t.createTime), 0, false, false, QStringLiteral("balance_txn_time"))));
    // Needs both a positive time and state 20, so a doneTime on a transaction in state 30 is not
    // shown.
    if (t.doneTime > 0 && t.state == 20)
        card->addChild(d::row(QStringLiteral("balance_txn_done_time"),
                              balanceText(m_kit.entryTime(t.doneTime), 0, false, false,
                                          QStringLiteral("balance_txn_done_time"))));
    auto* idLine = new QWidget;
    auto* idBox = new QHBoxLayout(idLine);
    idBox->setContentsMargins(0, 0, 0, 0);
    QLabel* id = d::selectable(balanceText(t.txnid, 13, false, false, QStringLiteral("balance_txn_id")));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                      QStringLiteral("Roboto Mono")});
    // The font set on the label next replaces the one from balanceText completely, size included,
    // so the scaled size of 13 is applied again here.
    mono.setPointSizeF(KitTextScale::points(13));
    id->setFont(mono);
    // The stretch gives the id all the spare width and leaves the copy button at its own size.
    idBox->addWidget(id, 1);
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("balance_txn_copy"));
    copy->setIcon(AppIcons::icon(AppIcon::copy, presentThemeColor().primary(), 18));
    copy->setAutoRaise(true);
    // The button shows only an icon, so this name is what a screen reader has to announce.
    copy->setAccessibleName(zk::tr(QStringLiteral("copy")));
    BalanceTxnDetailController* c = &m_controller;
    connect(copy, &QToolButton::clicked, this, [c] { c->copyTxnid(); });
    idBox->addWidget(copy);
    card->addChild(d::row(QStringLiteral("balance_txn_id"), idLine));
    if (!t.remark.isEmpty()) {
        QLabel* remark = balanceText(t.remark, 0, false, false, QStringLiteral("balance_txn_remark"));
        remark->setWordWrap(true);
        // The last argument drops the caption when the remark was written by the payee, leaving
        // just the text.
        card->addChild(d::row(QStringLiteral("balance_txn_remark"), remark, !t.remarkByPayee()));
    }
    // State 32 gets a reason row in every case, state 30 only with a non-empty failCode. The code
    // itself is not printed; it only decides whether the row appears.
    if (t.state == 32 || (t.state == 30 && !t.failCode.isEmpty())) {
        const QString key = t.state == 32 ? QStringLiteral("balance_txn_withdraw_failed") : QStringLiteral("balance_txn_fail_peer");
        card->addChild(d::row(QStringLiteral("balance_txn_fail"),
                              balanceText(zk::tr(key), 0, false, false, QStringLiteral("balance_txn_fail"))));
    }
    return card;
}

}  // namespace zk
