/*
 * Enforces public key pins on HTTP requests and WebSockets, and decides when those pins have run
 * out. The hook, the HTTP clients it creates, their proxy factories and the socket handlers share
 * one PinState, so a date learned or an expiry noted through one counts for the rest. A request
 * passes the proxy and scheme checks first, then the leaf key check once the handshake is done,
 * and again the checks for each redirect hop. A host whose pins have expired is treated like an
 * unlisted one. Expiry is judged by a stored time that moves forward with dates from pinned hosts,
 * so attachClock should come before the first traffic.
 */
#include "platform/pinning/tls_pin_overrides.h"

#include "platform/pinning/spki.h"
#include "zk_deployment.h"

#include <QDebug>
#include <QLocale>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimeZone>
#include <QWebSocket>

namespace zk {

namespace tls_pin_detail {

constexpr qint64 kDayMs = 86400LL * 1000;
// Smallest advance of the trusted time that is worth another write to storage.
constexpr qint64 kPersistStepMs = 3600LL * 1000;
// These dynamic properties carry the current target on the reply or socket itself, so handlers
// connected once can look up the host of the latest hop or connection.
constexpr const char* kPinUrlProperty = "zkPinUrl";
constexpr const char* kWsHostProperty = "zkPinWsHost";
constexpr const char* kWsHookedProperty = "zkPinWsHooked";

// Held by shared_ptr because clients and socket handlers can outlive the hook that made them. It
// has no lock of its own.
struct PinState {
    QMap<QString, TlsPinSet> sets;
    TlsPinOverrides::Clock clock;
    TlsPinOverrides::ExpiryHook expiryHook;
    TlsPinOverrides::TrustedReader reader;
    TlsPinOverrides::TrustedWriter writer;
    std::optional<qint64> cachedTrusted;
    qint64 lastPersisted = 0;
    bool expiryNoted = false;
    // Host found expired while no hook was set; setExpiryHook delivers it later.
    QString pendingExpiredHost;

    QDateTime now() const { return clock ? clock().toUTC() : QDateTime::currentDateTimeUtc(); }

    // Asks the reader once and keeps the answer, even a 0 from a missing or throwing reader. Only
    // resetTrustedCache makes it ask again.
    qint64 trustedMs() {
        if (cachedTrusted) return *cachedTrusted;
        qint64 v = 0;
        if (reader) {
            try {
                v = reader();
            } catch (...) {
                v = 0;
            }
        }
        cachedTrusted = v;
        lastPersisted = v;
        return v;
    }

    // Gives the time by which expiry is judged, or none when it cannot be judged. It returns the
    // trusted time and not the device clock, so setting the device ahead does not expire a pin by
    // itself.
    std::optional<QDateTime> judgeNow() {
        const qint64 trusted = trustedMs();
        // With no trusted time yet nothing expires, and the pins stay in force.
        if (trusted <= 0) return std::nullopt;
        // A device clock more than a day behind the trusted time judges nothing.
        if (now().toMSecsSinceEpoch() + kDayMs < trusted) return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(trusted, QTimeZone::utc());
    }

    // No judgement counts as not expired, which keeps the pin active.
    bool expired(const TlsPinSet& set) {
        const auto at = judgeNow();
        return at && set.expiredAt(*at);
    }

    void noteExpired(const QString& host) {
        if (expiryNoted) return;
        // Set before the hook runs, so a hook that calls pinFor again does not get back here. It
        // is one flag for all hosts: a second expired host is not reported.
        expiryNoted = true;
        qDebug().noquote() << QStringLiteral("证书锁定已过期，退回系统信任：") + host;
        if (expiryHook) {
            expiryHook(host);
        } else {
            pendingExpiredHost = host;
        }
    }

    // Lower-cases the host because parsed pin hosts are lower case. An empty result means unlisted
    // or expired, and callers then apply no pin; the lookup itself may fire the expiry hook.
    std::optional<TlsPinSet> pinFor(const QString& host) {
        const auto it = sets.constFind(host.toLower());
        if (it == sets.constEnd()) return std::nullopt;
        if (expired(*it)) {
            noteExpired(it->host());
            return std::nullopt;
        }
        return *it;
    }

    // Moves the trusted time forward from a server's date, never back. A host without an active
    // pin is ignored, so other servers have no say in expiry.
    void noteServerDate(const QString& host, const QDateTime& date) {
        if (!pinFor(host)) return;
        // Capped at the device clock: if the server says 12:00 and the device 11:30, 11:30 is
        // taken. A server date far ahead therefore cannot expire the pins early.
        const qint64 ms = std::min(date.toUTC().toMSecsSinceEpoch(), now().toMSecsSinceEpoch());
        if (ms <= trustedMs()) return;
        cachedTrusted = ms;
        // The cache follows each advance, but storage only steps of an hour or more. With 10:00
        // stored, 10:40 stays in memory and 11:00 is written.
        if (ms - lastPersisted >= kPersistStepMs && writer) {
            try {
                writer(ms);
                // Reached only if the writer did not throw, so a failed write leaves the old mark
                // and is retried at the next advance.
                lastPersisted = ms;
            } catch (...) {
                // the next hour step tries again
            }
        }
    }

    void checkExpiry() {
        for (const TlsPinSet& set : std::as_const(sets)) {
            const auto at = judgeNow();
            if (at && set.expiredAt(*at)) {
                noteExpired(set.host());
                // One report is enough, as noteExpired ignores further ones.
                return;
            }
        }
    }
};

// Leaf-only comparison; a certificate the walk cannot follow never matches.
bool leafMatches(const TlsPinSet& set, const QSslCertificate& leaf) {
    if (leaf.isNull()) return false;
    try {
        // The digest covers the key and not the whole certificate, so a renewed certificate with
        // the same key still matches.
        return set.matches(spkiSha256(leaf.toDer()));
    } catch (const DerFormatError&) {
        return false;
    }
}

bool isProxied(const QNetworkProxy& proxy) {
    // DefaultProxy means that nothing was set explicitly, so it does not count as a proxy.
    return proxy.type() != QNetworkProxy::DefaultProxy && proxy.type() != QNetworkProxy::NoProxy;
}

// Pinned hosts are reached directly; everything else finds its proxy as usual.
class PinnedProxyFactory : public QNetworkProxyFactory {
public:
    explicit PinnedProxyFactory(std::shared_ptr<PinState> state) : m_state(std::move(state)) {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        // Asked per query, so once the pins of a host expire it goes back to the usual proxy
        // lookup.
        if (m_state->pinFor(query.peerHostName())) return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return QNetworkProxyFactory::proxyForQuery(query);
    }

private:
    std::shared_ptr<PinState> m_state;
};

}  // namespace tls_pin_detail

// --- TlsPinOverrides ---------------------------------------------------------

TlsPinOverrides::TlsPinOverrides(const TlsPinList& sets, Clock clock)
    : m_state(std::make_shared<tls_pin_detail::PinState>()) {
    // Keyed by host; parseTlsPins already rejects duplicates, while a list built by hand would
    // keep the last set for a host.
    for (const TlsPinSet& set : sets) m_state->sets.insert(set.host(), set);
    m_state->clock = std::move(clock);
}

TlsPinOverrides::~TlsPinOverrides() = default;

QNetworkAccessManager* TlsPinOverrides::createClient(QObject* parent) {
    return new PinnedNetworkAccessManager(m_state, parent);
}

// Must be called before the socket is opened, and again for each new URL. It throws
// TlsPinException for a pinned host behind a proxy or with a scheme other than wss, so the caller
// has to be ready for that.
void TlsPinOverrides::prepareWebSocket(QWebSocket* socket, const QUrl& url) {
    using namespace tls_pin_detail;
    // Comes first so that the deployment's roots can be installed before the handler below asks
    // NetHooks::vouches.
    NetHooks::prepareTls(socket, url);
    const QString host = url.host().toLower();
    // A socket that was pinned before keeps its handler; it follows the new host.
    socket->setProperty(kWsHostProperty, host);
    const auto set = m_state->pinFor(host);
    if (!set) return;
    if (isProxied(socket->proxy())) throw TlsPinException(set->host(), QStringLiteral("proxy"));
    if (url.scheme().toLower() != QLatin1String("wss")) throw TlsPinException(set->host(), QStringLiteral("plaintext"));
    socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // With no CA of its own every handshake stops at sslErrors, before the
    // upgrade request (and its token) is written; the chain and the pin are
    // checked there against the real trust store.
    QSslConfiguration config = socket->sslConfiguration();
    // The empty list makes even a good chain raise sslErrors, which is what brings the handler
    // below into play. Filling it again would let a valid chain pass without the pin check.
    config.setCaCertificates({});
    socket->setSslConfiguration(config);
    // A reused socket already has the handler; a second connection would run the checks twice.
    if (socket->property(kWsHookedProperty).toBool()) return;
    socket->setProperty(kWsHookedProperty, true);
    auto state = m_state;
    // The reported errors are ignored because the empty CA list causes some itself. The chain is
    // verified afresh instead, host name included.
    QObject::connect(socket, &QWebSocket::sslErrors, socket, [state, socket](const QList<QSslError>&) {
        const QString peerHost = socket->property(kWsHostProperty).toString();
        const QList<QSslCertificate> chain = socket->sslConfiguration().peerCertificateChain();
        // Trusted by the system's roots or vouched for by the deployment's.
        const bool chainOk = !chain.isEmpty() && (QSslCertificate::verify(chain, peerHost).isEmpty() ||
                                                  NetHooks::vouches(chain, peerHost));
        if (!chainOk) {
            socket->abort();
            return;
        }
        // Looked up at handshake time, not captured earlier. If the pins expired in between, the
        // chain check above alone decides.
        const auto active = state->pinFor(peerHost);
        if (active && !leafMatches(*active, chain.first())) {
            // Marked before the abort, so code that reacts to the abort already finds the pin
            // failure.
            NetHooks::markPinFailure(socket, TlsPinException(active->host(), QStringLiteral("mismatch")));
            socket->abort();
            return;
        }
        // The one way on for the connection, reached after the chain check and, for an active pin,
        // the key check. Without this call the handshake fails.
        socket->ignoreSslErrors();
    });
}

void TlsPinOverrides::setExpiryHook(ExpiryHook hook) {
    m_state->expiryHook = std::move(hook);
    if (m_state->expiryHook && !m_state->pendingExpiredHost.isEmpty()) {
        // Emptied before the call, so a hook set later does not receive the same host again.
        const QString host = std::exchange(m_state->pendingExpiredHost, QString());
        m_state->expiryHook(host);
    }
}

std::optional<TlsPinSet> TlsPinOverrides::pinFor(const QString& host) { return m_state->pinFor(host); }
void TlsPinOverrides::noteServerDate(const QString& host, const QDateTime& date) {
    m_state->noteServerDate(host, date);
}
std::optional<QDateTime> TlsPinOverrides::judgeNow() { return m_state->judgeNow(); }
void TlsPinOverrides::checkExpiry() { m_state->checkExpiry(); }
void TlsPinOverrides::resetTrustedCache() {
    m_state->cachedTrusted.reset();
    // Cleared together with the cache; the next trustedMs call sets both from the reader.
    m_state->lastPersisted = 0;
}

void TlsPinOverrides::attachClock(TrustedReader reader, TrustedWriter writer) {
    m_state->reader = std::move(reader);
    m_state->writer = std::move(writer);
    // The old cache may hold a 0 from the time before the reader existed, which would keep expiry
    // from being judged.
    resetTrustedCache();
    checkExpiry();
}

// --- PinnedNetworkAccessManager ---------------------------------------------

PinnedNetworkAccessManager::PinnedNetworkAccessManager(std::shared_ptr<tls_pin_detail::PinState> state,
                                                       QObject* parent)
    : QNetworkAccessManager(parent), m_state(std::move(state)) {
    // The manager takes ownership of the factory. A later setProxy call replaces it, which is why
    // createRequest and the redirect handler check proxy() themselves.
    setProxyFactory(new tls_pin_detail::PinnedProxyFactory(m_state));
}

// Decides before handing the request to Qt whether it may go out at all. A refusal comes back as a
// failed reply and not as an exception, so callers handle it like other network errors.
QNetworkReply* PinnedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                         QIODevice* outgoingData) {
    using namespace tls_pin_detail;
    const QUrl url = request.url();
    const QString scheme = url.scheme().toLower();
    const bool network = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (scheme == QLatin1String("https")) NetHooks::prepareTls();
    QNetworkRequest req(request);
    // Redirects are checked here too: a hop to a pinned host must obey its pins.
    if (network && !request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid()) {
        // Under this policy Qt waits at each redirect until redirectAllowed is emitted, which the
        // handler in guard does. A policy set by the caller is kept.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    // Schemes other than http and https skip the pin lookup and the guard.
    if (const auto set = network ? m_state->pinFor(url.host()) : std::nullopt) {
        // Checked before the scheme, so a plain http request through a proxy is reported as
        // "proxy".
        if (isProxied(proxy())) return refuse(op, request, TlsPinException(set->host(), QStringLiteral("proxy")));
        if (scheme != QLatin1String("https")) {
            return refuse(op, request, TlsPinException(set->host(), QStringLiteral("plaintext")));
        }
        // HTTP/1.1 keeps the request behind the encrypted() check.
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    }
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, req, outgoingData);
    if (network) {
        // Unpinned hosts are guarded too, since a redirect can lead from them to a pinned one.
        guard(reply);
        // A redirect may lead an http request to https.
        NetHooks::acceptVouchedChains(reply);
    }
    return reply;
}

void PinnedNetworkAccessManager::guard(QNetworkReply* reply) {
    using namespace tls_pin_detail;
    auto state = m_state;
    // Starts as the first URL and is moved on by the redirect handler, so the check below uses the
    // host of the present hop.
    reply->setProperty(kPinUrlProperty, reply->url());
    // Runs after a completed handshake. The direct connection makes the check, and a possible
    // abort, happen inside the signal; a queued one would let the request go out first.
    connect(
        reply, &QNetworkReply::encrypted, reply,
        [state, reply] {
            const QUrl url = reply->property(kPinUrlProperty).toUrl();
            const auto set = state->pinFor(url.host());
            if (!set) return;
            if (!leafMatches(*set, reply->sslConfiguration().peerCertificate())) {
                NetHooks::markPinFailure(reply, TlsPinException(set->host(), QStringLiteral("mismatch")));
                reply->abort();
            }
        },
        Qt::DirectConnection);
    // Checks a redirect target by the same rules as a first request. Each return without
    // redirectAllowed aborts the reply.
    connect(reply, &QNetworkReply::redirected, reply, [state, reply, this](const QUrl& target) {
        const QUrl from = reply->property(kPinUrlProperty).toUrl();
        const QString scheme = target.scheme().toLower();
        // Holds for unpinned hosts as well. A hop from http to https is allowed, and so is http to
        // http between unpinned hosts.
        if (from.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https")) {
            reply->abort();  // never downgrade
            return;
        }
        if (const auto set = state->pinFor(target.host())) {
            if (scheme != QLatin1String("https") || isProxied(proxy())) {
                NetHooks::markPinFailure(reply, TlsPinException(set->host(), isProxied(proxy())
                                                                                 ? QStringLiteral("proxy")
                                                                                 : QStringLiteral("plaintext")));
                reply->abort();
                return;
            }
        }
        // Stored after the checks and before the hop is allowed; otherwise the next handshake
        // would be compared with the pins of the previous host.
        reply->setProperty(kPinUrlProperty, target);
        Q_EMIT reply->redirectAllowed();
    });
}

QNetworkReply* PinnedNetworkAccessManager::refuse(Operation op, const QNetworkRequest& request,
                                                  const TlsPinException& e) {
    auto* reply = new RefusedPinReply(op, request, e, this);
    // This reply does not come from the base class, which would otherwise announce it, so the
    // manager's own finished signal is forwarded by hand.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Q_EMIT finished(reply); });
    return reply;
}

// Puts the reply into its final failed state at once and leaves the signals for later. The mark
// lets ioNetErrorDetail and others tell it from a real handshake failure.
RefusedPinReply::RefusedPinReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request,
                                 const TlsPinException& e, QObject* parent)
    : QNetworkReply(parent) {
    setRequest(request);
    setUrl(request.url());
    setOperation(op);
    open(QIODevice::ReadOnly);
    NetHooks::markPinFailure(this, e);
    setError(QNetworkReply::SslHandshakeFailedError, QString::fromUtf8(e.what()));
    setFinished(true);
    // Queued, because the caller gets the reply only after the constructor returns and could not
    // have connected its slots yet. With the reply as context, the call is dropped if it is
    // deleted first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            Q_EMIT errorOccurred(error());
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

// --- making the hook ---------------------------------------------------------

std::unique_ptr<TlsPinOverrides> makeTlsPinning(const QString& pinText, TlsPinOverrides::Clock clock) {
    // No list at all is a deployment without pins: nothing to enable, nothing wrong.
    if (pinText.trimmed().isEmpty()) return nullptr;
    const auto sets = parseTlsPins(pinText);
    // An invalid list is logged and gives no hook, just as an empty one does; the start-up check
    // tlsPinBlocks is what tells the two cases apart from a good list.
    if (!sets) {
        qDebug().noquote() << QStringLiteral("TLS_PINS 不合法，未启用证书锁定");
        return nullptr;
    }
    return std::make_unique<TlsPinOverrides>(*sets, std::move(clock));
}

std::unique_ptr<TlsPinOverrides> makeTlsPinning() { return makeTlsPinning(QString::fromUtf8(deployment::kTlsPins)); }

void TlsPinOverrides::noteServerDateHeader(const QString& host, const QString& dateHeader) {
    // A header that is empty or does not parse leaves the trusted time as it is.
    if (dateHeader.isEmpty()) return;
    if (const auto date = parseHttpDate(dateHeader)) noteServerDate(host, *date);
}

// Tries the three forms in turn and reads the fields by capture number, which differs between
// them. The weekday name must be a valid one but is not compared with the date.
std::optional<QDateTime> parseHttpDate(const QString& raw) {
    const QString text = raw.trimmed();
    // Whole-text patterns: "$" alone would also take a final newline.
    static const QRegularExpression imf(QRegularExpression::anchoredPattern(QStringLiteral(
        "(Mon|Tue|Wed|Thu|Fri|Sat|Sun), ([0-9]{2}) ([A-Z][a-z]{2}) ([0-9]{4}) ([0-9]{2}):([0-9]{2}):([0-9]{2}) GMT")));
    static const QRegularExpression rfc850(QRegularExpression::anchoredPattern(QStringLiteral(
        "(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), ([0-9]{2})-([A-Z][a-z]{2})-([0-9]{2}) "
        "([0-9]{2}):([0-9]{2}):([0-9]{2}) GMT")));
    static const QRegularExpression asctime(QRegularExpression::anchoredPattern(QStringLiteral(
        "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) ([A-Z][a-z]{2}) ([ 0-9][0-9]) ([0-9]{2}):([0-9]{2}):([0-9]{2}) ([0-9]{4})")));
    static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                       QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (auto m = imf.match(text); m.hasMatch()) {
        d = m.captured(2).toInt();
        // An unknown month such as "Foo" gives -1 + 1 = 0 and is rejected below.
        mo = static_cast<int>(months.indexOf(m.captured(3))) + 1;
        y = m.captured(4).toInt();
        h = m.captured(5).toInt();
        mi = m.captured(6).toInt();
        s = m.captured(7).toInt();
    } else if (m = rfc850.match(text); m.hasMatch()) {
        d = m.captured(2).toInt();
        mo = static_cast<int>(months.indexOf(m.captured(3))) + 1;
        // Two-digit years: the nearest century that is not more than 50 years ahead.
        const int yy = m.captured(4).toInt();
        const int thisYear = QDate::currentDate().year();
        y = (thisYear / 100) * 100 + yy;
        // In 2025, "75" gives 2075, which is exactly 50 years ahead and stays; "76" gives 2076 and
        // becomes 1976.
        if (y > thisYear + 50) y -= 100;
        h = m.captured(5).toInt();
        mi = m.captured(6).toInt();
        s = m.captured(7).toInt();
    } else if (m = asctime.match(text); m.hasMatch()) {
        mo = static_cast<int>(months.indexOf(m.captured(2))) + 1;
        // Single-digit days are padded with a space, as in " 6".
        d = m.captured(3).trimmed().toInt();
        h = m.captured(4).toInt();
        mi = m.captured(5).toInt();
        s = m.captured(6).toInt();
        y = m.captured(7).toInt();
    } else {
        return std::nullopt;
    }
    if (mo <= 0) return std::nullopt;
    const QDate date(y, mo, d);
    // HTTP dates may carry a leap second, which QTime does not accept, so 23:59:60 becomes
    // 23:59:59. A value of 61 still fails.
    const QTime time(h, mi, s == 60 ? 59 : s);
    if (!date.isValid() || date.day() != d || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

}  // namespace zk
