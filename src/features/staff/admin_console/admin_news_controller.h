// The news review queue: approve, or reject with a reason; correct an
// article's language; each decision once per row. A decision another
// moderator took already counts as done; an article its author changed since
// it was listed starts the queue over. An article's source address is
// outside input: it opens only when it is a web address, after a question
// showing it whole.
#pragma once

#include "core/controller/base_controller.h"
#include "features/staff/admin_console/admin_words_controller.h"
#include "models/content/news/news_records.h"
#include "page_parts/staff/kit/admin_paged_state.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminRepository;

struct AdminNewsDeps {
    AdminRepository* repository = nullptr;
    // The reason sheet with its presets; none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QStringList presets)> pickReason;
    // The language pick with the present code; none when left.
    std::function<QCoro::Task<std::optional<QString>>(QString value)> pickLanguage;
    // The question before an address leaves the app; true to open it.
    std::function<QCoro::Task<bool>(QString url)> confirmOpen;
    std::function<QCoro::Task<bool>(QString url)> openUrl;
    // The news settings of the moment (the media base of pictures).
    std::function<NewsConfig()> newsConfig;
    AdminWordsDeps words;
};

class AdminNewsController : public BaseController {
    Q_OBJECT
public:
    explicit AdminNewsController(AdminNewsDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    static QString keyOf(const ReviewItem& item) { return item.detail.card.newsid; }
    static bool linkOpens(const QString& url);
    const std::shared_ptr<AdminPagedState<ReviewItem>>& paged() const { return m_paged; }
    NewsConfig newsConfig() const { return m_deps.newsConfig ? m_deps.newsConfig() : NewsConfig{}; }
    bool deciding(const QString& newsid) const { return m_deciding.contains(newsid); }
    // The language a row shows: the one last saved here, else the article's.
    QString langOf(const ReviewItem& item) const;

    // True when the entry left the queue (the row may go).
    QCoro::Task<bool> act(ReviewItem item, bool approve);
    // The language picked and saved; none when left, unchanged or refused.
    QCoro::Task<std::optional<QString>> changeLang(ReviewItem item);
    QCoro::Task<bool> openLink(QString url);
    // The view's intents; done hears whether the entry left the queue, onSaved the saved language.
    void decide(ReviewItem item, bool approve, std::function<void(bool)> done = {});
    void pickLang(ReviewItem item, std::function<void(QString)> onSaved);
    void open(QString url);
    // The sensitive words' tab, made on first use.
    AdminWordsController& words();

private:
    AdminNewsDeps m_deps;
    std::shared_ptr<AdminPagedState<ReviewItem>> m_paged;
    QSet<QString> m_deciding;
    QHash<QString, QString> m_langs;  // newsid -> language saved here
    AdminWordsController* m_words = nullptr;
};

}  // namespace zk
