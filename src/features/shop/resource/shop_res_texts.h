// Texts of the resource pages: how they name a staff member (the field's
// option label, the name a new staff resource takes from its member) and the
// words of a name's fault.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// The name (the serial when it has none), " · ", the translated "sn", a blank and the serial.
QString shopResStaffLabel(const QString& name, const QString& sn);
// A bound member no longer offered: as above, or only "sn" and the serial without a name.
QString shopResStaffKeptLabel(const QString& name, const QString& sn);
// The member's name, else its serial, cut to its first max code points.
QString shopResStaffName(const QString& name, const QString& sn, int max = 32);
// The translated fault shopLabelsError names ("shopm_err_name_required", "_long", "_bad"); "" for none.
QString shopResNameErrorText(const std::optional<QString>& key);

}  // namespace zk
