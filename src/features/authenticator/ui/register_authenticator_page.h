// Puts the authenticator page and its binding under "/authenticator"; start-up
// calls it before the route tree is first read.
#pragma once

namespace zk {

void registerAuthenticatorPage();

}  // namespace zk
