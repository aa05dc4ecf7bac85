// The endpoints of sign-in by wallet signature and of the wallet logins an
// account has linked. Never throws for a server failure.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/result.h"
#include "models/account/step_up/step_up_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class WalletLoginRepository : public BaseRepository {
public:
    static constexpr const char* kLoginPath = "/auth/wallet/login";
    using BaseRepository::BaseRepository;

    // Silent. Whether wallet login is offered, and the external-wallet settings.
    QCoro::Task<Reply<WalletLoginConfig>> config();
    // Silent. The account's wallet-login rows.
    QCoro::Task<Reply<QList<WalletLoginRow>>> list();
    // The login handle; no value unless "handle" is a non-empty text.
    QCoro::Task<Reply<QString>> start();
    // Posts body to path, adding "platform" only for the login request.
    QCoro::Task<Result> begin(QString path, Json body);
    QCoro::Task<Result> registerWallet(Json body);
    // A wallet challenge for linking a further wallet; no value unless it is a map.
    QCoro::Task<Reply<Json>> challenge();
    QCoro::Task<Result> prove(Json body);
    // "/wallet-login/link" (after a proof) and "/wallet-login/unlink" {"address"};
    // a failure may carry a step-up plan.
    QCoro::Task<Result> link();
    QCoro::Task<Result> unlink(QString address);
};

}  // namespace zk
