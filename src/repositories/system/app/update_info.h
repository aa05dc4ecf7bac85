// The server's answer about the newest release. Every field has a default, so
// a partial reply still reads.
#pragma once

#include "core/json.h"

#include <QString>

namespace zk {

struct UpdateInfo {
    // "none" (no channel for this platform), "store" (url opens the store),
    // "apk" (the host may install it itself), anything else: a package the user installs.
    QString mode = QStringLiteral("none");
    bool hasUpdate = false;
    bool force = false;
    QString version;
    qint64 size = 0;
    QString sha256;
    QString notes;
    QString lang;
    QString releaseId;
    QString url;

    static UpdateInfo fromMap(const Json& map);
};

}  // namespace zk
