// The "/user/" endpoints: the signed-in account's record, profile, user name,
// anti-phishing code, credential bindings, passwords, avatar and deletion.
// Every call is an ordinary (not silent) post; a failed reply may carry a
// step-up plan that the calling page answers. Reads answer their record,
// none when the reply value is no map.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/result.h"
#include "models/account/common/user_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class UserRepository : public BaseRepository {
public:
    explicit UserRepository(HttpProvider* provider);

    // A field of the wrong JSON type throws ModelTypeError.
    QCoro::Task<Reply<AccountRecord>> my();
    QCoro::Task<Reply<UserProfile>> getProfile();
    QCoro::Task<Reply<UsernameState>> getUsername();
    // The phrase: "antiphish" as text.
    QCoro::Task<Reply<QString>> getAntiPhish();
    QCoro::Task<Reply<BindState>> getBindState(int type);
    // "/user/bind-totp", "/user/unbind-phone" and the like, with an empty map.
    // Every success has a value: a reply value that is no map reads as unbound.
    QCoro::Task<Reply<BindState>> bindAction(QString path);
    QCoro::Task<Result> updateAvatar(QString avatar);
    // {"name", "remark"}
    QCoro::Task<Result> updateProfile(Json map);
    // {"username"}
    QCoro::Task<Result> updateUsername(Json map);
    // {"antiphish"}
    QCoro::Task<Result> updateAntiPhish(Json map);
    // {"pwd": already hashed by the password input}
    QCoro::Task<Result> updateLoginPassword(Json map);
    // {"pwd": hashed with the session's password hasher}
    QCoro::Task<Result> updateTradingPassword(Json map);
    // {"months": the grace period}
    QCoro::Task<Result> deleteAccount(Json map);
};

}  // namespace zk
