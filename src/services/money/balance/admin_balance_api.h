// The client of the staff balance console ("/admin/balance/..."). Reads post
// silently and throw BalanceApiError (or BalanceFormatError for a malformed
// answer) for the page to show inline; writes run through the staff step-up
// and answer their outcome (core/write_outcome.h), after the transport or the
// dialog has told the user of a failure.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/write_outcome.h"
#include "models/money/balance/admin_balance_records.h"
#include "models/money/balance/balance_records.h"
#include "models/money/balance/pay_method_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AdminBalanceRepository;

class AdminBalanceApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    // A picked logo, none when nothing was picked.
    using PickLogo = std::function<QCoro::Task<std::optional<AdminBankLogoFile>>()>;
    // The stored file's key, none when the upload failed.
    using UploadLogo = std::function<QCoro::Task<std::optional<QString>>(AdminBankLogoFile file)>;

    AdminBalanceApi() = default;
    AdminBalanceApi(Post post, StepUp stepUp, PickLogo pickLogo = {}, UploadLogo uploadLogo = {})
        : m_post(std::move(post)),
          m_stepUp(std::move(stepUp)),
          m_pickLogo(std::move(pickLogo)),
          m_uploadLogo(std::move(uploadLogo)) {}
    static Post httpPost(AdminBalanceRepository* repository);

    QCoro::Task<AdminReconPage> reconList(QString day, int state, QString cursor = {}) const;
    // Done with the new run's id ("" when the answer names none). A malformed
    // id throws BalanceFormatError.
    QCoro::Task<WriteOutcome<QString>> reconRun(QString day) const;
    QCoro::Task<AdminReconDetail> reconDetail(QString runid) const;
    QCoro::Task<AdminAccountView> accountQuery(QString sn) const;
    // The attributes of every QR kind ("items").
    QCoro::Task<QList<BalanceQrKind>> qrAttrs() const;
    // Done with the accepted answer.
    QCoro::Task<WriteOutcome<Json>> saveQrAttr(QStringList currencies, qint64 itemid, QString pattern,
                                               QStringList prefixes) const;

    // The catalogue in the server's order; every country when country is empty.
    QCoro::Task<QList<AdminBank>> banks(QString country) const;
    // logo: none leaves it, "" removes it, a file key sets it. Done with the
    // saved bank's id (the one passed in when the answer names none).
    QCoro::Task<WriteOutcome<QString>> saveBank(QString bankid, QString code, QString country,
                                                std::optional<QString> logo, QString name, QString nameEn,
                                                qint64 seq) const;
    QCoro::Task<WriteOutcome<Json>> setBankState(QString bankid, bool enabled) const;
    // Never throw: a failure gives none (the uploader logs its own failures).
    QCoro::Task<std::optional<AdminBankLogoFile>> pickLogo() const;
    QCoro::Task<std::optional<QString>> uploadLogo(AdminBankLogoFile file) const;

private:
    QCoro::Task<Json> read(QString path, Json body) const;

    Post m_post;
    StepUp m_stepUp;
    PickLogo m_pickLogo;
    UploadLogo m_uploadLogo;
};

// Bank field checks; each trims first and answers a language key, none when fine.
std::optional<QString> adminBankNameError(const QString& name);
std::optional<QString> adminBankNameEnError(const QString& name);
std::optional<QString> adminBankCodeError(const QString& code, const QString& country);
// Empty reads as 0; 1 to 10 digits up to 2^30; none when refused.
std::optional<qint64> adminBankSeq(const QString& text);

// The text of a failed read: the server's message of a BalanceApiError that
// has one, else "msg_load_failed".
QString adminErrorText(const std::exception& error);
// A counterpart fit for staff screens: the sn masked, named by its realname,
// its name or the masked sn, avatar kept, realname dropped.
BalancePeer adminMaskedPeer(const BalancePeer& peer);

}  // namespace zk
