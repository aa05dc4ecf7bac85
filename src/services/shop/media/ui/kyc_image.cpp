/*
 * Decodes a borrowed buffer at one of two size caps and wipes that buffer; a provider must not
 * outlive the bytes it points to.
 */
#include "services/shop/media/ui/kyc_image.h"

#include "platform/keys/key_bytes.h"
#include "widgets/capped_image.h"

namespace zk {

QImage KycImageProvider::decode() const { return bytes ? cappedImage(*bytes, cap) : QImage(); }

std::array<KycImageProvider, 2> kycImageProviders(const QByteArray& bytes) {
    return {KycImageProvider{&bytes, kKycPageSide}, KycImageProvider{&bytes, kKycViewerSide}};
}

void wipeKycImage(QByteArray& bytes) { keybytes::wipe(bytes); }

}  // namespace zk
