// The staff client of the points rules ("/admin/shop/points/get" and "save",
// signed as staff requests by the transport). The read posts silently and
// throws the failed Result as a LoadFailError; the save runs the whole list through the staff
// step-up with the fail keys "shop.conflict" and "shop.bad_points_rule",
// answers its outcome (core/write_outcome.h) and never throws for a server answer.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
#include "models/shop/common/shop_points.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class BaseRepository;

class ShopPointsApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // The staff step-up (stepUpWrite) with its fail keys.
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body, QStringList failKeys)>;

    ShopPointsApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}
    // Plain posts through a repository that must outlive the client.
    static Post httpPost(BaseRepository* repository);
    static QStringList failKeys();

    QCoro::Task<ShopPointsRules> get();
    // Done with the reply map.
    QCoro::Task<WriteOutcome<Json>> save(QList<ShopPointsRule> rules, QString version);

    static Json saveBody(const QList<ShopPointsRule>& rules, const QString& version);

private:
    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
