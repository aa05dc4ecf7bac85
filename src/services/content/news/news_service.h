// The long-lived service of the news: the server's news settings and the
// user's consent, whether the user may publish, the per-account marks of the
// articles the user opened, and the last change event news pages announced.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "models/content/news/news_records.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class KvBox;
class NewsRepository;

class NewsService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRead = 500;
    static inline const QString kReadPrefix = QStringLiteral("news_read:");

    // account: the signed-in account's sn, "" when none; box: the default box.
    NewsService(NewsRepository* repository, KvBox* box, std::function<QString()> account, QObject* parent = nullptr);

    const Rx<NewsConfig>& config() const { return m_config; }
    const Rx<std::optional<NewsChange>>& lastChange() const { return m_lastChange; }
    const Rx<int>& readRev() const { return m_readRev; }

    // The settings load that concurrent and later calls share; a successful one
    // is not repeated unless forced. True when settings came in.
    QCoro::Task<bool> ensure(bool force = false);
    // Shows why not ("news_need_pro", "news_need_rank") and answers false.
    QCoro::Task<bool> canPublish();
    NewsConfig markConsented();

    bool isRead(const QString& newsid);
    void markRead(const QString& newsid);

    NewsChange notifyChange(const NewsChange& change);
    // The signed-in account's sn, "" when none.
    QString account() const { return m_account ? m_account() : QString(); }

    // The message that stops publishing under these settings, "" for none.
    static QString publishBlockText(const NewsConfig& config);

private:
    QCoro::Task<bool> load();
    void syncOwner();

    NewsRepository* m_repository;
    KvBox* m_box;
    std::function<QString()> m_account;
    Rx<NewsConfig> m_config{NewsConfig{}};
    Rx<std::optional<NewsChange>> m_lastChange;
    Rx<int> m_readRev{0};
    QStringList m_readOrder;  // oldest first
    QSet<QString> m_read;
    std::optional<QString> m_owner;
    bool m_loaded = false;
    SingleFlight<bool> m_flight;
};

}  // namespace zk
