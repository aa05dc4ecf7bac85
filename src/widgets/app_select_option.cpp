#include "widgets/app_select_option.h"

namespace zk::select_detail {

void lowerInto(const QString& text, QString& buf) {
    buf.resize(0);
    buf.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            buf.append(QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u));
        } else if (c.isSurrogate() || u == 0x0130) {
            // Letters outside the basic plane, and the one letter that lowers to
            // two, take the full mapping; rare enough to allocate.
            buf = text.toLower();
            return;
        } else {
            buf.append(c.toLower());
        }
    }
}

}  // namespace zk::select_detail
