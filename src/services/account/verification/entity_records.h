// The user's legal-entity verification summary as the server sends it: the
// verified entities ("lines"), the applications in progress ("open") and the
// quota. Every field is read leniently, so an odd value never fails a page.
#pragma once

#include "core/json.h"
#include "widgets/entity_badge.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// The five lenient readers of the entity records; none of them throws.
namespace entity_read {
// Null gives the fallback, anything else its text form.
QString text(const Json& map, const char* key, const QString& fallback = {});
// An integer, a real truncated toward zero or a decimal text; 0 for
// anything else and for values beyond the 64-bit range.
qint64 int64(const Json& map, const char* key);
// As int64, and 0 beyond the int range as well.
int integer(const Json& map, const char* key);
// True for true, the number 1 and the texts "1" and "true".
bool flag(const Json& map, const char* key);
// The value when it is a map, else an empty map.
Json map(const Json& map, const char* key);
// The map elements of a list, others dropped; empty for a non-list.
QList<Json> list(const Json& map, const char* key);
}  // namespace entity_read

struct EntityStep {
    int step = 0;  // 1 identity, 2 documents, 3 review
    QString status;
    qint64 timeMs = 0;
    int rejectcode = 0;

    static EntityStep fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const EntityStep&) const = default;
};

struct EntityLimit {
    int used = 0;
    int max = 0;

    static EntityLimit fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const EntityLimit&) const = default;
};

struct EntityLine {
    QString lineid = QStringLiteral("0");
    int etype = 0;
    QString doctype;
    QString country;
    QString etypeName;
    QString nameMask;
    QString regnoMask;
    QString expire;  // empty: long-term
    qint64 expireMs = 0;
    int state = 0;  // 1 valid, 2 lapsed, 3 revoked, else cancelled
    bool canRenew = false;
    qint64 renewFromMs = 0;
    int stores = 0;  // below 0: unknown
    std::optional<EntityBadge> badge;

    static EntityLine fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const EntityLine&) const = default;
};

struct EntityApp {
    QString entityid = QStringLiteral("0");
    QString lineid = QStringLiteral("0");
    int etype = 0;
    QString etypeName;
    QString doctype;
    QString country;
    QString nameMask;
    QString regnoMask;
    QString repMask;
    QString addrMask;
    int repSelf = 1;  // 0: someone else represents, authorisation files needed
    QString expire;
    qint64 expireMs = 0;
    int filesN = 0;
    int authFilesN = 0;
    int state = 0;  // 2 in review, 4 rejected, else being prepared
    int attempts = 0;
    int rejectcode = 0;
    bool renew = false;
    bool editable = false;
    qint64 updateMs = 0;
    QList<EntityStep> steps;

    static EntityApp fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const EntityApp&) const = default;
};

struct EntityInfo {
    bool kycOk = false;
    std::optional<int> filesMax;
    bool internal = false;
    EntityLimit limit;
    QList<EntityLine> lines;
    QList<EntityApp> open;
    std::optional<QString> saved;
    std::optional<qint64> affected;

    static EntityInfo fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const EntityInfo&) const = default;

    // First match in list order; none for "" and "0".
    std::optional<EntityApp> appOf(const QString& entityid) const;
    std::optional<EntityApp> openOfLine(const QString& lineid) const;
    std::optional<EntityLine> lineOf(const QString& lineid) const;
};

// What the application page shows; "0" means none.
struct EntityTarget {
    QString entityid = QStringLiteral("0");
    QString lineid = QStringLiteral("0");

    bool isNew() const { return entityid == QLatin1String("0") && lineid == QLatin1String("0"); }
    bool operator==(const EntityTarget&) const = default;
};

// The route argument of the document form.
struct EntityDocArgs {
    std::optional<EntityApp> app;
    std::optional<EntityLine> line;
    QString lineid = QStringLiteral("0");
    QList<EntityLine> lines;
    int filesMax = 4;

    // The application's line id, else the line's, else "0"; files_max when 1 or more, else 4.
    static EntityDocArgs of(const EntityInfo& info, const std::optional<EntityApp>& app,
                            const std::optional<EntityLine>& line);
};

enum class EntityPhase { loading, error, ready };

}  // namespace zk
