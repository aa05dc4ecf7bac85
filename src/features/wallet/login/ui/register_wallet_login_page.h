// Puts the local wallet login page at its route, the wallet step's content
// into the step-up dialog and the question that opens an account for a new
// wallet into the wallet ports.
#pragma once

namespace zk {

class AuthService;
class GuideLoginGate;
class ShellSlot;
class SignKeyStore;
class WalletLoginRepository;
struct StepUpParts;
struct WalletPorts;

struct WalletLoginPagesDeps {
    WalletPorts* wallet = nullptr;
    StepUpParts* stepUp = nullptr;  // the dialog itself is read when a page opens
    WalletLoginRepository* repo = nullptr;
    SignKeyStore* keys = nullptr;
    AuthService* auth = nullptr;
    // The "/guide" shell the page's bar goes to, and the app lock put off until sign-in.
    const ShellSlot* shell = nullptr;
    GuideLoginGate* loginGate = nullptr;
};

void registerWalletLoginPages(WalletLoginPagesDeps deps);

}  // namespace zk
