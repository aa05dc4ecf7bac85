// The one call of the HTTP transport that the phone-code guess makes. The
// transport (HttpProvider) implements it; postApi never throws by contract.
#pragma once

#include "core/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ApiPoster {
public:
    virtual ~ApiPoster() = default;
    virtual QCoro::Task<Result> postApi(QString path, std::optional<DataPacket> params, bool silent) = 0;
};

}  // namespace zk
