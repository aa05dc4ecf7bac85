// Removes, once per installation, local data that older versions stored under
// layouts no longer read. Each pass stores a marker row when it has finished;
// a failing pass stores none and runs again at the next start.
#pragma once

#include <QtGlobal>

#include <functional>

namespace zk {

class SqliteLocalDatabase;

class LegacyStorageCleanup {
public:
    static void run(SqliteLocalDatabase& db, const std::function<qint64()>& nowMs);
};

}  // namespace zk
