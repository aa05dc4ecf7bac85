#include "app/startup/register_ugc.h"

#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_services.h"

namespace zk {

void registerUgc(UgcServices& ugc, HttpProvider* http, const TimeSource& time, ResidentCache* resident) {
    ugc.repository = std::make_unique<UgcRepository>(UgcRepository::over(http));
    ugc.time = time;
    ugc.resident = resident;
}

}  // namespace zk
