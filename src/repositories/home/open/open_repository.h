// The server's open endpoints (answered without an account): the country of
// a position, and where to get an authenticator app. Calls never throw.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/text/country_code_source.h"
#include "models/account/common/totp_info.h"

#include <qcoro/qcorotask.h>

namespace zk {

class OpenRepository : public BaseRepository, public CountryCodeSource {
public:
    explicit OpenRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // Not silent. The value is the ISO code as text ("" for none).
    QCoro::Task<Reply<QString>> countryCodeAt(std::optional<GeoPosition> at) override;
    // Not silent. No value for a reply that is not a record of texts.
    QCoro::Task<Reply<TotpInfo>> totpInfo();
};

}  // namespace zk
