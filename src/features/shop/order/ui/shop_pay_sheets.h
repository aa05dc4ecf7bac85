// The payment page's sheets. The hash sheet takes a transaction hash typed by
// hand: only letters and digits can be typed, at most 128; its button closes
// the sheet with the trimmed text when the hash rule passes it, else shows
// "shopo_crypto_hash_bad" under the field until the next press.
//
// The claim sheet files a paid claim of a QR or offline row (ShopPayClaimForm
// holds its logic) and closes with how it ended.
//
// Object names: "shop_pay_hash", "shop_pay_hash_ok"; "shop_pay_claim_ref",
// "shop_pay_claim_shot_add", "shop_pay_claim_shot", "shop_pay_claim_shot_del",
// "shop_pay_claim_shot_failed", "shop_pay_claim_shot_err", "shop_pay_claim_submit".
#pragma once

#include "features/shop/order/shop_pay_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AppFormSheet;

// Closes with a QString; valid is the hash rule.
AppFormSheet* shopPayHashSheet(std::function<bool(const QString&)> valid);
// Shows it; none when dismissed.
QCoro::Task<std::optional<QString>> askShopPayHash(std::function<bool(const QString&)> valid);

class ShopPayClaimForm;

// The sheet over a form it takes; closes with a ShopPayClaimEnd.
AppFormSheet* shopPayClaimSheet(ShopPayClaimForm* form);
// Shows a sheet over ops; none when dismissed.
QCoro::Task<std::optional<ShopPayClaimEnd>> showShopPayClaimSheet(ShopPayClaimOps ops);

}  // namespace zk
