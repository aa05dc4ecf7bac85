// The address picker of the checkout: the address book in pick mode, above
// every shell, answering the row the user taps.
#pragma once

#include "models/account/address/addr.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <optional>

namespace zk {

// The route arguments that open the address book in pick mode.
struct AddressPickArgs {};

// Whether route arguments ask for pick mode.
bool addressPickMode(const std::any& arguments);

// Opens the address book in pick mode; the tapped row, none when the user
// left without choosing (or before the router exists).
QCoro::Task<std::optional<AddrBrief>> pickAddress();

// Opens the editor for an id ("0": a new address) above the caller; true when
// it saved.
QCoro::Task<bool> openAddressEditor(QString addrid);

}  // namespace zk
