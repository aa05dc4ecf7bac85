/*
 * Seals a small JSON text under a 32-byte key, opens it from raw bytes and from Base64, and
 * expects an exception under a different key.
 */
#include "crypto/crypto_body_sealer.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace zk {
namespace {
TEST(CryptoBodySealerTest, SealsForTheTransportAndOpensBothForms) {
    CryptoBodySealer sealer;
    const QByteArray key(32, '\x07');
    const QByteArray sealed = test::await(sealer.sealData(QByteArrayLiteral("{\"a\":1}"), key, 2));
    // 51 bytes of overhead: 3 header bytes, a 32-byte salt and a 16-byte tag.
    EXPECT_EQ(sealed.size(), 7 + 51);
    EXPECT_EQ(test::await(sealer.openData(sealed, key)), QByteArrayLiteral("{\"a\":1}"));
    EXPECT_EQ(test::await(sealer.openText(QString::fromLatin1(sealed.toBase64()), key)), QStringLiteral("{\"a\":1}"));
    EXPECT_THROW(test::await(sealer.openData(sealed, QByteArray(32, '\x08'))), std::exception);
}
}  // namespace
}  // namespace zk
