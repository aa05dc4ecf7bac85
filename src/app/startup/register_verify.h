// Start-up of identity and entity verification: the two repositories, the
// tracker of the open verification pages, and the push targets over it. The
// review ends elsewhere (the face step on the phone, a reviewer's decision) and
// this host gets no push: the open pages read their record again whenever the
// app gets focus back.
#pragma once

namespace zk {

class AppLifecycle;
class EntityRepository;
class HttpProvider;
class KycRepository;
class Registry;
class VerifyLivePages;
struct PushTargets;

struct VerifyDeps {
    HttpProvider* http = nullptr;
    PushTargets* push = nullptr;  // none: pushes leave these pages alone
    AppLifecycle* lifecycle = nullptr;  // none: regained focus leaves them alone
};

// What the pages are built with; the registry owns all three.
struct VerifyServices {
    KycRepository* kyc = nullptr;
    EntityRepository* entity = nullptr;
    VerifyLivePages* live = nullptr;
};

// After the transport.
VerifyServices registerVerify(Registry& reg, VerifyDeps deps);

}  // namespace zk
