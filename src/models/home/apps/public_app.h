// Mini-apps as the server sends them: entries of the public catalogue
// (PublicApp) and the user's own (MiniApp); the services page's categories
// and entries (ServiceSort, ServiceItem).
//
// fromMap reads integers from JSON numbers (truncated; missing or null is 0),
// texts from any value, booleans only from true; an integer key holding
// another type throws ModelTypeError, which fails the whole record.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace zk {

struct PublicApp {
    qint64 id = 0;
    QString name;
    QString icon;
    QString remark;
    qint64 categoryid = 0;
    QString category;
    bool verified = false;
    qint64 clicks = 0;
    double avg = 0;
    qint64 count = 0;
    qint64 rank = 0;

    static PublicApp fromMap(const Json& map);
    Json toMap() const;
    bool operator==(const PublicApp&) const = default;
};

struct MiniApp {
    qint64 id = 0;
    QString name;
    QString url;
    QString icon;
    bool isPublic = false;  // "public"
    qint64 state = 0;       // 2 approved, 3 rejected, else pending
    QString remark;
    bool mine = false;

    static MiniApp fromMap(const Json& map);
    // A catalogue entry opened by the user: listed, approved, not the user's own.
    static MiniApp fromPublic(const PublicApp& app);
    // The eight keys fromMap reads.
    Json toMap() const;
    bool operator==(const MiniApp&) const = default;
};

struct ServiceItem {
    qint64 id = 0;
    QString name;
    QString icon;
    QString route;
    qint64 minbuild = 0;  // lowest installed build the entry is offered to
    qint64 seq = 0;

    static ServiceItem fromMap(const Json& map);
    Json toMap() const;
    bool operator==(const ServiceItem&) const = default;
};

struct ServiceSort {
    qint64 id = 0;
    QString name;
    qint64 seq = 0;
    bool fixed = false;  // left out of the user-visible list
    QList<ServiceItem> services;

    // "services" must be a list of maps when present.
    static ServiceSort fromMap(const Json& map);
    Json toMap() const;
    bool operator==(const ServiceSort&) const = default;
};

namespace record_read {
// Shared readers of the records above and the notices.
qint64 integer(const Json& map, const char* key);
QString text(const Json& map, const char* key);
bool flag(const Json& map, const char* key);
// The integers of a list: numbers (truncated) and decimal texts; other
// elements are skipped; anything but a list gives none.
QList<qint64> integers(const Json& list);
}  // namespace record_read

}  // namespace zk
