// The address book's pages: "/address" (the list, in pick mode when opened by
// pickAddress) and "/address/edit" (the editor, its id under "addrid" of the
// route arguments).
#pragma once

#include "core/clock.h"

#include <QString>

#include <any>
#include <functional>

namespace zk {

class HttpProvider;

struct AddressPagesDeps {
    HttpProvider* http = nullptr;
    TimeSource time;
    // The account's region (two letters) a new address's phone starts from;
    // empty or unset: the device's.
    std::function<QString()> region;
};

// The editor's id from route arguments: "addrid" of a map when not empty, else "0".
QString addressEditIdOf(const std::any& arguments);

void registerAddressPages(AddressPagesDeps deps);

}  // namespace zk
