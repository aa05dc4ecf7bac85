// The server's guess of a country for the dialing-code guess of the phone
// input. The open repository implements it; calls never throw.
#pragma once

#include "core/reply.h"
#include "core/text/position_source.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class CountryCodeSource {
public:
    virtual ~CountryCodeSource() = default;
    // The ISO code of the country at the position, or of the caller's network
    // address without one; a reply without a value (or "" for none) otherwise.
    virtual QCoro::Task<Reply<QString>> countryCodeAt(std::optional<GeoPosition> at) = 0;
};

}  // namespace zk
