/*
 * Turns an account's sections into sealed file text and back. On the way out encodeWcRecord writes
 * the JSON payload, wcSeal encrypts it and wcRecordFileText wraps the blob in base64 JSON; on the
 * way in wcRecordFileBlob, wcOpen and decodeWcRecord undo those steps in reverse. The account's sn
 * is bound twice, in the associated data and in the payload, so both directions must be given the
 * same sn. The functions keep no state between calls, and the reading side reports what it rejects
 * as WcVaultCorrupt with a word naming the check.
 */
#include "services/wallet/ext/wc/wc_record.h"

#include "core/json.h"
#include "crypto/crypto_primitives.h"
#include "platform/keys/key_bytes.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace zk {

namespace wc_record_detail {

// Label and version are authenticated with every blob, so changing either makes existing blobs
// fail to open with "gcm".
constexpr char kAadLabel[] = "zemko-wc-vault";
constexpr char kAadVersion[] = "v1";

void zero(void* p, size_t n) {
    if (n) sodium_memzero(p, n);
}

// Collects the encoder's output; every buffer it lets go of is zero-filled
// first, so no copy of the plain payload outlives the write.
class ZeroingSink : public nlohmann::detail::output_adapter_protocol<char> {
public:
    ZeroingSink() : m_buf(8192, '\0') {}
    ~ZeroingSink() override { wipe(); }

    void write_character(char c) override { append(&c, 1); }
    void write_characters(const char* s, std::size_t length) override {
        while (length > 0) {
            const std::size_t chunk = std::min<std::size_t>(length, 4096);
            append(s, chunk);
            s += chunk;
            length -= chunk;
        }
    }
    void wipe() {
        keybytes::wipe(m_buf);
        m_len = 0;
    }
    // The used bytes; the sink is left empty and zero-filled.
    QByteArray take() {
        // A deep copy made before the wipe; from here on the caller holds the plain bytes and has
        // to wipe them, as WcStore::writeOnce does with a guard.
        QByteArray out(m_buf.constData(), m_len);
        wipe();
        return out;
    }
    qsizetype size() const { return m_len; }

private:
    // Grows by hand instead of resizing, because a reallocation could free the old block with
    // plain text still in it. Capacity doubles until it fits: 8000 used bytes plus 1000 need 9000,
    // so 8192 becomes 16384.
    void append(const char* s, std::size_t n) {
        const qsizetype need = m_len + static_cast<qsizetype>(n);
        if (need > m_buf.size()) {
            qsizetype cap = m_buf.size();
            while (cap < need) cap *= 2;
            QByteArray grown(cap, '\0');
            std::memcpy(grown.data(), m_buf.constData(), static_cast<size_t>(m_len));
            keybytes::wipe(m_buf);
            m_buf = std::move(grown);
        }
        std::memcpy(m_buf.data() + m_len, s, n);
        m_len = need;
    }

    QByteArray m_buf;
    qsizetype m_len = 0;
};

// An empty section passes, while one scalar entry, as in {"a":1}, fails the whole section.
bool sectionOk(const Json& v) {
    if (!v.is_object()) return false;
    for (const auto& [k, item] : v.items()) {
        if (!item.is_object()) return false;
    }
    return true;
}

std::map<QString, Json> sectionOf(const Json& v) {
    std::map<QString, Json> out;
    for (const auto& [k, item] : v.items()) out.emplace(toQString(k), item);
    return out;
}

}  // namespace wc_record_detail

QString wcRoleName(WcRole role) {
    return role == WcRole::dapp ? QStringLiteral("dapp") : QStringLiteral("wallet");
}

QByteArray wcNewDek() {
    QByteArray out(32, Qt::Uninitialized);
    randombytes_buf(out.data(), 32);
    return out;
}

// For sn "A1" this gives "zemko-wc-vault|v1|A1|dapp". Sealing and opening must build identical
// bytes, or authentication fails.
QByteArray wcAad(const QString& sn) {
    using namespace wc_record_detail;
    return QByteArray(kAadLabel) + '|' + kAadVersion + '|' + sn.toUtf8() + "|dapp";
}

// Sn "A1" with the dapp role gives "wc_dek_A1_dapp". Both values go into one arg call, so a "%2"
// inside sn is not replaced.
QString wcDekKey(const QString& sn, WcRole role) {
    return QStringLiteral("wc_dek_%1_%2").arg(sn, wcRoleName(role));
}

QByteArray wcSeal(const QByteArray& dek, const QString& sn, const QByteArray& plain, const QByteArray& nonceIn) {
    if (dek.size() != 32) throw std::invalid_argument("wc dek must be 32 bytes");
    QByteArray nonce = nonceIn;
    // GCM breaks down when a nonce repeats under one key, so a caller passing its own must never
    // reuse it.
    if (nonce.isEmpty()) {
        nonce.resize(kWcNonceLength);
        randombytes_buf(nonce.data(), kWcNonceLength);
    }
    QByteArray key(dek.constData(), 32);  // a fresh copy, wiped whatever happens
    WipeGuard guard(key);
    // Nonce and tag add 32 bytes: 100 plain bytes make a blob of 132.
    QByteArray blob(kWcNonceLength + plain.size() + 16, Qt::Uninitialized);
    std::memcpy(blob.data(), nonce.constData(), kWcNonceLength);
    primitives::aesGcmSealTo(key, nonce, wcAad(sn), plain, blob.data() + kWcNonceLength);
    return blob;
}

QByteArray wcOpen(const QByteArray& dek, const QString& sn, const QByteArray& blob) {
    if (dek.size() != 32) throw WcVaultCorrupt(QStringLiteral("key"));
    // 16 nonce bytes plus 16 tag bytes leave no ciphertext, so 33 bytes is the shortest blob
    // accepted and a sealed empty payload does not open.
    if (blob.size() <= 32) throw WcVaultCorrupt(QStringLiteral("length"));
    // Copied from the raw bytes, since plain assignment would share the buffer with dek and the
    // guard needs a copy of its own to wipe.
    QByteArray key(dek.constData(), 32);
    WipeGuard guard(key);
    const QByteArrayView nonce(blob.constData(), kWcNonceLength);
    const QByteArrayView body(blob.constData() + kWcNonceLength, blob.size() - kWcNonceLength);
    QByteArray plain(body.size() - 16, Qt::Uninitialized);
    try {
        primitives::aesGcmOpenTo(key, nonce, wcAad(sn), body, plain.data());
    } catch (const CryptoAuthError&) {
        // Bytes that failed authentication must not be used, so whatever was written to the output
        // is cleared before the error leaves.
        keybytes::wipe(plain);
        throw WcVaultCorrupt(QStringLiteral("gcm"));
    }
    return plain;
}

QByteArray encodeWcRecord(const Json& app, const std::map<QString, Json>& secure, const QString& sn,
                          const std::map<QString, Json>& storage) {
    using namespace wc_record_detail;
    auto sink = std::make_shared<ZeroingSink>();
    try {
        // The strict handler throws on text that is not valid UTF-8; the catch below then wipes
        // the partial payload and passes the error on.
        nlohmann::detail::serializer<Json> s(sink, ' ', Json::error_handler_t::strict);
        // Written by hand around the sections so that no whole plain copy of
        // the payload is ever built as a Json value.
        sink->write_characters("{\"v\":1,\"sn\":", 12);
        // Dumped as a JSON value so that quotes and backslashes in sn are escaped. The literals
        // around it carry hand-counted lengths, which must change along with their text.
        s.dump(Json(sn.toStdString()), false, false, 0);
        sink->write_characters(",\"role\":\"dapp\",\"storage\":{", 26);
        auto section = [&](const std::map<QString, Json>& m) {
            bool first = true;
            for (const auto& [k, v] : m) {
                if (!first) sink->write_character(',');
                first = false;
                s.dump(Json(k.toStdString()), false, false, 0);
                sink->write_character(':');
                s.dump(v, false, false, 0);
            }
        };
        section(storage);
        sink->write_characters("},\"secure\":{", 12);
        section(secure);
        sink->write_characters("},\"app\":", 8);
        // Anything but an object is written as {}, because decodeWcRecord refuses a record whose
        // app is not an object.
        s.dump(app.is_object() ? app : Json::object(), false, false, 0);
        sink->write_character('}');
    } catch (...) {
        sink->wipe();
        throw;
    }
    if (sink->size() > kWcRecordCap) {
        // Read before the wipe, which sets the size to 0. A payload of exactly 2097152 bytes
        // passes; one more byte throws.
        const qint64 len = sink->size();
        sink->wipe();
        throw WcRecordTooLarge(len);
    }
    return sink->take();
}

WcRecordData decodeWcRecord(const QByteArray& bytes, const QString& sn) {
    using namespace wc_record_detail;
    auto parsed = parseJson(bytes);  // strict UTF-8: malformed sequences are errors
    if (!parsed || !parsed->is_object()) throw WcVaultCorrupt(QStringLiteral("json"));
    const Json& j = *parsed;
    // Each key is tested with contains first, because reading a missing key of a const Json with
    // [] is undefined. A version written as 1.0 is refused, being no integer.
    if (!j.contains("v") || !j["v"].is_number_integer() || j["v"].get<qint64>() != 1)
        throw WcVaultCorrupt(QStringLiteral("version"));
    if (!j.contains("sn") || !j["sn"].is_string() || toQString(j["sn"].get<std::string>()) != sn)
        throw WcVaultCorrupt(QStringLiteral("sn"));
    if (!j.contains("role") || j["role"] != "dapp") throw WcVaultCorrupt(QStringLiteral("role"));
    if (!j.contains("storage") || !sectionOk(j["storage"]) || !j.contains("secure") || !sectionOk(j["secure"]))
        throw WcVaultCorrupt(QStringLiteral("section"));
    if (!j.contains("app") || !j["app"].is_object()) throw WcVaultCorrupt(QStringLiteral("app"));
    WcRecordData d;
    d.storage = sectionOf(j["storage"]);
    d.secure = sectionOf(j["secure"]);
    d.app = wcDeepCopy(j["app"]);
    return d;
}

QString wcRecordFileText(const QByteArray& blob) {
    Json j = Json::object();
    j["v"] = 1;
    j["nonce"] = blob.left(kWcNonceLength).toBase64().toStdString();
    // The tag stays at the end of "ct", so the file needs no field for it.
    j["ct"] = blob.mid(kWcNonceLength).toBase64().toStdString();
    return QString::fromUtf8(jsonBytes(j));
}

QByteArray wcRecordFileBlob(const QString& text) {
    auto parsed = parseJson(text.toUtf8());
    if (!parsed) throw WcVaultCorrupt(QStringLiteral("json"));
    const Json& j = *parsed;
    if (j.is_object()) {
        // Wrong types are reported ahead of the version and missing fields after it:
        // {"v":2,"nonce":5} gives "json", {"v":2} gives "version".
        for (const char* k : {"nonce", "ct"}) {
            if (j.contains(k) && !j[k].is_string()) throw WcVaultCorrupt(QStringLiteral("json"));
        }
    }
    if (!j.is_object() || !j.contains("v") || !j["v"].is_number_integer() || j["v"].get<qint64>() != 1)
        throw WcVaultCorrupt(QStringLiteral("version"));
    if (!j.contains("nonce") || !j.contains("ct")) throw WcVaultCorrupt(QStringLiteral("json"));
    // Without the abort option Qt skips invalid characters and would return altered bytes instead
    // of an error.
    auto nonce = QByteArray::fromBase64Encoding(QByteArray::fromStdString(j["nonce"].get<std::string>()),
                                                QByteArray::AbortOnBase64DecodingErrors);
    auto ct = QByteArray::fromBase64Encoding(QByteArray::fromStdString(j["ct"].get<std::string>()),
                                             QByteArray::AbortOnBase64DecodingErrors);
    if (!nonce || !ct) throw WcVaultCorrupt(QStringLiteral("json"));
    // The joined blob has no separator and wcOpen cuts it at byte 16, so a nonce of another length
    // would shift the ciphertext. A short "ct" is left for wcOpen to refuse.
    if ((*nonce).size() != kWcNonceLength) throw WcVaultCorrupt(QStringLiteral("nonce"));
    return *nonce + *ct;
}

Json wcDeepCopy(const Json& value) {
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [k, v] : value.items()) out[k] = wcDeepCopy(v);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(wcDeepCopy(v));
        return out;
    }
    return value;
}

}  // namespace zk
