/*
 * Reads Chinese characters as toneless pinyin through ICU and remembers the outcome at two levels.
 * PinyinCache looks a whole text up in one of its maps and on a miss computes it, for abbr and
 * full through PinyinReader. The reader walks the text and takes each Chinese character from
 * syllable, which keeps its own map by character.
 */
#include "features/chat/contacts/pinyin_cache.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace zk {

// Kept behind a pointer so that the ICU headers stay out of the class's header. Once failed is
// set, creation is not tried again and new characters get an empty reading.
struct PinyinReader::Icu {
    std::unique_ptr<icu::Transliterator> han;
    bool failed = false;
};

PinyinReader::PinyinReader() : m_icu(std::make_unique<Icu>()) {}
// Defined here because unique_ptr needs the complete Icu type to delete it.
PinyinReader::~PinyinReader() = default;

bool PinyinReader::ready() const { return m_icu->han != nullptr; }

QString PinyinReader::syllable(QChar c) {
    if (const auto it = m_syllables.constFind(c); it != m_syllables.constEnd()) return *it;
    if (!m_icu->han && !m_icu->failed) {
        UErrorCode status = U_ZERO_ERROR;
        m_icu->han.reset(icu::Transliterator::createInstance("Hant-Hans; Han-Latin", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            m_icu->han.reset();
            m_icu->failed = true;
        }
    }
    QString out;
    if (m_icu->han) {
        icu::UnicodeString u(static_cast<UChar>(c.unicode()));
        m_icu->han->transliterate(u);
        const QString toned = QString::fromUtf16(reinterpret_cast<const char16_t*>(u.getBuffer()), u.length());
        // ü in any tone is "v"; the other tone marks go with the decomposition.
        QString plain;
        for (QChar ch : toned) {
            const char16_t v = ch.unicode();
            // ü must be caught before the decomposition below, which would split it into u and a
            // mark and lose the difference: "lǜ" becomes "lv", while "hǎo" passes through here and
            // ends as "hao".
            if (v == u'ü' || v == u'Ü' || v == u'ǖ' || v == u'ǘ' || v == u'ǚ' || v == u'ǜ') {
                plain += QLatin1Char('v');
                continue;
            }
            plain += ch;
        }
        for (QChar ch : plain.normalized(QString::NormalizationForm_D)) {
            if (ch.category() == QChar::Mark_NonSpacing || ch.isSpace()) continue;
            if (ch.unicode() < 0x80 && ch.isLetter()) {
                out += ch.toLower();
                continue;
            }
            out.clear();  // the character came back unread
            break;
        }
    }
    // Empty readings are stored too, so a character without one is not transliterated again.
    m_syllables.insert(c, out);
    return out;
}

QString PinyinReader::abbreviation(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isChinese(c)) {
            out += c;
            continue;
        }
        const QString s = syllable(c);
        // A character without a reading stands for itself here, while full writes a blank. For
        // "中a国" this method gives "zag" and full gives "zhongaguo".
        out += s.isEmpty() ? c : s.front();
    }
    return out;
}

QString PinyinReader::full(const QString& text) {
    QString out;
    out.reserve(text.size() * 4);
    for (QChar c : text) {
        if (!isChinese(c)) {
            out += c;
            continue;
        }
        const QString s = syllable(c);
        out += s.isEmpty() ? QString(QLatin1Char(' ')) : s;
    }
    return out;
}

QString PinyinCache::get(QHash<QString, QString>& map, const QString& text,
                         const std::function<QString(const QString&)>& compute) {
    if (const auto it = map.constFind(text); it != map.constEnd()) return *it;
    // Tested after a miss only, so asking for a stored text never empties the map.
    if (map.size() >= kMaxEntries) map.clear();
    QString value = compute(text);
    map.insert(text, value);
    return value;
}

// The key is the text alone and a hit skips compute, so callers must pass the same rule each time.
QString PinyinCache::initial(const QString& text, const std::function<QString(const QString&)>& compute) {
    return get(m_initial, text, compute);
}

QString PinyinCache::abbr(const QString& text) {
    // Lower-cased afterwards because the reader copies other text as it is: "A中" becomes "az".
    return get(m_abbr, text, [this](const QString& t) { return m_reader.abbreviation(t).toLower(); });
}

QString PinyinCache::full(const QString& text) {
    return get(m_full, text, [this](const QString& t) { return m_reader.full(t).toLower(); });
}

}  // namespace zk
