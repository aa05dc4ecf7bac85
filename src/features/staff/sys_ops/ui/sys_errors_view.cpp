#include "features/staff/sys_ops/ui/sys_errors_view.h"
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
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace zk {

namespace sys_errors_view_detail {

// A card that runs its action on a click.
class TapCard : public QFrame {
public:
    TapCard(std::function<void()> onTap, QWidget* parent) : QFrame(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
        QFrame::mouseReleaseEvent(e);
    }
    // Painted, not styled: a page of tiles builds without a style sheet each.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(presentThemeColor().fieldFill());
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    std::function<void()> m_onTap;
};

QLabel* plain(const QString& t, const QString& key, int px, bool muted, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) l->setObjectName(key);
    // Fonts and palettes, not style sheets: a grid of many labels builds fast.
    l->setFont(KitTextScale::sized(l, px * 0.75));
    if (muted) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        l->setPalette(pal);
    }
    return l;
}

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

QList<QWidget*> sysErrorBadges(const SysErrorIssue& issue, QWidget* parent) {
    QList<QWidget*> out;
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

QWidget* sysErrorTile(const SysErrorIssue& issue, std::function<void()> onTap, QWidget* parent) {
    namespace d = sys_errors_view_detail;
    auto* card = new d::TapCard(std::move(onTap), parent);
    const QString key = QStringLiteral("sys_err_item_") + issue.fingerprint;
    card->setObjectName(key);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 10, 12);
    auto* col = new QVBoxLayout;
    col->setSpacing(6);
    QLabel* msg = d::plain(issue.message.isEmpty() ? QStringLiteral("-") : issue.message, QStringLiteral("sys_err_msg_") + issue.fingerprint,
                           14, false, card);
    { QFont bf = msg->font(); bf.setWeight(QFont::DemiBold); msg->setFont(bf); }
    // One line: the message is cut, not wrapped.
    msg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(msg);
    auto* badges = new QWidget(card);
    auto* wrap = new WrapLayout(badges, 4, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (QWidget* b : sysErrorBadges(issue, badges)) wrap->addWidget(b);
    col->addWidget(badges);
    auto* meta = new QWidget(card);
    auto* metaWrap = new WrapLayout(meta, 10, 2);
    metaWrap->setContentsMargins(0, 0, 0, 0);
    metaWrap->addWidget(d::plain(zk::tr(QStringLiteral("sys_err_reports_n"), {{QStringLiteral("n"), QString::number(issue.reports)}}), {}, 12,
                                 true, meta));
    metaWrap->addWidget(d::plain(zk::tr(QStringLiteral("sys_err_devices_n"), {{QStringLiteral("n"), QString::number(issue.devices)}}), {}, 12,
                                 true, meta));
    metaWrap->addWidget(d::plain(sysErrorTime(issue.lastAt), QStringLiteral("sys_err_last_") + issue.fingerprint, 12, true, meta));
    col->addWidget(meta);
    row->addLayout(col, 1);
    row->addWidget(d::plain(QStringLiteral("\u203A"), {}, 18, true, card), 0, Qt::AlignVCenter);
    return card;
}

QList<QWidget*> sysErrorFilterGroups(const SysErrorFilter& draft, std::function<void(SysErrorFilter)> update,
                                     SysErrorsController& controller) {
    const SysErrorsModel& model = controller.model();
    QList<QWidget*> groups;
    AppFilterChoice<QString>::Args sort;
    sort.title = zk::tr(QStringLiteral("sys_err_sort"));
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
    const auto dayText = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s).date().toString(QStringLiteral("yyyy-MM-dd")); };
    QPointer<SysErrorsController> c = &controller;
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
    col->addStretch(1);
    m_scroll->setWidget(m_content);
    box->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { askMoreIfShown(); });
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { m_c->reload(); });

    m_model->revision().changes(this, [this](quint64) { sync(); });
    m_c->reload();
    if (!m_footer) sync();
}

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
        const SysErrorIssue issue = items[m_built];
        QPointer<SysErrorsView> self = this;
        page << sysErrorTile(issue, [self, issue] {
            if (self) self->m_c->open(issue);
        });
    }
    if (!page.isEmpty()) m_tiles->appendRows(page);
    m_search->setFilterCount(m_model->filter().activeCount());
    drawFooter();
}

void SysErrorsView::drawFooter() {
    namespace d = sys_errors_view_detail;
    if (m_footer) m_footer->deleteLater();
    QWidget* next = nullptr;
    switch (m_model->footer()) {
    case SysErrorFooter::loading: next = d::spinnerRow(QStringLiteral("sys_err_first"), m_content); break;
    case SysErrorFooter::failed: {
        AppLoadFailStateArgs a;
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
        next = new QWidget(m_content);
        next->setFixedHeight(16);
        next->setObjectName(QStringLiteral("sys_err_end"));
        break;
    case SysErrorFooter::pageFailed: {
        AppLoadFailStateArgs a;
        a.message = zk::tr(QStringLiteral("msg_load_failed"));
        a.compact = true;
        a.retryKey = QStringLiteral("sys_err_page_retry");
        a.onRetry = [this] { m_c->retryPage(); };
        next = new AppLoadFailState(std::move(a), m_content);
        next->setObjectName(QStringLiteral("sys_err_page_error"));
        break;
    }
    case SysErrorFooter::more: next = d::spinnerRow(QStringLiteral("sys_err_paging"), m_content); break;
    }
    auto* col = static_cast<QVBoxLayout*>(m_content->layout());
    col->insertWidget(1, next);
    m_footer = next;
    if (m_model->footer() == SysErrorFooter::more && !m_model->paging()) askMoreIfShown();
}

void SysErrorsView::askMoreIfShown() {
    if (m_moreQueued) return;
    m_moreQueued = true;
    // After the frame that lays the footer out: only a footer in view asks.
    QPointer<SysErrorsView> self = this;
    QMetaObject::invokeMethod(this, [self] {
        if (!self) return;
        self->m_moreQueued = false;
        if (self->m_model->footer() != SysErrorFooter::more || self->m_model->paging() || !self->m_footer) return;
        self->m_content->layout()->activate();
        QWidget* viewport = self->m_scroll->viewport();
        const QRect at(self->m_footer->mapTo(viewport, QPoint(0, 0)), self->m_footer->size());
        if (!at.intersects(viewport->rect())) return;
        self->m_c->more();
    }, Qt::QueuedConnection);
}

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
