#include "widgets/fiat_picker.h"

namespace zk {

QStringList normalizeFiatCodes(const QStringList& codes) {
    QStringList out;
    for (const QString& c : codes) {
        const QString code = c.trimmed().toUpper();
        if (!code.isEmpty() && !out.contains(code)) out.append(code);
    }
    return out;
}

}  // namespace zk
