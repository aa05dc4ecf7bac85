// Addresses and payment codes as users type, paste or scan them, and recovery
// phrases as they import them.
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_core/wallet_bech32.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_sol.h"
#include "fuzz_util.h"

// Runs one input through independent groups of checks: addresses per family and network, Bitcoin
// scripts, Bech32, scanned payment codes, hex and Base58, then recovery phrases. Most checks are
// round trips, and input that a decoder refuses skips the checks that depend on it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using namespace zk::wallet;
    if (size > 4096) return 0;
    const QString text = fuzz::textOf(data, size);
    for (const char16_t* family : {u"evm", u"tron", u"btc", u"sol", u"doge"}) {
        for (const bool testnet : {false, true}) {
            const std::optional<WalletAddressIssue> issue = WalletAddressCheck::check(family, text, {}, {}, testnet);
            if (!issue) {
                // A usable address is its own canonical form's twin and never empty.
                ZK_FUZZ_CHECK(!text.trimmed().isEmpty());
                ZK_FUZZ_CHECK(WalletAddressCheck::sameAddress(family, text, WalletAddressCheck::canonical(family, text)));
                // The fourth argument is now the text itself, so an address that just passed with
                // it empty must come back as self.
                ZK_FUZZ_CHECK(WalletAddressCheck::check(family, text, {}, text, testnet) == WalletAddressIssue::self);
            }
        }
    }
    if (const std::optional<BtcAddress> btc = walletParseBtc(text, false)) {
        ZK_FUZZ_CHECK(!walletBtcScript(*btc).isEmpty());
        // An address belongs to one network: text read with the flag false must be refused with it
        // true.
        ZK_FUZZ_CHECK(!walletParseBtc(text, true));
    }
    // Bech32 may be written all in capitals but is encoded in lower case, hence toLower(). The
    // bech32m flag goes back in because the two variants differ in their checksum.
    if (const std::optional<WalletBech32> b = walletBech32Decode(text))
        ZK_FUZZ_CHECK(walletBech32Encode(b->hrp, b->data, b->bech32m) == text.toLower());
    const WalletScanned scanned = walletParseScanned(text);
    // Applying a code's own mint or contract again must change nothing, even when it is absent.
    ZK_FUZZ_CHECK(scanned.forSolanaMint(scanned.mint) == scanned);
    ZK_FUZZ_CHECK(scanned.forEvmToken(scanned.contract) == scanned);
    if (scanned.contract) ZK_FUZZ_CHECK(!scanned.contract->isEmpty() && !scanned.forEvmToken(std::nullopt).contract);
    if (scanned.sats) ZK_FUZZ_CHECK(*scanned.sats > 0 && scanned.amount);
    WalletAddressCheck::tronFromHex(text);
    // Hex digits may come in either case, so the bytes are compared, not the text.
    if (const std::optional<QByteArray> bytes = hexDecode(text)) ZK_FUZZ_CHECK(hexDecode(hexEncode(*bytes)) == bytes);
    if (isEvmAddressText(text)) ZK_FUZZ_CHECK(eip55(eip55(text)) == eip55(text));
    // Base58 conversion usually costs the square of the length. An extended key has about 111
    // characters, so 128 still admits it.
    if (text.size() <= 128) {
        if (const std::optional<QByteArray> bytes = base58Decode(text)) ZK_FUZZ_CHECK(base58Encode(*bytes) == text);
        try {
            WalletHdKey::fromBase58(text);
        } catch (const WalletFormatError&) {
        }
    }
    if (const std::optional<QByteArray> sol = walletSolDecode(text)) walletSolIsWallet(text);
    // The phrase is taken as raw bytes because the rebuilt one must match it byte for byte.
    const QByteArray phrase = fuzz::bytesOf(data, size);
    try {
        if (const std::optional<SecureBytes> entropy = walletMnemonicToEntropy(phrase))
            ZK_FUZZ_CHECK(walletMnemonicFromEntropy(*entropy).view() == QByteArrayView(phrase));
    } catch (const WalletFormatError&) {
        // The libFuzzer build carries no resources, so no word list: the replay covers phrases.
    }
    return 0;
}
