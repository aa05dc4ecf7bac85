// Recovery words as people type and paste them: the split into words, the live
// check, completions, and the word at every cursor position with its replacement.
#include "platform/wallet_core/wallet_error.h"
#include "services/wallet/state/wallet_mnemonic.h"
#include "fuzz_util.h"

#include <QFile>

namespace {

// The built-in list in the replay; the libFuzzer build carries no resources, so
// there a list of its own shape stands in.
const zk::WalletBip39& fuzzList() {
    static const zk::WalletBip39 list = [] {
        try {
            return zk::WalletBip39::english();
        } catch (const zk::wallet::WalletFormatError&) {
            QStringList words;
            for (int i = 0; i < 2048; ++i)
                words << QStringLiteral("ab") + QChar(u'a' + i / 676) + QChar(u'a' + i / 26 % 26) + QChar(u'a' + i % 26);
            return zk::WalletBip39::fromText(words.join(QLatin1Char('\n')));
        }
    }();
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    if (size > 2048) return 0;
    const QString text = fuzz::textOf(data, size);
    const QStringList words = walletMnemonicWords(text);
    for (const QString& word : words) {
        ZK_FUZZ_CHECK(!word.isEmpty());
        ZK_FUZZ_CHECK(walletStripWord(word) == word || walletStripWord(word).size() < word.size());
    }
    // The phrase handed on holds the words and single spaces only.
    const QString normal = walletMnemonicNormalize(text);
    ZK_FUZZ_CHECK(normal.split(QLatin1Char(' ')) == (words.isEmpty() ? QStringList{QString()} : words));
    const WalletBip39& list = fuzzList();
    for (const bool typing : {false, true}) {
        const WalletWordCheck check = list.check(text, typing);
        ZK_FUZZ_CHECK(check.count == words.size() && check.bad.size() <= check.count);
    }
    for (int cursor = 0; cursor <= text.size(); ++cursor) {
        const WalletTextValue value{text, cursor, cursor};
        const std::optional<WalletWordAt> at = walletWordAtCursor(value);
        if (!at) continue;
        ZK_FUZZ_CHECK(at->start < cursor && at->end >= cursor && !at->prefix.isEmpty());
        const QStringList offered = list.candidates(at->prefix);
        ZK_FUZZ_CHECK(offered.size() <= 13);
        for (const QString& word : offered) {
            ZK_FUZZ_CHECK(word.startsWith(at->prefix));
            if (const std::optional<WalletTextValue> next = walletReplaceWord(value, *at, word))
                ZK_FUZZ_CHECK(next->text.size() <= kWalletPhraseMaxChars && next->base <= next->text.size());
        }
    }
    return 0;
}
