// System notices and the read marks of a notice list, as the server sends them
// and the notice service stores them (readers as in models/home/apps/public_app.h).
#pragma once

#include "core/json.h"

#include <QList>
#include <QSet>
#include <QString>

namespace zk {

struct NoticeItem {
    qint64 id = 0;
    qint64 level = 0;  // 2 important, 1 normal, else none
    QString title;
    QString content;
    qint64 at = 0;   // publication, Unix seconds
    qint64 exp = 0;  // expiry, Unix seconds; 0 none
    QString lang;

    static NoticeItem fromMap(const Json& map);
    Json toMap() const;
    bool operator==(const NoticeItem&) const = default;
};

class NoticeMark {
public:
    NoticeMark() = default;
    NoticeMark(qint64 readmax, QSet<qint64> readids) : m_readmax(readmax), m_readids(std::move(readids)) {}

    static NoticeMark empty() { return {}; }
    // "readmax" a number, "readids" a list of numbers (each truncated); another type throws.
    static NoticeMark fromMap(const Json& map);
    // {"readmax": n, "readids": the ids ascending}.
    Json toMap() const;

    qint64 readmax() const { return m_readmax; }
    const QSet<qint64>& readids() const { return m_readids; }
    // The ids read above readmax, ascending.
    QList<qint64> readIds() const;
    bool isRead(qint64 id) const { return id <= m_readmax || m_readids.contains(id); }

    bool operator==(const NoticeMark& o) const { return m_readmax == o.m_readmax && m_readids == o.m_readids; }

private:
    qint64 m_readmax = 0;
    QSet<qint64> m_readids;
};

size_t qHash(const NoticeMark& mark, size_t seed = 0);

}  // namespace zk
