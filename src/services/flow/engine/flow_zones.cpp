#include "services/flow/engine/flow_zones.h"

#include "core/net/not_known.h"
#include "models/flow/common/flow_read.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/account/step_up/step_up_rules.h"

#include <memory>

namespace zk {

namespace flow_zones_detail {

// A free coroutine: its frame keeps its own copies, not the submit closure's.
QCoro::Task<bool> submitStart(FlowFormStart start, std::shared_ptr<bool> unknown, Json data) {
    if (!start) co_return false;
    auto starting = start(std::move(data));
    const WriteOutcome<QString> outcome = co_await starting;
    if (outcome.isUnknown()) *unknown = true;
    co_return outcome.mayStand();
}

}  // namespace flow_zones_detail

void FlowZoneNames::replace(const QList<FlowZone>& zones) {
    QMap<QString, QString> map;
    for (const FlowZone& z : zones) map.insert(z.zone, z.name);  // a later entry wins
    m_names.set(std::move(map));
}

QCoro::Task<std::optional<QList<FlowZone>>> loadFlowZones(FlowRepository* repository, FlowZoneNames* names,
                                                          FlowFailed onFail) {
    const Reply<QList<FlowZone>> reply = co_await repository->zones();
    std::optional<QList<FlowZone>> out;
    if (!reply.ok()) {
        if (onFail) onFail(reply.result);
        co_return out;
    }
    if (names) names->replace(*reply.value);
    out = *reply.value;
    co_return out;
}

QCoro::Task<std::optional<QList<FlowStartItem>>> loadStartableFlows(FlowRepository* repository, FlowFailed onFail) {
    const Reply<FlowStartable> reply = co_await repository->startable();
    std::optional<QList<FlowStartItem>> out;
    if (!reply.ok()) {
        if (onFail) onFail(reply.result);
        co_return out;
    }
    if (reply.value->malformed) throw FlowMalformedReply("startable flows: items is not a list");
    out = reply.value->items;
    co_return out;
}

QCoro::Task<WriteOutcome<QString>> startFlow(FlowRepository* repository, StaffStepUpWrite stepUp, FlowStartItem item,
                                             Json data) {
    if (!item.stepup) {
        const Reply<QString> reply = co_await repository->start(item.biztype, std::move(data));
        if (reply.ok()) co_return WriteOutcome<QString>::done(*reply.value);
        co_return failedWrite<QString>(reply.result);
    }
    if (!stepUp) co_return WriteOutcome<QString>::left();
    Json body = Json::object();
    body["biztype"] = item.biztype.toStdString();
    body["data"] = std::move(data);
    const WriteOutcome<Json> reply = co_await stepUp(QStringLiteral("/admin/flow/start/stepup"), std::move(body));
    co_return reply.map([](const Json& value) { return flow_read::text(value, "instid"); });
}

QCoro::Task<FlowFiled> fileThroughFlowForm(FlowFormOpen open, FlowFormStart start) {
    if (!open) co_return FlowFiled::no;
    // Set by a submit that went out without an answer; the form may outlive this frame's locals.
    auto unknown = std::make_shared<bool>(false);
    std::function<QCoro::Task<bool>(Json)> submit = [start, unknown](Json data) {
        return flow_zones_detail::submitStart(start, unknown, std::move(data));
    };
    auto opening = open(std::move(submit));
    const bool closed = co_await opening;
    if (*unknown) co_return FlowFiled::unknown;
    co_return closed ? FlowFiled::yes : FlowFiled::no;
}

}  // namespace zk
