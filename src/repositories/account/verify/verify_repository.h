// The one client of the code-sending endpoints: the kit's code inputs name the
// path (the step-up dialog's "/captcha/verify", a trading-password page's own)
// and the body; the answer is the transport's Result unchanged.
#pragma once

#include "core/net/base_repository.h"
#include "core/net/verify_code_sender.h"

namespace zk {

class VerifyRepository : public BaseRepository, public VerifyCodeSender {
public:
    static constexpr const char* kDefaultPath = "/captcha/verify";

    explicit VerifyRepository(HttpProvider* provider) : BaseRepository(provider) {}

    QCoro::Task<Result> sendVerifyCode(QString path, Json body, bool silent) override;
};

}  // namespace zk
