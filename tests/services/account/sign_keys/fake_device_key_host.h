// A scripted native side of the device-key channel, and a P-256 key that signs
// the way a secure-hardware host does (ASN.1 DER signatures).
#pragma once

#include "platform/channels/native_channel.h"
#include "services/account/sign_keys/device_key_store.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace zk::sign_keys_test {

// Answers each call from a table of replies keyed by method name and logs it first, so a test can
// check what was asked as well as what came back. The channel is served from construction to
// destruction, so the object must be alive whenever a store is expected to reach the host.
class FakeDeviceKeyHost {
public:
    struct Call {
        QString method;
        QVariant args;
    };
    using Reply = std::function<QVariant(const QVariant& args)>;

    // The handler captures this, so the registered address must stay valid. That is why copying is
    // deleted, which also rules out moving.
    FakeDeviceKeyHost() {
        NativeChannel::registerNativeSide(QString::fromLatin1(DeviceKeyStore::kChannel),
                                          [this](const QString& method, const QVariant& args) {
                                              return answer(method, args);
                                          });
    }
    ~FakeDeviceKeyHost() { NativeChannel::unregisterNativeSide(QString::fromLatin1(DeviceKeyStore::kChannel)); }
    FakeDeviceKeyHost(const FakeDeviceKeyHost&) = delete;
    FakeDeviceKeyHost& operator=(const FakeDeviceKeyHost&) = delete;

    // Each call gets the same captured value. A later reply() or fail() for the same method
    // replaces this one.
    void reply(const QString& method, QVariant value) {
        m_replies[method] = [value](const QVariant&) { return value; };
    }
    void reply(const QString& method, Reply fn) { m_replies[method] = std::move(fn); }
    template <typename E>
    void fail(const QString& method, E error) {
        // The error is kept and thrown as its own type E, so handlers for that type match. Without
        // the explicit return type the lambda would return void and not fit Reply.
        m_replies[method] = [error](const QVariant&) -> QVariant { throw error; };
    }

    int count(const QString& method) const {
        int n = 0;
        for (const auto& c : calls) n += c.method == method ? 1 : 0;
        return n;
    }
    // Walks back from the newest call. An empty map means the method was not called, or that its
    // arguments were not a map.
    QVariantMap lastArgs(const QString& method) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->method == method) return it->args.toMap();
        }
        return {};
    }

    std::vector<Call> calls;

private:
    // The parameters are taken by value because a coroutine can outlive the references its caller
    // passed.
    QCoro::Task<QVariant> answer(QString method, QVariant args) {
        // Logged before the lookup, so count() also sees calls that end in an exception.
        calls.push_back({method, args});
        auto it = m_replies.find(method);
        // A method the host does not implement.
        if (it == m_replies.end()) throw MissingChannelError(QString::fromLatin1(DeviceKeyStore::kChannel));
        co_return it->second(args);
    }

    std::map<QString, Reply> m_replies;
};

// An ECDSA P-256 key held the way the host holds its device key.
class HostP256Key {
public:
    HostP256Key() : m_key(EVP_EC_gen("P-256")) {
        if (!m_key) throw std::runtime_error("P-256 key generation failed");
    }
    ~HostP256Key() { EVP_PKEY_free(m_key); }
    HostP256Key(const HostP256Key&) = delete;
    HostP256Key& operator=(const HostP256Key&) = delete;

    // x || y, without the 0x04 prefix.
    QByteArray publicXY() const {
        // An uncompressed P-256 point is 65 bytes: the 0x04 prefix, 32 of x and 32 of y. Any other
        // length is refused, and skipping one byte leaves 64.
        unsigned char buf[80];
        size_t len = 0;
        if (EVP_PKEY_get_octet_string_param(m_key, OSSL_PKEY_PARAM_PUB_KEY, buf, sizeof buf, &len) != 1 || len != 65) {
            throw std::runtime_error("P-256 public key export failed");
        }
        return QByteArray(reinterpret_cast<const char*>(buf) + 1, 64);
    }

    // Signs in two passes: the first, without a buffer, asks for the largest possible size, and
    // the second writes the signature and its real length. DER length varies, so a buffer of 72
    // bytes may be cut to 70. An empty array stands for failure until the context is freed.
    QByteArray signDer(const QByteArray& message) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t len = 0;
        QByteArray der;
        const auto* data = reinterpret_cast<const unsigned char*>(message.constData());
        if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, m_key) == 1 &&
            EVP_DigestSign(ctx, nullptr, &len, data, size_t(message.size())) == 1) {
            der.resize(qsizetype(len));
            if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(der.data()), &len, data, size_t(message.size())) == 1) {
                der.resize(qsizetype(len));
            } else {
                der.clear();
            }
        }
        EVP_MD_CTX_free(ctx);
        if (der.isEmpty()) throw std::runtime_error("P-256 signing failed");
        return der;
    }

private:
    // Owned here and freed once in the destructor, hence no copies.
    EVP_PKEY* m_key;
};

// Makes the host a working P-256 device key: supported, present, signing with key.
inline void installWorkingHost(FakeDeviceKeyHost& host, const HostP256Key& key) {
    host.reply(QStringLiteral("isSupported"), QVariant(true));
    host.reply(QStringLiteral("hasKey"), QVariant(true));
    host.reply(QStringLiteral("generate"), QVariant(QString::fromLatin1(key.publicXY().toBase64())));
    // Holds key by reference, so key must live as long as the host may be asked to sign. The
    // message arrives as base64 under "data", and the DER signature goes back as base64.
    host.reply(QStringLiteral("sign"), FakeDeviceKeyHost::Reply([&key](const QVariant& args) {
                   const QByteArray data = QByteArray::fromBase64(args.toMap().value(QStringLiteral("data")).toString().toLatin1());
                   return QVariant(QString::fromLatin1(key.signDer(data).toBase64()));
               }));
}

}  // namespace zk::sign_keys_test
