#include "core/net/response_code.h"

#include <array>

namespace zk::response_code {

ResponseCode parseCode(long long code) {
    static constexpr std::array kAll = {
        ResponseCode::success,       ResponseCode::customError,    ResponseCode::noToken,
        ResponseCode::invalidToken,  ResponseCode::expiredToken,   ResponseCode::removeToken,
        ResponseCode::reLogin,       ResponseCode::verifyExpired,  ResponseCode::setupRequired,
        ResponseCode::noAuth,        ResponseCode::reCaptcha,      ResponseCode::rateLimit,
        ResponseCode::notFound,      ResponseCode::packetError,    ResponseCode::abnormalState,
        ResponseCode::badRequest,    ResponseCode::serviceUnavailable, ResponseCode::serverError,
    };
    for (ResponseCode c : kAll) {
        if (static_cast<long long>(c) == code) return c;
    }
    return ResponseCode::serverError;
}

long long numberOf(const QString& code) {
    bool ok = false;
    const long long n = code.toLongLong(&ok);
    return ok ? n : 0;
}

bool isAuthFailure(ResponseCode code) {
    switch (code) {
    case ResponseCode::noToken:
    case ResponseCode::invalidToken:
    case ResponseCode::expiredToken:
    case ResponseCode::removeToken:
    case ResponseCode::reLogin:
        return true;
    default:
        return false;
    }
}

}  // namespace zk::response_code
