// The word tools over the built-in list: the list's own checks, the split of
// typed and pasted text, the live check, completions, the word at the cursor
// with its replacement, and the verify positions.
#include "platform/wallet_core/wallet_error.h"
#include "services/wallet/state/wallet_mnemonic.h"

#include <gtest/gtest.h>

#include <QFile>

namespace zk::test {
namespace wallet_mnemonic_test {

// Checks the word tools mostly through tables of input and expected result, with no state shared
// between the tests. The list text is read straight from the Qt resource, so one test can damage
// copies of it and compare the intact words with WalletBip39::english(), which the check and
// completion tests then use. Cursor and word positions are offsets in UTF-16 code units from 0,
// whereas bad words are numbered from 1.
QString listText() {
    QFile file(QStringLiteral(":/assets/wallet/bip39_en.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// Turns the outcome into text, so that refusals and acceptance fit in one table. An exception of
// another type is not caught and fails the test.
QString refusal(const QString& text) {
    try {
        (void)WalletBip39::fromText(text);
    } catch (const wallet::WalletFormatError& e) {
        return e.message();
    }
    return QStringLiteral("accepted");
}

TEST(WalletMnemonicTest, ListRefusesDamagedTextAndAcceptsLooseLineEnds) {
    const QStringList words = listText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 2048);
    // Applies the damage to a fresh copy, so the cases do not build on each other and words stays
    // intact for the comparison at the end.
    const auto with = [&](auto change) {
        QStringList copy = words;
        change(copy);
        return copy.join(QLatin1Char('\n'));
    };
    const QString corrupt = QStringLiteral("bip39 wordlist corrupt");
    // The rows also fix the order of the checks. A copied first word and a list that is both short
    // and unsorted are reported as corrupt, so the sort message appears only for a list that
    // passes the other checks.
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"2047 words", with([](QStringList& w) { w.removeLast(); }), corrupt},
        {"a duplicate", with([](QStringList& w) { w[1] = w[0]; }), corrupt},
        {"upper case", with([](QStringList& w) { w[5] = w[5].toUpper(); }), corrupt},
        {"a digit", with([](QStringList& w) { w[7] += QLatin1Char('1'); }), corrupt},
        {"out of order", with([](QStringList& w) { w.swapItemsAt(10, 11); }), QStringLiteral("bip39 wordlist not sorted")},
        {"short and unsorted", with([](QStringList& w) { w.swapItemsAt(10, 11); w.removeLast(); }), corrupt},
        {"blank lines and CRLF", words.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n"), QStringLiteral("accepted")},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.expected) << c.name;
    EXPECT_EQ(WalletBip39::english().words(), words);
    // The same address both times: the built-in list is one shared object, which is what lets
    // other tests hold it by reference.
    EXPECT_EQ(&WalletBip39::english(), &WalletBip39::english());
}

TEST(WalletMnemonicTest, WordsOfTypedAndPastedText) {
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {QStringLiteral("1. Abandon\n2. ability\uFF0C3\u3001able"), {"abandon", "ability", "able"}},
        {QStringLiteral("abandon\u200Bability"), {"abandonability"}},
        {QString(), {}},
        {QStringLiteral(" ,;\u3000\uFF1B\n"), {}},
        {QStringLiteral("(1)abandon #3abandon 12abandon"), {"abandon", "abandon", "abandon"}},
        {QStringLiteral("1. (12) \u201Cabout\u201D zoo."), {"about", "zoo"}},
        {QStringLiteral("aban-don 100."), {"aban-don", "0"}},
        {QStringLiteral("\u3010\u0034\u3011\uFF1Aabove"), {"above"}},
    };
    for (const auto& c : cases) EXPECT_EQ(walletMnemonicWords(c.text), c.words) << c.text.toStdString();
    // Normalizing lowers the case and joins the words with single spaces, whatever separated them.
    EXPECT_EQ(walletMnemonicNormalize(QStringLiteral("  Zoo,\tzone ")), QStringLiteral("zoo zone"));
}

TEST(WalletMnemonicTest, CheckCountsLengthAndBadWords) {
    const WalletBip39& list = WalletBip39::english();
    const QString twelve = QStringLiteral("abandon ").repeated(11) + QStringLiteral("about");
    // While typing, the last word is spared if it begins a list word: "abil" passes, but "xyz"
    // does not. A space after "abil" ends the word and makes it bad, whereas a comma does not, and
    // an unfinished word further forward gets no such grace. When not typing, every word must be
    // complete.
    const struct {
        QString text;
        bool typing;
        int count;
        bool lengthOk;
        QList<WalletBadWord> bad;
    } cases[] = {
        {twelve, false, 12, true, {}},
        {twelve + QStringLiteral(" zoo"), false, 13, false, {}},
        {QStringLiteral("abandon ability abl able"), false, 4, false, {{3, "abl"}}},
        {QStringLiteral("abandon abil"), true, 2, false, {}},
        {QStringLiteral("abandon abil "), true, 2, false, {{2, "abil"}}},
        {QStringLiteral("abandon abil,"), true, 2, false, {}},
        {QStringLiteral("abandon abil"), false, 2, false, {{2, "abil"}}},
        {QStringLiteral("abandon xyz"), true, 2, false, {{2, "xyz"}}},
        {QStringLiteral("abandon xyz"), false, 2, false, {{2, "xyz"}}},
        {QStringLiteral("abil abandon"), true, 2, false, {{1, "abil"}}},
    };
    for (const auto& c : cases) {
        const WalletWordCheck got = list.check(c.text, c.typing);
        EXPECT_EQ(got.count, c.count) << c.text.toStdString();
        // Length is judged apart from the words: thirteen good words give no bad entry and still
        // fail here.
        EXPECT_EQ(got.lengthOk(), c.lengthOk) << c.text.toStdString();
        EXPECT_EQ(got.bad, c.bad) << c.text.toStdString() << " typing " << c.typing;
    }
}

TEST(WalletMnemonicTest, CandidatesOfAPrefix) {
    const WalletBip39& list = WalletBip39::english();
    // Two letters are too few to offer anything, although many words begin with "ab"; "abil" below
    // does get its completion.
    EXPECT_TRUE(list.candidates(QStringLiteral("ab")).isEmpty());
    EXPECT_TRUE(list.candidates(QStringLiteral("zoo")).isEmpty());  // complete, begins no other word
    EXPECT_EQ(list.candidates(QStringLiteral("zo")), QStringList{});
    EXPECT_EQ(list.candidates(QStringLiteral("abil")), QStringList{"ability"});
    EXPECT_EQ(list.candidates(QStringLiteral("xyz")), QStringList{});
    // A complete word that begins longer ones stays with them.
    EXPECT_EQ(list.candidates(QStringLiteral("act")), (QStringList{"act", "action", "actor", "actress", "actual"}));
    // Thirteen is the most that is ever offered.
    EXPECT_EQ(list.candidates(QStringLiteral("pro")).size(), 13);
    // A prefix that begins more than 13 words: the first 13 in list order.
    QStringList many;
    // Counts in base 26 over the last three letters: 0 gives "abcaaa", 78 gives "abcada" and 2047
    // gives "abcdat". The words are therefore distinct, lower case and already sorted, as fromText
    // demands.
    for (int i = 0; i < 2048; ++i)
        many << QStringLiteral("abc") + QChar(u'a' + i / 676) + QChar(u'a' + i / 26 % 26) + QChar(u'a' + i % 26);
    const WalletBip39 synthetic = WalletBip39::fromText(many.join(QLatin1Char('\n')));
    EXPECT_EQ(synthetic.candidates(QStringLiteral("abc")), many.mid(0, 13));
    // "abcad" begins the 26 words from index 78 to 103, so the first thirteen start at 78.
    EXPECT_EQ(synthetic.candidates(QStringLiteral("abcad")), many.mid(78, 13));
}

TEST(WalletMnemonicTest, WordAtCursorAndReplace) {
    // The result holds the start and end of the whole word, and the part before the cursor in
    // lower case: "abandon" with the cursor at 4 gives 0, 7 and "aban". Offsets count the raw
    // text, so in the last row the zero-width space takes up a place in 0 to 4 but is missing from
    // "xab".
    const struct {
        QString text;
        int base, extent;
        std::optional<WalletWordAt> at;
    } cursorCases[] = {
        {QStringLiteral("abandon"), 4, 4, WalletWordAt{0, 7, "aban"}},
        {QStringLiteral("zoo Aban"), 8, 8, WalletWordAt{4, 8, "aban"}},
        {QStringLiteral("zoo aban"), 4, 4, std::nullopt},      // at the start of the word
        {QStringLiteral("abandon"), 2, 4, std::nullopt},       // a selection
        {QStringLiteral("abandon"), 9, 9, std::nullopt},       // beyond the text
        {QStringLiteral("abandon"), -1, -1, std::nullopt},
        {QStringLiteral("1."), 2, 2, std::nullopt},            // only a list number
        {QStringLiteral("x\u200Bab"), 4, 4, WalletWordAt{0, 4, "xab"}},
    };
    for (const auto& c : cursorCases)
        EXPECT_EQ(walletWordAtCursor({c.text, c.base, c.extent}), c.at) << c.text.toStdString() << " at " << c.base;

    // The whole word is replaced, not just the part before the cursor. At the end of the text a
    // space is added; elsewhere the separator already there is kept and the cursor moves past it.
    // In "zoo ab zoo", "able" ends at 8 and the cursor lands at 9.
    const struct {
        QString text;
        int cursor;
        QString word;
        std::optional<WalletTextValue> out;
    } replaceCases[] = {
        {QStringLiteral("aban"), 4, QStringLiteral("abandon"), WalletTextValue{"abandon ", 8, 8}},
        {QStringLiteral("abandon"), 4, QStringLiteral("abandon"), WalletTextValue{"abandon ", 8, 8}},
        {QStringLiteral("aban, zoo"), 2, QStringLiteral("abandon"), WalletTextValue{"abandon, zoo", 8, 8}},
        {QStringLiteral("zoo ab zoo"), 6, QStringLiteral("able"), WalletTextValue{"zoo able zoo", 9, 9}},
    };
    for (const auto& c : replaceCases) {
        const WalletTextValue value{c.text, c.cursor, c.cursor};
        const auto at = walletWordAtCursor(value);
        // Must hold before *at is read below.
        ASSERT_TRUE(at) << c.text.toStdString();
        EXPECT_EQ(walletReplaceWord(value, *at, c.word), c.out) << c.text.toStdString();
    }
    // "ab" at the end of a text of L code units becomes "abandon " : L + 6.
    for (const auto& [length, fits] : {std::pair{395, false}, std::pair{394, true}}) {
        // The filler takes length - 3 units and " ab" the other three. 394 grows to 400 and is
        // accepted, while 395 would reach 401 and gives no value.
        const QString text = QString(length - 3, QLatin1Char('z')) + QStringLiteral(" ab");
        const WalletTextValue value{text, length, length};
        const auto at = walletWordAtCursor(value);
        ASSERT_TRUE(at);
        EXPECT_EQ(walletReplaceWord(value, *at, QStringLiteral("abandon")).has_value(), fits) << length;
    }
}

TEST(WalletMnemonicTest, VerifyPositionsAreDistinctAndInRange) {
    // Four positions are drawn, or all of them when there are fewer: 3 gives 3, and 0 gives an
    // empty list.
    for (const auto& [n, size] : {std::pair{12, 4}, std::pair{24, 4}, std::pair{3, 3}, std::pair{0, 0}}) {
        const QList<int> got = walletPickVerifyPositions(n);
        ASSERT_EQ(got.size(), size) << n;
        // The set drops repeats, so equal sizes mean distinct positions.
        EXPECT_EQ(QSet<int>(got.begin(), got.end()).size(), size) << n;
        for (const int p : got) EXPECT_TRUE(p >= 0 && p < n) << n;
    }
    // Every position of 12 comes up across draws, so the shuffle covers the range.
    QSet<int> seen;
    // Stops as soon as all twelve were seen. If the draws are uniform, one position is missed by a
    // draw with chance 8/12, so missing it 200 times in a row is practically impossible.
    for (int i = 0; i < 200 && seen.size() < 12; ++i)
        for (const int p : walletPickVerifyPositions(12)) seen.insert(p);
    EXPECT_EQ(seen.size(), 12);
}

}  // namespace wallet_mnemonic_test
}  // namespace zk::test
