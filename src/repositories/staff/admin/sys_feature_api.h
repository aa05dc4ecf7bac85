// The feature switches' client: the silent read of the switch table (a
// failure throws SysFeatureError, a malformed table SysFeatureFormatError) and
// the rule writes through the staff step-up, each made against a revision. A
// write's outcome is done with the new revision.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
#include "models/staff/admin/sys_feature_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class SysFeatureError : public std::runtime_error, public FailKeyed {
public:
    explicit SysFeatureError(Result result)
        : std::runtime_error(("SysFeatureError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}

    QString key() const override { return m_result.key(); }
    const Result& result() const { return m_result; }
    // The server's message, else the translation of "msg_load_failed".
    QString text() const;

private:
    Result m_result;
};

QString sysFeatureErrorText(const std::exception& error);

class SysFeatureApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body)>;
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    SysFeatureApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}

    QCoro::Task<SysFeatureSnapshot> list();
    QCoro::Task<WriteOutcome<QString>> setRule(QString fkey, QString platform, bool enable, qint64 minBuild, QString rev);
    QCoro::Task<WriteOutcome<QString>> clearRule(QString fkey, QString platform, QString rev);

private:
    // An answer without a valid "rev" throws SysFeatureFormatError.
    QCoro::Task<WriteOutcome<QString>> write(QString path, Json body);

    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
