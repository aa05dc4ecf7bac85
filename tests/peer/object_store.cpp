/*
 * Signs addresses with a secret made per instance and answers the requests that carry them.
 * presign and handle meet in signatureOf: the first writes the expiry, method, signed header names
 * and signature into the query, the second rebuilds the same text from the request and compares.
 * After those checks come the fault set for the key, then the store or load in m_objects.
 * servePlain stays outside this path, with handlers of its own and no signature.
 */
#include "peer/object_store.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace zk::peer {

namespace object_store_detail {
constexpr char kBucket[] = "/bucket/";
}  // namespace object_store_detail

ObjectStore::ObjectStore(QObject* parent) : QObject(parent) {
    // 32 bytes are filled as 8 quint32 words, so the two sizes must change together. Each instance
    // has its own secret, so an address signed by one store fails at another.
    m_secret.resize(32);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_secret.data()), 8);
    m_now = [] { return QDateTime::currentSecsSinceEpoch(); };
    m_http.setFallback([this](const PeerRequest& r) { return handle(r); });
}

bool ObjectStore::listen(quint16 port) { return m_http.listen(port); }

// Header lines follow the map's sorted order, and signer and checker must feed the same names and
// values. Names are lowered here too, but a mixed-case map could sort differently, so presign
// lowers its names before the call.
QByteArray ObjectStore::signatureOf(const QByteArray& method, const QString& key, qint64 expiresAt,
                                    const QMap<QString, QString>& headers) const {
    QByteArray text = method + '\n' + key.toUtf8() + '\n' + QByteArray::number(expiresAt);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        text += '\n' + it.key().toLower().toUtf8() + ':' + it.value().toUtf8();
    return QMessageAuthenticationCode::hash(text, m_secret, QCryptographicHash::Sha256).toHex();
}

QString ObjectStore::presign(const QByteArray& method, const QString& key, int expiresSec,
                             const QMap<QString, QString>& headers) const {
    const qint64 expiresAt = m_now() + expiresSec;
    QMap<QString, QString> lower;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) lower.insert(it.key().toLower(), it.value());
    QUrl url = baseUrl();
    url.setPath(QString::fromLatin1(object_store_detail::kBucket) + key);
    QUrlQuery q;
    q.addQueryItem("X-Expires", QString::number(expiresAt));
    q.addQueryItem("X-Method", QString::fromLatin1(method));
    q.addQueryItem("X-SignedHeaders", QStringList(lower.keys()).join(';'));
    q.addQueryItem("X-Signature", QString::fromLatin1(signatureOf(method, key, expiresAt, lower)));
    url.setQuery(q);
    return url.toString();
}

// An object stored with no bytes comes back as an empty array; nullopt means the key is absent.
std::optional<QByteArray> ObjectStore::object(const QString& key) const {
    auto it = m_objects.constFind(key);
    if (it == m_objects.constEnd()) return std::nullopt;
    return it.value();
}

QByteArray ObjectStore::xmlError(const QByteArray& code, const QByteArray& message) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" + message +
           "</Message><RequestId>peer</RequestId></Error>";
}

PeerReply ObjectStore::error(int status, const QByteArray& code, const QByteArray& message) {
    PeerReply r = code.isEmpty() ? PeerReply::bytes(message, "text/plain") : PeerReply::bytes(xmlError(code, message), "application/xml");
    r.status = status;
    return r;
}

// Copies just the delivery settings. The fault's status and redirect are decided by the callers.
PeerReply ObjectStore::withFault(PeerReply reply, const StoreFault& fault) {
    reply.headerDelayMs = fault.headerDelayMs;
    reply.bodyDelayMs = fault.bodyDelayMs;
    reply.cutAfter = fault.cutAfter;
    reply.announcedLength = fault.announcedLength;
    reply.noLength = fault.noLength;
    return reply;
}

void ObjectStore::servePlain(const QString& path, const QByteArray& bytes, const QByteArray& etag,
                             const QByteArray& contentType, const StoreFault& fault) {
    m_http.on(path, [bytes, etag, contentType, fault](const PeerRequest& r) {
        // The handler holds its own copy of the fault, so setFault and clearFaults don't reach it.
        // A fault status wins even over a matching tag. An empty etag turns off both the 304 and
        // the ETag header.
        if (fault.status != 0) return withFault(error(fault.status, fault.code, "fault"), fault);
        if (!etag.isEmpty() && r.header("if-none-match") == etag) {
            PeerReply nm = PeerReply::bytes({}, {});
            nm.status = 304;
            nm.headers.append({"ETag", etag});
            return nm;
        }
        PeerReply ok = PeerReply::bytes(bytes, contentType);
        if (!etag.isEmpty()) ok.headers.append({"ETag", etag});
        return withFault(ok, fault);
    });
}

PeerReply ObjectStore::handle(const PeerRequest& request) {
    using namespace object_store_detail;
    if (!request.path.startsWith(QLatin1String(kBucket))) return error(404, "NoSuchBucket", "no such bucket");
    // sizeof counts the closing zero, hence the minus 1: "/bucket/a/b" gives the key "a/b".
    const QString key = request.path.mid(qsizetype(sizeof(kBucket) - 1));
    const QUrlQuery q(request.query);
    const QByteArray method = q.queryItemValue("X-Method").toLatin1();
    bool numeric = false;
    const qint64 expiresAt = q.queryItemValue("X-Expires").toLongLong(&numeric);
    if (method != request.method || !numeric) return error(403, "AccessDenied", "not a presigned request");
    // The values come from the request itself, so a changed header value changes the signature.
    // Dropping a name from X-SignedHeaders removes its line from the signed text and fails as
    // well.
    QMap<QString, QString> signedHeaders;
    const QString names = q.queryItemValue("X-SignedHeaders");
    for (const QString& name : names.split(';', Qt::SkipEmptyParts)) {
        if (!request.hasHeader(name.toLatin1())) return error(403, "SignatureDoesNotMatch", "missing signed header");
        signedHeaders.insert(name, QString::fromUtf8(request.header(name.toLatin1())));
    }
    if (q.queryItemValue("X-Signature").toLatin1() != signatureOf(method, key, expiresAt, signedHeaders))
        return error(403, "SignatureDoesNotMatch", "the signature does not match");
    // The last second still counts: signed at 1000 for 60 seconds, the address works at 1060 and
    // is refused at 1061.
    if (m_now() > expiresAt) return error(403, "AccessDenied", "Request has expired");

    const StoreFault fault = m_faults.value(key);
    // A status fault hits PUT as well as GET, before anything is stored.
    if (fault.status != 0) return withFault(error(fault.status, fault.code, "fault"), fault);
    if (request.method == "PUT") {
        if (m_putFailStatus != 0) return error(m_putFailStatus, m_putFailCode, "put refused");
        m_objects.insert(key, request.body);
        PeerReply ok = PeerReply::bytes({}, {});
        ok.headers.append({"ETag", '"' + QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex() + '"'});
        return ok;
    }
    if (request.method != "GET") return error(405, "MethodNotAllowed", "method not allowed");
    // The target repeats path and query, signature included, so following it leads back here and
    // redirects again while the fault is set. Whether the object exists isn't looked at.
    if (fault.redirect) {
        PeerReply r = PeerReply::bytes({}, {});
        r.status = 302;
        r.headers.append({"Location", request.path.toUtf8() + '?' + request.query.toUtf8()});
        return r;
    }
    const auto it = m_objects.constFind(key);
    if (it == m_objects.constEnd()) return withFault(error(404, "NoSuchKey", "The specified key does not exist."), fault);
    return withFault(PeerReply::bytes(it.value()), fault);
}

}  // namespace zk::peer
