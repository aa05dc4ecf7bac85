/*
 * Turns whatever JSON value a form holds into text; the keyed overload looks the member up and
 * passes it to the first, so both read alike.
 */
#include "features/flow/forms/flow_form_values.h"
#include "core/json.h"

namespace zk {

QString flowText(const Json& value) {
    // jsonText takes null and strings; dumping a string instead would put quotes around it.
    if (value.is_null() || value.is_string()) return jsonText(value);
    // The replace handler matters: with the default one dump() throws on invalid UTF-8.
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString flowText(const Json& data, const char* key) {
    if (!data.is_object()) return {};
    const auto it = data.find(key);
    return it == data.end() ? QString() : flowText(*it);
}

}  // namespace zk
