// Asks the server to send a verification code: the code inputs of the kit post
// their request through it to the path their page names. The verify repository
// implements it; calls never throw for a server failure.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class VerifyCodeSender {
public:
    virtual ~VerifyCodeSender() = default;
    // body travels as the request's data; silent: the transport shows no toast.
    virtual QCoro::Task<Result> sendVerifyCode(QString path, Json body, bool silent) = 0;
};

}  // namespace zk
