#include "app/startup/register_verify.h"

#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "repositories/account/kyc/entity_repository.h"
#include "repositories/account/kyc/kyc_repository.h"
#include "services/push/push_service.h"
#include "services/account/verification/verify_live_pages.h"

#include <stdexcept>

namespace zk {

VerifyServices registerVerify(Registry& reg, VerifyDeps deps) {
    if (!deps.http) throw std::logic_error("verification needs the transport");
    VerifyServices out;
    out.kyc = reg.put(std::make_unique<KycRepository>(deps.http), {}, true);
    out.entity = reg.put(std::make_unique<EntityRepository>(deps.http), {}, true);
    out.live = reg.put(std::make_unique<VerifyLivePages>(), {}, true);
    if (deps.push) {
        VerifyLivePages* live = out.live;
        deps.push->openKycFromPush = [live] { openVerifyPage(live, VerifyPage::identity); };
        deps.push->openEntityFromPush = [live] { openVerifyPage(live, VerifyPage::entity); };
        deps.push->refreshOpenPage = [live](const QString& page) { refreshVerifyPage(live, page); };
    }
    if (deps.lifecycle) {
        VerifyLivePages* live = out.live;
        QObject::connect(deps.lifecycle, &AppLifecycle::focusRegained, live, [live] {
            live->reload(VerifyPage::identity);
            live->reload(VerifyPage::entity);
        });
    }
    return out;
}

}  // namespace zk
