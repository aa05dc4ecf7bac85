// The account endpoints of the signed-out pages, the captcha and the
// authenticator set-up: sign-in, registration, password reset, captcha
// challenges and new authenticator secrets. Not silent: the transport shows a
// failure by its own rule. Never throws for a server failure.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/result.h"
#include "models/account/common/totp_info.h"
#include "models/account/step_up/step_up_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AccountRepository : public BaseRepository {
public:
    using BaseRepository::BaseRepository;

    // Posts a body to a sensitive call's own path: a step-up answer or restart.
    // A call without an answer is not told by the transport: the dialog says it.
    QCoro::Task<Result> postStep(QString path, Json body);

    // The first reply of each carries the verification plan in its failure value.
    QCoro::Task<Result> login(QString account);
    // The caller's map unchanged ("account", "pwd", "invcode", "publickey").
    QCoro::Task<Result> registerAccount(Json body);
    // The caller's map unchanged ("account", "pwd").
    QCoro::Task<Result> resetPassword(Json body);
    // No value for a failure, an empty value or raw data that is no list.
    QCoro::Task<Reply<CaptchaChallenge>> generateCaptcha(Json data);
    // A new secret for the account; no value unless the reply value reads as one.
    QCoro::Task<Reply<TotpInfo>> generateTotp(QString account);
};

}  // namespace zk
