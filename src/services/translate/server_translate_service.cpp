/*
 * Fetches translated fields through a cache and a single flight per entry, and keeps the account's
 * choice to read an item translated. fetch looks in the cache first, then has load ask the
 * repository and store the answer. The cache and the remembered rows use the same key of type, id
 * and language, so after a change of app language neither old translations nor old choices are
 * found.
 */
#include "services/translate/server_translate_service.h"

#include "platform/db/sqlite_local_database.h"
#include "repositories/system/translate/translate_repository.h"

#include <QLocale>
#include <QPointer>

#include <stdexcept>

namespace zk {

namespace server_translate_detail {

// The primary language in lower case: "zh-Hant-TW" becomes "zh_hant_tw" and then "zh". By this
// rule "zh_CN" and "zh_TW" count as the same language, so needs is false between them.
QString primaryOf(const QString& tag) {
    return tag.toLower().replace(QLatin1Char('-'), QLatin1Char('_')).section(QLatin1Char('_'), 0, 0);
}

}  // namespace server_translate_detail

ServerTranslateService::ServerTranslateService(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

QString ServerTranslateService::appLang() {
    const QLocale locale;
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return QStringLiteral("en_US");
    const QString language = QLocale::languageToCode(locale.language());
    if (locale.territory() == QLocale::AnyTerritory) return language;
    return language + QLatin1Char('_') + QLocale::territoryToCode(locale.territory());
}

bool ServerTranslateService::needs(const QString& lang, const QString& appLanguage) {
    // Content of unknown language is not offered for translation.
    if (lang.isEmpty()) return false;
    const QString reader = appLanguage.isEmpty() ? appLang() : appLanguage;
    return server_translate_detail::primaryOf(lang) != server_translate_detail::primaryOf(reader);
}

QString ServerTranslateService::entryOf(int type, const QString& id, const QString& language) {
    return QString::number(type) + QLatin1Char(':') + id + QLatin1Char(':') + language;
}

QString ServerTranslateService::language() const { return m_deps.language ? m_deps.language() : appLang(); }

QCoro::Task<std::optional<QMap<QString, QString>>> ServerTranslateService::fetch(int kind, QString id) {
    // Read once and carried along, so a language change during the request cannot store the texts
    // under the wrong key.
    const QString lang = language();
    const QString entry = entryOf(kind, id, lang);
    if (auto it = m_cache.constFind(entry); it != m_cache.constEnd()) {
        Texts hit = *it;
        co_return hit;
    }
    QPointer<ServerTranslateService> guard = this;
    // The flight runs on a local copy, so this coroutine does not reach into the service's members
    // after suspending.
    auto flights = m_inFlight;
    std::function<QCoro::Task<Texts>()> start = [guard, kind, id, lang, entry]() -> QCoro::Task<Texts> {
        // The service may be gone by the time the flight starts; the result is then empty instead
        // of a call on a deleted object.
        if (!guard) co_return std::nullopt;
        co_return co_await guard->load(kind, id, lang, entry);
    };
    co_return co_await flights.run(entry, std::move(start));
}

QCoro::Task<std::optional<QMap<QString, QString>>> ServerTranslateService::load(int kind, QString id, QString lang,
                                                                                QString entry) {
    QPointer<ServerTranslateService> guard = this;
    const Reply<QMap<QString, QString>> reply = co_await m_deps.repo->translate(kind, id, lang);
    // A failure is not cached, so a later fetch asks again.
    if (!reply.ok()) co_return std::nullopt;
    Texts texts = *reply.value;
    // With the service gone the caller still gets the texts; only the cache, which went with it,
    // is skipped.
    if (!guard) co_return texts;
    // m_order must hold each cached key exactly once. A key already present is only overwritten
    // below, keeping its place in the order.
    if (!m_cache.contains(entry)) {
        // First in, first out: a hit does not move an entry.
        while (m_order.size() >= kCacheSize) m_cache.remove(m_order.takeFirst());
        m_order.append(entry);
    }
    m_cache.insert(entry, *texts);
    co_return texts;
}

SqliteLocalDatabase& ServerTranslateService::database() const {
    SqliteLocalDatabase* db = m_deps.database ? m_deps.database() : nullptr;
    if (!db) throw std::runtime_error("the local database is not open");
    return *db;
}

QCoro::Task<bool> ServerTranslateService::remembered(int kind, QString id) {
    const QString sn = m_deps.accountSn ? m_deps.accountSn() : QString();
    // Checked before database() is called, so being signed out never raises the error for a
    // database that is not open.
    if (sn.isEmpty()) co_return false;
    co_return database().hasTranslateOn(sn, entryOf(kind, id, language()));
}

QCoro::Task<> ServerTranslateService::remember(int kind, QString id) {
    const QString sn = m_deps.accountSn ? m_deps.accountSn() : QString();
    if (sn.isEmpty()) co_return;
    // The limit on remembered rows is handed to the database with each write.
    database().putTranslateOn(sn, entryOf(kind, id, language()), m_deps.keepPerAccount);
}

QCoro::Task<> ServerTranslateService::forget(int kind, QString id) {
    const QString sn = m_deps.accountSn ? m_deps.accountSn() : QString();
    if (sn.isEmpty()) co_return;
    database().deleteTranslateOn(sn, entryOf(kind, id, language()));
}

}  // namespace zk
