// The one client of the shop broadcast administration ("/admin/shop/bcast/...").
// get and meta answer a Reply (the approval form reads them so); the other
// reads post silently and throw AdminShopBcastError; the writes post loudly
// (the transport shows the refusal) and never throw: save and submit hand a
// BcastFail to onFail, the actions answer their outcome. Resume, recall,
// retry and the send over the cap go through the staff step-up.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
#include "models/staff/admin/shop_bcast_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

// A refused read: the reply's key ("" when the transport failed) and message.
class AdminShopBcastError : public std::runtime_error, public FailKeyed {
public:
    AdminShopBcastError(QString key, QString message)
        : std::runtime_error(("AdminShopBcastError(" + key + ")").toStdString()),
          m_key(std::move(key)),
          m_message(std::move(message)) {}

    QString key() const override { return m_key; }
    const QString& message() const { return m_message; }

private:
    QString m_key;
    QString m_message;
};

class AdminShopBcastApi : public BaseRepository {
public:
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;
    using OnFail = std::function<void(const BcastFail&)>;

    explicit AdminShopBcastApi(HttpProvider* provider, StepUp stepUp = {})
        : BaseRepository(provider), m_stepUp(std::move(stepUp)) {}

    // "/admin/shop/bcast/get" with {"bcastid"}.
    QCoro::Task<Reply<BcastDetail>> get(QString bcastid);
    // "/admin/shop/bcast/meta" with {}.
    QCoro::Task<Reply<BcastMeta>> meta();

    // get and meta as the console's reads: a failure throws.
    QCoro::Task<BcastDetail> detail(QString bcastid);
    QCoro::Task<BcastMeta> metadata();
    // 30 a page before the cursor ("" for the first); no states is every state.
    QCoro::Task<BcastPage> list(QString before, QList<qint64> states);
    QCoro::Task<BcastEstimate> estimate(BcastAudience audience);
    QCoro::Task<BcastEstimate> estimatePoll(QString jobId, QString estKey);

    // None when refused (onFail got why).
    QCoro::Task<std::optional<BcastSaved>> save(BcastSaveReq req, OnFail onFail = {});
    // The approval instance's id ("" when the reply names none), or none when refused.
    QCoro::Task<std::optional<QString>> submit(QString bcastid, qint64 ver, OnFail onFail = {});
    // BcastFail::of(failure()) says why one was refused.
    QCoro::Task<WriteOutcome<Json>> pause(QString bcastid);
    QCoro::Task<WriteOutcome<Json>> voidIt(QString bcastid);
    QCoro::Task<WriteOutcome<Json>> resume(QString bcastid);
    QCoro::Task<WriteOutcome<Json>> recall(QString bcastid);
    QCoro::Task<WriteOutcome<Json>> retry(QString bcastid);
    QCoro::Task<WriteOutcome<Json>> confirmOver(QString bcastid, qint64 cap);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<std::optional<Json>> send(QString path, Json body, OnFail onFail);
    QCoro::Task<WriteOutcome<Json>> act(QString path, Json body);
    QCoro::Task<WriteOutcome<Json>> stepWrite(QString path, Json body);

    StepUp m_stepUp;
};

}  // namespace zk
