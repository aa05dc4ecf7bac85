// What kind of video a file is, from its first bytes alone: the header reader,
// the probe and the players all ask this one function.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zk {

// A video extension from the first bytes, or none.
std::optional<QString> sniffVideoExt(const QByteArray& head);

}  // namespace zk
