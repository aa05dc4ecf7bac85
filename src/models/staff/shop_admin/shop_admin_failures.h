// The editing pages' table of server failure keys and the message keys they show.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// The message key of a failure key the catalogue pages explain; none for any other.
std::optional<QString> shopAdminFailText(const QString& failureKey);

}  // namespace zk
