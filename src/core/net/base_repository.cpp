#include "core/net/base_repository.h"

#include "core/net/http_provider.h"

namespace zk {

QCoro::Task<Result> BaseRepository::post(QString path, std::optional<Json> data, bool silent, QList<QByteArray> blobs) {
    QPointer<HttpProvider> provider = m_provider;
    if (!provider) co_return Result();
    std::optional<DataPacket> packet;
    if (data) packet = DataPacket(std::move(*data));
    co_return co_await provider->postApi(std::move(path), std::move(packet), silent, std::move(blobs));
}

QCoro::Task<Result> BaseRepository::postPacket(QString path, DataPacket packet) {
    QPointer<HttpProvider> provider = m_provider;
    if (!provider) co_return Result();
    co_return co_await provider->postApi(std::move(path), std::move(packet), false, {});
}

QCoro::Task<Result> BaseRepository::postQuietWhenUnanswered(QString path, Json data) {
    QPointer<HttpProvider> provider = m_provider;
    if (!provider) co_return Result();
    co_return co_await provider->postApi(std::move(path), DataPacket(std::move(data)), TransportNotices::answersOnly, {});
}

}  // namespace zk
