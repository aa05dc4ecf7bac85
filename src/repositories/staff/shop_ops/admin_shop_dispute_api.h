// The staff client of the platform's dispute queue ("/admin/shop/dispute/...")
// and of a merchant's credit. It keeps no state: each owner makes its own over
// a plain post and the staff step-up, so a test hands in others. Reads post
// silently and throw AdminShopDisputeError; the claim is a loud post whose
// failure the transport shows; the judgement runs through the step-up and
// never throws.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
#include "models/shop/refund/shop_dispute.h"
#include "models/staff/shop_ops/admin_shop_dispute_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class BaseRepository;

// A refused read: the reply's key and message; "shop.not_found" with no
// message for a successful reply that lacks what was asked for.
class AdminShopDisputeError : public std::runtime_error, public FailKeyed {
public:
    AdminShopDisputeError(QString key, QString message)
        : std::runtime_error(("AdminShopDisputeError(" + key + ")").toStdString()),
          m_key(std::move(key)),
          m_message(std::move(message)) {}
    static AdminShopDisputeError notFound() { return AdminShopDisputeError(QStringLiteral("shop.not_found"), {}); }

    QString key() const override { return m_key; }
    const QString& message() const { return m_message; }

private:
    QString m_key;
    QString m_message;
};

class AdminShopDisputeApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    AdminShopDisputeApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}
    // Plain posts through a repository that must outlive the client.
    static Post httpPost(BaseRepository* repository);

    // state 10, 20 or 30, 0 for all; mine: only the disputes the caller claimed.
    QCoro::Task<AdminShopDisputeQueuePage> queue(QString cursor, bool mine, int state);
    // A reply that is no dispute throws "shop.not_found".
    QCoro::Task<ShopDispute> detail(QString merchantid, QString disputeid);
    // False when refused (the transport has shown why); never throws.
    QCoro::Task<bool> claim(QString disputeid);
    // The first blob's bytes; none or an empty first one throws "shop.not_found".
    QCoro::Task<QByteArray> file(QString merchantid, QString disputeid, QString key);
    // Done with the review instance's id, "" when the judgement took effect at once.
    QCoro::Task<WriteOutcome<QString>> judge(QString merchantid, QString disputeid, AdminShopJudge judgement);
    QCoro::Task<ShopCredit> credit(QString merchantid);

    QCoro::Task<Result> readRaw(QString path, Json body);
    // The reply's value when it is a map, else an empty map.
    QCoro::Task<Json> read(QString path, Json body);

private:
    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
