// One news article's page: the article, its like, rant and comment counts kept
// optimistically, one view report per visit (after the configured seconds on
// the page or once the reader scrolled far enough), the article's user-content
// area, and the page's actions. Other news pages stay in step through change
// events tied to the account that started the request, by dropping a deleted
// article from every cache, and by the card written back when the page closes.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/content/news/news_records.h"
#include "models/content/ugc/ugc_area.h"
#include "services/content/news/news_report.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class NewsRepository;
class NewsService;
class ResidentCache;
class TranslateHandle;
class TranslateService;

struct NewsDetailDeps {
    NewsRepository* repository = nullptr;  // required
    NewsService* service = nullptr;        // the settings and the signed-in account; required
    ResidentCache* cache = nullptr;        // the feed caches and lists; null: none kept in step
    TimeSource time;
    // The article's user-content area; none: the page shows none.
    std::function<QCoro::Task<std::optional<UgcAreaData>>(QString newsid)> loadArea;
    // Staff calls; empty: the staff actions fail.
    std::function<QCoro::Task<Result>(QString newsid, int action, QString reason)> moderate;
    std::function<QCoro::Task<Result>(QString newsid, Json note)> officialNote;
    // Whether the account may run staff actions on news.
    std::function<bool()> canOperate;
    std::function<QString()> appLang;  // the app's language tag
    // Whether text written in lang is offered translated; none: whenever the article says so.
    std::function<bool(QString lang)> needsTranslation;
    std::function<void(QString text, MessageType type)> toast;
    std::function<void(QString text)> share;  // where the share text goes (the clipboard)
    std::function<void()> likeHaptic;
    // Opens a web address in the browser (ExternalBrowserLauncher::openExternalUrl).
    std::function<void(QString url)> openExternal;
    // The translation service; null: the one registered when asked.
    TranslateService* translate = nullptr;

    // The more sheet over these entries; the one chosen, none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QStringList entries)> pickMore;
    // What the more sheet's entries open; an empty one leaves its entry out.
    std::function<QCoro::Task<std::optional<ReportInput>>()> pickReport;
    std::function<QCoro::Task<std::optional<QString>>(QString titleKey)> pickReason;
    std::function<QCoro::Task<std::optional<QString>>(QString current)> promptNote;
    std::function<QCoro::Task<bool>()> confirmDelete;
    std::function<QCoro::Task<bool>()> canPublish;  // shows its own message when not
    std::function<void(NewsDetail detail)> openEdit;
    std::function<void(QString newsid)> openStats;
    std::function<void()> openBlocks;
    // The owner's switch sheet over the area; each switch's outcome goes to onSwitched.
    std::function<void(UgcAreaData area, std::function<void(std::optional<UgcAreaData>)> onSwitched)> openSettings;
    // Leaves the page after a delete or a staff action.
    std::function<void()> back;
};

// The entries of the more sheet, by their results.
namespace news_more {
inline const QString report = QStringLiteral("report");
inline const QString ugc = QStringLiteral("ugc");
inline const QString stats = QStringLiteral("ugc_stats");
inline const QString blocks = QStringLiteral("ugc_blocks");
inline const QString note = QStringLiteral("op_note");
inline const QString hide = QStringLiteral("op_hide");
inline const QString remove = QStringLiteral("op_delete");
inline const QString edit = QStringLiteral("edit");
inline const QString mine = QStringLiteral("delete");
}  // namespace news_more

class NewsDetailController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kMaxCount = 2147483648LL;
    static constexpr int kHide = 3;
    static constexpr int kDelete = 5;

    NewsDetailController(NewsDetailDeps deps, QString newsid, QObject* parent = nullptr);
    ~NewsDetailController() override;

    void onInit() override;
    void onClose() override;

    const QString& newsid() const { return m_newsid; }
    const Rx<std::optional<NewsDetail>>& detail() const { return m_detail; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& liked() const { return m_liked; }
    const Rx<qint64>& likes() const { return m_likes; }
    const Rx<qint64>& rants() const { return m_rants; }
    const Rx<qint64>& comments() const { return m_comments; }
    const Rx<std::optional<UgcAreaData>>& area() const { return m_area; }
    const Rx<int>& areaRev() const { return m_areaRev; }
    bool viewed() const { return m_viewed; }
    bool published() const;
    NewsConfig config() const;
    // Made on first use, for the article's texts.
    TranslateHandle& translate();
    // The article offers its translation bar.
    bool offersTranslation() const;
    // Heat as the page shows it: the loaded heat, plus likes and less rants gained on the page.
    qint64 shownHeat() const;

    QCoro::Task<> load();
    QCoro::Task<> reloadArea();
    void onArea(const UgcAreaData& area);
    QCoro::Task<> toggleLike();
    void onRant(const UgcFormArea& rant, int previous);
    qint64 onCommentsChanged(qint64 change);
    QCoro::Task<> onSwitched(std::optional<UgcAreaData> area);
    void bumpAreaRev() { m_areaRev.set(m_areaRev.get() + 1); }
    // The share text (title, a line break, the "shared from" line) went out; false while nothing is loaded.
    bool share();
    QCoro::Task<bool> report(QString targetid, int reason, QString detail, QString evidenceurl);
    QCoro::Task<bool> deleteMine();
    QCoro::Task<bool> operate(int action, QString reason);
    QCoro::Task<> setOfficialNote(QString note);
    bool canOperate() const;
    // Every scroll of the page: offset and the largest offset, in points.
    void onScrolled(double offset, double maxExtent);

    // The source as the page names it, and whether its link opens (only web addresses do).
    static QString sourceName(const NewsDetail& detail);
    static bool sourceOpens(const NewsDetail& detail);
    // Opens the source link; false when it is not a web address (it then shows as text).
    bool openSource();

    // The more sheet's entries for who reads and the article's state, in order.
    QStringList moreEntries() const;
    // Runs one of them (after the sheet closed).
    QCoro::Task<> act(QString entry);
    // The more button: the sheet, then the chosen entry.
    void more() { launch(moreTask()); }
    QCoro::Task<> moreTask();

    // The card the page hands back to the feed caches when it closes.
    std::optional<NewsCard> writeBackCard() const;

private:
    void reportView();
    void removeEverywhere();
    void toast(const QString& text, MessageType type) const;

    NewsDetailDeps m_deps;
    QString m_newsid;
    Rx<std::optional<NewsDetail>> m_detail;
    Rx<bool> m_failed{false};
    Rx<bool> m_liked{false};
    Rx<qint64> m_likes{0};
    Rx<qint64> m_rants{0};
    Rx<qint64> m_comments{0};
    Rx<std::optional<UgcAreaData>> m_area;
    Rx<int> m_areaRev{0};
    std::unique_ptr<OneShotTimer> m_viewTimer;
    TranslateHandle* m_translate = nullptr;
    bool m_viewed = false;
    bool m_liking = false;
};

}  // namespace zk
