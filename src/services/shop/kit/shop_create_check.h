// A create whose answer never came back may have been made all the same. The
// merchant editors keep what such a create sent; before it goes again they
// read the store's records and look for the draft, so a lost answer never
// makes a record twice, and the user is told which it was: found (saved
// earlier), absent (sent again) or unknown (the read failed: nothing is sent).
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>

namespace zk {

// No answer of the server came back (a transport failure or a time-out): the
// request may have reached it. A refusal carries the server's key.
bool shopReplyUncertain(const Result& reply);

enum class ShopCreateSeen { absent, found, unknown };

// The toast of each outcome: "shop_create_absent", "shop_create_found", "shop_create_unknown".
QString shopCreateSeenKey(ShopCreateSeen seen);

// Both write forms hold the same value under each of keys (a key neither holds counts as the same).
bool shopCreateSame(const Json& a, const Json& b, std::initializer_list<const char*> keys);

template <typename T>
struct ShopCreateLookup {
    ShopCreateSeen seen = ShopCreateSeen::unknown;
    std::optional<T> record;  // the record found
};

// One editor's create: what it sent while its answer is unknown.
class ShopCreateCheck {
public:
    // After a create went out: an uncertain answer keeps what was sent, any other forgets it.
    void answered(bool uncertain, Json sent);
    bool open() const { return m_sent.has_value(); }
    // The body of the create whose answer was lost; null while closed.
    const Json& sent() const;
    // Nothing changed since: body is the one that went.
    bool same(const Json& body) const { return m_sent && *m_sent == body; }
    void forget() { m_sent.reset(); }

    // Reads the records (list throws on failure) and takes the first that matches.
    template <typename T>
    static QCoro::Task<ShopCreateLookup<T>> lookUp(std::function<QCoro::Task<QList<T>>()> list,
                                                   std::function<bool(const T&)> matches) {
        ShopCreateLookup<T> out;
        std::optional<QList<T>> read;
        try {
            auto reading = list();
            read = co_await reading;
        } catch (const std::exception&) {
            read.reset();
        }
        if (!read) co_return out;
        out.seen = ShopCreateSeen::absent;
        for (const T& r : std::as_const(*read))
            if (matches(r)) {
                out.seen = ShopCreateSeen::found;
                out.record = r;
                break;
            }
        co_return out;
    }

private:
    std::optional<Json> m_sent;
};

}  // namespace zk
