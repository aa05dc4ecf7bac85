/*
 * Builds the two open calls and reads their answers into a text or a TotpInfo. Both go through
 * Reply::of with a reader from the detail namespace. A reader answers none for a missing value
 * instead of failing.
 */
#include "repositories/home/open/open_repository.h"

#include "core/text/phone_util.h"

#include <QDebug>

#include <stdexcept>

namespace zk {

namespace open_repository_detail {

std::optional<QString> readCountryCode(const std::optional<Json>& value) {
    if (!value || value->is_null()) return std::nullopt;
    return jsonText(*value);
}

// fromJson may throw on a malformed record; catching it here turns that into a logged warning and
// no value, so the exception does not leave totpInfo.
std::optional<TotpInfo> readTotpInfo(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    try {
        return TotpInfo::fromJson(*value);
    } catch (const std::exception& e) {
        qWarning() << "open repository: malformed authenticator info:" << e.what();
        return std::nullopt;
    }
}

}  // namespace open_repository_detail

// The position goes into the path, not a body, longitude first and latitude second; the literal
// "x/y" fills both places without one.
QCoro::Task<Reply<QString>> OpenRepository::countryCodeAt(std::optional<GeoPosition> at) {
    // Without a position the server answers from the caller's address.
    const QString where = at ? PhoneCodeLocator::coordinateText(at->longitude) + QLatin1Char('/') +
                                   PhoneCodeLocator::coordinateText(at->latitude)
                             : QStringLiteral("x/y");
    Result r = co_await post(QStringLiteral("/open/get-country-code/") + where);
    Reply<QString> reply = Reply<QString>::of(std::move(r), &open_repository_detail::readCountryCode);
    co_return reply;
}

QCoro::Task<Reply<TotpInfo>> OpenRepository::totpInfo() {
    Result r = co_await post(QStringLiteral("/open/get-totp-info"));
    Reply<TotpInfo> reply = Reply<TotpInfo>::of(std::move(r), &open_repository_detail::readTotpInfo);
    co_return reply;
}

}  // namespace zk
