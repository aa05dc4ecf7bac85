// The records of the legal-entity administration: a user's entity lines and
// open applications, and the entity policy in force. The readers are strict
// about the shape of lists (a value that should be a list and is not fails the
// read) and lenient about scalars (a missing integer reads as 0).
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

// A reply of the entity endpoints that cannot be read; the message begins "admin_entity.".
class AdminEntityFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AdminEntityLine {
    QString lineid;
    qint64 etype = 0;
    QString etypeName;
    QString doctype;
    QString country;
    QString nameMask;
    QString regnoMask;
    QString expire;
    qint64 expireMs = 0;
    qint64 state = 0;
    qint64 stores = 0;

    static AdminEntityLine fromJson(const Json& value);
};

struct AdminEntityOf {
    QString sn;
    QList<AdminEntityLine> lines;
    QList<Json> open;

    // Throws AdminEntityFormatError for an sn that is not an id or lists that are not lists.
    static AdminEntityOf fromJson(const Json& value);
    // The lines in force (state 1), in list order.
    QList<AdminEntityLine> valid() const;
};

struct AdminEntityConfig {
    QString name;
    Json value = Json::object();
    QString seg;
    QString sum;
    QString example;
    QString remarks;
    QStringList stars;

    // Throws AdminEntityFormatError when "stars" is present and not a list.
    static AdminEntityConfig fromJson(const Json& value);
    // value → "require" → "shop_open": the kinds ("1" to "99") with a boolean.
    QMap<QString, bool> shopOpen() const;
};

// An entity kind as the policy writes it: "1" to "99", no leading zero.
bool entityKindKeyOk(const QString& key);

}  // namespace zk
