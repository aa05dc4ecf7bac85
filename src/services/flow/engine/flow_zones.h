// Zones of flow work with their cached names, and starting a flow: the flows
// the signed-in staff member may start and the start itself, under step-up
// verification where the flow asks for it.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/write_outcome.h"
#include "models/flow/common/flow_zone.h"
#include "services/account/step_up/staff_step_up.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class FlowRepository;

// Zone id to display name, replaced whole by each successful zone load and
// kept otherwise (also over a sign-out). One per process, owned by start-up.
class FlowZoneNames {
public:
    const Rx<QMap<QString, QString>>& names() const { return m_names; }
    // The cached name, else the id itself.
    QString nameOf(const QString& zone) const { return m_names.get().value(zone, zone); }
    void replace(const QList<FlowZone>& zones);

private:
    Rx<QMap<QString, QString>> m_names;
};

// A startable-flows reply whose "items" is there but no list.
class FlowMalformedReply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using FlowFailed = std::function<void(const Result&)>;

// The zones in server order (the cache follows), or none after onFail.
QCoro::Task<std::optional<QList<FlowZone>>> loadFlowZones(FlowRepository* repository, FlowZoneNames* names,
                                                          FlowFailed onFail = {});

// The startable flows in server order, or none after onFail; throws
// FlowMalformedReply for a malformed list.
QCoro::Task<std::optional<QList<FlowStartItem>>> loadStartableFlows(FlowRepository* repository,
                                                                    FlowFailed onFail = {});

// Done with the new instance's id as text (possibly empty); refused with the
// server's refusal; unknown when it went out and no answer came back; left
// when the step-up dialog was left before it was sent (or there is no step-up
// for a flow that asks for one).
QCoro::Task<WriteOutcome<QString>> startFlow(FlowRepository* repository, StaffStepUpWrite stepUp, FlowStartItem item,
                                             Json data);

// The form page of a flow over its submit: true once a submit came back true
// and closed it.
using FlowFormOpen = std::function<QCoro::Task<bool>(std::function<QCoro::Task<bool>(Json data)> submit)>;
// The start of the form's data, as startFlow.
using FlowFormStart = std::function<QCoro::Task<WriteOutcome<QString>>(Json data)>;

// Files a flow through its form. A refused start keeps the form open with what
// was typed. A start that went out without an answer closes it as a filed one
// does, since sending it again could file it twice, and ends unknown: the
// caller reads back what it shows, or says so and takes no second request
// until it is reloaded.
QCoro::Task<FlowFiled> fileThroughFlowForm(FlowFormOpen open, FlowFormStart start);

}  // namespace zk
