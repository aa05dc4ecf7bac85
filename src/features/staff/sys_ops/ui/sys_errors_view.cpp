/*
 * Shows a searchable, filterable list of error issues that grows page by page, and builds the
 * groups of its filter sheet. SysErrorsView listens to the model's revision: a change runs sync,
 * which appends tiles for issues not built yet and then keeps or swaps the footer. A "more" footer
 * that is in view asks the controller for the next page, and the revision that follows starts the
 * round again. SysErrorTile has no child labels: it measures its texts once, places them per width
 * and paints from those two caches, which must be dropped together when the font or style changes.
 */
#include "features/staff/sys_ops/ui/sys_errors_view.h"
#include "core/text/count_text.h"
#include "features/staff/sys_ops/ui/sys_ops_page_bar.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace zk {

namespace sys_errors_view_detail {

// The equal stretches on both sides keep the spinner centred at any width. The key tells the first
// load's row from the paging row, which otherwise look alike.
QWidget* spinnerRow(const QString& key, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(key);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 12, 0, 12);
    h->addStretch(1);
    h->addWidget(new AppInlineSpinner({}, w));
    h->addStretch(1);
    return w;
}

}  // namespace sys_errors_view_detail

// The order is state, regressed, area, platforms. SysErrorTile's constructor builds the same tags
// as painted chips, so a change of order, tone or text here has to be made there too.
QList<QWidget*> sysErrorBadges(const SysErrorIssue& issue, QWidget* parent) {
    QList<QWidget*> out;
    // State 1 is primary and 2 is success; any other number, 0 and 3 among them, falls to neutral.
    const BadgeTone tone = issue.state == 1 ? BadgeTone::primary : issue.state == 2 ? BadgeTone::success : BadgeTone::neutral;
    auto* state = new AppBadge(zk::tr(sysErrorStateKey(issue.state)), tone, std::nullopt, parent);
    state->setObjectName(QStringLiteral("sys_err_state_") + issue.fingerprint);
    out << state;
    if (issue.regressed) {
        auto* b = new AppBadge(zk::tr(QStringLiteral("sys_err_regressed")), BadgeTone::warn, AppIcon::refresh, parent);
        b->setObjectName(QStringLiteral("sys_err_regressed_") + issue.fingerprint);
        out << b;
    }
    if (!issue.area.isEmpty()) {
        auto* b = new AppBadge(issue.area, BadgeTone::neutral, std::nullopt, parent);
        b->setObjectName(QStringLiteral("sys_err_area_") + issue.fingerprint);
        out << b;
    }
    for (const QString& p : issue.platforms) out << new AppBadge(sysErrorPlatformLabel(p), BadgeTone::neutral, std::nullopt, parent);
    return out;
}

// Turns the issue into texts once and keeps no issue: the tile does not follow later changes to
// it. A changed issue needs a new tile.
SysErrorTile::SysErrorTile(const SysErrorIssue& issue, std::function<void()> onTap, QWidget* parent)
    : TapTarget(parent) {
    setObjectName(QStringLiteral("sys_err_item_") + issue.fingerprint);
    setOnTap(std::move(onTap));
    // Agrees with the hasHeightForWidth override: a narrower tile wraps its chips and counts into
    // more runs and so grows taller.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // An empty message becomes a dash, so the first line is still drawn and the accessible name is
    // not blank.
    m_message = issue.message.isEmpty() ? QStringLiteral("-") : issue.message;
    // The tags sysErrorBadges makes, in its order.
    const BadgeTone tone = issue.state == 1 ? BadgeTone::primary : issue.state == 2 ? BadgeTone::success : BadgeTone::neutral;
    m_chips.append({zk::tr(sysErrorStateKey(issue.state)), tone, std::nullopt});
    if (issue.regressed) m_chips.append({zk::tr(QStringLiteral("sys_err_regressed")), BadgeTone::warn, AppIcon::refresh});
    if (!issue.area.isEmpty()) m_chips.append({issue.area, BadgeTone::neutral, std::nullopt});
    for (const QString& p : issue.platforms) m_chips.append({sysErrorPlatformLabel(p), BadgeTone::neutral, std::nullopt});
    m_counts << zk::trCount(QStringLiteral("sys_err_reports_n"), issue.reports)
             << zk::trCount(QStringLiteral("sys_err_devices_n"), issue.devices)
             << sysErrorTime(issue.lastAt);
    // The texts are painted, not held by labels, so a screen reader learns them from here alone:
    // the message as the name, then the badges and counts joined by commas.
    setAccessibleName(m_message);
    setAccessibleDescription((badgeTexts() + m_counts).join(QStringLiteral(", ")));
}

QStringList SysErrorTile::badgeTexts() const {
    QStringList out;
    for (const sys_ops_painted::Chip& c : m_chips) out << c.text;
    return out;
}

// The card's padding, the column's gaps and the runs' gaps of the laid-out tile this draws.
namespace sys_errors_view_detail {
constexpr int kLeft = 14, kTop = 12, kRight = 10, kBottom = 12, kColumnGap = 6;
}  // namespace sys_errors_view_detail

// Holds what depends on the fonts and texts but not on the width, so a resize measures nothing
// again. The texts never change after construction, which leaves changeEvent as the one place that
// has to reset it.
const SysErrorTile::Measures& SysErrorTile::measures() const {
    namespace pt = sys_ops_painted;
    if (m_measures) return *m_measures;
    Measures m;
    // The factor 0.75 is applied to each size written here: 14 gives 10.5, 12 gives 9 and 18 gives
    // 13.5.
    m.message = KitTextScale::sized(this, 14 * 0.75, QFont::DemiBold);
    m.count = KitTextScale::sized(this, 12 * 0.75);
    m.chevron = KitTextScale::sized(this, 18 * 0.75);
    m.chip = pt::chipFont(font());
    m.messageHeight = pt::labelSize(m.message, m_message).height();
    m.chevronSize = pt::labelSize(m.chevron, QStringLiteral("\u203A"));
    m.gap = pt::boxGap(this);
    for (const pt::Chip& c : m_chips) m.chips << pt::chipSize(m.chip, c);
    for (const QString& t : m_counts) m.counts << pt::labelSize(m.count, t);
    m_measures = std::move(m);
    return *m_measures;
}

// Remembers the layout of one width, the last asked for. The result refers to that single cache,
// so a call with another width overwrites what an earlier reference shows. The initial width of -1
// matches no real width, so the first call computes.
const SysErrorTile::Placed& SysErrorTile::placed(int width) const {
    namespace d = sys_errors_view_detail;
    namespace pt = sys_ops_painted;
    if (m_placed.width == width) return m_placed;
    const Measures& m = measures();
    Placed out;
    out.width = width;
    // What is left for the texts beside the chevron. At width 400 with a gap of 6 and a chevron 8
    // wide it is 400 - 14 - 10 - 6 - 8 = 362. A tile too narrow for the padding gets 0, not a
    // negative width.
    const int column = std::max(0, width - d::kLeft - d::kRight - m.gap - m.chevronSize.width());
    out.message = QRect(d::kLeft, d::kTop, column, m.messageHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A message 20 high from
    // 12 has its bottom at 31, and the chips start at 31 + 1 + 6 = 38.
    int y = out.message.bottom() + 1 + d::kColumnGap;
    // y goes in as the top of the chips and is read afterwards as their end, so the counts start
    // below however many runs the chips took. The counts use it the same way to give the tile's
    // height.
    out.chips = wrapRuns(m.chips, d::kLeft, y, column, 4, 4, &y);
    y += d::kColumnGap;
    out.counts = wrapRuns(m.counts, d::kLeft, y, column, 10, 2, &y);
    out.height = y + d::kBottom;
    const int inner = out.height - d::kTop - d::kBottom;
    // Centred between the top and bottom padding: a tile 100 high leaves 76 inside, and a chevron
    // 20 high starts at 12 + 28 = 40. Its left edge is the column's right end plus the gap, as the
    // column's width was cut by both.
    out.chevron = QRect(QPoint(width - d::kRight - m.chevronSize.width(), d::kTop + (inner - m.chevronSize.height()) / 2), m.chevronSize);
    m_placed = std::move(out);
    return m_placed;
}

int SysErrorTile::heightForWidth(int width) const { return placed(width).height; }

// Wide enough for the chips in one run, each counted with 4 after it: chips of 50, 60 and 70 add
// 192 to the padding, gap and chevron. The message and the counts do not widen it. The height is
// for the present width, or for 400 before the tile has one.
QSize SysErrorTile::sizeHint() const {
    const Measures& m = measures();
    int w = 0;
    for (const QSize& s : m.chips) w += s.width() + 4;
    return {sys_errors_view_detail::kLeft + sys_errors_view_detail::kRight + m.gap + m.chevronSize.width() + w,
            heightForWidth(width() > 0 ? width() : 400)};
}

// No minimum width: the message is cut and the runs wrap, so a long message never forces the list
// wider than its view.
QSize SysErrorTile::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 400)}; }

// Paints back to front: the fill, the focus ring, then the texts. Nothing is measured here while
// the caches hold for the present width, so a repaint for hover or focus stays cheap.
void SysErrorTile::paintEvent(QPaintEvent*) {
    namespace pt = sys_ops_painted;
    const Measures& m = measures();
    const Placed& at = placed(width());
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor fill = tc.fieldFill();
    // Hover has to stand out from the fill in both themes, so it goes lighter on dark and slightly
    // darker on light.
    if (hovered()) fill = tc.isDark() ? fill.lighter(115) : fill.darker(103);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
    if (keyboardFocus()) {
        p.setPen(QPen(tc.primary(), 1.5));
        p.setBrush(Qt::NoBrush);
        // A pen is drawn centred on its path. Moving the path in by half of 1.5 keeps the whole
        // ring inside the tile, and the radius shrinks by the same 0.75, from 12 to 11.25, to
        // follow the fill's corner.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 11.25, 11.25);
    }
    pt::paintText(p, at.message, m_message, m.message, palette().color(QPalette::WindowText));
    const qreal dpr = devicePixelRatioF();
    // Rectangle i belongs to chip i: the sizes were measured in the order of m_chips, which is not
    // changed after construction. The counts below rely on the same match.
    for (qsizetype i = 0; i < m_chips.size(); ++i) pt::paintChip(p, at.chips[i], m_chips[i], m.chip, dpr);
    const QColor faint = tc.onSurfaceFaint();
    for (qsizetype i = 0; i < m_counts.size(); ++i) pt::paintText(p, at.counts[i], m_counts[i], m.count, faint);
    pt::paintText(p, at.chevron, QStringLiteral("\u203A"), m.chevron, faint);
}

void SysErrorTile::changeEvent(QEvent* e) {
    TapTarget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_measures.reset();
        // Placed is keyed by width alone, so after a font change the old layout would still match
        // an unchanged width. Setting the width back to -1 forces a new one, and updateGeometry
        // makes the parent layout ask for the new height.
        m_placed = {};
        updateGeometry();
        update();
    }
}

SysErrorTile* sysErrorTile(const SysErrorIssue& issue, std::function<void()> onTap, QWidget* parent) {
    return new SysErrorTile(issue, std::move(onTap), parent);
}

// Each callback copies the draft it was built with, changes one field and hands the whole filter
// to update. The groups must therefore be built again from the new draft after an update: with old
// ones, choosing a platform after a sort would bring back the earlier sort.
QList<QWidget*> sysErrorFilterGroups(const SysErrorFilter& draft, std::function<void(SysErrorFilter)> update,
                                     SysErrorsController& controller) {
    const SysErrorsModel& model = controller.model();
    QList<QWidget*> groups;
    AppFilterChoice<QString>::Args sort;
    sort.title = zk::tr(QStringLiteral("sys_err_sort"));
    // The string is both the option's value and the end of its label's key: "count" is shown with
    // the text of sys_err_sort_count.
    for (const char* s : {"recent", "count", "devices"})
        sort.options.append({QString::fromLatin1(s), zk::tr(QStringLiteral("sys_err_sort_") + QString::fromLatin1(s))});
    sort.keyPrefix = QStringLiteral("sys_err_sort_");
    sort.first = true;
    sort.value = draft.sort;
    sort.onSelect = [draft, update](QString v) {
        SysErrorFilter f = draft;
        f.sort = v;
        update(f);
    };
    groups << new AppFilterChoice<QString>(std::move(sort));

    // Builds one group with several choices. The helper itself works through references, but the
    // callback inside copies draft, update and set, because the group outlives this function. An
    // empty label function shows the value as it is, as versions and areas do.
    const auto multi = [&](const QString& titleKey, const QString& prefix, const QStringList& values, const QStringList& selected,
                           std::function<QString(const QString&)> label, std::function<void(SysErrorFilter&, QStringList)> set) {
        AppFilterChoice<QString>::Args a;
        a.title = zk::tr(titleKey);
        for (const QString& v : values) a.options.append({v, label ? label(v) : v});
        a.keyPrefix = prefix;
        a.values = selected;
        a.onValues = [draft, update, set](QList<QString> v) {
            SysErrorFilter f = draft;
            set(f, QStringList(v));
            update(f);
        };
        groups << new AppFilterChoice<QString>(std::move(a));
    };
    multi(QStringLiteral("sys_err_platform"), QStringLiteral("sys_err_platform_"), sysErrorPlatforms(), draft.platforms,
          &sysErrorPlatformLabel, [](SysErrorFilter& f, QStringList v) { f.platforms = std::move(v); });
    // Left out when there is nothing to offer. A version still chosen in the draft keeps the group
    // even if the facet is empty, or the user could not take that choice back. Areas follow the
    // same rule.
    if (!model.versionFacet().isEmpty() || !draft.versions.isEmpty())
        multi(QStringLiteral("sys_err_version"), QStringLiteral("sys_err_version_"),
              SysErrorsModel::options(model.versionFacet(), draft.versions), draft.versions, {},
              [](SysErrorFilter& f, QStringList v) { f.versions = std::move(v); });
    if (!model.areaFacet().isEmpty() || !draft.areas.isEmpty())
        multi(QStringLiteral("sys_err_area"), QStringLiteral("sys_err_area_"), SysErrorsModel::options(model.areaFacet(), draft.areas),
              draft.areas, {}, [](SysErrorFilter& f, QStringList v) { f.areas = std::move(v); });

    AppFilterChoice<int>::Args states;
    states.title = zk::tr(QStringLiteral("sys_err_state"));
    for (int s = 0; s <= 3; ++s) states.options.append({s, zk::tr(sysErrorStateKey(s))});
    // Not the sys_err_state_ prefix that the badges put before a fingerprint, so the sheet's
    // options and the badges keep different names.
    states.keyPrefix = QStringLiteral("sys_err_f_state_");
    states.values = draft.states;
    states.onValues = [draft, update](QList<int> v) {
        SysErrorFilter f = draft;
        f.states = std::move(v);
        update(f);
    };
    groups << new AppFilterChoice<int>(std::move(states));

    // The time: the effective range as the sheet is built.
    const QDateTime now = model.now();
    const QPair<qint64, qint64> range = draft.range(now);
    // Gives the local calendar day of a time in seconds; the time of day is dropped.
    const auto dayText = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s).date().toString(QStringLiteral("yyyy-MM-dd")); };
    QPointer<SysErrorsController> c = &controller;
    // Makes the tap handler for one end of the range, true for the first day and false for the
    // last. The controller is held weakly, so a tap after it is gone does nothing.
    const auto pick = [draft, update, c](bool start) {
        return [draft, update, c, start] {
            if (c) c->pickDay(draft, start, update);
        };
    };
    AppFilterRangeArgs r;
    r.tapMode = true;
    r.min = dayText(range.first);
    r.max = dayText(range.second);
    r.minHint = zk::tr(QStringLiteral("sys_err_from"));
    r.maxHint = zk::tr(QStringLiteral("sys_err_to"));
    r.minKey = QStringLiteral("sys_err_filter_from");
    r.maxKey = QStringLiteral("sys_err_filter_to");
    r.onTapMin = pick(true);
    r.onTapMax = pick(false);
    // Offered once both ends are set. Either clear button removes both ends, so a clear never
    // leaves half a range.
    if (draft.from && draft.to) {
        const auto clear = [draft, update] { update(draft.withRange(std::nullopt, std::nullopt)); };
        r.onClearMin = clear;
        r.onClearMax = clear;
    }
    AppFilterGroupArgs time;
    time.title = zk::tr(QStringLiteral("sys_err_time"));
    time.summary = zk::tr(QStringLiteral("sys_err_time_hint"));
    time.child = new AppFilterRange(std::move(r));
    groups << new AppFilterGroup(std::move(time));

    AppFilterChoice<bool>::Args regressed;
    regressed.title = zk::tr(QStringLiteral("sys_err_regressed_only"));
    regressed.options = {{false, zk::tr(QStringLiteral("sys_err_all"))}, {true, zk::tr(QStringLiteral("sys_err_regressed_only_yes"))}};
    regressed.keyPrefix = QStringLiteral("sys_err_regressed_");
    regressed.value = draft.regressed;
    regressed.onSelect = [draft, update](bool v) {
        SysErrorFilter f = draft;
        f.regressed = v;
        update(f);
    };
    groups << new AppFilterChoice<bool>(std::move(regressed));
    return groups;
}

// Takes over the controller by becoming its parent. m_model points into that controller, so it is
// valid for as long as the controller is.
SysErrorsView::SysErrorsView(SysErrorsController* controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_model(&controller->model()) {
    setObjectName(QStringLiteral("sys_errors_page"));
    controller->setParent(this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(sysOpsPageBar(zk::tr(QStringLiteral("sys_err_title")), this));
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("sys_err_search_hint"));
    search.fieldKey = QStringLiteral("sys_err_search");
    search.onChanged = [this](const QString& text) { m_model->search(text); };
    search.onFilter = [this] { openFilter(); };
    auto* head = new QWidget(this);
    auto* headBox = new QVBoxLayout(head);
    headBox->setContentsMargins(16, 8, 16, 8);
    m_search = new AppSearchField(std::move(search), head);
    headBox->addWidget(m_search);
    box->addWidget(head);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sys_err_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(16, 8, 16, 32);
    col->setSpacing(16);
    m_tiles = new AppRowColumn(m_content);
    m_tiles->setObjectName(QStringLiteral("sys_err_tiles"));
    m_tiles->setSpacing(16);
    col->addWidget(m_tiles);
    // The stretch stays last. The column is tiles, footer, stretch, and drawFooter counts on the
    // tiles being at index 0 when it inserts at 1.
    col->addStretch(1);
    m_scroll->setWidget(m_content);
    box->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { askMoreIfShown(); });
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { m_c->reload(); });

    // Listens before the first reload, so a change made during that call is not missed. If such a
    // change already ran sync, m_footer is set; otherwise the call below draws the first state.
    m_model->revision().changes(this, [this](quint64) { sync(); });
    m_c->reload();
    if (!m_footer) sync();
}

// m_built counts tiles and is also the index of the next issue to build, which holds within one
// generation alone. With 20 tiles built and 40 items, it builds 20 to 39. A new generation has to
// clear the tiles and the count first, or new issues would be skipped and old tiles kept.
void SysErrorsView::sync() {
    if (m_epoch != m_model->generation()) {
        m_epoch = m_model->generation();
        m_tiles->clear();
        m_built = 0;
    }
    // Only the issues that came since the last change get a tile.
    const QList<SysErrorIssue>& items = m_model->items();
    QList<QWidget*> page;
    for (; m_built < items.size(); ++m_built) {
        // The tap handler keeps its own copy, since the model's list may have changed by the time
        // the tile is tapped.
        const SysErrorIssue issue = items[m_built];
        QPointer<SysErrorsView> self = this;
        page << sysErrorTile(issue, [self, issue] {
            if (self) self->m_c->open(issue);
        });
    }
    // A revision may bring no new issue, only another footer or filter, and then the tiles are
    // left alone.
    if (!page.isEmpty()) m_tiles->appendRows(page);
    m_search->setFilterCount(m_model->filter().activeCount());
    drawFooter();
}

void SysErrorsView::drawFooter() {
    namespace d = sys_errors_view_detail;
    const SysErrorFooter kind = m_model->footer();
    // A page appended keeps the spinner below it: a new one each page was made,
    // polished and started only to replace one just like it.
    const bool kept = kind == SysErrorFooter::loading || kind == SysErrorFooter::more || kind == SysErrorFooter::end;
    if (m_footer && kept && m_footerKind == kind) {
        // A short page may leave the kept spinner in view without moving the scroll bar, so no
        // signal would ask for the next page.
        if (kind == SysErrorFooter::more && !m_model->paging()) askMoreIfShown();
        return;
    }
    // Deleted later because a retry button inside the old footer may be what led here.
    if (m_footer) m_footer->deleteLater();
    QWidget* next = nullptr;
    switch (m_model->footer()) {
    case SysErrorFooter::loading: next = d::spinnerRow(QStringLiteral("sys_err_first"), m_content); break;
    case SysErrorFooter::failed: {
        AppLoadFailStateArgs a;
        // Without a stored result, one is made from the error text, so the state has a result
        // either way.
        a.result = m_model->errorResult().value_or(Result::fromError(m_model->errorText()));
        a.message = m_model->errorText();
        a.compact = true;
        a.retryKey = QStringLiteral("sys_err_retry");
        a.onRetry = [this] { m_c->reload(); };
        next = new AppLoadFailState(std::move(a), m_content);
        next->setObjectName(QStringLiteral("sys_err_error"));
        break;
    }
    case SysErrorFooter::endEmpty:
        next = new AppEmptyState(AppIcon::listAlt, zk::tr(QStringLiteral("sys_err_empty")), m_content);
        next->setObjectName(QStringLiteral("sys_err_empty"));
        break;
    case SysErrorFooter::end:
        // A plain strip of 16 pixels, so that the end of the list also has a footer and m_footer
        // is never null after a draw.
        next = new QWidget(m_content);
        next->setFixedHeight(16);
        next->setObjectName(QStringLiteral("sys_err_end"));
        break;
    case SysErrorFooter::pageFailed: {
        AppLoadFailStateArgs a;
        a.message = zk::tr(QStringLiteral("msg_load_failed"));
        a.compact = true;
        a.retryKey = QStringLiteral("sys_err_page_retry");
        // Asks again for the failed page, where the footer of a failed first load runs a full
        // reload.
        a.onRetry = [this] { m_c->retryPage(); };
        next = new AppLoadFailState(std::move(a), m_content);
        next->setObjectName(QStringLiteral("sys_err_page_error"));
        break;
    }
    case SysErrorFooter::more: next = d::spinnerRow(QStringLiteral("sys_err_paging"), m_content); break;
    }
    auto* col = static_cast<QVBoxLayout*>(m_content->layout());
    // Directly below the tiles. An old footer still waiting to be deleted moves down one place.
    col->insertWidget(1, next);
    m_footer = next;
    m_footerKind = kind;
    if (m_model->footer() == SysErrorFooter::more && !m_model->paging()) askMoreIfShown();
}

// Many calls in one turn, as scrolling makes, end in one queued check. The flag is cleared at the
// start of that check, before its early returns; if it stayed set, no later call could ask again.
void SysErrorsView::askMoreIfShown() {
    if (m_moreQueued) return;
    m_moreQueued = true;
    // After the frame that lays the footer out: only a footer in view asks.
    QPointer<SysErrorsView> self = this;
    QMetaObject::invokeMethod(this, [self] {
        if (!self) return;
        self->m_moreQueued = false;
        // Checked again here, since the footer may have changed or a page may have started between
        // the request and this turn.
        if (self->m_model->footer() != SysErrorFooter::more || self->m_model->paging() || !self->m_footer) return;
        // Applies any pending layout first. A footer just inserted could otherwise still be at its
        // starting position and count as in view.
        self->m_content->layout()->activate();
        QWidget* viewport = self->m_scroll->viewport();
        // The footer in the viewport's coordinates. In a view 600 high, a footer at 580 overlaps
        // and asks, while one at 650 does not.
        const QRect at(self->m_footer->mapTo(viewport, QPoint(0, 0)), self->m_footer->size());
        if (!at.intersects(viewport->rect())) return;
        self->m_c->more();
    }, Qt::QueuedConnection);
}

// The builder runs whenever the sheet needs groups for a draft and leaves the model's filter
// alone; the last callback is what applies one. Both hold weak pointers, so a sheet that outlives
// the page draws no groups and applies nothing.
void SysErrorsView::openFilter() {
    QPointer<SysErrorsView> self = this;
    QPointer<SysErrorsController> c = m_c;
    AppFilterBuilder<SysErrorFilter> builder = [c](QWidget*, const SysErrorFilter& draft,
                                                   std::function<void(SysErrorFilter)> update) -> QList<QWidget*> {
        if (!c) return {};
        return sysErrorFilterGroups(draft, std::move(update), *c);
    };
    openAppFilterSheet<SysErrorFilter>(this, std::move(builder), QStringLiteral("sys_err_filter"), SysErrorFilter{}, m_model->filter(),
                                       std::nullopt, [self](SysErrorFilter f) {
                                           if (self) self->m_model->applyFilter(f);
                                       });
}

}  // namespace zk
