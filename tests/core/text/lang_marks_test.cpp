// Brackets, list commas, semicolons, colons and the space between words follow the present language.
#include "core/text/lang_marks.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::lang_marks_test {

// A translator that supplies nothing but a language code. Its lifetime is the binding: the
// constructor registers it and the destructor leaves no translator bound, so two of these must not
// overlap in time.
class CodeOnly : public Translator {
public:
    // The code is stored before the object is registered, so a lookup through the registry finds
    // it already set.
    explicit CodeOnly(QString code) : m_code(std::move(code)) { Registry::instance().bind<Translator>(this); }
    ~CodeOnly() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return m_code; }
    QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }

private:
    QString m_code;
};

// English, Malay and French share the ASCII marks followed by a space, while Chinese and Japanese
// use full-width marks without one. The codes come with "_", with "-" and without a region, and
// all three forms must be understood.
TEST(LangMarksTest, BracketsAndListsInEachLanguage) {
    struct Case {
        const char* code;
        const char* bracketed;
        const char* list;
        const char* clauses;
        const char* labelled;
        const char* wordSpace;
    } cases[] = {
        {"en_US", "Price (MYR)", "S, M", "Mon 9, 10; Wed 8", "Size: M", " "},
        {"ms_MY", "Price (MYR)", "S, M", "Mon 9, 10; Wed 8", "Size: M", " "},
        {"fr", "Price (MYR)", "S, M", "Mon 9, 10; Wed 8", "Size: M", " "},
        {"zh_CN", "Price（MYR）", "S、M", "Mon 9, 10；Wed 8", "Size：M", ""},
        {"zh-TW", "Price（MYR）", "S、M", "Mon 9, 10；Wed 8", "Size：M", ""},
        {"ja_JP", "Price（MYR）", "S、M", "Mon 9, 10；Wed 8", "Size：M", ""},
    };
    for (const Case& c : cases) {
        // Bound for one pass only. The destructor runs at the end of each pass, so no translator
        // is left for the check after the loop.
        CodeOnly lang(QString::fromLatin1(c.code));
        EXPECT_EQ(withBracketed("Price", "MYR"), QString::fromUtf8(c.bracketed)) << c.code;
        EXPECT_EQ(withBracketed("Price", ""), "Price") << c.code << ": nothing inside, no brackets";
        EXPECT_EQ(joinedList({"S", "M"}), QString::fromUtf8(c.list)) << c.code;
        // "S, M" without its space is "S,M", so listMark() must give the bare comma.
        EXPECT_EQ(joinedList({"S", "M"}).remove(QLatin1Char(' ')), QStringList({"S", "M"}).join(listMark()))
            << c.code << ": the list's own mark, without its space";
        // The comma inside "Mon 9, 10" belongs to the item and stays as it is in every language;
        // only the mark between items changes.
        EXPECT_EQ(joinedClauses({"Mon 9, 10", "Wed 8"}), QString::fromUtf8(c.clauses)) << c.code;
        EXPECT_EQ(labelled("Size", "M"), QString::fromUtf8(c.labelled)) << c.code;
        EXPECT_EQ(wordSpace(), QString::fromUtf8(c.wordSpace)) << c.code;
    }
    EXPECT_EQ(withBracketed("Price", "MYR"), "Price (MYR)") << "without a translator the app speaks English";
}

}  // namespace zk::lang_marks_test
