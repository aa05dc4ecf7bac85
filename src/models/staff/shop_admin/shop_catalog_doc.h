// A platform catalogue entry's document: a new one and its preparation for
// the server. A document is an ordered Json map; keys the client does not
// know are carried, so an entry read and written back keeps them.
#pragma once

#include "core/json.h"

#include <string>

namespace zk {

// A new entry document; no two calls share a map or a list.
Json shopCatalogEmptyDoc();

// The value as the server takes it: signed display URLs, their expiry and
// upload marks dropped at every level, numbers as decimal texts, except under
// "attrs" and "formula", which travel exactly as held.
Json shopCatalogDocWrite(const Json& value, const std::string& key = {});

}  // namespace zk
