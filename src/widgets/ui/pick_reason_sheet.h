// The staff's reason sheet: a title, optional preset reasons that fill the
// field, the reason text (required unless told otherwise) and a confirm
// button. Object names: "pick_reason_sheet", "pick_reason_text",
// "pick_reason_preset_<index>", "pick_reason_ok".
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppFormSheet;
class OverlayHost;

// What the server keeps of a reason; the field stops typing there.
inline constexpr int kPickReasonMaxLength = 256;

struct PickReasonArgs {
    QString title;
    QStringList presets{};
    bool required = true;
};

AppFormSheet* makePickReasonSheet(PickReasonArgs args);
// The trimmed reason, none when dismissed.
QCoro::Task<std::optional<QString>> pickReason(PickReasonArgs args, OverlayHost* host = nullptr);

}  // namespace zk
