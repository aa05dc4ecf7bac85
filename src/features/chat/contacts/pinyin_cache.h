// Chinese names read as pinyin for the contact index and the keyword search.
//
// PinyinReader wraps the platform's transliteration (ICU "Hant-Hans; Han-Latin"):
// traditional characters are read as simplified ones, each character on its own
// (so a word reads syllable by syllable), tones dropped and ü written "v". The
// transliterator is made once, on first use (about a quarter of a second), and
// each character's reading is kept after its first lookup.
//
// PinyinCache keeps the index letter, abbreviation and full pinyin of each
// display name converted; each map empties itself when a 5001st text arrives.
// One per process, owned by the composition root; UI thread only.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

class PinyinReader {
public:
    PinyinReader();
    ~PinyinReader();
    PinyinReader(const PinyinReader&) = delete;
    PinyinReader& operator=(const PinyinReader&) = delete;

    // One of U+4E00..U+9FA5 or "〇".
    static bool isChinese(QChar c) { return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5) || c.unicode() == 0x3007; }

    // The reading of one character in lower-case ASCII without tones; "" when none.
    QString syllable(QChar c);
    // Chinese characters become the first letters of their syllables; the rest is copied.
    QString abbreviation(const QString& text);
    // Chinese characters become their syllables without separators, one without a
    // reading becomes one blank; the rest is copied.
    QString full(const QString& text);
    // Whether the transliterator has been made (it is made by the first reading).
    bool ready() const;

private:
    struct Icu;
    std::unique_ptr<Icu> m_icu;
    QHash<QChar, QString> m_syllables;
};

class PinyinCache {
public:
    static constexpr int kMaxEntries = 5000;

    PinyinCache() = default;

    QString initial(const QString& text, const std::function<QString(const QString&)>& compute);
    QString abbr(const QString& text);
    QString full(const QString& text);
    PinyinReader& reader() { return m_reader; }

    qsizetype initialSize() const { return m_initial.size(); }
    qsizetype abbrSize() const { return m_abbr.size(); }
    qsizetype fullSize() const { return m_full.size(); }

private:
    static QString get(QHash<QString, QString>& map, const QString& text,
                       const std::function<QString(const QString&)>& compute);

    PinyinReader m_reader;
    QHash<QString, QString> m_initial;
    QHash<QString, QString> m_abbr;
    QHash<QString, QString> m_full;
};

}  // namespace zk
