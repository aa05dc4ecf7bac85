// What a write came to, as one awaited value the caller switches on:
// - done: its value;
// - refused: the Result that says why (the server's, or a check made before
//   anything was sent);
// - unknown: it went out and no answer came back. It may have been made, so it
//   is no refusal: the caller reads the item back and shows it as it stands,
//   or says the outcome is not known and takes no more input until reloaded.
//   failure() is the Result that says so;
// - left: the user left the verification before it was sent; nothing to say.
#pragma once

#include "core/result.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace zk {

enum class WriteEnd { done, refused, unknown, left };

template <typename T>
class WriteOutcome {
public:
    static WriteOutcome done(T value) {
        WriteOutcome o(WriteEnd::done);
        o.m_value = std::move(value);
        return o;
    }
    static WriteOutcome refused(Result why) { return WriteOutcome(WriteEnd::refused, std::move(why)); }
    static WriteOutcome unknown(Result said) { return WriteOutcome(WriteEnd::unknown, std::move(said)); }
    static WriteOutcome left() { return WriteOutcome(WriteEnd::left); }

    WriteEnd end() const { return m_end; }
    bool isDone() const { return m_end == WriteEnd::done; }
    bool isRefused() const { return m_end == WriteEnd::refused; }
    bool isUnknown() const { return m_end == WriteEnd::unknown; }
    bool isLeft() const { return m_end == WriteEnd::left; }
    // Done, or not known: what the caller shows must be read again, as the write may stand.
    bool mayStand() const { return isDone() || isUnknown(); }

    // Only when done.
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    // What to say of a refusal or an unknown outcome; empty otherwise.
    const Result& failure() const { return m_failure; }

    // The same end with the done value turned by f.
    template <typename F>
    auto map(F&& f) const -> WriteOutcome<std::decay_t<std::invoke_result_t<F, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<F, const T&>>;
        switch (m_end) {
            case WriteEnd::done:
                return WriteOutcome<U>::done(f(*m_value));
            case WriteEnd::refused:
                return WriteOutcome<U>::refused(m_failure);
            case WriteEnd::unknown:
                return WriteOutcome<U>::unknown(m_failure);
            case WriteEnd::left:
                break;
        }
        return WriteOutcome<U>::left();
    }

private:
    explicit WriteOutcome(WriteEnd end, Result failure = {}) : m_end(end), m_failure(std::move(failure)) {}

    WriteEnd m_end;
    std::optional<T> m_value;
    Result m_failure;
};

}  // namespace zk
