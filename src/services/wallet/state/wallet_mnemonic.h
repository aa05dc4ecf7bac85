// Recovery words as people type and paste them: the English BIP-39 list, the
// split of a text into normalised words, the live check and the completions of
// the word being typed, the word at the text cursor and its replacement, and the
// positions a user repeats to prove a backup. Nothing here checks the BIP-39
// checksum: whether a phrase is valid is the vault's answer when it is imported.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// One misspelt or unknown word: its 1-based position in the text and the word.
struct WalletBadWord {
    int position = 0;
    QString word;
    bool operator==(const WalletBadWord&) const = default;
};

struct WalletWordCheck {
    int count = 0;
    QList<WalletBadWord> bad;
    bool lengthOk() const { return count == 12 || count == 15 || count == 18 || count == 21 || count == 24; }
};

// The word list: 2048 distinct lower-case ASCII words in strictly ascending order.
class WalletBip39 {
public:
    // The built-in list (":/assets/wallet/bip39_en.txt"), parsed once per process.
    // A failed read throws WalletFormatError and the next call reads again.
    static const WalletBip39& english();
    // Throws WalletFormatError "bip39 wordlist corrupt" or "bip39 wordlist not sorted".
    static WalletBip39 fromText(const QString& text);

    const QStringList& words() const { return m_words; }
    bool contains(const QString& word) const { return m_wordSet.contains(word); }
    // With typing, a last word the text does not yet end behind counts as good
    // when some list word starts with it.
    WalletWordCheck check(const QString& text, bool typing = false) const;
    // Up to 13 list words starting with the prefix (at least 3 code units); none
    // when the prefix is itself the one word that matches.
    QStringList candidates(const QString& prefix) const;

private:
    WalletBip39() = default;
    bool beginsAnyWord(const QString& prefix) const;

    QStringList m_words;
    QSet<QString> m_wordSet;
};

// The words of a text: lower-cased, split at separators, list numbers and edge
// punctuation stripped, zero-width characters dropped.
QStringList walletMnemonicWords(const QString& text);
// Those words joined by single spaces: the phrase handed to the vault.
QString walletMnemonicNormalize(const QString& text);
// A token without its leading list number and leading and trailing punctuation.
QString walletStripWord(const QString& token);
bool walletIsWordSeparator(char16_t c);

// A text field's value: its text and its selection (base and extent offsets).
struct WalletTextValue {
    QString text;
    int base = -1;
    int extent = -1;
    int start() const { return qMin(base, extent); }
    int end() const { return qMax(base, extent); }
    bool operator==(const WalletTextValue&) const = default;
};

struct WalletWordAt {
    int start = 0;   // first code unit of the word holding the cursor
    int end = 0;     // just behind its last code unit (the word may go on behind the cursor)
    QString prefix;  // the normalised part before the cursor
    bool operator==(const WalletWordAt&) const = default;
};

// The word being typed at a collapsed cursor, or none.
std::optional<WalletWordAt> walletWordAtCursor(const WalletTextValue& value);
// The value with that whole word replaced and the cursor behind the separator
// that follows it; none when the text would exceed kWalletPhraseMaxChars.
std::optional<WalletTextValue> walletReplaceWord(const WalletTextValue& value, const WalletWordAt& at,
                                                 const QString& word);
inline constexpr int kWalletPhraseMaxChars = 400;

// Up to four distinct 0-based positions out of n, uniformly shuffled by the
// platform's secure generator, in the order the user is asked for them.
QList<int> walletPickVerifyPositions(int n);

}  // namespace zk
