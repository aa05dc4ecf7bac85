#include "core/net/one_shot_body.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstring>
#include <utility>

namespace zk {

OneShotBody::OneShotBody(QByteArray bytes, QObject* parent) : QIODevice(parent), m_bytes(std::move(bytes)) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool OneShotBody::seek(qint64 pos) {
    if (pos != QIODevice::pos()) return false;
    return QIODevice::seek(pos);
}

qint64 OneShotBody::readData(char* data, qint64 maxSize) {
    const qint64 at = QIODevice::pos();
    const qint64 n = qMin(maxSize, qint64(m_bytes.size()) - at);
    if (n <= 0) return 0;
    std::memcpy(data, m_bytes.constData() + at, size_t(n));
    return n;
}

qint64 OneShotBody::writeData(const char*, qint64) { return -1; }

QNetworkReply* sendOnce(QNetworkAccessManager& client, QNetworkRequest request, const QByteArray& verb,
                        QByteArray body) {
    auto* device = new OneShotBody(std::move(body));
    request.setHeader(QNetworkRequest::ContentLengthHeader, device->size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply* reply = nullptr;
    if (verb == "POST") {
        reply = client.post(request, device);
    } else if (verb == "PUT") {
        reply = client.put(request, device);
    } else {
        reply = client.sendCustomRequest(request, verb, device);
    }
    if (reply) {
        device->setParent(reply);
    } else {
        delete device;
    }
    return reply;
}

}  // namespace zk
