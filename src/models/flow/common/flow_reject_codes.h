// The reject reasons a business type registers, and the texts built from them
// for reject codes and step comments.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zk {

struct FlowRejectCodes {
    // The display text of a code, none for a code it does not know.
    std::function<std::optional<QString>(int code)> label;
    // Optional: what the applicant must redo for a code.
    std::function<QString(int code)> redo;
    QString verb = QStringLiteral("admin_reject");  // translation key of the reject buttons
    QString confirmTitle;                            // translation key
};

// The registered label of the code when it gives one, else "flow_reject_code_n"
// with the code. codes may be null (nothing registered).
QString flowRejectCodeLabel(const FlowRejectCodes* codes, int code);

// The text shown for a step's comment. sn is the actor's serial number, -1 when
// the step carries none; machine comments ("declined:code:N" of a system step,
// "system:reason", "code:N" where the instance has reject codes) become texts.
QString flowStepComment(const FlowRejectCodes* codes, const QString& comment, qint64 sn, bool hasRejectCodes);

}  // namespace zk
