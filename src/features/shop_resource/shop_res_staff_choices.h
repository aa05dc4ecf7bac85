// How the resource pages name a staff member: the field's option label and the
// name a new staff resource takes from its member.
#pragma once

#include <QString>

namespace zk {

// The name (the serial when it has none), " · ", the translated "sn", a blank and the serial.
QString shopResStaffLabel(const QString& name, const QString& sn);
// A bound member no longer offered: as above, or only "sn" and the serial without a name.
QString shopResStaffKeptLabel(const QString& name, const QString& sn);
// The member's name, else its serial, cut to its first max code points.
QString shopResStaffName(const QString& name, const QString& sn, int max = 32);

}  // namespace zk
