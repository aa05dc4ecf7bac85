#include "widgets/favicon_loader.h"

#include "core/uncaught_error.h"
#include "widgets/capped_image.h"

#include <QBuffer>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace zk {

namespace favicon_loader_detail {

const QStringList& paths() {
    static const QStringList all = {QStringLiteral("/favicon.ico"), QStringLiteral("/apple-touch-icon.png"),
                                    QStringLiteral("/favicon.png")};
    return all;
}

// PNG bytes of an ICO; none when it does not decode.
std::optional<QByteArray> icoToPng(const QByteArray& body) {
    const QImage image = cappedImage(body, FaviconLoader::kDecodeSide);
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(6);
    if (!writer.write(image)) return std::nullopt;
    return png;
}

}  // namespace favicon_loader_detail

FaviconLoader::FaviconLoader(Fetch fetch, QObject* parent) : QObject(parent), m_fetch(std::move(fetch)) {
    if (!m_fetch) m_fetch = &FaviconLoader::httpGet;
}

QStringList FaviconLoader::candidates(const QString& host, const QString& scheme) {
    const QString other = scheme == QLatin1String("https") ? QStringLiteral("http") : QStringLiteral("https");
    QStringList out;
    for (const QString& s : {scheme, other}) {
        for (const QString& path : favicon_loader_detail::paths()) out << s + QStringLiteral("://") + host + path;
    }
    return out;
}

bool FaviconLoader::looksLikeSvg(const QByteArray& body) {
    if (body.isEmpty()) return false;
    const QByteArray head = body.left(128);
    return head.contains("<svg") || head.contains("<?xml");
}

bool FaviconLoader::isIco(const QByteArray& body) { return body.size() >= 4 && body.startsWith(QByteArray("\0\0\1\0", 4)); }

bool FaviconLoader::isKnownFormat(const QByteArray& body) {
    if (body.size() < 4) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(body.constData());
    if (b[0] == 0x89 && b[1] == 'P') return true;
    if (b[0] == 0xFF && b[1] == 0xD8) return true;
    if (body.startsWith("GIF")) return true;
    return body.size() >= 12 && body.startsWith("RI") && body.mid(8, 2) == "WE";
}

std::optional<FaviconIcon> FaviconLoader::take(const FaviconReply& reply) {
    if (!reply.ok || reply.status != 200) return std::nullopt;
    const QString type = reply.contentType;
    if (type.contains(QLatin1String("svg")) || looksLikeSvg(reply.body)) return FaviconIcon{reply.body, true};
    if (isIco(reply.body) || type.contains(QLatin1String("icon"))) {
        if (std::optional<QByteArray> png = favicon_loader_detail::icoToPng(reply.body)) return FaviconIcon{*png, false};
        return std::nullopt;
    }
    if (isKnownFormat(reply.body)) return FaviconIcon{reply.body, false};
    return std::nullopt;
}

QCoro::Task<FaviconReply> FaviconLoader::httpGet(QString url) {
    QNetworkAccessManager client;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kTimeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    std::unique_ptr<QNetworkReply> reply(client.get(request));
    bool tooBig = false;
    QNetworkReply* raw = reply.get();
    // A body past the cap (declared or received) ends the request at once.
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, &tooBig](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) {
            tooBig = true;
            raw->abort();
        }
    });
    auto finished = qCoro(raw).waitForFinished(std::chrono::milliseconds(kTimeoutMs + 1000));
    co_await finished;
    FaviconReply out;
    if (!raw->isFinished()) raw->abort();
    if (tooBig || raw->error() != QNetworkReply::NoError) co_return out;
    out.body = raw->read(kMaxBytes + 1);
    if (out.body.size() > kMaxBytes) co_return FaviconReply{};
    out.ok = true;
    out.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentType = QString::fromLatin1(raw->rawHeader("content-type"));
    co_return out;
}

void FaviconLoader::start(const QString& host, const QString& scheme) {
    if (m_started || host.isEmpty()) return;
    m_started = true;
    runDetached(load(candidates(host, scheme)), QStringLiteral("site icon"));
}

QCoro::Task<> FaviconLoader::load(QStringList urls) {
    QPointer guard = this;
    Fetch fetch = m_fetch;
    for (const QString& url : urls) {
        FaviconReply reply;
        try {
            reply = co_await fetch(url);
        } catch (const std::exception&) {
            reply = {};
        }
        if (!guard) co_return;
        if (std::optional<FaviconIcon> icon = take(reply)) {
            m_icon.set(std::move(icon));
            co_return;
        }
    }
    m_failed.set(true);
}

}  // namespace zk
