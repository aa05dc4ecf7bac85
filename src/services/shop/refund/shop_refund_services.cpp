/*
 * Wires the refund API to its repository for server calls and to the file service for picture
 * uploads, through the functions of one transport.
 */
#include "services/shop/refund/shop_refund_services.h"

#include "core/keep_captures.h"
#include "services/files/file_service.h"

#include <QPointer>

namespace zk {

namespace shop_refund_services_detail {

ShopRefundTransport transportOf(ShopRefundRepository* repo, FileService* files, std::function<qint64()> nowMs) {
    ShopRefundTransport t;
    // Holds a plain pointer, so the repository must outlive the transport. ShopRefundServices
    // keeps to this by declaring m_repository before m_api, which is therefore built after it and
    // destroyed before it.
    t.post = [repo](QString path, Json body) { return repo->call(std::move(path), std::move(body)); };
    t.upload = ShopRefundServices::uploaderOf(files);
    t.nowMs = std::move(nowMs);
    return t;
}

}  // namespace shop_refund_services_detail

ShopRefundServices::ShopRefundServices(HttpProvider* http, FileService* files, std::function<qint64()> nowMs)
    : m_repository(http), m_api(shop_refund_services_detail::transportOf(&m_repository, files, std::move(nowMs))) {}

std::function<QCoro::Task<std::optional<QString>>(QString, QString, ShopRefundShot)> ShopRefundServices::uploaderOf(
    FileService* service) {
    // The returned function may outlive the file service; once that is gone, an upload answers
    // none.
    QPointer<FileService> files(service);
    return keepCaptures([files](QString merchantid, QString orderid, ShopRefundShot shot) -> QCoro::Task<std::optional<QString>> {
        if (!files) co_return std::nullopt;
        const Json scope{{"merchantid", toStd(merchantid)}, {"use", "aftersale"}, {"orderid", toStd(orderid)}};
        const QString type = shot.contentType();
        auto up = files->uploadScoped(true, shot.bytes, type, scope, shot.name, QStringLiteral("shop_priv"));
        const std::optional<FileRecord> stored = co_await up;
        // A record without a file key counts as a failed upload, so callers do not receive a blank
        // key.
        if (!stored || stored->filekey.isEmpty()) co_return std::nullopt;
        co_return QString(stored->filekey);
    });
}

}  // namespace zk
