/*
 * Keeps the list of languages shown and acts on the rows: switching the interface language,
 * fetching packs and telling how each stands. start() fills the list and, in the page role with a
 * source, reads the manifest, whose codes then narrow what canDownload() allows. A tap enters
 * through onSwitch(), which either switches at once or sends the code through downloadTask() and
 * switches after it. m_downloading names the code being fetched and also bars a second download,
 * while m_packGeneration rises when the packs or the offer change. The tasks hold a QPointer to
 * the controller, because it can be destroyed while they are suspended.
 */
#include "features/system/pages/languages_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "services/system/locales/lang_pack_source.h"

#include <QDateTime>

#include <algorithm>
#include <QPointer>

namespace zk {

// locales is kept as a bare pointer and used without a null test, so it must be valid for as long
// as the controller is in use.
LanguagesController::LanguagesController(Locales* locales, std::shared_ptr<LangPackSource> source,
                                         std::optional<LangPickArgs> pick, LanguagesPorts ports, QObject* parent)
    : BaseController(parent),
      m_locales(locales),
      m_source(std::move(source)),
      m_pick(std::move(pick)),
      m_ports(std::move(ports)) {}

const Rx<QString>& LanguagesController::present() const { return m_locales->present(); }

const DownloadProgress* LanguagesController::progress() const { return m_source ? &m_source->progress() : nullptr; }

QString LanguagesController::titleKey() const {
    if (!m_pick) return QStringLiteral("languages");
    return m_pick->title.isEmpty() ? QStringLiteral("lang_pick") : m_pick->title;
}

// Builds the full list afresh on each call. A picker's codes keep the caller's order and repeats;
// a missing or empty "only" means the whole table.
QList<LangRow> LanguagesController::source() const {
    const QList<LangRow>& table = langTable();
    if (!m_pick || !m_pick->only || m_pick->only->isEmpty()) return table;
    QList<LangRow> out;
    for (const QString& code : *m_pick->only) {
        const auto exact = std::find_if(table.begin(), table.end(), [&](const LangRow& r) { return r.code == code; });
        if (exact != table.end()) {
            out.append(*exact);
            continue;
        }
        // A bare language ("en") takes its first row's name and keeps the code it was offered as.
        const QString name = langNativeName(code, true);
        // A name equal to the code counts as unknown, and such a code is left out of the list.
        if (name != code) out.append(LangRow{code, name});
    }
    return out;
}

void LanguagesController::start() {
    m_shown.set(source());
    if (!m_pick && m_source) {
        // Each opening reads the manifest afresh; until then every pack that
        // is not built in is offered from the server's own folder.
        m_source->setBase(QString());
        launch(loadManifest());
    }
}

QCoro::Task<> LanguagesController::loadManifest() {
    if (!m_source) co_return;
    QPointer<LanguagesController> guard(this);
    // The task takes its own share of the source, so the source outlives the suspension even if
    // the controller does not.
    std::shared_ptr<LangPackSource> source = m_source;
    auto reading = source->fetchManifest();
    const std::optional<LangManifest> manifest = co_await reading;
    // Without a manifest m_manifestLoaded stays as it was. On a first reading that is false, so
    // canDownload() goes on offering each pack that is not built in.
    if (!guard || !manifest) co_return;
    // m_serverCodes is a plain set that notifies nobody, so it is filled before the two reactive
    // values change. A listener calling canDownload() on their change would otherwise test against
    // the old codes.
    m_serverCodes = manifest->codes;
    source->setBase(manifest->base);
    m_manifestLoaded.set(true);
    m_packGeneration.set(m_packGeneration.get() + 1);
}

// Filters the full list and not m_shown, so deleting letters brings rows back.
void LanguagesController::onSearch(const QString& text) {
    const QList<LangRow> all = source();
    if (text.isEmpty()) {
        m_shown.set(all);
        return;
    }
    const QString needle = text.toLower();
    // The code under each row finds it too, typed with "_" or "-".
    const QString codeNeedle = QString(needle).replace(QLatin1Char('-'), QLatin1Char('_'));
    QList<LangRow> out;
    for (const LangRow& row : all) {
        const QString name = row.nativeName.toLower();
        const QString english = langEnglishName(row.code).toLower();
        // The name is tested both ways: "deu" finds "Deutsch", and so does the longer "deutsch
        // language". For codes, "pt-BR" becomes "pt_br" and is found in a lowercased "pt_BR".
        if (name.contains(needle) || needle.contains(name) || (!english.isEmpty() && english.contains(needle)) ||
            row.code.toLower().contains(codeNeedle))
            out.append(row);
    }
    m_shown.set(out);
}

void LanguagesController::onSwitch(const QString& code) {
    if (Locales::hasPack(code)) {
        switchTo(code);
        return;
    }
    // Without a pack the tap fetches it and switches once it is stored; a
    // language the server does not offer says so, as a refusal.
    if (canDownload(code)) {
        launch(downloadTask(code, true));
        return;
    }
    toast(Result::fromError(zk::tr(QStringLiteral("lang_not_ready"))));
}

void LanguagesController::switchTo(const QString& code) {
    // Leaving may end this controller; the switch runs on the service.
    Locales* locales = m_locales;
    locales->loadPack(code);
    // back() may destroy this object, so no member may be used after it; the line below needs only
    // the local pointer.
    if (m_ports.back) m_ports.back();
    locales->updateLocale(code);
}

void LanguagesController::onDownload(const QString& code) { launch(download(code)); }

QCoro::Task<> LanguagesController::download(QString code) { return downloadTask(std::move(code), false); }

bool LanguagesController::isUnavailable(const QString& code) const {
    return !m_pick && !isReady(code) && !canDownload(code);
}

// Takes the code by value, so the coroutine owns it across the suspension. With thenSwitch set, a
// stored pack is switched to at the end.
QCoro::Task<> LanguagesController::downloadTask(QString code, bool thenSwitch) {
    // A request made while another pack is loading is dropped without a message, not queued.
    if (code.isEmpty() || !m_downloading.get().isEmpty() || !canDownload(code)) co_return;
    m_downloading.set(code);
    QPointer<LanguagesController> guard(this);
    Locales* locales = m_locales;
    Locales::DownloadOutcome outcome = Locales::DownloadOutcome::Failed;
    try {
        auto fetching = locales->downloadPack(code);
        outcome = co_await fetching;
    } catch (...) {
        // The mark must be cleared on an exception too; left set, it would make the check at the
        // top turn away every later download.
        if (guard) m_downloading.set(QString());
        throw;
    }
    if (!guard) co_return;
    // Cleared before the outcome is handled, since switchTo() below may end this controller.
    m_downloading.set(QString());
    switch (outcome) {
        case Locales::DownloadOutcome::Saved: {
            m_packGeneration.set(m_packGeneration.get() + 1);
            const std::optional<Json> meta = Locales::packMeta(code);
            // The count is only for the message: missing or non-integer metadata gives 0 and the
            // download still counts as saved.
            const qint64 keys = meta && meta->contains("keys") && (*meta)["keys"].is_number_integer()
                                    ? (*meta)["keys"].get<qint64>()
                                    : 0;
            toast(Result::fromSuccess(zk::trCount(QStringLiteral("lang_downloaded"), keys)));
            // Comes last in its case because the controller may be gone when it returns.
            if (thenSwitch) switchTo(code);
            break;
        }
        case Locales::DownloadOutcome::Unchanged:
            toast(Result::fromSuccess(zk::tr(QStringLiteral("lang_up_to_date"))));
            // Unchanged stored nothing new, so the pack's presence is checked before switching to
            // it.
            if (thenSwitch && Locales::hasPack(code)) switchTo(code);
            break;
        case Locales::DownloadOutcome::NotFound:
            // Nothing was stored: said as a failure, never as a success.
            toast(Result::fromError(zk::tr(QStringLiteral("lang_not_ready"))));
            break;
        case Locales::DownloadOutcome::Refused:
        case Locales::DownloadOutcome::Failed:
        case Locales::DownloadOutcome::NoSource:
            toast(Result::fromError(zk::tr(QStringLiteral("lang_download_failed"))));
            break;
    }
}

bool LanguagesController::isSelected(const QString& code) const {
    if (m_pick) return code == m_pick->value;
    return code == m_locales->present().get();
}

bool LanguagesController::isBuiltin(const QString& code) { return Locales::isBuiltin(code); }

bool LanguagesController::isReady(const QString& code) { return Locales::hasPack(code); }

// Tells whether a fetch may be tried, not whether it is needed: a pack already stored still
// qualifies, which is how it gets updated. Once the manifest is loaded, the code must match one of
// its entries exactly.
bool LanguagesController::canDownload(const QString& code) const {
    if (m_pick || !m_source || isBuiltin(code)) return false;
    if (!m_manifestLoaded.get()) return true;
    return m_serverCodes.contains(code);
}

QString LanguagesController::packInfo(const QString& code) {
    const std::optional<Json> meta = Locales::packMeta(code);
    if (!meta || !meta->is_object()) return {};
    const auto at = meta->find("at");
    // The storing time is required, so without an integer "at" there is no text at all, whereas a
    // missing key count is shown as "0".
    if (at == meta->end() || !at->is_number_integer()) return {};
    const auto keys = meta->find("keys");
    const QString n = keys != meta->end() && keys->is_number_integer() ? QString::number(keys->get<qint64>())
                                                                        : QStringLiteral("0");
    // "at" is in milliseconds since the epoch and is shown as the local calendar day, with month
    // and day padded to two digits: 5 March 2024 gives "2024-03-05".
    const QDate d = QDateTime::fromMSecsSinceEpoch(at->get<qint64>()).toLocalTime().date();
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(d.year())
                             .arg(d.month(), 2, 10, QLatin1Char('0'))
                             .arg(d.day(), 2, 10, QLatin1Char('0'));
    return zk::trCountOf(QStringLiteral("lang_pack_info"), {{QStringLiteral("n"), n}, {QStringLiteral("d"), date}});
}

void LanguagesController::toast(const Result& r) const {
    if (m_ports.toast) {
        m_ports.toast(r);
    } else {
        SnackbarUtil::show(r);
    }
}

}  // namespace zk
