// The system administration's endpoints: roles, staff users, failed-attempt
// locks, system configuration and a staff account's first-login set-up. Each
// method posts once and hands back the transport's Result unchanged.
#pragma once

#include "core/net/base_repository.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class SysadminRepository : public BaseRepository {
public:
    explicit SysadminRepository(HttpProvider* provider) : BaseRepository(provider) {}

    QCoro::Task<Result> roles();
    // after: the cursor of the next page.
    QCoro::Task<Result> staff(qint64 after);
    QCoro::Task<Result> user(qint64 sn);
    QCoro::Task<Result> attemptStatus(qint64 sn);
    // A staff account is made through the staff step-up runner, which posts
    // this body to this path. password: the session hasher's verifier, never
    // the text; roles go ascending.
    static QString createPath() { return QStringLiteral("/admin/sys/user/create"); }
    static Json createBody(const QString& uname, const QString& name, const QString& password, QList<qint64> roles);
    QCoro::Task<Result> configs();
    QCoro::Task<Result> config(QString name);
    QCoro::Task<Result> configHistory(QString name);
    // password: already hashed on the client; code: the trimmed verification code.
    QCoro::Task<Result> setup(QString password, QString code);

    // An account's writes. They go through the staff runner (runStepUp), which
    // may re-post them after a verification, so they are handed out as path and body.
    struct Write {
        QString path;
        Json body;
    };
    // hash: the new one-time password as the session's hasher made it, never the text.
    static Write resetPassword(qint64 sn, const QString& hash);
    // The roles ascending, as the server keeps them.
    static Write userRoles(qint64 sn, QList<qint64> roles);
    // reason: already checked (1 to 200 code points, trimmed).
    static Write freeze(qint64 sn, const QString& reason);
    static Write ban(qint64 sn, const QString& reason);
};

}  // namespace zk
