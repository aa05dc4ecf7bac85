// The icon of a web site: tries the usual icon paths on the host, over the
// page's scheme first and then the other one, and takes the first answer that
// is an SVG, an ICO (converted to PNG) or a known raster picture. Each request
// has a time limit and a byte cap, and pictures are decoded through the capped
// decoder, so a hostile host can neither stall nor flood the page.
#pragma once

#include "core/rx.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct FaviconReply {
    bool ok = false;  // the request completed within its limits
    int status = 0;
    QString contentType;
    QByteArray body;
};

struct FaviconIcon {
    QByteArray bytes;
    bool isSvg = false;
    bool operator==(const FaviconIcon&) const = default;
};

class FaviconLoader : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<FaviconReply>(QString url)>;
    static constexpr int kTimeoutMs = 10'000;
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kDecodeSide = 320;

    // Without fetch, requests go over the network with the limits above.
    explicit FaviconLoader(Fetch fetch = {}, QObject* parent = nullptr);

    // The six candidate URLs, in the order they are tried.
    static QStringList candidates(const QString& host, const QString& scheme);
    static bool looksLikeSvg(const QByteArray& body);
    static bool isIco(const QByteArray& body);
    static bool isKnownFormat(const QByteArray& body);
    // What one reply gives: none moves on to the next candidate.
    static std::optional<FaviconIcon> take(const FaviconReply& reply);
    // One GET with its own client, the time limit and the byte cap.
    static QCoro::Task<FaviconReply> httpGet(QString url);

    // Starts once; later calls (and an empty host) do nothing.
    void start(const QString& host, const QString& scheme);
    const Rx<std::optional<FaviconIcon>>& icon() const { return m_icon; }
    const Rx<bool>& failed() const { return m_failed; }
    bool started() const { return m_started; }

private:
    QCoro::Task<> load(QStringList urls);

    Fetch m_fetch;
    bool m_started = false;
    Rx<std::optional<FaviconIcon>> m_icon;
    Rx<bool> m_failed{false};
};

}  // namespace zk
