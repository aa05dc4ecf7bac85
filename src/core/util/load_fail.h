// How a page loader reports a failed server call, and how the page tells a
// permission or not-found lock-out from an ordinary failure.
#pragma once

#include "core/result.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <type_traits>

namespace zk {

// Failure records that offer the dotted server key of their failure.
class FailKeyed {
public:
    virtual ~FailKeyed() = default;
    virtual QString key() const = 0;
};

// The failed Result of a page's load. It offers the result's key, so a
// permission failure of a loader shows the lock-out state.
class LoadFailError : public std::exception, public FailKeyed {
public:
    explicit LoadFailError(Result result);
    const Result& result() const { return m_result; }
    QString key() const override { return m_result.key(); }
    // "LoadFailError(" + key + ")".
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    Result m_result;
    std::string m_text;
};

// The server key of a failure: a Result's key, a FailKeyed's key, else "".
QString loadFailKey(const Result& failure);
QString loadFailKey(const std::exception_ptr& failure);
template <typename F>
QString loadFailKey(const F& failure) {
    if constexpr (std::is_base_of_v<FailKeyed, F>) {
        return failure.key();
    } else if constexpr (std::is_polymorphic_v<F>) {
        const auto* keyed = dynamic_cast<const FailKeyed*>(&failure);
        return keyed ? keyed->key() : QString();
    } else {
        return {};
    }
}

// The translation key of the lock-out text of a server key, none for any other.
std::optional<QString> lockTextOfKey(const QString& serverKey);

template <typename F>
bool loadFailPermDenied(const F& failure) {
    return loadFailKey(failure) == QStringLiteral("system.permission_denied");
}

template <typename F>
std::optional<QString> loadFailLockText(const F& failure) {
    return lockTextOfKey(loadFailKey(failure));
}

// The translation of a lock-out text key; none stays none.
std::optional<QString> translatedLockText(const std::optional<QString>& key);

// The translated lock-out text, none for an ordinary failure.
template <typename F>
std::optional<QString> loadFailLockMessage(const F& failure) {
    return translatedLockText(loadFailLockText(failure));
}

}  // namespace zk
