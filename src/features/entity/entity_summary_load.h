// One load of the entity summary, as both entity pages make it: only the
// newest load counts, a reply after closing changes nothing, a first load's
// failure shows the error state and a reload's only a failure toast.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "services/verification/entity_records.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class EntityRepository;

struct EntitySummaryLoad {
    QPointer<BaseController> page;
    EntityRepository* repo = nullptr;
    LoadGeneration* loads = nullptr;
    Rx<EntityPhase>* phase = nullptr;
    Rx<QString>* error = nullptr;
    std::function<void(const Json& value)> apply;  // the summary map of a good reply
    std::function<void(const QString& text)> toast;  // a reload's failure
};

QCoro::Task<> loadEntitySummary(EntitySummaryLoad load);

}  // namespace zk
