// The identity verification pages, "/main/identity_verify" and
// "/main/identity_doc": each visit builds its controller from deps().
#pragma once

#include "features/account/kyc/kyc_deps.h"

#include <functional>

namespace zk {

void registerKycPages(std::function<KycDeps()> deps);

}  // namespace zk
