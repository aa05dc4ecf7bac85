// The controller of the article editor ("/news_publish"): one article's title,
// sort, language, body blocks and source, checked against the server's news
// settings and sent as a new article, an update of the user's own, or a staff
// article. A new article's draft is kept per account one second after the
// last change and survives restarts until it is published from here.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "services/content/news/news_publish_rules.h"
#include "widgets/app_block_editing.h"
#include "widgets/text_controller.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class KvBox;
class NewsRepository;
class NewsService;
class OneShotTimer;
class ResidentCache;

struct NewsPublishDeps {
    NewsRepository* repository = nullptr;  // required
    NewsService* service = nullptr;        // required: the settings and the signed-in account
    ResidentCache* cache = nullptr;        // the feed and lists a publication makes stale; none: nothing to drop
    KvBox* box = nullptr;                  // the default box: draft and last language; none: nothing kept
    TimeSource time;                       // the draft's one-second pause
    std::function<QString()> appLang;      // none: the toolkit locale's
    AppBlockServices media;                // null parts: the kit's
    // An error or success line; none: the window's snackbar.
    std::function<void(const QString& text, MessageType type)> toast;
    // The community guidelines sheet: true when the user accepted; none: never accepted.
    std::function<QCoro::Task<bool>()> guidelines;
    // A stored picture's bytes by address (not kept on disk); none: previews stay blank.
    std::function<QCoro::Task<std::optional<QByteArray>>(QString url)> picture;
    // Where a taken article leaves to: a staff article goes back, a user's gives way to their articles.
    std::function<void(bool official)> leave;
};

// The field a broken rule belongs to: where the page says it.
enum class NewsPublishField { title, sort, lang, body, sourceUrl };

struct NewsPublishIssue {
    NewsPublishField field = NewsPublishField::title;
    QString text;  // translated
    bool operator==(const NewsPublishIssue&) const = default;
};

class NewsPublishController : public BaseController {
    Q_OBJECT
public:
    NewsPublishController(NewsPublishDeps deps, NewsPublishArg arg, QObject* parent = nullptr);
    ~NewsPublishController() override;

    void onInit() override;
    void onClose() override;

    const std::optional<NewsDetail>& editing() const { return m_arg.editing; }
    bool official() const { return m_arg.official; }
    const NewsPublishArg& argument() const { return m_arg; }

    TextController& titleInput() { return m_title; }
    TextController& sourceInput() { return m_source; }
    TextController& sourceUrlInput() { return m_sourceUrl; }
    AppBlockEditing& editor() { return *m_editor; }
    const Rx<QList<AppEditBlockPtr>>& blocks() const { return m_editor->blocks(); }
    const Rx<QString>& sort() const { return m_sort; }
    const Rx<QString>& lang() const { return m_lang; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<int>& titleLength() const { return m_titleLength; }
    // The rule the last submit found broken and its field; checked again on
    // every change until the article passes. None before a refused submit.
    const Rx<std::optional<NewsPublishIssue>>& issue() const { return m_issue; }

    NewsConfig cfg() const;
    // The settings as they change; none without a news service.
    const Rx<NewsConfig>* configChanges() const;
    int textLength() const { return m_editor->textLength(); }
    bool uploading() const { return m_editor->uploading(); }
    bool needsConsent() const;
    // A save waits for its second.
    bool savePending() const { return m_saveTimer != nullptr; }

    void addText();
    void addShop(const QMap<QString, QString>& data);
    void selectSort(const QString& id);
    void selectLang(const QString& tag);
    static QString pickLang(const QString& stored, const QString& appLang);

    // The editor's settings under the present news settings.
    AppBlockSetup setup() const;

    QCoro::Task<bool> consent();
    // The translated text of the first rule the article breaks.
    std::optional<QString> validate() const;
    // The article's id (possibly empty) once taken, none otherwise.
    QCoro::Task<std::optional<QString>> submit();
    // The page's submit: the checks, the guidelines once, then submit(); a taken article leaves the page.
    QCoro::Task<> submitFlow();
    void submitNow() { launch(submitFlow()); }
    // Loads a preview picture; done runs with its bytes (none on failure) while context lives.
    void loadPicture(const QString& url, QObject* context, std::function<void(std::optional<QByteArray>)> done);

    // Marks the shop block a "news.bad_shop_block" refusal names; true when one was.
    bool markBadShopBlock(const Result& result, const QList<AppEditBlockPtr>& sent);

Q_SIGNALS:
    // A submit stopped at issue(): the page brings its field into view.
    void refused();

protected:
    void retranslate() override;

private:
    void scheduleSave();
    void saveDraft();
    void restoreDraft();
    AppEditBlockPtr fromBlock(const NewsBlock& block);
    void say(const QString& text, MessageType type) const;
    std::optional<NewsPublishProblem> problem() const;
    void recheck();

    NewsPublishDeps m_deps;
    NewsPublishArg m_arg;
    QString m_sn;  // the account the page opened for
    TextController m_title;
    TextController m_source;
    TextController m_sourceUrl;
    std::unique_ptr<AppBlockEditing> m_editor;
    Rx<QString> m_sort;
    Rx<QString> m_lang;
    Rx<bool> m_busy{false};
    Rx<int> m_titleLength{0};
    Rx<std::optional<NewsPublishIssue>> m_issue;
    std::unique_ptr<OneShotTimer> m_saveTimer;
    bool m_filling = false;
    bool m_flowing = false;
};

}  // namespace zk
