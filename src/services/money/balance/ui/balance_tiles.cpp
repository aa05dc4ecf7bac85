/*
 * Builds the widgets that balance pages share: a grid of actions, a row for an asset and a row for
 * a payee. The functions keep no state; they turn records into widgets, translate the texts and
 * give object names derived from ids or asset codes. Optional data, such as a frozen amount or a
 * legal name, adds a line only when it is there. Returned widgets belong to the parent passed in,
 * or to the caller when none is given.
 */
#include "services/money/balance/ui/balance_tiles.h"

#include "core/translator.h"
#include "models/money/balance/balance_values.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/service_box_icon.h"
#include "widgets/ui/text_scale.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace balance_tiles_detail {

// Several ids share a glyph because the same action appears under a plain and a "pay_" id. An
// unknown id falls back to the bill glyph, so a new action still gets an icon.
AppIcon actionGlyph(const QString& id) {
    if (id == QLatin1String("recharge")) return AppIcon::addCircle;
    if (id == QLatin1String("withdraw")) return AppIcon::accountBalance;
    if (id == QLatin1String("transfer") || id == QLatin1String("pay_transfer")) return AppIcon::share;
    if (id == QLatin1String("receive") || id == QLatin1String("methods") || id == QLatin1String("pay_methods"))
        return AppIcon::qrCode;
    if (id == QLatin1String("pay") || id == QLatin1String("cards") || id == QLatin1String("pay_cards"))
        return AppIcon::creditCard;
    if (id == QLatin1String("pay_wallet_send")) return AppIcon::arrowForward;
    if (id == QLatin1String("pay_wallet_history")) return AppIcon::history;
    return AppIcon::bill;
}

// A null role leaves the text in its default colour. Plain text format matters here because names
// of other people pass through this helper.
QLabel* label(const QString& text, const QString& key, const char* role, double points, QWidget* parent,
              bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    if (role) l->setProperty("textRole", QString::fromLatin1(role));
    QFont f = KitTextScale::sized(l->font(), points);
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

}  // namespace balance_tiles_detail

// Kind 2 marks points, whose code is not meant for display and is replaced by a translated title;
// other kinds show the code unchanged.
QString balanceAssetTitle(const BalanceAsset& asset) {
    return asset.kind == 2 ? tr(QStringLiteral("balance_points_title")) : asset.asset;
}

CatalogGrid* makeBalanceActionGrid(const QList<BalanceAction>& actions, QWidget* parent) {
    namespace d = balance_tiles_detail;
    bool anyOff = false;
    // One unavailable action is enough to set the flag. With four actions and one switched off,
    // the grid reserves the badge line on all four tiles, so they keep the same height.
    for (const BalanceAction& a : actions) anyOff = anyOff || !a.available;
    auto* grid = new CatalogGrid(
        int(actions.size()),
        [actions](int i, QWidget* owner) -> QWidget* {
            const BalanceAction& a = actions[i];
            CatalogTile::Args args;
            args.icon = new ServiceBoxIcon(d::actionGlyph(a.id), 44);
            args.title = tr(a.tileKey);
            args.dimmed = !a.available;
            // An unavailable tile is dimmed and badged with its reason but keeps its handler, so
            // the action itself has to deal with a tap while unavailable.
            if (!a.available) {
                auto* badge = new AppBadge(tr(balanceReasonBadgeKey(a.reason)), BadgeTone::neutral);
                badge->setObjectName(QStringLiteral("balance_act_off_") + a.id);
                args.badge = badge;
            }
            args.onTap = a.onTap;
            auto* tile = new CatalogTile(std::move(args), owner);
            tile->setObjectName(QStringLiteral("balance_act_") + a.id);
            return tile;
        },
        false, anyOff, parent);
    // One row shares the width: a wide page gives each label room to show whole,
    // a narrow one wraps the row before it cuts a label or a badge.
    grid->setMaxColumns(int(actions.size()));
    grid->setFitItems(true);
    grid->setObjectName(QStringLiteral("balance_action_grid"));
    return grid;
}

// Object names are built from the asset code, so two rows with the same code on one page could not
// be told apart by name.
AppRecordRow* makeBalanceAssetTile(const BalanceAsset& asset, const std::optional<BalanceAccount>& account,
                                   bool masked, std::function<void()> onTap, QWidget* parent) {
    namespace d = balance_tiles_detail;
    const QString code = asset.asset;
    // A missing account is treated as zero available and zero frozen, so an asset never used still
    // gets a normal row.
    const BigInt avail = account ? account->avail : BigInt(0);
    const BigInt frozen = account ? account->frozen : BigInt(0);
    AppRecordRowArgs args;
    args.leading = new PayMethodIcon(PayMethodKind::asset(asset));
    args.titleText = balanceAssetTitle(asset);
    // The subtitle exists only for a frozen amount above zero; otherwise the row has a single
    // line. Masking applies to this amount as well as to the available one.
    if (frozen > 0) {
        args.subtitle = d::label(tr(QStringLiteral("balance_frozen")) + QLatin1Char(' ') +
                                     balanceAssetText(frozen, asset, masked),
                                 QStringLiteral("balance_frozen_") + code, "secondary", 12, nullptr);
    }
    AmountTextStyle style;
    style.fontSize = 15;
    style.fontWeight = QFont::Bold;
    style.selectable = false;
    style.textAlign = Qt::AlignRight | Qt::AlignVCenter;
    style.key = QStringLiteral("balance_avail_") + code;
    args.trailing = new AppAmountText(balanceAssetText(avail, asset, masked), style);
    args.trailingKey = QStringLiteral("balance_asset_end_") + code;
    args.trailingFraction = 0.6;
    args.onTap = std::move(onTap);
    auto* row = new AppRecordRow(std::move(args), parent);
    row->setObjectName(QStringLiteral("balance_asset_") + code);
    return row;
}

// The avatar and texts are laid out left to right, with the text column taking the spare width so
// that trailing ends up at the far edge.
QWidget* makeTransferPeerTile(const BalancePeer& peer, const ImAvatarPorts& avatars, QWidget* trailing,
                              QWidget* parent) {
    namespace d = balance_tiles_detail;
    auto* tile = new QWidget(parent);
    tile->setObjectName(QStringLiteral("transfer_peer_tile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    ImAvatarSpec spec;
    spec.sn = peer.sn;
    spec.avatar = peer.avatar;
    spec.name = peer.name;
    spec.radius = 20;
    row->addWidget(new ImAvatar(avatars, spec), 0, Qt::AlignVCenter);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    // Without a name the sn takes the headline. The sn line below is added regardless, so a peer
    // with sn "123" and no name shows 123 in both places.
    col->addWidget(d::label(peer.name.isEmpty() ? peer.sn : peer.name, QStringLiteral("balance_peer_name"), nullptr,
                            15, tile, true));
    if (!peer.realname.isEmpty()) {
        col->addWidget(d::label(tr(QStringLiteral("balance_realname"), {{QStringLiteral("name"), peer.realname}}),
                                QStringLiteral("balance_peer_realname"), "secondary", 12, tile));
    }
    auto* sn = d::label(tr(QStringLiteral("sn")) + QLatin1Char(' ') + peer.sn, QStringLiteral("balance_peer_sn"),
                        "secondary", 12, tile);
    // The system's fixed-width font comes with its own size, so the size already scaled for the
    // label is copied over before the font is replaced.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(sn->font().pointSizeF());
    sn->setFont(mono);
    col->addWidget(sn);
    row->addLayout(col, 1);
    // The layout takes over the trailing widget; null simply leaves the end of the row empty.
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    return tile;
}

}  // namespace zk
