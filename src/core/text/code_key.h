// The text key of a server's code among the codes the app has texts for.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zk {

// prefix + code for a code in lo..hi, prefix + "unknown" for any other: a code
// the app does not know is named as unknown, never as its nearest known one.
inline QString codeKey(QLatin1String prefix, qint64 code, qint64 lo, qint64 hi) {
    return prefix + (code >= lo && code <= hi ? QString::number(code) : QStringLiteral("unknown"));
}

}  // namespace zk
