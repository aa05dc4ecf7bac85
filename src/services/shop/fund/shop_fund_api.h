// The client of a store's funds ("/shop/m/fund/...") and statistics
// ("/shop/m/stats"). Every body carries the host's "platform" (the poster adds
// it). Reads post silently and end in records or throw: ShopFeatureOffError
// for "feature.off", ShopFundFailure for any other failure; only the export
// link's request lets the transport toast a failure. Asking for an export runs
// through the user's step-up and never throws for a server answer. The client
// keeps no state besides its two functions; the composition root makes one.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_fund.h"
#include "models/shop/common/shop_stats.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopRepository;
class StepUpVerifier;

class ShopFundApi {
public:
    // Posts below "/api/v1"; silent true: the transport shows nothing.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // Posts once and answers a verification plan through the step-up dialog:
    // the accepted reply as a success, the failure, or none when the user left
    // or another dialog was up.
    using StepUp = std::function<QCoro::Task<std::optional<Result>>(QString path, Json body)>;

    ShopFundApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}
    // Over the shop's poster; the step-up posts through it too (not silent) and
    // opens the dialog of the verifier it finds at each call (none: the first answer).
    static ShopFundApi over(ShopRepository* repository, std::function<StepUpVerifier*()> verifier);

    QCoro::Task<ShopFundSummary> summary(QString merchantid);
    // from and to are period texts ("D2024-02-14", "M2023-04").
    QCoro::Task<ShopFundStatements> statements(QString merchantid, QString from, bool monthly, QString to);
    // cursor only when not empty.
    QCoro::Task<ShopFundPage<ShopFundSettle>> settles(QString merchantid, QString cursor);
    QCoro::Task<QList<ShopFundExport>> exports(QString merchantid);
    // The step-up's outcome: a success, the failed Result, or none.
    QCoro::Task<std::optional<Result>> requestExport(QString merchantid, QDate from, qint64 kind, QDate to);
    // The file's link; throws ShopFundFailure("shop.not_found") unless it is an https link.
    QCoro::Task<QString> exportUrl(QString merchantid, QString exportid);
    // from and to as "YYYY-MM-DD".
    QCoro::Task<ShopStats> stats(QString merchantid, QString from, QString to);

    // The bodies, in the order the server reads their keys.
    static Json storeBody(const QString& merchantid);
    static Json statementsBody(const QString& merchantid, const QString& from, bool monthly, const QString& to);
    static Json settlesBody(const QString& merchantid, const QString& cursor);
    static Json exportBody(const QString& merchantid, const QDate& from, qint64 kind, const QDate& to);
    static Json exportGetBody(const QString& merchantid, const QString& exportid);
    static Json statsBody(const QString& merchantid, const QString& from, const QString& to);

private:
    QCoro::Task<Json> read(QString path, Json body, bool silent = true);

    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
