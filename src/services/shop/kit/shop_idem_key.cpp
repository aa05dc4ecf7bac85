/*
 * Each call draws new random bytes, so a retry must reuse the key it first got.
 */
#include "services/shop/kit/shop_idem_key.h"

#include "platform/keys/key_bytes.h"

namespace zk {

QString shopIdemKey() {
    return QString::fromLatin1(keybytes::random(16).toHex());
}

}  // namespace zk
