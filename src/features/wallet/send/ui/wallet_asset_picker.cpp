/*
 * Shows the assets that can be sent and returns the tapped one as the result of a sheet.
 * WalletAssetPick holds the choice of network and the list to show, and fill turns that state into
 * tabs and tiles, again after each tab change. A tap travels from the tile through the picker's
 * callback to the sheet, whose finish carries the asset to the awaiting caller.
 */
#include "features/wallet/send/ui/wallet_asset_picker.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wallet_chain_tabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <any>
#include <memory>

namespace zk {

namespace wallet_asset_picker_detail {

// The widgets made here have no parent yet; the row takes them over through its arguments. The key
// names the tile and prefixes the names of its marks, so it must be unique within the picker.
QWidget* tile(const WalletSendAsset& asset, const QString& key, bool selected, bool testnet, std::function<void()> onTap) {
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* symbol = new QLabel(asset.token.symbol);
    symbol->setTextFormat(Qt::PlainText);
    QFont semi = KitTextScale::sized(symbol->font(), 14);
    semi.setWeight(QFont::DemiBold);
    symbol->setFont(semi);
    row->addWidget(symbol);
    // Rank 3 is the rank that carries the unreviewed mark; other ranks show none.
    if (asset.token.rank() == 3) {
        auto* mark = new AppBadge(zk::tr(QStringLiteral("wallet_token_unreviewed")), BadgeTone::warn);
        mark->setObjectName(key + QStringLiteral("_unreviewed"));
        row->addWidget(mark);
    }
    if (!asset.token.bridge.isEmpty()) {
        auto* mark = new AppBadge(asset.token.bridge, BadgeTone::neutral);
        mark->setObjectName(key + QStringLiteral("_bridge"));
        row->addWidget(mark);
    }
    row->addStretch(1);
    AppRecordRowArgs args;
    args.title = title;
    args.subtitleText = asset.network.name + (testnet ? QStringLiteral(" · ") + zk::tr(QStringLiteral("wallet_testnet")) : QString());
    if (selected) {
        auto* check = new QLabel;
        check->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 20));
        check->setObjectName(key + QStringLiteral("_selected"));
        args.trailing = check;
        // The check takes the place of the chevron at the end of the row.
        args.chevron = false;
    }
    args.onTap = std::move(onTap);
    auto* r = new AppRecordRow(std::move(args));
    r->setObjectName(key);
    return r;
}

}  // namespace wallet_asset_picker_detail

WalletAssetPicker::WalletAssetPicker(QList<WalletSendAsset> assets, const QString& selectedId, QString prefix,
                                     bool testnet, std::function<void(const WalletSendAsset&)> onPick, QWidget* parent)
    : QWidget(parent), m_pick(std::move(assets), selectedId), m_prefix(std::move(prefix)), m_testnet(testnet),
      m_onPick(std::move(onPick)) {
    setObjectName(QStringLiteral("wallet_asset_picker"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    m_tabsSlot = new QVBoxLayout;
    m_tabsSlot->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_tabsSlot);
    auto* rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 16);
    m_rows->setSpacing(0);
    col->addWidget(rows);
    // Needs m_rows and m_tabsSlot, so it comes after both layouts exist.
    fill();
}

void WalletAssetPicker::fill() {
    namespace d = wallet_asset_picker_detail;
    // A rebuild can start from a tap inside the picker, so the old tiles are not destroyed on the
    // spot.
    clearLayoutLater(m_rows);
    if (m_tabs) {
        // Later: the tap being handled is one of its own.
        m_tabs->hide();
        m_tabs->deleteLater();
        m_tabs = nullptr;
    }
    // With one network there is nothing to switch, so the tabs are left out and the tiles stand
    // alone.
    if (m_pick.networks().size() > 1) {
        QPointer<WalletAssetPicker> self(this);
        WalletChainTabsArgs args;
        args.networks = m_pick.networks();
        args.selectedKey = m_pick.network();
        args.keyPrefix = m_prefix + QStringLiteral("tabs");
        // The network is set before the refill, because fill reads both the selected tab and the
        // shown assets from m_pick. The old tabs own this callback and survive it thanks to the
        // deferred delete above.
        args.onSelect = [self](const QString& key) {
            if (!self) return;
            self->m_pick.setNetwork(key);
            self->fill();
        };
        m_tabs = new WalletChainTabs(std::move(args));
        m_tabs->setObjectName(m_prefix + QStringLiteral("tabs"));
        m_tabsSlot->addWidget(m_tabs);
    }
    for (const WalletSendAsset& a : m_pick.shown()) {
        QPointer<WalletAssetPicker> self(this);
        // The tile keeps its own copy of the asset, so a later change of m_pick cannot alter what
        // a tap reports.
        m_rows->addWidget(d::tile(a, m_prefix + a.id(), m_pick.selected(a), m_testnet, [self, a] {
            if (self && self->m_onPick) self->m_onPick(a);
        }));
    }
}

QCoro::Task<std::optional<WalletSendAsset>> pickWalletAsset(OverlayHost* host, QList<WalletSendAsset> assets,
                                                            QString selectedId, QString prefix, bool testnet) {
    // The sheet is made after its content, which closes it through this holder.
    auto holder = std::make_shared<QPointer<AppFormSheet>>();
    // The callback shares the holder, and the holder only watches the sheet. A strong pointer
    // there would suggest ownership the callback does not have; this way a tap after the sheet is
    // gone finds null and does nothing.
    auto* picker = new WalletAssetPicker(std::move(assets), selectedId, std::move(prefix), testnet,
                                         [holder](const WalletSendAsset& a) {
                                             if (*holder) (*holder)->finish(a);
                                         });
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("wallet_send_pick_token"));
    args.children = {picker};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("wallet_asset_sheet"));
    *holder = sheet;
    // The holder is filled before the sheet opens, so the first possible tap already finds it. A
    // sheet closed without an asset gives nullopt.
    return overlayAnswerAs<WalletSendAsset>(AppFormSheet::open(sheet, host));
}

}  // namespace zk
