#include "services/session/kex_agreement.h"

#include "crypto/crypto_util.h"
#include "crypto/exchanger.h"
#include "platform/keys/key_bytes.h"

#include <stdexcept>

namespace zk {

std::unique_ptr<Exchanger> defaultKexExchanger(int id) { return Exchanger::create(QString::number(id)); }

QCoro::Task<KexAgreement> runKexAgreement(KexExchangerFactory factory, int id, QByteArray serverValue) {
    std::unique_ptr<Exchanger> exchanger = factory ? factory(id) : defaultKexExchanger(id);
    if (!exchanger) throw std::runtime_error("no key-agreement member for id " + std::to_string(id));
    auto pairTask = exchanger->generateKeyPair();
    const QString publicValue = co_await pairTask;
    auto exchangeTask = exchanger->exchange(serverValue);
    QString secretText = co_await exchangeTask;
    QByteArray secret = keybytes::fromBase64(secretText);
    secretText.fill(QChar(u'0'));
    KexAgreement out;
    out.sessionKey = CryptoUtil::normalizeKexSecret(secret);
    keybytes::wipe(secret);
    const QString ciphertext = exchanger->ciphertext();
    out.clientValue = keybytes::fromBase64(ciphertext.isEmpty() ? publicValue : ciphertext);
    co_return out;
}

}  // namespace zk
