// The languages page ("/languages") and the language picker: every language
// of the table, switching the interface language, and downloading the packs
// that are not built in. In the picker role a tapped row is the answer and
// nothing is switched or downloaded.
#pragma once

#include "core/controller/base_controller.h"
#include "core/net/downloader.h"
#include "core/result.h"
#include "locales/lang_table.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class LangPackSource;
class Locales;

struct LangPickArgs {
    QString value;                    // preselected code, "" for none
    std::optional<QStringList> only;  // the codes offered, in this order
    QString title;                    // translation key, "" for "lang_pick"
};

struct LanguagesPorts {
    std::function<void(const Result&)> toast;  // default: SnackbarUtil::show
    std::function<void()> back;                // leaves the page after a switch
};

class LanguagesController : public BaseController {
    Q_OBJECT
public:
    // source: where packs come from (none: no downloads, built-in and stored
    // packs only).
    LanguagesController(Locales* locales, std::shared_ptr<LangPackSource> source, std::optional<LangPickArgs> pick,
                        LanguagesPorts ports = {}, QObject* parent = nullptr);

    const std::optional<LangPickArgs>& pick() const { return m_pick; }
    const Rx<QList<LangRow>>& shown() const { return m_shown; }
    const Rx<bool>& manifestLoaded() const { return m_manifestLoaded; }
    const Rx<QString>& downloading() const { return m_downloading; }
    const Rx<int>& packGeneration() const { return m_packGeneration; }
    // The present language (reactive).
    const Rx<QString>& present() const;
    // The progress of the running download (none without a source).
    const DownloadProgress* progress() const;
    // The page's title key.
    QString titleKey() const;

    // Fills the list; in the page role also starts reading the manifest.
    void start();
    QCoro::Task<> loadManifest();
    void onSearch(const QString& text);
    // Switches to a language with a pack; one without is downloaded first when
    // the server offers it, else the user is told it is not available.
    void onSwitch(const QString& code);
    void onDownload(const QString& code);
    QCoro::Task<> download(QString code);

    bool isSelected(const QString& code) const;
    static bool isBuiltin(const QString& code);
    static bool isReady(const QString& code);
    bool canDownload(const QString& code) const;
    // No pack and none to download (page role): the row says so.
    bool isUnavailable(const QString& code) const;
    // "lang_pack_info" with the key count and the storing date, "" without metadata.
    static QString packInfo(const QString& code);

private:
    QList<LangRow> source() const;
    QCoro::Task<> downloadTask(QString code, bool thenSwitch);
    void switchTo(const QString& code);
    void toast(const Result& r) const;

    Locales* m_locales;
    std::shared_ptr<LangPackSource> m_source;
    std::optional<LangPickArgs> m_pick;
    LanguagesPorts m_ports;
    Rx<QList<LangRow>> m_shown;
    QSet<QString> m_serverCodes;
    Rx<bool> m_manifestLoaded{false};
    Rx<QString> m_downloading;
    Rx<int> m_packGeneration{0};
};

}  // namespace zk
