// Replies of an unexpected shape met by the user-content loaders: each goes
// to the diagnostics (area "ugc.area", code "shape"), and the ring keeps the
// call sites of the last twenty, oldest first.
#pragma once

#include <QList>
#include <QString>

#include <exception>

namespace zk {

// Keeps the newest entries only.
class UgcLastRing {
public:
    explicit UgcLastRing(int capacity) : m_capacity(capacity) {}

    void add(QString entry);
    const QList<QString>& entries() const { return m_entries; }
    int capacity() const { return m_capacity; }

private:
    int m_capacity;
    QList<QString> m_entries;
};

class UgcShapeDiag {
public:
    static constexpr int kSeen = 20;

    // Records where ("ugc_area", "ugc_area_list"; anything else is recorded as
    // "ugc_reviewed") with the error and its stack. Never throws.
    void record(const QString& where, const std::exception_ptr& error, const QString& stack = {});
    const UgcLastRing& seen() const { return m_seen; }

private:
    UgcLastRing m_seen{kSeen};
};

}  // namespace zk
