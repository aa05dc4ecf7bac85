// The session's and the media layer's side of the kit's account interfaces
// (KitSession, AvatarSource, AuthenticatorCodes), and the session hook that refreshes the shared
// avatar controller on every account change.
#pragma once

namespace zk {

class AuthService;

// Registers the three ports as permanent entries; auth must outlive them.
void registerKitAccountPorts(AuthService* auth);

}  // namespace zk
