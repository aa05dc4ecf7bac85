// The legal-entity verification endpoints. Every call is silent: the pages
// word each failure themselves (the failure keys "entity.line_busy" and
// "entity.person_busy" among others).
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class EntityRepository : public BaseRepository {
public:
    explicit EntityRepository(HttpProvider* provider);

    // The summary map as the value.
    QCoro::Task<Result> get();
    // The form's body; the value's "saved" holds the saved entity id.
    QCoro::Task<Result> save(Json payload);
    QCoro::Task<Result> commit(QString entityid);
    QCoro::Task<Result> discard(QString entityid);
    // May fail with a step-up plan; sent through the step-up runner, which re-posts the path.
    QCoro::Task<Result> cancelBegin(QString path, Json data);

    static QString cancelPath() { return QStringLiteral("/user/entity/cancel"); }
};

}  // namespace zk
