// The records of a staff list request's reply, or a LoadFailError for the
// list's failure state.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/util/load_fail.h"

#include <QList>

#include <optional>
#include <type_traits>

namespace zk {

namespace parse_list_detail {
template <typename R>
struct Record {
    using type = R;
};
template <typename R>
struct Record<std::optional<R>> {
    using type = R;
};
}  // namespace parse_list_detail

// The failure of a reply that could not be read as records.
LoadFailError malformedListError();

// A failure throws; a value that is no list is an empty page; each element
// must be an object read by fromMap (which may answer none for a broken one).
template <typename FromMap>
auto parseList(FromMap fromMap, const Result& result) {
    using Read = std::invoke_result_t<FromMap, const Json&>;
    using T = typename parse_list_detail::Record<Read>::type;
    if (result.isFailure()) throw LoadFailError(result);
    QList<T> out;
    if (!result.value() || !result.value()->is_array()) return out;
    for (const Json& element : *result.value()) {
        if (!element.is_object()) throw malformedListError();
        if constexpr (std::is_same_v<Read, T>) {
            out.append(fromMap(element));
        } else {
            std::optional<T> read = fromMap(element);
            if (!read) throw malformedListError();
            out.append(std::move(*read));
        }
    }
    return out;
}

}  // namespace zk
