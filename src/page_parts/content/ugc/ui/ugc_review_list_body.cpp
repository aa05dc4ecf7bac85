/*
 * Shows one target's reviews as a scrolling list and turns clicks on it into requests to a
 * controller, which holds the posts, filter, sort and load state. Its signals feed two paths: the
 * model announces row changes to the view, and the body's sync picks the visible face and rebuilds
 * the header above the rows. The model is built, and so connected, before the body connects, so
 * the rows are in step when the header follows. Rows are painted, not widgets, so clicks are
 * caught on the viewport and hit-tested. The same body sits inside a host page or is pushed as a
 * page.
 */
#include "page_parts/content/ugc/ui/ugc_review_list_body.h"

#include "core/text/count_text.h"
#include "page_parts/content/ugc/ui/ugc_load_states.h"
#include "page_parts/content/ugc/ui/ugc_review_row.h"

#include "core/translator.h"
#include "core/ready_task.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/content/ugc/ugc_media_grid.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_sort_toggle.h"
#include "widgets/ui/app_star_rating.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/row_list_view.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace ugc_review_list_body_detail {

// Plain text format keeps markup in a label's text from being rendered. The faintness is alpha on
// the theme's own text colour, 200 of 255 (about 78%) on dark and 160 (about 63%) on light, read
// once here, so a label made earlier does not follow a later theme change.
QLabel* faintLabel(const QString& text, double points, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), points));
    QPalette pal = l->palette();
    QColor c = pal.color(QPalette::WindowText);
    c.setAlpha(presentThemeColor().isDark() ? 200 : 160);
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
    return l;
}

}  // namespace ugc_review_list_body_detail

// ---- the filter sheet

QCoro::Task<std::optional<UgcFilter>> openUgcFilter(QWidget* context, UgcCaps caps, QList<UgcTag> hotTags,
                                                    UgcFilter filter, QString presetTag) {
    // The preset tag is worked into the starting filter before the sheet opens, so the caller's
    // own filter stays as it was until an answer comes back.
    const UgcFilter start = ugcFilterStart(filter, presetTag);
    // The builder captures caps and tags by value because it can run after this function has
    // returned. It derives the groups from the draft it is handed, not from the filter the sheet
    // opened with.
    AppFilterBuilder<UgcFilter> builder = [caps, hotTags](QWidget*, const UgcFilter& draft,
                                                          std::function<void(UgcFilter)> update) {
        QList<QWidget*> out;
        const QList<UgcFilterGroup> groups = ugcFilterGroups(caps, hotTags, draft);
        for (int i = 0; i < groups.size(); ++i) {
            const UgcFilterGroup& g = groups[i];
            AppFilterChoice<QString>::Args a;
            a.title = g.title;
            for (const auto& [value, label] : g.options) a.options.append({value, label});
            a.keyPrefix = g.keyPrefix;
            a.first = i == 0;
            a.values = g.selected;
            // Hands back a whole filter: the draft of this build with one group replaced. The
            // draft is a copy, so the builder has to run again after an update, or a choice in a
            // second group would start from the old draft and lose the first one.
            a.onValues = [update, draft, kind = g.kind](QList<QString> values) {
                update(ugcFilterWith(draft, kind, values));
            };
            // Made without a parent; whoever receives the returned list has to take the widgets
            // over.
            out << new AppFilterChoice<QString>(std::move(a));
        }
        return out;
    };
    return showAppFilterSheet<UgcFilter>(context, std::move(builder), QStringLiteral("ugc_filter"), UgcFilter{}, start);
}

// ---- the sort and filter row

UgcSortFilterBar::UgcSortFilterBar(UgcSortFilterBarArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    namespace d = ugc_review_list_body_detail;
    // The bar is a snapshot of its arguments and has no way to refresh itself. rebuildHeader makes
    // a new one when the count, sort or filter changes.
    setObjectName(QStringLiteral("ugc_sort_bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    QLabel* total =
        d::faintLabel(zk::trCount(QStringLiteral("ugc_total"), m_args.total),
                      13, this);
    total->setObjectName(QStringLiteral("ugc_total"));
    // The stretch of 1 gives the count the spare width, which pushes the toggle and the filter
    // button to the right edge.
    row->addWidget(total, 1);
    const QStringList sorts = ugcSortToggleKeys(m_args.caps);
    if (!sorts.isEmpty()) {
        // The callback and the current sort are copied into the closure, so it does not reach back
        // into this bar, which a sort change can replace.
        auto onSort = m_args.onSort;
        const QString current = m_args.sort;
        row->addWidget(AppSortToggle::of(
            [onSort, current](QString key) {
                // Choosing the sort already in force is dropped here, so it does not cause a
                // pointless request.
                if (key != current && onSort) onSort(key);
            },
            sorts, m_args.sort, this));
    }
    // The button needs both the host's wish and a kind that has filters; otherwise m_filter stays
    // null and filterButton() returns null.
    if (m_args.showFilter && !m_args.caps.filters.isEmpty()) {
        m_filter = new AppFilterButton(m_args.filter.activeCount(), m_args.onOpenFilter, true, this);
        m_filter->setObjectName(QStringLiteral("ugc_filter_open"));
        row->addWidget(m_filter);
    }
}

// ---- the rows

UgcReviewListModel::UgcReviewListModel(UgcReviewListController* list, UgcReviewRowDelegate* delegate, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_delegate(delegate), m_rows(int(list->posts().size())) {
    // The controller's posts have already changed when this runs, while m_rows still holds the old
    // count. The delegate forgets its posts and the count is taken again between begin and end, so
    // the view meets both in their new state.
    connect(list, &UgcReviewListController::postsReset, this, [this] {
        beginResetModel();
        m_delegate->forgetAll();
        m_rows = m_list ? int(m_list->posts().size()) : 0;
        endResetModel();
    });
    connect(list, &UgcReviewListController::postsAppended, this, [this](int first, int count) {
        // An append is announced as an insert only if it starts right where the announced rows
        // end. With 20 rows, first 20 and count 10 insert rows 20 to 29 and push the footer from
        // 20 to 30. Anything else means the model and the controller are out of step, and a reset
        // takes the count afresh.
        if (first != m_rows || count < 1) {
            beginResetModel();
            m_rows = int(m_list->posts().size());
            endResetModel();
            return;
        }
        beginInsertRows({}, first, first + count - 1);
        m_rows += count;
        endInsertRows();
    });
    connect(list, &UgcReviewListController::postChanged, this, [this](int row) {
        if (row < 0 || row >= m_rows) return;
        // The delegate forgets the post before dataChanged goes out, since the view may ask for
        // the row again as soon as it gets the signal.
        m_delegate->forget(m_list->posts().at(row).postid);
        Q_EMIT dataChanged(index(row), index(row));
    });
    connect(list, &UgcReviewListController::postRemoved, this, [this](int row) {
        if (row < 0 || row >= m_rows) return;
        beginRemoveRows({}, row, row);
        // The count has to drop between begin and end, because Qt expects rowCount to match the
        // announced removal once endRemoveRows runs.
        --m_rows;
        endRemoveRows();
    });
    // A general change may alter the footer's text, so that row alone is repainted here; changes
    // to posts have signals of their own.
    connect(list, &UgcReviewListController::changed, this,
            [this] { Q_EMIT dataChanged(index(footerRow()), index(footerRow())); });
}

int UgcReviewListModel::rowCount(const QModelIndex& parent) const {
    // The extra row is the footer, present even with no posts: 20 posts give 21 rows with the
    // footer at index 20, and none give one row at index 0. A valid parent has no children, as a
    // flat list requires.
    return parent.isValid() ? 0 : m_rows + 1;
}

QString UgcReviewListModel::footerText() const {
    return m_list ? m_list->footerText() : QString();
}

QVariant UgcReviewListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_list) return {};
    const int row = index.row();
    // Both bounds are checked because the controller's list can change a moment before the model
    // announces it; without the second one, at() could run past the end.
    if (row < m_rows && row < m_list->posts().size()) {
        // Hands out the address of the post instead of a copy. It must not be kept across a change
        // of the list; clickAt copies the post for that reason.
        if (role == UgcReviewRowDelegate::kPostRole) return QVariant::fromValue(&m_list->posts().at(row));
        if (role == Qt::AccessibleTextRole) return m_list->posts().at(row).content;
        return {};
    }
    if (role == UgcReviewRowDelegate::kTextRole) return footerText();
    return {};
}

// ---- the body

UgcReviewListBody::UgcReviewListBody(UgcReviewListBodyArgs args, UgcReviewListBodyDeps deps, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_deps(std::move(deps)) {
    setObjectName(QStringLiteral("ugc_review_list"));
    // Initialised by position, so the order of these values has to follow the fields of
    // UgcReviewListArgs.
    UgcReviewListArgs la{m_args.type, m_args.target, m_args.filter, m_args.onChanged, m_args.onArea};
    UgcReviewListDeps listDeps = m_deps.list;
    // A host's own picker is kept; the sheet from this file is the fallback. The controller passes
    // its context as a plain QObject, and the cast gives null if that is not a widget. openFilter
    // passes this body.
    if (!listDeps.pickFilter)
        listDeps.pickFilter = [](QObject* context, UgcCaps caps, QList<UgcTag> hot, UgcFilter filter, QString preset) {
            return openUgcFilter(qobject_cast<QWidget*>(context), std::move(caps), std::move(hot), std::move(filter),
                                 std::move(preset));
        };
    m_list = new UgcReviewListController(std::move(la), std::move(listDeps), this);
    // A source given by the host stays the host's; one made here over the caches gets this body as
    // its parent and goes with it.
    m_pictures = m_deps.pictures ? m_deps.pictures : UgcReviewPictures::over(m_deps.caches, this);
    UgcReviewRowParts parts;
    parts.time = m_deps.time;
    parts.pictures = m_pictures;
    parts.avatar = m_deps.avatar;
    // The delegate asks for the area when it needs it, since none may be loaded yet. The guarded
    // pointer covers teardown, when the controller, a child of the same body, may go before the
    // delegate. The result points into the controller's data and is not to be stored.
    parts.area = [list = QPointer<UgcReviewListController>(m_list)]() -> const UgcAreaData* {
        return list && list->area() ? &*list->area() : nullptr;
    };
    m_delegate = new UgcReviewRowDelegate(parts, this);
    m_model = new UgcReviewListModel(m_list, m_delegate, this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (m_args.standalone) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("ugc_review_list_bar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(4, 4, 12, 4);
        auto* back = new QToolButton(bar);
        back->setObjectName(QStringLiteral("ugc_review_list_back"));
        back->setIcon(AppIcons::themed(AppIcon::back));
        back->setIconSize(QSize(24, 24));
        back->setFixedSize(40, 40);
        back->setAutoRaise(true);
        back->setToolTip(zk::tr(QStringLiteral("back")));
        connect(back, &QToolButton::clicked, this, [this] {
            if (m_args.onBack) m_args.onBack();
        });
        auto* title = new ElidedLabel(zk::tr(QStringLiteral("ugc_review_all_title")), bar);
        QFont f = KitTextScale::sized(title->font(), 16);
        f.setBold(true);
        title->setFont(f);
        row->addWidget(back);
        row->addWidget(title, 1);
        // An empty box holds the place in the bar. sync fills it once filters are known to be
        // offered, and its being null later marks a body that is not standalone.
        m_barFilterBox = new QWidget(bar);
        auto* fb = new QHBoxLayout(m_barFilterBox);
        fb->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_barFilterBox);
        col->addWidget(bar);
    }
    m_stack = new QStackedWidget(this);
    const UgcLoadStates states = ugcLoadStates(
        m_stack, m_deps.time, [this] { m_list->start(); }, QStringLiteral("ugc_list"));
    m_loading = states.loading;
    m_failed = states.failed;
    m_hidden = new AppEmptyState(AppIcon::feedback, zk::tr(QStringLiteral("ugc_area_gone")), m_stack);
    m_hidden->setObjectName(QStringLiteral("ugc_list_hidden"));
    m_rows = new RowListView(m_stack);
    m_rows->setObjectName(QStringLiteral("ugc_list_rows"));
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setItemDelegate(m_delegate);
    m_rows->setModel(m_model);
    // Needed for the paging below: with per-pixel scrolling the bar's value is in pixels, whereas
    // per-item scrolling would count rows.
    m_rows->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Made without a parent because the row view takes it as its header. It stays for the life of
    // the view; what gets swapped on a rebuild is m_headerParts inside it.
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("ugc_list_header"));
    m_headerCol = new QVBoxLayout(m_header);
    m_headerCol->setContentsMargins(16, 12, 16, 4);
    m_headerCol->setSpacing(8);
    if (m_args.header) {
        m_hostHeader = m_args.header;
        // The layout makes the host's widget a child of m_header, ahead of the rebuilt parts, so a
        // header rebuild leaves the host's tools and their state alone.
        m_headerCol->addWidget(m_args.header);
    }
    m_rows->setHeader(m_header);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_failed);
    m_stack->addWidget(m_hidden);
    m_stack->addWidget(m_rows);
    col->addWidget(m_stack, 1);

    // Mouse events of a scroll area arrive at its viewport, so a filter on the view itself would
    // miss the clicks.
    m_rows->viewport()->installEventFilter(this);
    // Tells the controller how many pixels are left below: a maximum of 3000 and a value of 2800
    // give 200, and 0 is the very end. That distance is what paging goes by.
    connect(m_rows->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { m_list->scrolled(m_rows->verticalScrollBar()->maximum() - value); });
    connect(m_pictures, &UgcReviewPictures::arrived, m_rows->viewport(), qOverload<>(&QWidget::update));
    // The viewport goes in as the receiver because the closure holds it as a bare pointer; the
    // hook must not call the closure once the receiver is gone.
    if (m_deps.onAvatar) m_deps.onAvatar(m_rows->viewport(), [view = m_rows->viewport()] { view->update(); });
    connect(m_list, &UgcReviewListController::changed, this, &UgcReviewListBody::sync);
    connect(m_list, &UgcReviewListController::postsReset, this, &UgcReviewListBody::sync);
    // A new first page starts at the top, under the rating and the sort and filter row; queued, so the
    // header's new height is in place first.
    connect(m_list, &UgcReviewListController::postsReset, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { m_rows->verticalScrollBar()->setValue(0); }, Qt::QueuedConnection);
    });
    connect(m_list, &UgcReviewListController::postRemoved, this, &UgcReviewListBody::sync);
    // Gives the stack a face before the first load. start comes last, so its signals find the
    // model, the delegate and the connections above in place.
    sync();
    m_list->start();
}

UgcReviewListBody::~UgcReviewListBody() {
    // The host's header is the host's to keep only while shown here.
    if (m_rows) m_rows->viewport()->removeEventFilter(this);
}

// The order decides when several states hold: loading wins over an earlier failure, and both win
// over rows already there. What is left, neither loading, failed nor shown, is the hidden face.
// sync compares these exact strings.
QString UgcReviewListBody::face() const {
    if (m_list->loading()) return QStringLiteral("loading");
    if (m_list->failed()) return QStringLiteral("failed");
    if (m_list->shown()) return QStringLiteral("list");
    return QStringLiteral("hidden");
}

void UgcReviewListBody::setReloadTick(int tick) {
    // Compared for inequality, not for growth, against the tick given at construction. Starting at
    // 0, a 3 reloads, a second 3 does nothing, and a later 1 reloads again.
    if (tick == m_args.reloadTick) return;
    m_args.reloadTick = tick;
    m_list->start();
}

void UgcReviewListBody::reload() {
    m_list->start();
}

void UgcReviewListBody::openFilter(QString presetTag) {
    m_list->requestFilter(this, std::move(presetTag));
}

// Brings the stack, the bar's filter button and the header in line with the controller. It reads
// the state afresh each time, so calling it more often than needed does no harm.
void UgcReviewListBody::sync() {
    const QString f = face();
    m_stack->setCurrentWidget(f == QLatin1String("loading")  ? m_loading
                              : f == QLatin1String("failed") ? m_failed
                              : f == QLatin1String("list")   ? static_cast<QWidget*>(m_rows)
                                                             : m_hidden);
    if (m_barFilterBox) {
        const bool offered = m_list->filterOffered();
        // The button is made the first time filters are offered and from then on hidden or shown,
        // not made again, so its click handler is set up once.
        if (offered && !m_barFilter) {
            m_barFilter = new AppFilterButton(
                m_list->filter().activeCount(), [this] { openFilter(); }, false, m_barFilterBox);
            m_barFilter->setObjectName(QStringLiteral("ugc_list_filter"));
            m_barFilterBox->layout()->addWidget(m_barFilter);
        }
        if (m_barFilter) {
            m_barFilter->setVisible(offered);
            m_barFilter->setCount(m_list->filter().activeCount());
        }
    }
    rebuildHeader();
}

QWidget* UgcReviewListBody::summary(QWidget* parent) {
    namespace d = ugc_review_list_body_detail;
    // Needs a loaded area with a rating; rebuildHeader checks both before calling, and a new
    // caller has to do the same.
    const UgcRating rating = *m_list->area()->rating;
    const QList<UgcTag> hot = m_list->hotTags();
    // Stays empty when the kind has no tag filter, which is how both the host's summary and the
    // one below know to show tags that cannot be tapped.
    std::function<void(UgcTag)> onTag;
    if (m_list->caps().filters.contains(QStringLiteral("tag"))) {
        // The callback may be held by a widget the host made, so it goes through a guarded pointer
        // and does nothing once this body is gone. A tap opens the filter sheet with the tag
        // preset; it does not apply the tag directly.
        QPointer<UgcReviewListBody> guard(this);
        onTag = [guard](UgcTag tag) {
            if (guard) guard->openFilter(tag.id);
        };
    }
    if (m_deps.ratingSummary) return m_deps.ratingSummary(rating, hot, onTag, parent);
    // A compact summary of its own: score, stars, count and the hot tags.
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("ugc-rating"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    // With no reviews there is no score worth showing, so the box ends here with one line of text
    // and without stars or tags.
    if (rating.n < 1) {
        QLabel* none = d::faintLabel(zk::tr(QStringLiteral("ugc_no_review")), 13, box);
        none->setObjectName(QStringLiteral("ugc-rating-empty"));
        col->addWidget(none);
        return box;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* score = new QLabel(rating.shown(), box);
    score->setTextFormat(Qt::PlainText);
    score->setObjectName(QStringLiteral("ugc-rating-score"));
    QFont big = KitTextScale::sized(score->font(), 28);
    big.setBold(true);
    score->setFont(big);
    row->addWidget(score);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    AppStarRatingArgs stars;
    stars.value = rating.value();
    stars.size = 16;
    right->addWidget(new AppStarRating(stars, box));
    right->addWidget(d::faintLabel(
        zk::trCount(QStringLiteral("ugc_review_count"), rating.n),
        12, box));
    row->addLayout(right);
    row->addStretch(1);
    col->addLayout(row);
    if (!hot.isEmpty()) {
        auto* tags = new QWidget(box);
        auto* wrap = new WrapLayout(tags, 6, 6);
        // Shows at most the first six tags in the order they came; with nine, the last three are
        // left out. The text is the name and its count, such as "quiet 12".
        for (int i = 0; i < hot.size() && i < 6; ++i) {
            const UgcTag t = hot[i];
            const QString text = t.name + QLatin1Char(' ') + QString::number(t.count);
            if (onTag) {
                auto* b = new AppFilterChip(
                    text, m_list->filter().tags.contains(t.id), [onTag, t] { onTag(t); }, tags);
                b->setObjectName(QStringLiteral("ugc-hot-tag-") + t.id);
                b->setCursor(Qt::PointingHandCursor);
                wrap->addWidget(b);
            } else {
                QLabel* l = d::faintLabel(text, 12, tags);
                l->setObjectName(QStringLiteral("ugc-hot-tag-") + t.id);
                wrap->addWidget(l);
            }
        }
        col->addWidget(tags);
    }
    return box;
}

void UgcReviewListBody::rebuildHeader() {
    // Built again only when what it shows changed.
    const UgcFormArea form = m_list->form();
    // Loading is ruled out so that a list still waiting for its posts is not announced as having
    // none.
    const bool empty = m_list->posts().isEmpty() && m_list->shown() && !m_list->loading();
    // A fingerprint of what the header depends on, compared as one string: a count going from 42
    // to 41 changes the third part and forces a rebuild, while a repaint-only change leaves the
    // widgets alone. Anything new the header shows must be covered by one of these parts, or it
    // will keep its old look.
    const QString sig = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(m_list->area() ? 1 : 0)
                            .arg(int(form.state))
                            .arg(form.count)
                            .arg(m_list->sort())
                            .arg(qHash(m_list->filter()))
                            .arg(empty ? 1 : 0)
                            .arg(m_list->generation());
    if (m_header->property("zkSig").toString() == sig) return;
    // Stored before the area check below, so a missing area clears the old parts once and the next
    // call returns early.
    m_header->setProperty("zkSig", sig);
    if (m_headerParts) {
        // Deletion waits for the event loop because the rebuild can be set off by a click on a
        // toggle or chip inside these very parts. Taking them out of the layout at once keeps the
        // old ones from holding space beside the new.
        m_headerParts->deleteLater();
        m_headerCol->removeWidget(m_headerParts);
        m_headerParts = nullptr;
    }
    if (!m_list->area()) return;
    m_headerParts = new QWidget(m_header);
    auto* col = new QVBoxLayout(m_headerParts);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (form.state == UgcAreaState::closed) {
        AppNoticeArgs n;
        n.icon = AppIcon::lock;
        n.message = zk::tr(QStringLiteral("ugc_closed_review"));
        auto* notice = new AppNotice(n, m_headerParts);
        notice->setObjectName(QStringLiteral("ugc_list_closed"));
        col->addWidget(notice);
        col->addSpacing(4);
    }
    if (m_list->area()->rating) col->addWidget(summary(m_headerParts));
    UgcSortFilterBarArgs bar;
    bar.caps = m_list->caps();
    bar.sort = m_list->sort();
    QPointer<UgcReviewListController> list(m_list);
    // Passes the sort alone, with no filter given. The guarded pointer makes a late click harmless
    // after the controller is gone.
    bar.onSort = [list](QString sort) {
        if (list) list->requestApply(std::nullopt, sort);
    };
    bar.filter = m_list->filter();
    QPointer<UgcReviewListBody> self(this);
    bar.onOpenFilter = [self] {
        if (self) self->openFilter();
    };
    bar.total = form.count;
    bar.hotTags = m_list->hotTags();
    // A standalone page has its filter button in the top bar, so the row leaves its own out.
    bar.showFilter = !m_args.standalone;
    col->addWidget(new UgcSortFilterBar(bar, m_headerParts));
    if (empty) {
        auto* none = new AppEmptyState(AppIcon::feedback, m_list->emptyText(), m_headerParts);
        none->setObjectName(QStringLiteral("ugc_list_empty"));
        col->addWidget(none);
    }
    m_headerCol->addWidget(m_headerParts);
    // The view follows the header's new height through its layout request.
    m_header->updateGeometry();
}

void UgcReviewListBody::clickAt(QPoint at) {
    const QModelIndex index = m_rows->indexAt(at);
    if (!index.isValid()) return;
    const QRect rect = m_rows->visualRect(index);
    // The footer is checked first because it carries no post. A click there asks for more after a
    // failed page; otherwise it does nothing.
    if (index.row() == m_model->footerRow()) {
        if (m_list->moreFailed()) m_list->requestMore(true);
        return;
    }
    const auto* post = index.data(UgcReviewRowDelegate::kPostRole).value<const UgcPost*>();
    if (!post) return;
    // Copied because the requests below may change the controller's list, which would leave the
    // pointer dangling.
    const UgcPost copy = *post;
    int cell = -1;
    // The point is made relative to the row, and the row's width and the view's font go along,
    // because the delegate has to lay the post out as it was painted to tell which part was hit.
    switch (m_delegate->hitAt(copy, rect.width(), m_rows->font(), at - rect.topLeft(), &cell)) {
        case UgcReviewRowDelegate::Hit::more:
            m_list->requestMenu(this, copy);
            break;
        case UgcReviewRowDelegate::Hit::like:
            m_list->requestLike(copy);
            break;
        case UgcReviewRowDelegate::Hit::cell: {
            const QList<UgcMedia> visual = ugcVisualMedia(copy.media);
            // The cell counts within the pictures and videos together, and is checked against that
            // list before it is used as an index.
            if (cell < 0 || cell >= visual.size()) break;
            const QString base = m_list->area() ? m_list->area()->mediaBase : QString();
            const UgcMedia& m = visual[cell];
            if (m.isVideo()) {
                // A video gets its raw address and the base separately, while picture addresses
                // are joined with the base here before they are passed on.
                if (m_deps.video) m_deps.video(this, m.url, m.thumb, base);
                break;
            }
            if (!m_deps.images) break;
            // The viewer gets pictures alone, so positions shift when a video comes before them.
            // For a video and two pictures, cell 2 is index 1 in urls, which is why the start
            // comes from ugcImageInitial and not from cell. The two lists are filled together to
            // stay parallel.
            QStringList urls, thumbs;
            for (const UgcMedia& v : visual) {
                if (!v.isImage()) continue;
                urls << ugcMediaAddress(v.url, base);
                thumbs << ugcMediaAddress(v.thumb, base);
            }
            m_deps.images(this, urls, thumbs, ugcImageInitial(visual, cell));
            break;
        }
        case UgcReviewRowDelegate::Hit::none:
            break;
    }
}

bool UgcReviewListBody::eventFilter(QObject* watched, QEvent* event) {
    if (m_rows && watched == m_rows->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) clickAt(e->position().toPoint());
    }
    // The release is passed on after the click is handled, so the view still gets it and can
    // finish its own mouse handling.
    return QWidget::eventFilter(watched, event);
}

// ---- the page form

QCoro::Task<std::any> UgcReviewListPage::open(QWidget* context, int type, QString target, UgcFilter filter,
                                              std::function<void()> onChanged, UgcReviewListBodyDeps deps) {
    // No context means the root navigator. If none is found, the task comes back already finished
    // with an empty answer, so a caller that waits is not left hanging and no page is made.
    RootNavigator* nav = context ? nearestNavigator(context) : rootNavigator();
    if (!nav) return readyTask(std::any());
    UgcReviewListBodyArgs args;
    args.type = type;
    args.target = std::move(target);
    args.filter = std::move(filter);
    args.onChanged = std::move(onChanged);
    args.standalone = true;
    // The back button pops with an empty answer, which is what the caller's task then completes
    // with.
    args.onBack = [nav] { nav->pop(std::any()); };
    auto* page = new UgcReviewListBody(std::move(args), std::move(deps));
    // A plain QWidget does not fill its background as a child, so without this the page underneath
    // could show through.
    page->setAutoFillBackground(true);
    return nav->pushPlain(QStringLiteral("ugc_review_list"), {}, page, {});
}

}  // namespace zk
