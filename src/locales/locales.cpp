#include "locales/locales.h"

#include "core/json.h"
#include "core/kv_box.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QResource>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zk {

namespace locales_detail {

QString languageOf(const QString& code) {
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code.at(i) == QLatin1Char('_') || code.at(i) == QLatin1Char('-')) return code.left(i);
    }
    return code;
}

// Codes become box keys; keep them to the shape language codes have.
bool usableCode(const QString& code) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2,3}([_-][A-Za-z0-9]{1,8}){0,2}")));
    return re.match(code).hasMatch();
}

KvBox& packBox() { return KvBox::open(Locales::packBoxName()); }
}  // namespace locales_detail

QString fillTextParams(const QString& text, const QMap<QString, QString>& params) {
    if (params.isEmpty() || !text.contains(QLatin1Char('@'))) return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('@')) {
            out.append(c);
            ++i;
            continue;
        }
        const QStringView rest = QStringView(text).mid(i + 1);
        const QString* bestName = nullptr;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            if (it.key().isEmpty() || !rest.startsWith(it.key())) continue;
            if (!bestName || it.key().size() > bestName->size()) bestName = &it.key();
        }
        if (bestName) {
            out.append(params.value(*bestName));
            i += 1 + bestName->size();
        } else {
            out.append(c);
            ++i;
        }
    }
    return out;
}

QStringList Locales::builtinLangCodes() {
    return {QStringLiteral("en_US"), QStringLiteral("zh_CN"), QStringLiteral("ms_MY")};
}

bool Locales::isBuiltin(const QString& code) { return builtinLangCodes().contains(code); }

QString Locales::builtinAssetPath(const QString& code) {
    return QStringLiteral("assets/langs/") + code + QStringLiteral(".json");
}

QString Locales::resourcePath(const QString& assetPath) { return QStringLiteral(":/") + assetPath; }

namespace locales_detail {

// Reads a pack's flat object straight into the table. The document model keeps
// keys in order and looks each new key up in a list, which grows with the
// square of the pack; a pack needs neither. Stops at the first nested value,
// which the caller reads the slow way.
class PackReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit PackReader(LangPack& pack) : m_pack(pack) {}

    bool null() { return m_strict ? false : put(QString()); }
    bool boolean(bool v) { return put(v ? QStringLiteral("true") : QStringLiteral("false")); }
    bool number_integer(number_integer_t v) { return put(QString::number(v)); }
    bool number_unsigned(number_unsigned_t v) { return put(QString::number(v)); }
    bool number_float(number_float_t v, const string_t&) { return put(jsonText(Json(v))); }
    bool string(string_t& v) { return put(toQString(v)); }
    bool binary(binary_t&) { return false; }
    bool key(string_t& v) {
        m_key = toQString(v);
        return true;
    }
    bool start_object(std::size_t) {
        if (m_depth++ == 0) return true;
        m_nested = true;
        return false;
    }
    bool end_object() {
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) {
        m_nested = m_depth > 0;
        return false;
    }
    bool end_array() { return false; }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

    void setStrict(bool strict) { m_strict = strict; }
    bool nested() const { return m_nested; }

private:
    bool put(QString text) {
        if (m_depth != 1) return false;  // a bare value is no pack
        m_pack.insert(m_key, std::move(text));
        return true;
    }

    LangPack& m_pack;
    QString m_key;
    int m_depth = 0;
    bool m_strict = false;
    bool m_nested = false;
};

// A pack as built in and as downloaded: one object of string values. Read in
// one pass over the bytes, each text converted from UTF-8 once; none when the
// document is anything else (other values, bad UTF-8, a syntax error), which
// the JSON reader then decides. A start spends a quarter of what the general
// reader took on the present language's pack.
class FlatPackReader {
public:
    explicit FlatPackReader(const QByteArray& json) : m_p(json.constData()), m_end(json.constData() + json.size()) {}
    FlatPackReader(const char* from, const char* to) : m_p(from), m_end(to) {}
    // One JSON string at the reader's start.
    bool readString(QString& out) { return string(out); }

    std::optional<LangPack> read() {
        LangPack pack;
        pack.reserve((m_end - m_p) / 48);  // about one entry per 50 bytes of a pack
        skipSpace();
        if (!take('{')) return std::nullopt;
        skipSpace();
        if (take('}')) return atEnd() ? std::optional<LangPack>(std::move(pack)) : std::nullopt;
        for (;;) {
            QString key;
            QString text;
            if (!string(key)) return std::nullopt;
            skipSpace();
            if (!take(':')) return std::nullopt;
            skipSpace();
            if (!string(text)) return std::nullopt;
            pack.insert(key, std::move(text));
            skipSpace();
            if (take(',')) {
                skipSpace();
                continue;
            }
            if (take('}')) return atEnd() ? std::optional<LangPack>(std::move(pack)) : std::nullopt;
            return std::nullopt;
        }
    }

private:
    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    bool take(char c) {
        if (m_p == m_end || *m_p != c) return false;
        ++m_p;
        return true;
    }
    bool atEnd() {
        skipSpace();
        return m_p == m_end;
    }
    // UTF-8 bytes as UTF-16, refused when not valid.
    bool appendUtf8(QString& out, const char* from, const char* to) {
        if (from == to) return true;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out += decoder(QByteArrayView(from, to - from));
        return !decoder.hasError();
    }
    // A run of plain ASCII needs no decoder (its set-up costs more than the copy).
    bool appendRun(QString& out, const char* from, const char* to, bool ascii) {
        if (!ascii) return appendUtf8(out, from, to);
        out += QLatin1StringView(from, to - from);
        return true;
    }
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool hex4(char16_t& unit) {
        if (m_end - m_p < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(m_p[i]);
            if (d < 0) return false;
            unit = char16_t(unit << 4 | d);
        }
        m_p += 4;
        return true;
    }
    // A JSON string as JSON reads it: escapes decoded, surrogates only in
    // pairs, no raw control characters.
    bool string(QString& out) {
        if (!take('"')) return false;
        const char* run = m_p;
        bool ascii = true;  // whether the run so far is plain ASCII, as keys and most texts are
        while (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                if (!appendRun(out, run, m_p, ascii)) return false;
                ++m_p;
                return true;
            }
            if (c < 0x20) return false;
            if (c != '\\') {
                ascii = ascii && c < 0x80;
                ++m_p;
                continue;
            }
            if (!appendRun(out, run, m_p, ascii)) return false;
            ascii = true;
            if (++m_p == m_end) return false;
            const char e = *m_p++;
            switch (e) {
                case '"': out += QLatin1Char('"'); break;
                case '\\': out += QLatin1Char('\\'); break;
                case '/': out += QLatin1Char('/'); break;
                case 'b': out += QLatin1Char('\b'); break;
                case 'f': out += QLatin1Char('\f'); break;
                case 'n': out += QLatin1Char('\n'); break;
                case 'r': out += QLatin1Char('\r'); break;
                case 't': out += QLatin1Char('\t'); break;
                case 'u': {
                    char16_t unit = 0;
                    if (!hex4(unit)) return false;
                    if (QChar::isLowSurrogate(unit)) return false;
                    if (QChar::isHighSurrogate(unit)) {
                        char16_t low = 0;
                        if (!take('\\') || !take('u') || !hex4(low) || !QChar::isLowSurrogate(low)) return false;
                        out += QChar(unit);
                        out += QChar(low);
                    } else {
                        out += QChar(unit);
                    }
                    break;
                }
                default: return false;
            }
            run = m_p;
        }
        return false;
    }

    const char* m_p;
    const char* m_end;
};

// The document-model reading, for a pack with nested values (written as JSON text).
std::optional<LangPack> decodeNestedPack(const QByteArray& json) {
    auto parsed = parseJson(json);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    LangPack pack;
    pack.reserve(static_cast<qsizetype>(parsed->size()));
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        const Json& v = it.value();
        QString text;
        if (v.is_string() || v.is_number() || v.is_boolean()) {
            text = jsonText(v);
        } else if (!v.is_null()) {
            text = toQString(v.dump());
        }
        pack.insert(toQString(it.key()), text);
    }
    return pack;
}

}  // namespace locales_detail

std::optional<LangPack> Locales::decodePack(const QByteArray& json, bool strict) {
    if (strict && json.size() > kMaxPackBytes) return std::nullopt;
    if (std::optional<LangPack> flat = locales_detail::FlatPackReader(json).read()) {
        if (strict && flat->isEmpty()) return std::nullopt;
        return flat;
    }
    LangPack pack;
    locales_detail::PackReader reader(pack);
    reader.setStrict(strict);
    const char* first = json.constData();
    const bool ok = Json::sax_parse(first, first + json.size(), &reader);
    if (!ok) {
        if (strict || !reader.nested()) return std::nullopt;
        return locales_detail::decodeNestedPack(json);
    }
    if (strict && pack.isEmpty()) return std::nullopt;
    return pack;
}

namespace locales_detail {
// A built-in pack as an index of its keys over its bytes. A start looks up a
// few dozen of its thousands of texts, so decoding them all (and a string for
// each) would be most of what the app does before its first frame. The pack is
// read only as far as the texts asked for: the packs list a start's texts
// first, so a start reads (and keeps in memory) their first pages alone. Only a
// flat pack with plain ASCII keys is indexed; one that turns out otherwise is
// broken() from then on, for the caller to decode whole.
class BuiltinPackIndex {
public:
    static std::unique_ptr<BuiltinPackIndex> open(QByteArray json) {
        auto index = std::unique_ptr<BuiltinPackIndex>(new BuiltinPackIndex(std::move(json)));
        if (!index->begin()) return nullptr;
        return index;
    }
    bool isEmpty() const { return m_done && m_at.empty(); }
    bool broken() const { return m_broken; }
    // How far the pack has been read.
    qsizetype readBytes() const { return m_p - m_json.constData(); }
    // The text of key, decoded once; null when absent, empty or unreadable.
    const QString* find(const QString& key) const {
        if (const auto it = m_texts.find(key); it != m_texts.end()) return it->second.isEmpty() ? nullptr : &it->second;
        const QByteArray raw = key.toUtf8();
        const std::string_view wanted(raw.constData(), size_t(raw.size()));
        const quint32 hash = hashOf(wanted);
        const Entry* at = nullptr;
        for (const Entry& e : m_at)
            if (e.hash == hash && keyOf(e) == wanted) {
                at = &e;
                break;
            }
        while (!at && !m_done) {
            if (!next()) return nullptr;
            if (m_at.back().hash == hash && keyOf(m_at.back()) == wanted) at = &m_at.back();
        }
        if (!at) return nullptr;
        QString text;
        if (!FlatPackReader(m_json.constData() + at->text, m_json.constData() + m_json.size()).readString(text))
            text.clear();
        const QString& kept = m_texts.emplace(key, std::move(text)).first->second;
        return kept.isEmpty() ? nullptr : &kept;
    }

private:
    explicit BuiltinPackIndex(QByteArray json) : m_json(std::move(json)), m_p(m_json.constData()) {}

    const char* end() const { return m_json.constData() + m_json.size(); }
    void space() const {
        while (m_p < end() && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    bool take(char c) const {
        if (m_p == end() || *m_p != c) return false;
        ++m_p;
        return true;
    }
    static quint32 hashOf(std::string_view key) {
        quint32 h = 2166136261u;  // FNV-1a
        for (const char c : key) h = (h ^ quint8(c)) * 16777619u;
        return h;
    }

    // The opening brace, and whether the pack is empty.
    bool begin() {
        if (m_json.size() > std::numeric_limits<quint32>::max()) return false;
        space();
        if (!take('{')) return false;
        space();
        if (take('}')) {
            space();
            m_done = true;
            return m_p == end();
        }
        return true;
    }

    // Reads the next key and the bounds of its text; at the closing brace the
    // pack is done. False (and broken from then on) where it is not a flat
    // pack of plain keys.
    bool next() const {
        if (!take('"')) return fail();
        const char* key = m_p;
        while (m_p < end() && *m_p != '"') {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c < 0x20 || c >= 0x80 || c == '\\') return fail();
            ++m_p;
        }
        if (m_p == end()) return fail();
        const std::string_view name(key, size_t(m_p - key));
        ++m_p;
        space();
        if (!take(':')) return fail();
        space();
        if (m_p == end() || *m_p != '"') return fail();
        const qsizetype text = m_p - m_json.constData();
        // To the closing quote: one not escaped by an odd run of backslashes.
        // What lies between is checked when the text is decoded.
        for (++m_p;;) {
            const auto* quote = static_cast<const char*>(std::memchr(m_p, '"', end() - m_p));
            if (!quote) return fail();
            const char* b = quote;
            while (b > m_p && b[-1] == '\\') --b;
            m_p = quote + 1;
            if ((quote - b) % 2 == 0) break;
        }
        m_at.push_back({hashOf(name), quint32(key - m_json.constData()), quint32(text)});
        space();
        if (take(',')) {
            space();
            return true;
        }
        if (!take('}')) return fail();
        space();
        if (m_p != end()) return fail();
        m_done = true;
        return true;
    }
    bool fail() const {
        m_broken = true;
        m_done = true;
        return false;
    }

    // Offsets into the pack: 12 bytes a key read.
    struct Entry {
        quint32 hash;
        quint32 key;   // the key's first byte
        quint32 text;  // its text's opening quote
    };

    // The key's bytes: up to the last quote before its text's (only space and
    // the colon lie between).
    std::string_view keyOf(const Entry& e) const {
        const char* key = m_json.constData() + e.key;
        const char* quote = m_json.constData() + e.text - 1;
        while (*quote != '"') --quote;
        return {key, size_t(quote - key)};
    }

    QByteArray m_json;
    mutable const char* m_p;
    mutable bool m_done = false;
    mutable bool m_broken = false;
    // In the pack's order; a key the pack repeats is found as it first comes
    // (the built-in packs repeat none).
    mutable std::vector<Entry> m_at;
    mutable std::unordered_map<QString, QString> m_texts;
};

// The packs are stored uncompressed in the module, which stays loaded: the
// pack's own bytes are used where they are instead of half a megabyte copied
// to the heap.
// A resource folder's children by name (QResource lists them to subclasses only).
struct ResourceFolder : QResource {
    using QResource::children;
    using QResource::QResource;
};

QByteArray readBuiltinBytes(const QString& code) {
    const QString path = Locales::resourcePath(Locales::builtinAssetPath(code));
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace locales_detail

const LangPack* Locales::packOf(const QString& code) const {
    auto it = m_table.find(code);
    return it == m_table.end() || it->second.isEmpty() ? nullptr : &it->second;
}

// A built-in pack is indexed the first time it is asked for: a start in one
// language reads one pack (and English once a text is missing from it). One
// the index cannot take is decoded whole into the table.
const locales_detail::BuiltinPackIndex* Locales::indexOf(const QString& code) const {
    if (!m_builtinPacks || !isBuiltin(code) || m_table.count(code)) return nullptr;
    auto it = m_indexed.find(code);
    if (it == m_indexed.end()) {
        QByteArray bytes = locales_detail::readBuiltinBytes(code);
        std::unique_ptr<locales_detail::BuiltinPackIndex> index = locales_detail::BuiltinPackIndex::open(bytes);
        if (!index) {
            std::optional<LangPack> pack = decodePack(bytes, false);
            if (!pack) qWarning() << "locales: built-in pack unreadable:" << code;
            m_table.emplace(code, pack ? std::move(*pack) : LangPack());
            return nullptr;
        }
        it = m_indexed.emplace(code, std::move(index)).first;
    }
    return it->second.get();
}

const QString* Locales::textIn(const QString& code, const QString& key) const {
    if (const locales_detail::BuiltinPackIndex* index = indexOf(code)) {
        const QString* text = index->find(key);
        if (!index->broken()) return text;
        // Not a pack the index can read after all: decoded whole from now on.
        std::optional<LangPack> pack = decodePack(locales_detail::readBuiltinBytes(code), false);
        if (!pack) qWarning() << "locales: built-in pack unreadable:" << code;
        m_indexed.erase(code);
        m_table.emplace(code, pack ? std::move(*pack) : LangPack());
    }
    const LangPack* pack = packOf(code);
    if (!pack) return nullptr;
    auto it = pack->constFind(key);
    if (it == pack->constEnd() || it->isEmpty()) return nullptr;
    return &*it;
}


void Locales::loadBuiltinPacks() {
    auto& t = m_table;
    m_builtinPacks = true;
    // Compiled in: present unless the build left it out. Read on first use: the
    // folder's listing names them without reading a byte of them (a file's size
    // would read its first page, and the kernel the pages around it).
    const QStringList files = locales_detail::ResourceFolder(resourcePath(QStringLiteral("assets/langs"))).children();
    for (const QString& code : builtinLangCodes()) {
        if (files.contains(builtinAssetPath(code).section(QLatin1Char('/'), -1))) continue;
        t[code] = LangPack();
        throw LanguagePackError("built-in language pack unreadable: " + code.toStdString());
    }
}

qsizetype Locales::builtinBytesRead(const QString& code) const {
    const auto it = m_indexed.find(code);
    return it == m_indexed.end() ? 0 : it->second->readBytes();
}

// A built-in pack counts as loaded before it is read: it is read on its first
// text, which at a start comes after the splash's first frame.
bool Locales::isLoaded(const QString& code) const {
    if (m_builtinPacks && isBuiltin(code) && !m_table.count(code)) {
        const auto it = m_indexed.find(code);
        return it == m_indexed.end() || !it->second->isEmpty();
    }
    return packOf(code) != nullptr;
}

QStringList Locales::loadedCodes() const {
    QStringList codes;
    for (const auto& [code, pack] : m_table) codes << code;
    for (const auto& [code, index] : m_indexed)
        if (!m_table.count(code)) codes << code;
    codes.sort();
    return codes;
}

Locales::Locales(const QLocale& deviceLocale, bool builtinPacks) : m_device(deviceLocale) {
    if (builtinPacks) loadBuiltinPacks();
    QString code = KvBox::defaultBox().text(presentKey());
    if (code.isEmpty()) code = matchDeviceLocale().value_or(QStringLiteral("en_US"));
    m_packCode = code;
    m_present.set(code);
    loadPack(code);
}

Locales::~Locales() = default;

std::optional<QString> Locales::matchDeviceLocale() const {
    const QString language = normalizeLanguageCode(QLocale::languageToCode(m_device.language()));
    if (m_device.territory() != QLocale::AnyTerritory) {
        const QString code =
            language + QLatin1Char('_') + normalizeRegionCode(QLocale::territoryToCode(m_device.territory()));
        if (isLoaded(code)) return code;
    }
    QStringList parts{language};
    if (m_device.script() != QLocale::AnyScript) parts << QLocale::scriptToCode(m_device.script());
    if (m_device.territory() != QLocale::AnyTerritory) parts << QLocale::territoryToCode(m_device.territory());
    const QString full = parts.join(QLatin1Char('_'));
    if (isLoaded(full)) return full;
    return std::nullopt;
}

QList<LangLocale> Locales::supportedLocales() {
    QList<LangLocale> out;
    for (const LangRow& row : langTable()) {
        const QStringList parts = row.code.split(QLatin1Char('_'));
        if (parts.size() != 2) continue;
        const QString language = normalizeLanguageCode(parts.at(0));
        if (QLocale::codeToLanguage(language) == QLocale::AnyLanguage) continue;
        out.append(LangLocale{language, parts.at(1)});
    }
    return out;
}

LangLocale Locales::presentLocale() {
    const QString stored = KvBox::defaultBox().text(presentKey());
    if (!stored.isEmpty()) {
        m_present.set(stored);
        return getLangCountry(stored);
    }
    const std::optional<QString> device = matchDeviceLocale();
    if (!device) return LangLocale{QStringLiteral("en"), QStringLiteral("US")};
    m_present.set(*device);
    return getLangCountry(*device);
}

void Locales::applyLocale(const LangLocale& locale) {
    QLocale::setDefault(locale.toQLocale());
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QEvent ev(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &ev);
    }
}

void Locales::updateLocale(const QString& code) {
    const QString before = m_present.get();
    LangLocale lc = getLangCountry(code);
    if (lc.language.isEmpty()) {
        lc = LangLocale{QStringLiteral("en"), QStringLiteral("US")};
    } else {
        lc.language = normalizeLanguageCode(lc.language);
    }
    // A stored pack that is not in the table yet is loaded before anyone redraws.
    loadPack(code);
    m_packCode = code;
    m_present.set(lc.name());
    applyLocale(lc);
    if (m_present.get() != before) {
        if (m_forLanguage) m_forLanguage();
    }
    KvBox::defaultBox().put(presentKey(), toStd(code));
}

bool Locales::loadPack(const QString& code) {
    if (isLoaded(code)) return true;
    KvBox& box = locales_detail::packBox();
    const std::optional<Json> stored = box.get(packKey(code));
    if (!stored || (stored->is_string() && stored->get<std::string>().empty())) return false;
    std::optional<LangPack> pack;
    if (stored->is_string()) pack = decodePack(QByteArray::fromStdString(stored->get<std::string>()), false);
    if (!pack) {
        qWarning() << "locales: stored pack unreadable, removed:" << code;
        dropStoredPack(code);
        return false;
    }
    publish(code, std::move(*pack));
    return true;
}

void Locales::dropStoredPack(const QString& code) {
    KvBox& box = locales_detail::packBox();
    box.remove(packKey(code));
    box.remove(metaKey(code));
}

bool Locales::hasPack(const QString& code) {
    if (isBuiltin(code)) return true;
    return !locales_detail::packBox().text(packKey(code)).isEmpty();
}

bool Locales::saveDownloaded(const QString& code, const LangPack& table, const QString& etag) {
    if (!locales_detail::usableCode(code) || table.isEmpty()) return false;
    // Sorted keys keep the stored text stable between saves of the same pack.
    std::map<QString, QString> sorted(table.constKeyValueBegin(), table.constKeyValueEnd());
    Json obj = Json::object();
    for (const auto& [k, v] : sorted) obj[toStd(k)] = toStd(v);
    KvBox& box = locales_detail::packBox();
    bool ok = box.put(packKey(code), obj.dump());
    Json meta{{"keys", table.size()}, {"at", QDateTime::currentMSecsSinceEpoch()}};
    if (!etag.isEmpty()) meta["etag"] = toStd(etag);
    ok = box.put(metaKey(code), meta) && ok;
    publish(code, table);
    return ok;
}

std::optional<Json> Locales::packMeta(const QString& code) {
    std::optional<Json> meta = locales_detail::packBox().get(metaKey(code));
    if (!meta || !meta->is_object()) return std::nullopt;
    return meta;
}

std::optional<QString> Locales::packEtag(const QString& code) {
    const std::optional<Json> meta = packMeta(code);
    if (!meta) return std::nullopt;
    auto it = meta->find("etag");
    if (it == meta->end() || !it->is_string()) return std::nullopt;
    return toQString(it->get<std::string>());
}

void Locales::publish(const QString& code, LangPack table) {
    m_table[code] = std::move(table);
    Q_EMIT packPublished(code);
    // Views that show the present language redraw with the new texts.
    if (code == m_present.get() || code == m_packCode) m_present.refresh();
}

QCoro::Task<Locales::DownloadOutcome> Locales::downloadPack(QString code) {
    if (!m_downloader) co_return DownloadOutcome::NoSource;
    if (!locales_detail::usableCode(code)) co_return DownloadOutcome::Refused;
    QPointer<Locales> guard(this);
    std::shared_ptr<LangPackDownloader> source = m_downloader;
    const bool stored = !locales_detail::packBox().text(packKey(code)).isEmpty();
    const QString knownEtag = stored ? packEtag(code).value_or(QString()) : QString();
    const LangPackDownload got = co_await source->fetch(code, knownEtag);
    if (!guard) co_return DownloadOutcome::Failed;
    switch (got.status) {
        case LangPackDownload::Status::NotModified:
            if (!stored || knownEtag.isEmpty()) co_return DownloadOutcome::Failed;
            co_return loadPack(code) ? DownloadOutcome::Unchanged : DownloadOutcome::Failed;
        case LangPackDownload::Status::NotFound:
            co_return DownloadOutcome::NotFound;
        case LangPackDownload::Status::Failed:
            qWarning() << "locales: pack download failed:" << code << got.error;
            co_return DownloadOutcome::Failed;
        case LangPackDownload::Status::Fresh:
            break;
    }
    std::optional<LangPack> pack = decodePack(got.body, true);
    if (!pack) {
        qWarning() << "locales: downloaded pack refused (damaged):" << code;
        co_return DownloadOutcome::Refused;
    }
    co_return saveDownloaded(code, *pack, got.etag) ? DownloadOutcome::Saved : DownloadOutcome::Failed;
}

std::optional<QString> Locales::lookup(const QString& key) const {
    const QString& present = m_present.get();
    if (const QString* t = textIn(present, key)) return *t;
    if (m_packCode != present) {
        if (const QString* t = textIn(m_packCode, key)) return *t;
    }
    // Another pack of the same language: built-in ones first, then the rest in order.
    const QString language = normalizeLanguageCode(locales_detail::languageOf(present));
    auto sameLanguage = [&](const QString& code) {
        return code != present && normalizeLanguageCode(locales_detail::languageOf(code)) == language;
    };
    for (const QString& code : builtinLangCodes()) {
        if (!sameLanguage(code)) continue;
        if (const QString* t = textIn(code, key)) return *t;
    }
    for (const auto& [code, pack] : m_table) {
        if (isBuiltin(code) || !sameLanguage(code)) continue;
        if (const QString* t = textIn(code, key)) return *t;
    }
    if (const QString* t = textIn(QStringLiteral("en_US"), key)) return *t;
    return std::nullopt;
}

QString Locales::translate(const QString& key, const QMap<QString, QString>& params) const {
    return fillTextParams(lookup(key).value_or(key), params);
}

}  // namespace zk
