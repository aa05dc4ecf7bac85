/*
 * Computes the client's answer to a KE frame and checks the HS frame that follows, without
 * touching a socket. answerKeFrame verifies the signature first, then has runKexAgreement derive
 * the session key, and seals the device proof under it. The caller keeps that key and passes it to
 * acceptHsFrame when the server's HS frame arrives.
 */
#include "services/session/kex_agreement.h"

#include "crypto/crypto_util.h"
#include "crypto/exchanger.h"
#include "platform/keys/key_bytes.h"

#include <stdexcept>
#include <utility>

namespace zk {

std::unique_ptr<Exchanger> defaultKexExchanger(int id) { return Exchanger::create(QString::number(id)); }

QCoro::Task<KexAgreement> runKexAgreement(KexExchangerFactory factory, int id, QByteArray serverValue) {
    std::unique_ptr<Exchanger> exchanger = factory ? factory(id) : defaultKexExchanger(id);
    if (!exchanger) throw std::runtime_error("no key-agreement member for id " + std::to_string(id));
    // Keys stay bytes from step to step.
    auto pairTask = exchanger->generateKeyPairRaw();
    const QByteArray publicValue = co_await pairTask;
    auto exchangeTask = exchanger->exchangeRaw(std::move(serverValue));
    QByteArray secret = co_await exchangeTask;
    KexAgreement out;
    out.sessionKey = CryptoUtil::normalizeKexSecret(secret);
    keybytes::wipe(secret);
    // Read after the exchange. A member that yields a ciphertext sends that to the server; one
    // that leaves it empty sends the public value made above.
    const QByteArray ciphertext = exchanger->ciphertextRaw();
    out.clientValue = ciphertext.isEmpty() ? publicValue : ciphertext;
    co_return out;
}

QCoro::Task<std::optional<KexAnswer>> answerKeFrame(KeFrame frame, QByteArray deviceProof, KexSignatureCheck check,
                                                     KexExchangerFactory factory, NetStage* stage) {
    if (stage) *stage = NetStage::keVerify;
    bool verified = false;
    if (check) {
        auto checkTask = check(frame.signedPart, frame.signature);
        verified = co_await checkTask;
    } else {
        verified = CryptoUtil::verifyHandshakeBytes(frame.signedPart, frame.signature, CryptoUtil::handshakeKeyBytes());
    }
    // Nothing from the frame reaches the key agreement until its signature holds.
    if (!verified) co_return std::nullopt;

    if (stage) *stage = NetStage::keKem;
    auto agreeTask = runKexAgreement(std::move(factory), frame.kexAlgoId, std::move(frame.serverValue));
    KexAgreement agreed = co_await agreeTask;
    // Covers the exits by exception too, such as a failing seal or an oversized client value.
    WipeGuard keyGuard(agreed.sessionKey);

    if (stage) *stage = NetStage::keSeal;
    KexAnswer out;
    // Sealed under the key as it is: the call reads it and keeps nothing.
    const QByteArray sealed = CryptoUtil::sealDataSync(deviceProof, agreed.sessionKey, frame.cryptoAlgoId);
    out.hsFrame = buildClientHsFrame(agreed.clientValue, sealed);
    // The digest's own buffer, held nowhere else: the new holder's wipe clears it.
    out.sessionKey = std::exchange(agreed.sessionKey, QByteArray());
    co_return out;
}

QString acceptHsFrame(const HsFrame& frame, const QByteArray& sessionKey) {
    if (!frame.payload.isEmpty()) {
        // The opened bytes are not used: opening serves as the check that the server holds the
        // same key, and a failure leaves by exception before the token is returned.
        QByteArray opened = CryptoUtil::openDataSync(frame.payload, sessionKey);
        keybytes::wipe(opened);
    }
    return frame.token();
}

}  // namespace zk
