#include "core/net/session_gateway.h"

namespace zk {

bool AdminRequestSigner::adminPathNeedsSign(const QString& path) {
    return path.startsWith(QLatin1String("/api/v1/admin/")) || path == QLatin1String("/api/v1/file/presign-upload") ||
           path == QLatin1String("/api/v1/file/commit") || path == QLatin1String("/api/v1/file/delete") ||
           path == QLatin1String("/api/v1/device/staff-key/request");
}

}  // namespace zk
