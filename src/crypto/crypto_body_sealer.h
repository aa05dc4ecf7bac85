// The transport's body sealing, done by CryptoUtil under the session key.
#pragma once

#include "core/net/session_gateway.h"

namespace zk {

class CryptoBodySealer : public BodySealer {
public:
    QCoro::Task<QByteArray> sealData(QByteArray plain, const QByteArray& key, int cipherId) override;
    QCoro::Task<QByteArray> openData(QByteArray sealed, const QByteArray& key) override;
    QCoro::Task<QString> openText(QString sealed, const QByteArray& key) override;
};

}  // namespace zk
