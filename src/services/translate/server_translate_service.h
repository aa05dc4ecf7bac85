// Translation of user-written items: whether an item needs translating, its
// translated fields in the app language (a first-in-first-out cache of 50,
// one request per item at a time), and the signed-in account's remembered
// choice to read an item translated (the local database's translate_on rows).
#pragma once

#include "core/async_util.h"
#include "widgets/translate_service.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class SqliteLocalDatabase;
class TranslateRepository;

class ServerTranslateService : public QObject, public TranslateService {
    Q_OBJECT
public:
    static constexpr int kCacheSize = 50;
    static constexpr int kRememberedPerAccount = 500;

    struct Deps {
        TranslateRepository* repo = nullptr;
        // The signed-in account's serial number, "" when signed out.
        std::function<QString()> accountSn;
        // The open local database, null before it is open.
        std::function<SqliteLocalDatabase*()> database;
        // The app language tag; appLang() when not given.
        std::function<QString()> language;
        // Remembered items kept per account, the most recently used.
        int keepPerAccount = kRememberedPerAccount;
    };

    explicit ServerTranslateService(Deps deps, QObject* parent = nullptr);

    // The toolkit locale's language and region ("zh_CN"), the language alone
    // without a region, "en_US" without a locale.
    static QString appLang();
    // Whether content written in lang is offered for translation to a reader
    // of appLanguage (appLang() when empty): their primary languages differ.
    static bool needs(const QString& lang, const QString& appLanguage = {});
    // type + ":" + id + ":" + language.
    static QString entryOf(int type, const QString& id, const QString& language);

    QCoro::Task<std::optional<QMap<QString, QString>>> fetch(int kind, QString id) override;
    // Without an account: false, and remember/forget do nothing. A database
    // error reaches the caller.
    QCoro::Task<bool> remembered(int kind, QString id) override;
    QCoro::Task<> remember(int kind, QString id) override;
    QCoro::Task<> forget(int kind, QString id) override;

    int cachedCount() const { return static_cast<int>(m_order.size()); }

private:
    using Texts = std::optional<QMap<QString, QString>>;

    QString language() const;
    QCoro::Task<Texts> load(int kind, QString id, QString lang, QString entry);
    SqliteLocalDatabase& database() const;

    Deps m_deps;
    QHash<QString, QMap<QString, QString>> m_cache;
    QList<QString> m_order;  // insertion order of m_cache
    KeyedSingleFlight<QString, Texts> m_inFlight;
};

}  // namespace zk
