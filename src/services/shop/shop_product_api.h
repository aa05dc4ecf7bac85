// The product calls the storefront makes beyond the buyer reads: reporting a
// product. The merchant side's product editing completes this client.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopProductApi {
public:
    // Posts a body below "/api/v1" (the shop's poster adds "platform").
    using Send = std::function<QCoro::Task<Result>(QString path, Json body)>;

    explicit ShopProductApi(Send send) : m_send(std::move(send)) {}

    // "/report" with "targettype" 19 (a shop product); the transport's result.
    QCoro::Task<Result> report(QString productid, QString reason, QString detail, QString evidenceurl);

private:
    Send m_send;
};

}  // namespace zk
