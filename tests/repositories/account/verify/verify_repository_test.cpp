/*
 * Checks that VerifyRepository posts a code request to the path its caller names, with the body
 * and silent flag it was given.
 */
#include "repositories/repo_test_support.h"
#include "repositories/account/verify/verify_repository.h"

namespace zk::test {

class VerifyRepositoryTest : public RepositoryFixture {};

TEST_F(VerifyRepositoryTest, SendsToTheGivenPathWithTheBodyAndSilenceAsked) {
    VerifyRepository repo(provider.get());
    // Two rows share a path but differ in the flag, so a fixed flag would fail one of them. An
    // empty map is still sent as a body.
    checkCalls({
        {"the step-up code", [&] { return repo.sendVerifyCode(QStringLiteral("/captcha/verify"), Json{{"step", "email"}}, false); },
         "/captcha/verify", Json{{"step", "email"}}, false},
        {"the device, silent",
         [&] { return repo.sendVerifyCode(QStringLiteral("/captcha/verify"), Json{{"channel", "device"}}, true); },
         "/captcha/verify", Json{{"channel", "device"}}, true},
        {"a page's own path", [&] { return repo.sendVerifyCode(QStringLiteral("/wallet/send-code"), Json::object(), false); },
         "/wallet/send-code", Json::object(), false},
    });
}

}  // namespace zk::test
