#include "features/entity/entity_summary_load.h"

#include "core/translator.h"
#include "repositories/kyc/entity_repository.h"

namespace zk {

QCoro::Task<> loadEntitySummary(EntitySummaryLoad load) {
    const quint64 ticket = load.loads->next();
    const bool wasReady = load.phase->get() == EntityPhase::ready;
    if (!wasReady) *load.phase = EntityPhase::loading;
    auto reading = load.repo->get();
    const Result r = co_await reading;
    // The page, its generation and its state live as long as the controller.
    if (!load.page || load.page->isClosed() || !load.loads->isCurrent(ticket)) co_return;
    if (r.isSuccess() && r.value() && r.value()->is_object()) {
        load.apply(*r.value());
        co_return;
    }
    const QString text = r.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : r.message();
    if (wasReady) {
        if (load.toast) load.toast(text);
        co_return;
    }
    *load.error = text;
    *load.phase = EntityPhase::error;
}

}  // namespace zk
