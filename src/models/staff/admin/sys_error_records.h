// The client error reports as the staff console reads them: the issues the
// server groups from the apps' own reports, a page of them with its facets,
// an issue's detail with its distributions and stored logs, and the request
// bodies. The readers are strict: the first value that breaks a rule throws
// SysErrorFormatError with "sys_errors." and the field's name.
#pragma once

#include "core/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

class SysErrorFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "android", "ios", "macos", "windows", "linux", "web".
const QStringList& sysErrorPlatforms();
// "Android", "iOS", ...; any other key unchanged.
QString sysErrorPlatformLabel(const QString& key);
// The display key of an issue state (0 open, 1 working, 2 fixed, 3 ignored).
QString sysErrorStateKey(int state);

struct SysErrorCount {
    qint64 n = 0;
    QString v{};
};

struct SysErrorIssue {
    QString fingerprint{};
    QString message{};
    QString area{};
    QStringList platforms{};
    qint64 reports = 0, hits = 0, devices = 0;
    qint64 firstAt = 0, lastAt = 0;
    int state = 0;
    qint64 fixedBuild = 0;
    QList<QPair<QString, qint64>> fixedBuilds{};  // in reply order
    bool regressed = false;
    QString note{};

    // withNote: a detail's issue, whose "note" is required.
    static SysErrorIssue fromJson(const Json& value, bool withNote = false);
};

struct SysErrorPage {
    QList<SysErrorIssue> items{};
    QString cursor{};
    QStringList versions{}, areas{};

    static SysErrorPage fromJson(const Json& value);
};

struct SysErrorLog {
    qint64 at = 0;
    QString platform{}, os{}, brand{}, model{}, version{};
    qint64 build = 0;
    QString area{}, stage{}, code{}, errtype{}, message{}, stack{};
    QStringList crumbs{};
    qint64 hits = 0;

    static SysErrorLog fromJson(const Json& value);
    QString device() const;
};

struct SysErrorDetail {
    SysErrorIssue issue{};
    QList<SysErrorCount> versions{}, platforms{}, models{};
    QList<SysErrorLog> logs{};

    static SysErrorDetail fromJson(const Json& value);
};

// The list's filter as the request sends it.
struct SysErrorQuery {
    QStringList platforms{}, versions{}, areas{};
    QList<int> states{};
    bool regressed = false;
    QString sort = QStringLiteral("recent");  // "recent", "count" or "devices"
};

Json sysErrorListBody(const QString& cursor, const SysErrorQuery& filter, qint64 from, const QString& q, qint64 to);
Json sysErrorDetailBody(const QString& fingerprint, qint64 from, qint64 to);
// A state other than fixed (2) sends no fixed builds whatever is given.
Json sysErrorStateBody(const QString& fingerprint, int state, qint64 fixedBuild,
                       const QList<QPair<QString, qint64>>& fixedBuilds, const QString& note);

// A build number: 1 to 10 digits, no leading zero, at most 2147483647.
std::optional<qint64> sysErrorBuild(const QString& text);
// The platforms that get their own fixed-build field: by count, then the issue's fixed builds; each once.
QStringList sysErrorFixPlatforms(const SysErrorDetail& detail);
// "" for 0.
QString sysErrorTime(qint64 seconds);

}  // namespace zk
