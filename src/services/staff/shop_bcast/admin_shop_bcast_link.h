// The broadcast a push asked for, carried to the broadcast list: the push
// leaves the id here and opens the console on the broadcasts; the list takes
// it once, and only while it is at most a minute old, so opening the console
// by hand later opens nothing.
#pragma once

#include <QString>

#include <optional>

namespace zk {

class Clock;

class AdminShopBcastLink {
public:
    static constexpr qint64 kValidMs = 60'000;

    // The clock must outlive the link; null reads the real one.
    explicit AdminShopBcastLink(const Clock* clock = nullptr) : m_clock(clock) {}

    // Replaces any id remembered before.
    void request(const QString& bcastid);
    // The id, once; none when there is none or it is older than kValidMs.
    std::optional<QString> take();
    void drop();

private:
    qint64 nowMs() const;

    const Clock* m_clock;
    std::optional<QString> m_id;
    qint64 m_atMs = 0;
};

}  // namespace zk
