// The flow engine's endpoints: instances, work lists, zones, starting and
// acting, definitions, business types and the user's own applications. It
// holds no state. Acts, starts and definition writes under step-up go through
// the sysadmin step-up runner with the same bodies (flowActBody).
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/result.h"
#include "models/flow/common/flow_records.h"
#include "models/flow/common/flow_zone.h"
#include "models/flow/common/user_app.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace zk {

// One page of a staff work list.
struct FlowPage {
    QList<FlowItem> items;
    QString next;  // the next page's cursor; empty: the list is complete
};

// The flows the caller may start. malformed: "items" was there but no list,
// which the caller must treat as an error, not as a failed call.
struct FlowStartable {
    QList<FlowStartItem> items;
    bool malformed = false;
};

struct FlowDefList {
    QList<FlowDef> defs;
    QStringList langs;  // as sent; the caller orders them
};

struct FlowUserPage {
    QList<UserApp> items;
    bool more = false;
};

// The act body, keys in this order: instid, ver, action, data (only with
// form data), comment (always), rejectcode (only above 0).
Json flowActBody(const QString& instid, qint64 ver, const QString& action, const QString& comment,
                 const std::optional<Json>& data, int rejectCode);

class FlowRepository : public BaseRepository {
public:
    explicit FlowRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // Each reads an object value; another shape gives no value.
    QCoro::Task<Reply<QList<FlowZone>>> zones(bool silent = true);
    QCoro::Task<Reply<FlowPage>> todo(QString cursor, QString zone, bool silent = true);
    QCoro::Task<Reply<FlowPage>> mine(QString cursor, QString zone, bool silent = true);
    QCoro::Task<Reply<FlowPage>> done(QString cursor, QString zone, bool silent = true);
    QCoro::Task<Reply<FlowDetail>> detail(QString instid, bool silent = true);
    // The new instance's id as text ("" when the reply names none).
    QCoro::Task<Reply<QString>> start(QString biztype, Json data, bool silent = false);
    QCoro::Task<Reply<FlowStartable>> startable(bool silent = true);
    QCoro::Task<Result> act(QString instid, qint64 ver, QString action, QString comment, std::optional<Json> data,
                            int rejectCode, bool silent = false);
    QCoro::Task<Result> retry(QString instid, bool silent = false);
    QCoro::Task<Reply<FlowDefList>> defs(bool silent = true);
    QCoro::Task<Reply<QList<FlowBiz>>> bizList(bool silent = true);
    // page counts from 1; 20 a page.
    QCoro::Task<Reply<FlowUserPage>> userMine(int page, bool silent = true);

private:
    QCoro::Task<Reply<FlowPage>> list(QString path, QString cursor, QString zone, bool silent);
};

}  // namespace zk
