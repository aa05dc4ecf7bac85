// Rows the balance pages share: the grid of balance actions, the row of one
// asset with its available and frozen amounts, and the row of a payee.
//
// Object names: "balance_act_<id>" per action tile, "balance_act_off_<id>" on
// the badge of an unavailable one; "balance_asset_<code>", its trailing column
// "balance_asset_end_<code>", "balance_avail_<code>", "balance_frozen_<code>";
// "balance_peer_name", "balance_peer_realname", "balance_peer_sn".
#pragma once

#include "models/money/balance/balance_records.h"
#include "services/money/balance/balance_actions.h"
#include "services/chat/im/ui/im_avatar.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class AppRecordRow;
class CatalogGrid;

// One tile per action in order, in one row where the width shows every title and
// badge whole, else in as many columns as do (two at the least); the grid keeps
// room for a badge line on every tile once any action is unavailable. A tap
// always runs the action.
CatalogGrid* makeBalanceActionGrid(const QList<BalanceAction>& actions, QWidget* parent = nullptr);

// Amounts in the asset's form, "****" when masked; no account reads as zero.
AppRecordRow* makeBalanceAssetTile(const BalanceAsset& asset, const std::optional<BalanceAccount>& account,
                                   bool masked, std::function<void()> onTap = {}, QWidget* parent = nullptr);

// The payee's avatar, name (or sn), legal name when known and sn; trailing
// goes at the end of the row.
QWidget* makeTransferPeerTile(const BalancePeer& peer, const ImAvatarPorts& avatars, QWidget* trailing = nullptr,
                              QWidget* parent = nullptr);

// The title of an asset: the translated "balance_points_title" for points, else its code.
QString balanceAssetTitle(const BalanceAsset& asset);

}  // namespace zk
