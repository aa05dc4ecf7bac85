// One entry of the local error log: a redacted error with its build, when it
// was first and last seen and how often, and for recorded failures their
// area, stage, code, error type and breadcrumbs.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ErrorLog {
    QString fingerprint;
    QString message;
    QString stack;
    QString appVersion;
    qint64 appBuild = 0;
    QDateTime firstSeen;
    QDateTime lastSeen;
    qint64 hits = 1;
    QString area;
    QString stage;
    QString code;
    QString errType;
    QStringList crumbs;  // at most 8

    static constexpr int kMaxCrumbs = 8;

    // The stored form ("f", "m", "s", ...).
    Json toJson() const;
    // None for an entry without "f" or an integer "ft". Throws std::out_of_range
    // for a time no date can hold.
    static std::optional<ErrorLog> fromJson(const Json& json);
    // The form sent to the server.
    Json wire() const;
    ErrorLog bump(const QDateTime& now) const;
    // What the detail page shows and copies.
    QString detailText() const;
};

// Fingerprints of uncaught errors: the same error in the same code gives the
// same one, whatever addresses, numbers or personal data its text holds.
class ErrorFingerprint {
public:
    // SHA-256 (lower-case hex) of the type line, the masked first line of the
    // text and the top frames of the stack, each ended by a line feed.
    static QString of(const QString& type, const QString& text, const QString& stack);
    // The program's own frames of a stack (function and source path, at most
    // 5); without any, the first 5 lines scrubbed and masked.
    static QStringList topFrames(const QString& stack);
    // scrub, then hex literals become "<addr>" and digit runs "<n>".
    static QString mask(const QString& text);
};

}  // namespace zk
