#include "models/flow/common/flow_reject_codes.h"

#include "core/translator.h"

#include <QRegularExpression>

namespace zk {

QString flowRejectCodeLabel(const FlowRejectCodes* codes, int code) {
    if (codes && codes->label) {
        if (auto text = codes->label(code)) return *text;
    }
    return tr(QStringLiteral("flow_reject_code_n"), {{QStringLiteral("n"), QString::number(code)}});
}

QString flowStepComment(const FlowRejectCodes* codes, const QString& comment, qint64 sn, bool hasRejectCodes) {
    static const QRegularExpression declined(
        QRegularExpression::anchoredPattern(QStringLiteral("declined:code:([1-9][0-9]{0,8})")));
    static const QRegularExpression system(
        QRegularExpression::anchoredPattern(QStringLiteral("system:([a-z0-9_]{1,32})")));
    static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("code:([1-9][0-9]{0,8})")));
    if (sn == 0) {
        if (const auto m = declined.match(comment); m.hasMatch()) {
            const QString label = flowRejectCodeLabel(codes, m.captured(1).toInt());
            return tr(QStringLiteral("flow_exec_declined"), {{QStringLiteral("r"), label}});
        }
    }
    if (const auto m = system.match(comment); m.hasMatch()) {
        const QString reason = m.captured(1);
        if (reason == QStringLiteral("subject_gone")) return tr(QStringLiteral("flow_sys_void_subject_gone"));
        if (reason == QStringLiteral("stale")) return tr(QStringLiteral("flow_sys_void_stale"));
        return tr(QStringLiteral("flow_sys_void"));
    }
    if (hasRejectCodes) {
        if (const auto m = code.match(comment); m.hasMatch()) return flowRejectCodeLabel(codes, m.captured(1).toInt());
    }
    return comment;
}

}  // namespace zk
