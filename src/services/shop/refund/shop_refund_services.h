// The after-sale area's one client, made once by the composition root and
// handed to the refund pages, sheets and hooks.
#pragma once

#include "repositories/shop/refund/shop_refund_repository.h"
#include "services/shop/refund/shop_refund_api.h"

#include <functional>

namespace zk {

class FileService;
class HttpProvider;

class ShopRefundServices {
public:
    // files: where proof pictures go ("shop_priv"); null uploads nothing.
    // nowMs: the clock of receive times; none is the wall clock.
    ShopRefundServices(HttpProvider* http, FileService* files, std::function<qint64()> nowMs = {});
    ShopRefundServices(const ShopRefundServices&) = delete;
    ShopRefundServices& operator=(const ShopRefundServices&) = delete;

    ShopRefundRepository& repository() { return m_repository; }
    ShopRefundApi& api() { return m_api; }

    // The upload of one proof picture for an order, as ShopRefundTransport::upload.
    static std::function<QCoro::Task<std::optional<QString>>(QString, QString, ShopRefundShot)> uploaderOf(
        FileService* files);

private:
    ShopRefundRepository m_repository;
    ShopRefundApi m_api;
};

}  // namespace zk
