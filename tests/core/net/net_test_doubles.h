// Test doubles of the session, sealing and staff-signature services, and a
// fixture that points the transport at an in-process test peer.
#pragma once

#include "core/json.h"
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/local_tz.h"
#include "core/net/network_util.h"
#include "core/net/session_gateway.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/wire_codec.h"
#include "peer/test_peer.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace zk::test {

// Keys come back as "key" or "key(code=...)", so tests see which text was chosen.
class KeyEchoTranslator : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        if (params.isEmpty()) return key;
        QStringList parts;
        for (auto it = params.begin(); it != params.end(); ++it) parts << it.key() + QLatin1Char('=') + it.value();
        return key + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
};

// Reversible stand-in for the real cipher: a tag of the key, then the data
// XORed with the key. A wrong key or a missing tag fails like a real open.
class FakeSealer : public BodySealer {
public:
    static QByteArray tagOf(const QByteArray& key) {
        return QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(4);
    }
    static QByteArray seal(const QByteArray& plain, const QByteArray& key, int cipherId = 1) {
        QByteArray out = QByteArray("FS") + char(cipherId) + tagOf(key);
        for (qsizetype i = 0; i < plain.size(); ++i) out += char(plain[i] ^ key[i % key.size()]);
        return out;
    }
    static QByteArray open(const QByteArray& sealed, const QByteArray& key) {
        if (key.isEmpty() || sealed.size() < 7 || !sealed.startsWith("FS") || sealed.mid(3, 4) != tagOf(key))
            throw std::runtime_error("cannot open sealed data");
        QByteArray out;
        const QByteArray body = sealed.mid(7);
        for (qsizetype i = 0; i < body.size(); ++i) out += char(body[i] ^ key[i % key.size()]);
        return out;
    }

    QCoro::Task<QByteArray> sealData(QByteArray plain, const QByteArray& key, int cipherId) override {
        if (failSeal) throw std::invalid_argument("Unsupported crypto algorithm: 9");
        lastSealKey = key;
        co_return seal(plain, key, cipherId);
    }
    QCoro::Task<QByteArray> openData(QByteArray sealed, const QByteArray& key) override {
        QByteArray plain = open(sealed, key);
        if (keepOpened) opened << plain;
        if (onOpened) onOpened();
        co_return plain;
    }
    QCoro::Task<QString> openText(QString sealed, const QByteArray& key) override {
        QString plain = QString::fromUtf8(open(QByteArray::fromBase64(sealed.toLatin1()), key));
        if (onOpened) onOpened();
        co_return plain;
    }

    bool failSeal = false;
    QByteArray lastSealKey;
    // With keepOpened, every opened body as handed to the transport (sharing its buffer).
    bool keepOpened = false;
    QList<QByteArray> opened;
    // Runs on the transport's thread after each open, before the body is read.
    std::function<void()> onOpened;
};

class FakeSession : public SessionGateway {
public:
    quint64 sessionEpoch() const override { return epoch; }
    bool isLoggedIn() const override { return loggedIn; }
    QString sn() const override { return snValue; }
    QString token() const override { return tokenValue; }
    QByteArray sessionKey() const override { return key; }
    int cryptoAlgoId() const override { return 1; }
    void wipeSession() override {
        ++wipes;
        key.fill('\0');
        key.clear();
        tokenValue.clear();
    }
    void setToken(const QString& t) override { tokenValue = t; }
    QCoro::Task<KexOutcome> keyExchange() override {
        ++kexCalls;
        KexOutcome outcome = kexScript.isEmpty() ? KexOutcome{KeyExchangeResult::success, {}} : kexScript.takeFirst();
        if (outcome.result == KeyExchangeResult::success && kexGivesSession) {
            tokenValue = QStringLiteral("tok-kex");
            key = kKey;
        }
        co_return outcome;
    }
    QCoro::Task<> logout(std::optional<ResponseCode> code) override {
        logouts << code;
        co_return;
    }
    QCoro::Task<> reencryptSafe() override {
        ++reencrypts;
        co_return;
    }
    void requireSetup() override { ++setups; }

    static inline const QByteArray kKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
    quint64 epoch = 7;
    bool loggedIn = false;
    QString snValue = QStringLiteral("sn-1");
    QString tokenValue = QStringLiteral("tok-1");
    QByteArray key = kKey;
    QList<KexOutcome> kexScript;
    bool kexGivesSession = true;
    int kexCalls = 0;
    int wipes = 0;
    int reencrypts = 0;
    int setups = 0;
    QList<std::optional<ResponseCode>> logouts;
};

class FakeSigner : public AdminRequestSigner {
public:
    QCoro::Task<std::optional<QString>> header(QByteArray body, QString sn, QString token, QUrl address) override {
        ++headers;
        if (!signs) co_return std::nullopt;
        co_return QStringLiteral("v1.%1.nonce.sig").arg(headers);
    }
    bool adoptServerTime(const std::optional<Json>& value) override {
        ++adoptCalls;
        return value && value->is_object() && value->contains("servertime") && (*value)["servertime"].is_number() &&
               (*value)["servertime"].get<double>() > 0;
    }
    void noteServerDate(const std::optional<QString>& date) override { dates << date.value_or(QStringLiteral("<none>")); }

    bool signs = true;
    int headers = 0;
    int adoptCalls = 0;
    QStringList dates;
};

// Reply bodies in each of the forms the server uses.
inline peer::PeerReply sealedJsonReply(const Json& map, const QByteArray& key = FakeSession::kKey) {
    return peer::PeerReply::bytes(FakeSealer::seal(jsonBytes(map), key));
}
inline peer::PeerReply sealedEnvelopeReply(const Json& map, const QList<QByteArray>& blobs) {
    return peer::PeerReply::bytes(FakeSealer::seal(WireCodec::encode(map, blobs), FakeSession::kKey));
}
inline peer::PeerReply textReply(const Json& map, const Json& rawdata) {
    const QByteArray enc = FakeSealer::seal(jsonBytes(map), FakeSession::kKey).toBase64();
    return peer::PeerReply::json(jsonBytes(Json{{"encdata", enc.toStdString()}, {"rawdata", rawdata}}));
}
inline peer::PeerReply plainReply(const Json& map) {
    return peer::PeerReply::json(jsonBytes(Json{{"encdata", ""}, {"rawdata", map}}));
}

// A transport pointed at a fresh test peer, with the doubles installed and
// every toast captured.
class TransportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.listen(0));
        Constants::overrideServer(peer.baseUrl());
        Registry::instance().bind<Translator>(&translator);
        Registry::instance().bind<SessionGateway>(&session);
        NetworkUtil::setProbe([this] { return networkKinds; });
        AppBuild::setBuild(217);
        LocalTz::setFetchName([]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("Asia/Kuala_Lumpur"); });
        LocalTz::refresh();  // completes at once with the name above
        NetDiag::setSink([this](const QString& what, const QString& code, const QString& error, const QString&) {
            diags << what + QLatin1Char('/') + code;
            diagErrors << error;
        });
        test::onToast([this](const QString& text, int kind) { toasts << QStringLiteral("%1|%2").arg(kind).arg(text); });
        provider = makeProvider();
    }
    void TearDown() override { provider.reset(); }

    // A transport over the fakes; signer and client as given.
    std::unique_ptr<HttpProvider> makeProvider(AdminRequestSigner* signer = nullptr,
                                               QNetworkAccessManager* client = nullptr) {
        auto p = std::make_unique<HttpProvider>(HttpProvider::Collaborators{&session, &sealer, signer, client, {}, &clock});
        p->setTimeouts(test::kTransportWait, test::kTransportWait);
        return p;
    }

    Result post(const QString& path, std::optional<Json> data = std::nullopt, bool silent = false,
                QList<QByteArray> blobs = {}) {
        std::optional<DataPacket> packet;
        if (data) packet = DataPacket(*data);
        return zk::test::await(provider->postApi(path, packet, silent, blobs));
    }

    KeyEchoTranslator translator;
    FakeSession session;
    FakeSealer sealer;
    peer::TestPeer peer;
    std::unique_ptr<HttpProvider> provider;
    QList<NetworkUtil::ConnKind> networkKinds{NetworkUtil::ConnKind::ethernet};
    test::ManualClock clock;
    QStringList toasts;
    QStringList diags;
    QStringList diagErrors;  // the error text of each entry of diags
};

}  // namespace zk::test
