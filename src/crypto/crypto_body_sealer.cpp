#include "crypto/crypto_body_sealer.h"

#include "crypto/crypto_util.h"

namespace zk {

QCoro::Task<QByteArray> CryptoBodySealer::sealData(QByteArray plain, const QByteArray& key, int cipherId) {
    auto task = CryptoUtil::sealData(std::move(plain), QByteArray(key), cipherId);
    co_return co_await task;
}

QCoro::Task<QByteArray> CryptoBodySealer::openData(QByteArray sealed, const QByteArray& key) {
    auto task = CryptoUtil::openData(std::move(sealed), QByteArray(key));
    co_return co_await task;
}

QCoro::Task<QString> CryptoBodySealer::openText(QString sealed, const QByteArray& key) {
    auto task = CryptoUtil::openText(std::move(sealed), QByteArray(key));
    co_return co_await task;
}

}  // namespace zk
