/*
 * Builds the signature header of a staff request and manages the key behind it. header() has
 * message() join the request's parts into one text, lets the backend sign it, and packs time,
 * nonce and signature into the value. The time is the local clock plus an offset that
 * adoptServerTime() and noteServerDate() derive from the server's replies. apply() creates a key
 * and sends its public half through the repository; regenerate() deletes the old key first. Once
 * header() has found that no key exists, it stops asking the backend until apply() or regenerate()
 * clears that mark.
 */
#include "services/staff/signing/admin_key_service.h"

#include "repositories/account/device/device_repository.h"
#include "core/translator.h"
#include "platform/keys/key_bytes.h"
#include "services/staff/signing/http_date_parser.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QStringList>

#include <cmath>
#include <limits>

namespace zk {

namespace admin_key_service_detail {

constexpr auto kUrlNoPad = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// An HTTP date carries whole seconds only, so even a matching clock seems to differ by up to a
// second. Differences within this band count as none.
constexpr qint64 kDateToleranceMs = 2000;

QString base64UrlNoPad(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64(kUrlNoPad)); }

// The positive integer "servertime" of a reply value, or nothing.
std::optional<qint64> serverTimeOf(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto it = value.find("servertime");
    if (it == value.end()) return std::nullopt;
    const Json& v = *it;
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<quint64>();
            // A larger value would turn negative in the cast, so it counts as no time.
            if (u > static_cast<quint64>(std::numeric_limits<qint64>::max())) return std::nullopt;
            return static_cast<qint64>(u);
        }
        return v.get<qint64>();
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // Casting NaN, an infinity or a double outside the qint64 range is undefined behaviour.
        // The bound lies just below 2^63, about 9.22e18.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return static_cast<qint64>(d);
    }
    bool ok = false;
    // Other kinds of value are read through their text, which must be a whole decimal number once
    // blanks around it are trimmed.
    const qint64 n = jsonText(v).trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

Result keyFailure(const char* translationKey) { return Result::fromError(zk::tr(QString::fromLatin1(translationKey))); }

}  // namespace admin_key_service_detail

// An empty std::function throws when called, so each one left out is replaced here and the methods
// call them without a test. The backend has no such fallback and must not be null.
AdminKeyService::AdminKeyService(std::unique_ptr<NativeAdminKey> backend, RandomSource random, Clock clock,
                                 RepositoryFinder repository)
    : m_backend(std::move(backend)),
      m_random(random ? std::move(random) : RandomSource([](int n) { return keybytes::random(n); })),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })),
      m_repository(repository ? std::move(repository) : RepositoryFinder([]() -> DeviceRepository* { return nullptr; })) {}

qint64 AdminKeyService::nowMs() const { return m_clock() + m_offsetMs; }

QString AdminKeyService::sumB64(const QByteArray& bytes) {
    return admin_key_service_detail::base64UrlNoPad(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

// Nine lines joined by "\n", with none at the end. An empty query still keeps its line, so the
// later fields never move up. Token and body enter only as their hashes. Any change to the order
// or encoding changes the signed bytes.
QByteArray AdminKeyService::message(const QByteArray& body, const QString& nonce, const QString& path,
                                    const QString& query, const QString& sn, const QString& token, qint64 ms) {
    const QStringList lines{QStringLiteral("KIVADM1"), sn, QStringLiteral("POST"), path, query, QString::number(ms),
                            nonce, sumB64(token.toUtf8()), sumB64(body)};
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// Only the part after the first colon is hashed, so the same key bytes give the same fingerprint
// under any kind. No colon, an empty key and malformed base64 all end as "".
QString AdminKeyService::fingerprint(const QString& publicKeyText) {
    const qsizetype colon = publicKeyText.indexOf(QLatin1Char(':'));
    if (colon < 0) return {};
    try {
        const QByteArray key = keybytes::fromBase64(publicKeyText.mid(colon + 1));
        if (key.isEmpty()) return {};
        return keybytes::toHex(QCryptographicHash::hash(key, QCryptographicHash::Sha256));
    } catch (const CryptoFormatError&) {
        return {};
    }
}

QCoro::Task<std::optional<QString>> AdminKeyService::header(QByteArray body, QString sn, QString token,
                                                             QUrl address) {
    using namespace admin_key_service_detail;
    if (m_noKey || sn.isEmpty()) co_return std::nullopt;

    // Time and nonce are fixed once, because the header must repeat exactly the values that were
    // signed.
    const qint64 ms = nowMs();
    // Eight bytes become 11 characters of base64url without padding.
    const QString nonce = base64UrlNoPad(m_random(8));
    // Path and query are signed percent-encoded, so a space counts as "%20".
    const QByteArray msg = message(body, nonce, address.path(QUrl::FullyEncoded),
                                   address.hasQuery() ? address.query(QUrl::FullyEncoded) : QString(), sn, token, ms);

    std::optional<QByteArray> signature;
    try {
        auto signTask = m_backend->sign(msg);
        signature = co_await signTask;
    } catch (const AdminKeyUnavailable& e) {
        // The key may be usable again later, so m_noKey stays false and the next request tries
        // anew.
        qInfo().noquote() << "adminkey: staff key cannot be used now, request goes unsigned:" << e.reason();
        co_return std::nullopt;
    }
    if (signature) {
        // Gives for example "v1.1700000000000.<nonce>.<signature>". The base64url alphabet has no
        // dot, so the four parts stay separable.
        co_return QStringLiteral("v1.%1.%2.%3").arg(QString::number(ms), nonce, base64UrlNoPad(*signature));
    }

    // No signature and no exception can mean a missing key or a failed signing. Reading the public
    // key tells the two apart.
    std::optional<QString> pub;
    try {
        auto pubTask = m_backend->publicKey();
        pub = co_await pubTask;
    } catch (const AdminKeyUnavailable& e) {
        qInfo().noquote() << "adminkey: staff key cannot be read now, request goes unsigned:" << e.reason();
        co_return std::nullopt;
    }
    // Only a key that is certainly absent sets the mark; with a key present, later requests go on
    // trying to sign.
    if (!pub || pub->isEmpty()) m_noKey = true;
    co_return std::nullopt;
}

bool AdminKeyService::adoptServerTime(const std::optional<Json>& value) {
    if (!value) return false;
    const std::optional<qint64> serverTime = admin_key_service_detail::serverTimeOf(*value);
    // serverTimeOf() lets zero and negative numbers through, so they are refused here. A refused
    // value leaves the offset as it was.
    if (!serverTime || *serverTime <= 0) return false;
    // Measured against the raw clock, since nowMs() would count the old offset again. A server
    // time of 1700000005000 against a local 1700000000000 gives 5000, and nowMs() then runs five
    // seconds ahead of the local clock.
    m_offsetMs = *serverTime - m_clock();
    return true;
}

// A missing or unreadable date keeps the current offset.
void AdminKeyService::noteServerDate(const std::optional<QString>& date) {
    if (!date || date->isEmpty()) return;
    QDateTime server;
    try {
        server = HttpDateParser::parse(*date);
    } catch (const HttpDateFormatError&) {
        return;
    }
    const qint64 offset = server.toMSecsSinceEpoch() - m_clock();
    // An offset of 1500 ms becomes 0 while -3000 ms is kept as it is. A date within the band also
    // resets an offset that adoptServerTime() had set.
    m_offsetMs = (offset >= -admin_key_service_detail::kDateToleranceMs &&
                  offset <= admin_key_service_detail::kDateToleranceMs)
                     ? 0
                     : offset;
}

// Unlike header(), this does not catch AdminKeyUnavailable, so it reaches the awaiting caller.
QCoro::Task<AdminLocalKey> AdminKeyService::localKey() {
    AdminLocalKey out;
    auto pubTask = m_backend->publicKey();
    const std::optional<QString> pub = co_await pubTask;
    auto kindTask = m_backend->kind();
    out.kind = co_await kindTask;
    auto persistedTask = m_backend->persisted();
    out.persisted = co_await persistedTask;
    out.pub = pub.value_or(QString());
    co_return out;
}

// Writes to missing only when it returns null; the callers then return missing as their own
// result.
DeviceRepository* AdminKeyService::repository(Result& missing) const {
    DeviceRepository* repo = m_repository();
    if (!repo) {
        missing = Result::fromError(
            zk::tr(QStringLiteral("local_component_error"), {{QStringLiteral("code"), QStringLiteral("prep")}}));
    }
    return repo;
}

QCoro::Task<Result> AdminKeyService::status() {
    Result missing;
    DeviceRepository* repo = repository(missing);
    if (!repo) co_return missing;
    auto task = repo->staffKeyStatus();
    co_return co_await task;
}

QCoro::Task<Result> AdminKeyService::cancel() {
    Result missing;
    DeviceRepository* repo = repository(missing);
    if (!repo) co_return missing;
    auto task = repo->cancelStaffKey();
    co_return co_await task;
}

QCoro::Task<Result> AdminKeyService::apply() {
    auto genTask = m_backend->generate();
    const std::optional<QString> pub = co_await genTask;
    if (!pub || pub->isEmpty()) co_return admin_key_service_detail::keyFailure("staff_key_gen_failed");
    // Cleared before the repository is looked up, so header() asks the backend again even if the
    // enrolment request cannot be sent or fails.
    m_noKey = false;
    // Kind and persistence are read after generate(), so that they describe the new key.
    auto kindTask = m_backend->kind();
    const AdminKeyKind kind = co_await kindTask;
    auto persistedTask = m_backend->persisted();
    const bool persisted = co_await persistedTask;
    Result missing;
    DeviceRepository* repo = repository(missing);
    if (!repo) co_return missing;
    auto task = repo->requestStaffKey(*pub, adminKeyKindWire(kind), persisted);
    co_return co_await task;
}

// Deletes the key, checks that it is really gone and then enrols a new one through apply(). If the
// check itself cannot be made, it ends as a failure and no new key is generated.
QCoro::Task<Result> AdminKeyService::regenerate() {
    auto deleteTask = m_backend->deleteKey();
    co_await deleteTask;
    std::optional<QString> pub;
    try {
        auto pubTask = m_backend->publicKey();
        pub = co_await pubTask;
    } catch (const AdminKeyUnavailable&) {
        co_return admin_key_service_detail::keyFailure("staff_key_unavailable");
    }
    // A public key that can still be read means the deletion had no effect, so apply() must not
    // run on top of it.
    if (pub && !pub->isEmpty()) co_return admin_key_service_detail::keyFailure("staff_key_unavailable");
    // With the mark cleared here, header() asks the backend afresh even if apply() then fails to
    // generate a key.
    m_noKey = false;
    auto task = apply();
    co_return co_await task;
}

}  // namespace zk
