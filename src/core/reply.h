// A server call's outcome with its value read into a record where the reply
// arrives (the repository), so services and controllers never read reply JSON.
#pragma once

#include "core/result.h"

#include <optional>
#include <utility>

namespace zk {

template <typename T>
struct Reply {
    // The transport's outcome: a failure's message, code and step-up plan.
    Result result;
    // Set for a success whose value had the expected shape.
    std::optional<T> value;

    bool ok() const { return value.has_value(); }

    // read(value) answers the record, or none for a value of the wrong shape.
    // In a coroutine, bind the answer to a local and co_return the local:
    // co_return of this call's prvalue lost the value under g++ 12.
    template <typename Read>
    static Reply<T> of(Result result, Read&& read) {
        Reply<T> out;
        if (result.isSuccess()) out.value = std::forward<Read>(read)(result.value());
        out.result = std::move(result);
        return out;
    }
};

}  // namespace zk
