// The session's and the media layer's side of the kit's account interfaces
// (KitSession, AvatarSource, AuthenticatorCodes), and the session hook that refreshes the shared
// avatar controller on every account change.
#pragma once

namespace zk {

class AuthService;
class AuthenticatorStore;
class AvatarCache;
class FileService;
class SessionHooks;
class UserRepository;
struct KitPorts;

struct KitAccountDeps {
    AuthService* auth = nullptr;  // required
    AvatarCache* avatars = nullptr;  // none: no pictures kept
    FileService* files = nullptr;  // none: a new picture is not uploaded
    UserRepository* users = nullptr;  // none: the account keeps its old picture
    AuthenticatorStore* authenticator = nullptr;
};

// Registers the three ports as permanent entries, fills them in kit and adds
// the avatar's session reset step (over kit's avatar controller); what deps
// names must outlive them.
void registerKitAccountPorts(KitPorts& kit, KitAccountDeps deps, SessionHooks& hooks);

}  // namespace zk
