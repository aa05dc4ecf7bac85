// The dispute chat evidence and the payout address proofs, built once from
// the parts start-up made: the account identity and the chat store of the IM
// engine, the pay client's address lists, the wallet vault and its password
// sheet, and the external wallets. The after-sale registration hands them to
// the dispute page's evidence sheet and the legs' address sheet.
#pragma once

#include <memory>

namespace zk {

class ShopImEvidence;
class ShopRefundProofs;
struct StartupServices;

struct ShopRefundEvidenceParts {
    std::unique_ptr<ShopImEvidence> evidence;
    std::unique_ptr<ShopRefundProofs> proofs;
    ShopRefundEvidenceParts();
    ~ShopRefundEvidenceParts();
    ShopRefundEvidenceParts(ShopRefundEvidenceParts&&) noexcept;
    ShopRefundEvidenceParts& operator=(ShopRefundEvidenceParts&&) noexcept;
};

// What is missing answers "not here": no identity key, no address, no signature.
ShopRefundEvidenceParts makeShopRefundEvidence(const StartupServices& s);

}  // namespace zk
