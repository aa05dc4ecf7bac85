// The paged list of one target's reviews: the first page with the area it came
// with, next pages that skip reviews already shown, the sort the server
// answered, the filter, and what the post menu's actions change in the list.
// Loads are numbered: a reply of an older load, or one that arrives after the
// list went, changes nothing. Whatever ends a load, the list is not busy after
// it. The view draws it; rows are announced one by one so an appended page is
// measured alone.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_filter.h"
#include "models/content/ugc/ugc_post.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_post_actions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class UgcRepository;

struct UgcReviewListArgs {
    int type = 0;
    QString target;
    UgcFilter filter;  // the filter to start with
    // The user deleted a review.
    std::function<void()> onChanged;
    // Every first page's area.
    std::function<void(const UgcAreaData&)> onArea;
};

struct UgcReviewListDeps {
    UgcRepository* repo = nullptr;
    // The post menu's reach; null: no menu and no likes.
    std::shared_ptr<const UgcActionPorts> ports;
    // A note in the success style ("ugc_sort_degraded").
    std::function<void(const QString&)> notice;
    // The filter sheet over context (presetTag: a tapped hot tag); none when closed without confirming.
    std::function<QCoro::Task<std::optional<UgcFilter>>(QObject* context, UgcCaps caps, QList<UgcTag> hotTags,
                                                        UgcFilter filter, QString presetTag)>
        pickFilter;
};

class UgcReviewListController : public QObject {
    Q_OBJECT
public:
    static constexpr int kNearEnd = 400;
    static inline const QString kKind = QStringLiteral("review");

    UgcReviewListController(UgcReviewListArgs args, UgcReviewListDeps deps, QObject* parent = nullptr);
    ~UgcReviewListController() override;

    int type() const { return m_args.type; }
    const QString& target() const { return m_args.target; }
    const std::optional<UgcAreaData>& area() const { return m_area; }
    const QList<UgcPost>& posts() const { return m_posts; }
    const QString& cursor() const { return m_cursor; }
    const QString& sort() const { return m_sort; }
    const UgcFilter& filter() const { return m_filter; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool failed() const { return m_failed; }
    bool moreFailed() const { return m_moreFailed; }
    int generation() const { return m_gen; }

    // Of the area's review kind; the defaults, a hidden form of count 0 and no tags without an area.
    UgcCaps caps() const;
    UgcFormArea form() const;
    QList<UgcTag> hotTags() const;
    // Not hidden: the list shows (else the area-gone state).
    bool shown() const { return m_area && form().state != UgcAreaState::hidden; }
    // The filter button of the page form: an area whose reviews show and offer filters.
    bool filterOffered() const { return shown() && !caps().filters.isEmpty(); }
    // The footer's text key: "ugc_no_more" at the end of a non-empty list, else "".
    QString footerKey() const;
    // The empty state's text key.
    QString emptyKey() const;
    // Their texts; the footer says "loading" or "ugc_more_failed" while that is so.
    QString footerText() const;
    QString emptyText() const;
    const UgcPostActions* actions() const { return m_acts.get(); }

    // The first page (a reload keeps the shown reviews until the answer).
    QCoro::Task<> load();
    // The next page; nothing while loading, at the end, or after a failure unless retried.
    QCoro::Task<> loadMore(bool retry = false);
    // The scroll rule: near the end, the next page.
    void scrolled(int distanceToEnd);
    // New sort and/or filter: empties the list and loads the first page.
    QCoro::Task<> apply(std::optional<UgcFilter> filter = std::nullopt, std::optional<QString> sort = std::nullopt);
    // A changed post in place of the one with its id.
    void replace(const UgcPost& post);
    // The like toggle of a post (shown at once, put back when refused).
    QCoro::Task<> like(UgcPost post);
    // The menu of a post, and what the list does with the picked action.
    QCoro::Task<> menu(QObject* context, UgcPost post);
    QCoro::Task<> run(QObject* context, UgcPostAction action, UgcPost post);
    // The filter sheet; a confirmed filter other than the list's applies.
    QCoro::Task<> openFilter(QObject* context, QString presetTag = {});

    // The same, started for a view's tap and left to run.
    void start();
    void requestMore(bool retry = false);
    void requestApply(std::optional<UgcFilter> filter, std::optional<QString> sort = std::nullopt);
    void requestLike(UgcPost post);
    void requestMenu(QObject* context, UgcPost post);
    void requestFilter(QObject* context, QString presetTag = {});

Q_SIGNALS:
    // Busy, failed, area, sort or footer changed.
    void changed();
    // The list of posts was replaced as a whole.
    void postsReset();
    void postsAppended(int first, int count);
    void postChanged(int row);
    void postRemoved(int row);

private:
    void setPosts(QList<UgcPost> posts);
    void removed(const QString& postid);
    QCoro::Task<> runOn(QObject* context, UgcPostAction action, std::shared_ptr<const UgcPost> post);
    UgcListQuery query(const QString& cursor) const;

    UgcReviewListArgs m_args;
    UgcReviewListDeps m_deps;
    std::unique_ptr<UgcPostActions> m_acts;
    std::optional<UgcAreaData> m_area;
    QList<UgcPost> m_posts;
    QString m_cursor;
    QString m_sort;
    UgcFilter m_filter;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_failed = false;
    bool m_moreFailed = false;
    int m_gen = 0;
};

// ---- the filter sheet's groups

// One group of the review filter sheet: its title key, the chips' key prefix and its options (value, label).
struct UgcFilterGroup {
    enum class Kind { stars, media, tags, only };
    Kind kind = Kind::stars;
    QString titleKey;
    QString title;  // its translation
    QString keyPrefix;
    QList<std::pair<QString, QString>> options;  // value as text, translated label
    QStringList selected;                        // of the pending filter
};

// The label of a media kind in the filter ("ugc_has_" and the kind).
QString ugcMediaKindText(const QString& kind);
// The pending filter the sheet starts with: the preset tag appended when not there yet.
UgcFilter ugcFilterStart(const UgcFilter& filter, const QString& presetTag);
// The groups on offer for these capabilities and hot tags, with what the pending filter selects.
QList<UgcFilterGroup> ugcFilterGroups(const UgcCaps& caps, const QList<UgcTag>& hotTags, const UgcFilter& pending);
// The pending filter after group kind was set to values.
UgcFilter ugcFilterWith(const UgcFilter& pending, UgcFilterGroup::Kind kind, const QStringList& values);
// The sorts of the toggle: "latest", "useful", "hot" in that order, when at least two are offered.
QStringList ugcSortToggleKeys(const UgcCaps& caps);

}  // namespace zk
