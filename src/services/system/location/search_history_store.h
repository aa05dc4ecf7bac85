// The last search texts of each account, newest first, in the default
// key-value box under "search_history:" + the account's serial number.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

class SearchHistoryStore {
public:
    static constexpr int kMaxEntries = 10;

    // Every stored element as text; empty for "" or nothing stored.
    static QStringList read(const QString& sn);
    // Stores the first 10 texts; nothing for "".
    static void write(const QString& sn, const QStringList& list);
    // Forgets the account's texts (cleared history, removed account); nothing for "".
    static void clearAccount(const QString& sn);
    static QString keyOf(const QString& sn) { return QStringLiteral("search_history:") + sn; }
};

}  // namespace zk
