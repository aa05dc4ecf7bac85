// What a sign-in with an external wallet before any account exists runs on:
// a wallet repository that answers from the sign-in's external configuration
// and never reaches the server, the placeholder account its WalletConnect
// records are kept under, and the box list of pre-login numbers the sweep of
// the login page clears when they are old.
#pragma once

#include "core/json.h"
#include "repositories/wallet/common/wallet_repository.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

class KvBox;

// "pl" and "ec" sixteen times: a staging number no real staging ever gets.
QString preloginExtSn();
// "pl" and 32 lower-case hex digits.
bool isPreloginStagingSn(const QString& sn);

// Answers "/wallet/config" with the external part and "/wallet/ext/list" with
// no addresses; every other request fails with "wallet_login.external_unavailable".
class PreloginWalletRepo : public WalletRepository {
public:
    explicit PreloginWalletRepo(Json external) : WalletRepository(nullptr), m_external(std::move(external)) {}
    QCoro::Task<Result> post(QString path, std::optional<Json> data = std::nullopt, bool silent = false,
                             QList<QByteArray> blobs = {}) override;

private:
    Json m_external;
};

// The pre-login numbers with their creation time, under "wallet_prelogin_ext" of a box.
class BoxPreloginExtStore {
public:
    struct Entry {
        QString sn;
        qint64 at = 0;  // ms since the epoch
    };
    explicit BoxPreloginExtStore(std::function<KvBox&()> box);
    // Entries with a text "sn" and an integer "at", in stored order.
    QList<Entry> read() const;
    void write(const QList<Entry>& entries);

private:
    std::function<KvBox&()> m_box;
};

}  // namespace zk
