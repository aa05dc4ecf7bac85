// The translation tables and the choice of language for the whole app.
//
// Three packs are built in (compiled into the binary as Qt resources); further
// packs are downloaded and kept in the key-value box "langs" together with their
// metadata. The chosen language is stored under "locales:present" in the default
// box. The composition root registers Locales as the zk::Translator, so zk::tr() finds it.
#pragma once

#include "core/json.h"
#include "core/registry.h"
#include "core/rx.h"
#include "core/translator.h"
#include "locales/lang_pack_downloader.h"
#include "locales/lang_table.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

// One language pack: translation key → text.
using LangPack = QHash<QString, QString>;

// A built-in pack that cannot be read or decoded.
namespace locales_detail {
class BuiltinPackIndex;
}

class LanguagePackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills "@name" parameters. At each "@" the longest parameter name that follows
// is replaced; the text is scanned once, so values are never substituted again.
QString fillTextParams(const QString& text, const QMap<QString, QString>& params);

class Locales : public QObject, public Translator, public Lifecycle {
    Q_OBJECT
public:
    enum class DownloadOutcome {
        Saved,      // a new pack was stored and is in use
        Unchanged,  // the server said the stored pack is current
        Refused,    // the download arrived damaged; nothing changed
        Failed,     // the download failed; nothing changed
        NotFound,   // the server has no pack for the code; nothing changed
        NoSource,   // no downloader is wired
    };

    static QString presentKey() { return QStringLiteral("locales:present"); }
    static QString packKey(const QString& code) { return QStringLiteral("langs:") + code; }
    static QString metaKey(const QString& code) { return QStringLiteral("meta:") + code; }
    static QString packBoxName() { return QStringLiteral("langs"); }
    // Largest downloaded pack accepted, in bytes of JSON.
    static constexpr qsizetype kMaxPackBytes = 4 * 1024 * 1024;

    // "en_US", "zh_CN", "ms_MY", in this order.
    static QStringList builtinLangCodes();
    static bool isBuiltin(const QString& code);
    // "assets/langs/<code>.json" and its resource path ":/assets/langs/<code>.json".
    static QString builtinAssetPath(const QString& code);
    static QString resourcePath(const QString& assetPath);

    // Whether the translation table holds a non-empty pack for code (a built-in
    // pack is read for the question).
    bool isLoaded(const QString& code) const;
    // The codes whose packs are in the translation table, in order.
    QStringList loadedCodes() const;
    // How many bytes of the built-in pack of code its texts asked for so far
    // have read (none before its first text, or once it is decoded whole).
    qsizetype builtinBytesRead(const QString& code) const;

    // Decodes a pack: a JSON object whose values become texts. Strict decoding
    // (downloads) also refuses empty packs, nested values and oversized input.
    static std::optional<LangPack> decodePack(const QByteArray& json, bool strict);

    // With builtinPacks, checks that the built-in packs are there (throws
    // LanguagePackError when one is missing) and reads each into the
    // translation table when a look-up first needs it; then finds the
    // default box, fixes the present language (stored, else the device language
    // when a pack is loaded for it, else "en_US") and loads its pack.
    Locales(const QLocale& deviceLocale, bool builtinPacks);
    ~Locales() override;

    // The present language code ("en_US"; after updateLocale the normalised form).
    const Rx<QString>& present() const { return m_present; }

    // The locales to declare to Qt: rows of the language table of the form
    // language_region whose language Qt knows.
    static QList<LangLocale> supportedLocales();
    // The locale the root view starts with.
    LangLocale presentLocale();
    // Switches the language of the app and stores code, unchanged.
    void updateLocale(const QString& code);
    // Whether a pack for code is in the translation table afterwards; a stored
    // pack that cannot be decoded is deleted with its metadata.
    bool loadPack(const QString& code);
    // Whether a pack is built in or stored.
    static bool hasPack(const QString& code);
    // Stores and publishes a downloaded pack. False when code or table is not
    // usable (nothing changes) or when the box could not be written.
    bool saveDownloaded(const QString& code, const LangPack& table, const QString& etag = {});
    static std::optional<Json> packMeta(const QString& code);
    static std::optional<QString> packEtag(const QString& code);

    // The source of downloadable packs; without one downloadPack answers NoSource.
    void setDownloader(std::shared_ptr<LangPackDownloader> downloader) { m_downloader = std::move(downloader); }
    const std::shared_ptr<LangPackDownloader>& downloader() const { return m_downloader; }
    // Downloads the pack of code (sending the stored entity tag) and stores it.
    // A damaged download is refused and the packs in use stay as they are.
    QCoro::Task<DownloadOutcome> downloadPack(QString code);

    // Run after the present language changed (the resident cache clears itself).
    void onLanguageChanged(std::function<void()> hook) { m_forLanguage = std::move(hook); }

    // Sets Qt's default locale and tells every widget that the language changed.
    static void applyLocale(const LangLocale& locale);

    // The text of key in the present language, or none when no pack has it.
    std::optional<QString> lookup(const QString& key) const;

    // Translator
    QString languageCode() const override { return m_present.get(); }
    // Present language, then the pack the stored code names, then another pack
    // of the same language, then "en_US", then the key itself.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override;

Q_SIGNALS:
    // A pack joined (or replaced one in) the translation table.
    void packPublished(const QString& code);

private:
    void loadBuiltinPacks();
    const LangPack* packOf(const QString& code) const;
    const QString* textIn(const QString& code, const QString& key) const;
    std::optional<QString> matchDeviceLocale() const;
    void publish(const QString& code, LangPack table);
    void dropStoredPack(const QString& code);

    // The translation table: language code to pack, ordered so that the
    // same-language fallback is stable. Built-in packs join it when first asked
    // for, so a start reads the present language's pack only.
    mutable std::map<QString, LangPack> m_table;
    // Built-in packs read so far as indexes over their bytes: a text is decoded
    // the first time it is asked for (a pack in the table comes first).
    mutable std::map<QString, std::unique_ptr<locales_detail::BuiltinPackIndex>> m_indexed;
    const locales_detail::BuiltinPackIndex* indexOf(const QString& code) const;
    bool m_builtinPacks = false;
    std::function<void()> m_forLanguage;

    QLocale m_device;
    // The code the present language came from, as given (may differ from
    // m_present after normalisation, e.g. "in_ID" → "id_ID").
    QString m_packCode = QStringLiteral("en_US");
    Rx<QString> m_present{QStringLiteral("en_US")};
    std::shared_ptr<LangPackDownloader> m_downloader;
};

}  // namespace zk
