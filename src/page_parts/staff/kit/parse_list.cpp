#include "page_parts/staff/kit/parse_list.h"

#include "core/translator.h"

namespace zk {

LoadFailError malformedListError() {
    return LoadFailError(Result::fromErrorCode(QStringLiteral("system.bad_reply"), tr(QStringLiteral("msg_load_failed"))));
}

}  // namespace zk
