// A target's reviews as a list: the rating on top, a row with the count, the
// sort toggle and the filter, then the reviews as painted rows of their own
// heights (no widget per review), paged as the user scrolls. It serves as a
// page of its own (UgcReviewListPage, with the filter in its bar) and inside
// a host page (the store's review tab, with the host's tools above).
//
// Object names: "ugc_review_list", "ugc_list_loading", "ugc_list_failed",
// "ugc_list_hidden", "ugc_list_rows", "ugc_list_header", "ugc_list_closed",
// "ugc_list_empty", "ugc_filter_open", "ugc_list_filter", "ugc_sort_bar",
// "ugc-rating", "ugc-hot-tag-" + tag id; the filter sheet "ugc_filter" with
// its groups' chips "ugc_filter_star_", "ugc_filter_media_", "ugc_filter_tag_"
// and "ugc_filter_only_" followed by the value.
#pragma once

#include "core/clock.h"
#include "page_parts/content/ugc/ugc_review_list.h"
#include "services/content/ugc/ugc_media_hooks.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AppFilterButton;
class RowListView;
class UgcReviewPictures;
class UgcReviewRowDelegate;
class UrlMediaCaches;

// The filter sheet of a kind's reviews; the confirmed filter, none when closed otherwise.
QCoro::Task<std::optional<UgcFilter>> openUgcFilter(QWidget* context, UgcCaps caps, QList<UgcTag> hotTags,
                                                    UgcFilter filter, QString presetTag = {});

// The count, the sort toggle and the filter button.
struct UgcSortFilterBarArgs {
    UgcCaps caps;
    QString sort;
    std::function<void(QString)> onSort;
    UgcFilter filter;
    // The filter button: the host opens the sheet and applies a changed filter.
    std::function<void()> onOpenFilter;
    int total = 0;
    QList<UgcTag> hotTags;
    bool showFilter = true;
};

class UgcSortFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit UgcSortFilterBar(UgcSortFilterBarArgs args, QWidget* parent = nullptr);
    AppFilterButton* filterButton() const { return m_filter; }

private:
    UgcSortFilterBarArgs m_args;
    AppFilterButton* m_filter = nullptr;
};

// The rating summary a host supplies (score, stars, distribution, hot tags; onTag empty: tags not tappable).
using UgcRatingSummaryFactory = std::function<QWidget*(const UgcRating& rating, QList<UgcTag> hotTags,
                                                       std::function<void(UgcTag)> onTag, QWidget* parent)>;

struct UgcReviewListBodyDeps {
    UgcReviewListDeps list;
    UrlMediaCaches* caches = nullptr;  // the rows' pictures; null: placeholders
    // Or a picture source of its own (wins over caches).
    UgcReviewPictures* pictures = nullptr;
    // The authors' pictures in memory and the repaint when one arrives; empty: initials.
    std::function<QImage(const UgcAuthor& author)> avatar;
    std::function<void(QObject* receiver, std::function<void()> repaint)> onAvatar;
    TimeSource time;
    // Empty: the list's own compact summary.
    UgcRatingSummaryFactory ratingSummary;
    // A tapped picture or video; empty: cells do not react.
    UgcImagesHook images;
    UgcVideoHook video;
};

struct UgcReviewListBodyArgs {
    int type = 0;
    QString target;
    UgcFilter filter;
    std::function<void()> onChanged;
    bool standalone = false;
    std::function<void(const UgcAreaData&)> onArea;
    // Shown first in the list's header (the body takes it); null: none.
    QWidget* header = nullptr;
    int reloadTick = 0;
    // The page form's back button.
    std::function<void()> onBack;
};

// The rows of the list: one per shown review and the footer.
class UgcReviewListModel : public QAbstractListModel {
    Q_OBJECT
public:
    UgcReviewListModel(UgcReviewListController* list, UgcReviewRowDelegate* delegate, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    int footerRow() const { return rowCount() - 1; }
    QString footerText() const;

private:
    QPointer<UgcReviewListController> m_list;
    UgcReviewRowDelegate* m_delegate;
    int m_rows = 0;  // the posts the model announced
};

class UgcReviewListBody : public QWidget {
    Q_OBJECT
public:
    UgcReviewListBody(UgcReviewListBodyArgs args, UgcReviewListBodyDeps deps, QWidget* parent = nullptr);
    ~UgcReviewListBody() override;

    UgcReviewListController& list() const { return *m_list; }
    RowListView* rows() const { return m_rows; }
    UgcReviewListModel* model() const { return m_model; }
    UgcReviewRowDelegate* delegate() const { return m_delegate; }
    // The face the body shows: "loading", "failed", "hidden" or "list".
    QString face() const;
    // A host's new tick reloads the list; the same one does nothing.
    void setReloadTick(int tick);
    // Loads the first page again (a host's tools changed what it shows).
    void reload();
    // The filter sheet (presetTag: a tapped hot tag); a changed filter applies.
    void openFilter(QString presetTag = {});
    // A click on a row at a point of the list's viewport.
    void clickAt(QPoint viewportPoint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void rebuildHeader();
    QWidget* summary(QWidget* parent);

    UgcReviewListBodyArgs m_args;
    UgcReviewListBodyDeps m_deps;
    UgcReviewListController* m_list = nullptr;
    UgcReviewPictures* m_pictures = nullptr;
    UgcReviewRowDelegate* m_delegate = nullptr;
    UgcReviewListModel* m_model = nullptr;
    QStackedWidget* m_stack = nullptr;
    RowListView* m_rows = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_hidden = nullptr;
    QWidget* m_header = nullptr;
    QVBoxLayout* m_headerCol = nullptr;
    QPointer<QWidget> m_hostHeader;
    QWidget* m_headerParts = nullptr;
    AppFilterButton* m_barFilter = nullptr;
    QWidget* m_barFilterBox = nullptr;
};

// The page form.
class UgcReviewListPage {
public:
    // Pushes the page over the context's navigator; completes when it closes.
    static QCoro::Task<std::any> open(QWidget* context, int type, QString target, UgcFilter filter,
                                      std::function<void()> onChanged, UgcReviewListBodyDeps deps);
};

}  // namespace zk
