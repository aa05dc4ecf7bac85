// The app's own server calls: the update check, the error reports and feedback. Calls
// never throw.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"
#include "repositories/system/app/update_info.h"

#include <qcoro/qcorotask.h>

namespace zk {

class AppRepository : public BaseRepository {
public:
    explicit AppRepository(HttpProvider* provider) : BaseRepository(provider) {}
    virtual ~AppRepository() = default;

    // "/app/version", not silent. No value unless the reply's value is a map.
    virtual QCoro::Task<Reply<UpdateInfo>> version(Json request);
    // "/feedback/error" with {"reports": reports}; silent.
    virtual QCoro::Task<Result> postErrorReports(Json reports);
    // "/feedback/submit" with the feedback's map; not silent.
    virtual QCoro::Task<Result> submitFeedback(Json feedback);
};

}  // namespace zk
