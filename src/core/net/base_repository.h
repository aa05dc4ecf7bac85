// The base of every repository: server calls through the shared transport.
#pragma once

#include "core/json.h"
#include "core/net/http_provider.h"
#include "core/result.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class HttpProvider;

class BaseRepository {
public:
    explicit BaseRepository(HttpProvider* provider) : m_provider(provider) {}
    virtual ~BaseRepository() = default;

    HttpProvider* provider() const { return m_provider; }

    // data, when given, travels sealed; without it the body is empty. A
    // repository that answers locally overrides it.
    virtual QCoro::Task<Result> post(QString path, std::optional<Json> data = std::nullopt, bool silent = false,
                             QList<QByteArray> blobs = {});
    QCoro::Task<Result> postPacket(QString path, DataPacket packet);
    // As post, but a call without a readable answer is not told by the
    // transport (the server's answers are): for a caller that says it itself.
    QCoro::Task<Result> postQuietWhenUnanswered(QString path, Json data);

private:
    QPointer<HttpProvider> m_provider;
};

}  // namespace zk
