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
};

}  // namespace zk
