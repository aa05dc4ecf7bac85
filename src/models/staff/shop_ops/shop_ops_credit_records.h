// The credit block's records: what a merchant's credit block holds, what it
// shows of it, and the values its penalty flows start with. Pure, so the
// block's view only draws what these say.
#pragma once

#include "core/json.h"
#include "models/shop/refund/shop_dispute.h"

#include <QString>

#include <optional>

namespace zk {

// The merchant a typed search names: a positive id of at most 19 digits
// after trimming, else "" (nothing to look up).
QString shopOpsCreditMerchant(const QString& typed);

// The penalty flow's values: a new penalty for the merchant, and the lift of
// one of its penalties (none for a penalty without an id, which cannot be lifted).
Json shopOpsPenaltyAskValues(const QString& merchantid);
std::optional<Json> shopOpsPenaltyLiftValues(const QString& merchantid, const ShopPenalty& penalty);

// What a credit block knows at one moment.
struct ShopOpsCreditState {
    std::optional<ShopCredit> credit;
    bool loading = true;
    bool denied = false;
    bool launching = false;
    bool startableChecked = false;
    std::optional<bool> mayPenalise;  // none: the startable list could not be had
    std::optional<QString> errorText;
};

// What the block draws of that state.
struct ShopOpsCreditShown {
    enum class Body { none, spinner, card, error };
    bool deniedOnly = false;   // the access-denied state and nothing else
    bool creditPart = false;   // the heading and the body below
    bool startableWarn = false;
    Body body = Body::none;
    bool liftOffered = false;  // the card's lift buttons (each penalty with an id)
    bool liftEnabled = false;
    bool penaltyRow = false;
    bool penaltyEnabled = false;
    bool fundPart = false;     // the fund and payment-code history links
};

// standalone: the block is the whole section; embedded, a denial leaves only
// the fund links.
ShopOpsCreditShown shopOpsCreditShown(const ShopOpsCreditState& state, bool standalone);

}  // namespace zk
