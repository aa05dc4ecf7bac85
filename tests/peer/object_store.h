// An in-memory object store on loopback that honours presigned PUT and GET
// addresses: it signs them, checks the signature, the expiry and the headers a
// PUT must carry, answers failures in the S3 XML form, and keeps every object
// as received so tests see what the server holds. Faults (stalls, slow, cut or
// mislabelled bodies, error statuses) are set per object key. Plain paths with
// an entity tag serve public downloads.
#pragma once

#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace zk::peer {

struct StoreFault {
    int status = 0;          // not 0: answer this status with an XML error carrying code (plain text when code is empty)
    QByteArray code;
    int headerDelayMs = 0;   // stall before the reply headers
    int bodyDelayMs = 0;     // stall after the first half of the body
    qint64 cutAfter = -1;    // close after that many body bytes
    std::optional<qint64> announcedLength;
    bool noLength = false;
    bool redirect = false;   // 302 to the same object

    static StoreFault error(int status, QByteArray code = {}) {
        StoreFault f;
        f.status = status;
        f.code = std::move(code);
        return f;
    }
    static StoreFault headerStall(int ms) {
        StoreFault f;
        f.headerDelayMs = ms;
        return f;
    }
    static StoreFault bodyStall(int ms) {
        StoreFault f;
        f.bodyDelayMs = ms;
        return f;
    }
    static StoreFault cut(qint64 after) {
        StoreFault f;
        f.cutAfter = after;
        return f;
    }
    static StoreFault announcing(qint64 length) {
        StoreFault f;
        f.announcedLength = length;
        return f;
    }
    static StoreFault unsized() {
        StoreFault f;
        f.noLength = true;
        return f;
    }
    static StoreFault redirecting() {
        StoreFault f;
        f.redirect = true;
        return f;
    }
};

class ObjectStore : public QObject {
    Q_OBJECT
public:
    explicit ObjectStore(QObject* parent = nullptr);

    bool listen(quint16 port = 0);
    QUrl baseUrl() const { return m_http.baseUrl(); }
    TestPeer& http() { return m_http; }
    const TestPeer& http() const { return m_http; }

    // A presigned address for method ("PUT" or "GET") on key, valid for
    // expiresSec; a PUT must then carry exactly headers (names compared without case).
    QString presign(const QByteArray& method, const QString& key, int expiresSec,
                    const QMap<QString, QString>& headers = {}) const;

    // The objects as received.
    const QHash<QString, QByteArray>& objects() const { return m_objects; }
    std::optional<QByteArray> object(const QString& key) const;
    void putObject(const QString& key, const QByteArray& bytes) { m_objects.insert(key, bytes); }
    void removeObject(const QString& key) { m_objects.remove(key); }

    void setFault(const QString& key, const StoreFault& fault) { m_faults.insert(key, fault); }
    void clearFaults() { m_faults.clear(); }
    // Every PUT fails with this status and code until cleared (status 0).
    void failPuts(int status, const QByteArray& code = "InternalError") {
        m_putFailStatus = status;
        m_putFailCode = code;
    }

    // A plain object at path, answered with its entity tag; "If-None-Match"
    // with that tag gets 304.
    void servePlain(const QString& path, const QByteArray& bytes, const QByteArray& etag,
                    const QByteArray& contentType = "application/octet-stream", const StoreFault& fault = {});

    // The store's clock, seconds since the epoch (the expiry check).
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }

    static QByteArray xmlError(const QByteArray& code, const QByteArray& message);

private:
    PeerReply handle(const PeerRequest& request);
    QByteArray signatureOf(const QByteArray& method, const QString& key, qint64 expiresAt,
                           const QMap<QString, QString>& headers) const;
    static PeerReply error(int status, const QByteArray& code, const QByteArray& message);
    static PeerReply withFault(PeerReply reply, const StoreFault& fault);

    TestPeer m_http;
    QByteArray m_secret;
    QHash<QString, QByteArray> m_objects;
    QHash<QString, StoreFault> m_faults;
    int m_putFailStatus = 0;
    QByteArray m_putFailCode;
    std::function<qint64()> m_now;
};

}  // namespace zk::peer
