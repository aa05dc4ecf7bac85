// The client of the staff balance console ("/admin/balance/..."). Reads post
// silently and throw BalanceApiError (or BalanceFormatError for a malformed
// answer) for the page to show inline; writes run through the staff step-up
// and answer none when they failed or the user left the dialog, after the
// transport or the dialog has told the user.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/balance/admin_balance_records.h"
#include "models/balance/balance_records.h"
#include "models/balance/pay_method_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AdminBalanceRepository;

class AdminBalanceApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    using StepUp =
        std::function<QCoro::Task<std::optional<Json>>(QString path, Json body, std::function<void(const Result&)>)>;

    AdminBalanceApi() = default;
    AdminBalanceApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}
    static Post httpPost(AdminBalanceRepository* repository);

    QCoro::Task<AdminReconPage> reconList(QString day, int state, QString cursor = {}) const;
    // The new run's id ("" when the answer names none); none when the call
    // failed or the verification was left.
    QCoro::Task<std::optional<QString>> reconRun(QString day) const;
    QCoro::Task<AdminReconDetail> reconDetail(QString runid) const;
    QCoro::Task<AdminAccountView> accountQuery(QString sn) const;
    // The attributes of every QR kind ("items").
    QCoro::Task<QList<BalanceQrKind>> qrAttrs() const;
    // True when the step-up gave an answer.
    QCoro::Task<bool> saveQrAttr(QStringList currencies, qint64 itemid, QString pattern, QStringList prefixes) const;

private:
    QCoro::Task<Json> read(QString path, Json body) const;

    Post m_post;
    StepUp m_stepUp;
};

// The text of a failed read: the server's message of a BalanceApiError that
// has one, else "msg_load_failed".
QString adminErrorText(const std::exception& error);
// A counterpart fit for staff screens: the sn masked, named by its realname,
// its name or the masked sn, avatar kept, realname dropped.
BalancePeer adminMaskedPeer(const BalancePeer& peer);

}  // namespace zk
