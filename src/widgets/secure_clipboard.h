// How kit components copy a text that must not linger on the clipboard (live
// codes): the clipboard is emptied when the text expires, at the latest after
// a minute. The clipboard guard's owner registers the implementation in the
// registry; without one, components copy nothing and say so.
#pragma once

#include <QString>

#include <optional>

namespace zk {

class SecureClipboard {
public:
    virtual ~SecureClipboard() = default;
    // Copies text; it is cleared at expireAtMs (epoch ms, judged against nowMs
    // when given) or after 60 s, whichever comes first.
    virtual void copy(const QString& text, std::optional<qint64> expireAtMs, std::optional<qint64> nowMs) = 0;
    // Empties the clipboard now when it holds secret (alone or within a longer
    // text), and drops a pending copy holding it: for the page that showed the
    // secret, when it closes. Anything else on the clipboard stays.
    virtual void clearIfHolds(const QString& secret) = 0;
};

}  // namespace zk
