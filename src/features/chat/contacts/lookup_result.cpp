/*
 * Turns the reply of a friend lookup into a LookupResult. lookupFound checks the reply's shape and
 * passes the user map to LookupResult::fromJson, which reads it leniently: a text that is missing
 * or null becomes an empty string, not an error.
 */
#include "features/chat/contacts/lookup_result.h"

namespace zk {

namespace lookup_result_detail {

QString textOf(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    return jsonText(*it);
}

}  // namespace lookup_result_detail

LookupResult LookupResult::fromJson(const Json& user) {
    namespace d = lookup_result_detail;
    LookupResult r;
    r.sn = d::textOf(user, "sn");
    r.name = d::textOf(user, "name");
    r.avatar = d::textOf(user, "avatar");
    if (user.is_object()) {
        const auto it = user.find("isfriend");
        // Just a JSON true counts; a missing key, null, 1 or "true" leaves the flag false.
        r.isfriend = it != user.end() && it->is_boolean() && it->get<bool>();
    }
    return r;
}

std::optional<LookupResult> lookupFound(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    const auto found = value->find("found");
    const auto user = value->find("user");
    if (found == value->end() || !found->is_boolean() || !found->get<bool>()) return std::nullopt;
    // A reply that says "found": true but carries no user map still gives none.
    if (user == value->end() || !user->is_object()) return std::nullopt;
    return LookupResult::fromJson(*user);
}

}  // namespace zk
