// The server's numeric result codes.
#pragma once

#include <QString>

namespace zk {

enum class ResponseCode {
    success = 1,
    customError = 1000,
    noToken = 1001,
    invalidToken = 1002,
    expiredToken = 1003,
    removeToken = 1004,
    reLogin = 1005,
    verifyExpired = 1006,
    setupRequired = 1007,
    noAuth = 1100,
    reCaptcha = 1101,
    rateLimit = 1102,
    notFound = 9994,
    packetError = 9995,
    abnormalState = 9996,
    badRequest = 9997,
    serviceUnavailable = 9998,
    serverError = 9999,
};

namespace response_code {
// The value whose code equals code; serverError for 0 and every unknown number.
ResponseCode parseCode(long long code);
// The integer value of a code text; 0 when it is not a number.
long long numberOf(const QString& code);
// noToken, invalidToken, expiredToken, removeToken and reLogin.
bool isAuthFailure(ResponseCode code);
inline int value(ResponseCode code) { return static_cast<int>(code); }
inline QString text(ResponseCode code) { return QString::number(value(code)); }
}  // namespace response_code

}  // namespace zk
