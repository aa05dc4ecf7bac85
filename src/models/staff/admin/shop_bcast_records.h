// A shop broadcast as the operators' console reads it: its texts per language,
// its landing target and times, and the console's metadata of landing kinds.
// Readers are lenient: any value reads, missing parts give the defaults.
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct BcastText {
    QString t;  // title
    QString b;  // body
};

struct BcastLand {
    QString kind;
    QString ref;  // the landing target's id; "" when it is not one
    QString mid;  // merchant id
    QString label;
};

struct BcastDetail {
    QString defLang;
    QString audienceText;
    qint64 ver = 0;
    qint64 sendAtMs = 0;
    qint64 expireAtMs = 0;
    QMap<QString, BcastText> texts;  // language code → text
    BcastLand land;

    static BcastDetail fromJson(const Json& value);
};

struct BcastLandDef {
    QString kind;
    QString label;  // the kind when the metadata names none
    bool needRef = false;
};

struct BcastMeta {
    QList<BcastLandDef> lands;

    static BcastMeta fromJson(const Json& value);
    // The definition of a landing kind, none when the metadata lacks it.
    std::optional<BcastLandDef> land(const QString& kind) const;
};

// The default language first when it is among langs, then the others sorted.
QStringList bcastLangsDefFirst(const QStringList& langs, const QString& def);

}  // namespace zk
