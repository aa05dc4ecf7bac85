// The monospace face of serial numbers, ids, digests and flags: the system's
// monospace family with the usual fallbacks, in points the text scale follows.
#pragma once

#include <QFont>

namespace zk {

QFont monoStyle(qreal points = 13, QFont::Weight weight = QFont::Normal);

}  // namespace zk
