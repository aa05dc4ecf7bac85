#include "core/text/account_sn.h"

#include <algorithm>

namespace zk {

bool accountSnText(QStringView text) {
    if (text.isEmpty() || text.size() > kAccountSnMaxDigits || text.front() == u'0') return false;
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return false;
    // Same length and no leading zero: the text order is the numeric order.
    return text.size() < kAccountSnMaxDigits || text.compare(QStringView(u"9223372036854775807")) <= 0;
}

}  // namespace zk
