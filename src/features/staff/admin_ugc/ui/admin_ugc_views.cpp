#include "features/staff/admin_ugc/ui/admin_ugc_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/admin_ugc/ui/admin_ugc_view_kit.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "page_parts/staff/kit/ui/staff_page_frame.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/app_star_rating.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <algorithm>
#include <QVBoxLayout>

namespace zk {

namespace admin_ugc_views_detail {

using admin_ugc_view_kit::toneOf;
using admin_ugc_view_kit::faint;
using admin_ugc_view_kit::text;
using admin_ugc_view_kit::clear;

AppBadge* badge(const AdminUgcBadge& b) { return new AppBadge(b.label, toneOf(b.tone)); }

QWidget* column(QVBoxLayout*& col, int spacing = 0) {
    auto* box = new QWidget;
    col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return box;
}

QString typeLabelOf(const AdminUgcViewParts& parts, int code, const QString& name, const QString& label) {
    return parts.typeLabel ? parts.typeLabel(code, name, label) : adminUgcTypeLabel(code, name, label, {});
}

QPushButton* actionButton(const AdminUgcAction& a, bool enabled) {
    auto* b = new QPushButton(zk::tr(a.labelKey));
    b->setObjectName(QStringLiteral("admin_ugc_act_") + a.id);
    b->setEnabled(enabled);
    const ThemeColor tc = presentThemeColor();
    if (a.kind == AdminUgcAction::Kind::primary) {
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:8px;padding:8px;}")
                             .arg(tc.primary().name()));
    } else if (a.kind == AdminUgcAction::Kind::danger) {
        QColor border = tc.dangerAction();
        border.setAlpha(128);
        b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:8px;padding:8px;}")
                             .arg(tc.dangerAction().name(), border.name(QColor::HexArgb)));
    } else {
        b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:8px;padding:8px;}")
                             .arg(tc.divider().name()));
    }
    return b;
}

}  // namespace admin_ugc_views_detail

QWidget* makeAdminUgcPostBody(const AdminUgcItem& item, const AdminUgcPostBodyArgs& args,
                              const AdminUgcViewParts& parts, QWidget* parent) {
    namespace d = admin_ugc_views_detail;
    const UgcPost& p = item.post;
    const ThemeColor tc = presentThemeColor();
    QVBoxLayout* col = nullptr;
    QWidget* box = d::column(col, 6);
    box->setParent(parent);
    box->setObjectName(QStringLiteral("admin_ugc_body_") + p.postid);

    auto* head = new QWidget;
    auto* wrap = new WrapLayout(head, 6, 4);
    auto* type = new AppBadge(d::typeLabelOf(parts, p.type, item.typeName, item.typeLabel), BadgeTone::neutral);
    type->setObjectName(QStringLiteral("admin_ugc_badge_type"));
    wrap->addWidget(type);
    wrap->addWidget(new AppBadge(adminUgcFormLabel(p.form), BadgeTone::primary));
    if (args.state && p.state > 0) {
        AppBadge* state = d::badge(adminUgcState(p.state));
        state->setObjectName(QStringLiteral("admin_ugc_badge_state"));
        wrap->addWidget(state);
    }
    if (args.flags) {
        for (const AdminUgcBadge& b : adminUgcFlagBadges(item.flags)) wrap->addWidget(d::badge(b));
    }
    if (p.pinned == 2) wrap->addWidget(new AppBadge(zk::tr(QStringLiteral("ugc_pinned_ops")), BadgeTone::warn));
    if (p.featured) wrap->addWidget(new AppBadge(zk::tr(QStringLiteral("ugc_featured")), BadgeTone::primary));
    if (args.basis) {
        const std::optional<QDateTime> created =
            p.createMs < 1 ? std::nullopt : std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(p.createMs, args.basis->zone));
        wrap->addWidget(d::text(relativeTime(created, *args.basis), 12, {}, 1, d::faint(tc)));
    } else {
        wrap->addWidget(d::text(relativeTime(p.createTime()), 12, {}, 1, d::faint(tc)));
    }
    col->addWidget(head);

    UgcAuthor author = p.author;
    if (!args.account) author.account.clear();
    if (parts.author) col->addWidget(parts.author(author));

    if (p.stars > 0) {
        AppStarRatingArgs stars;
        stars.value = p.stars;
        stars.size = 14;
        col->addWidget(new AppStarRating(std::move(stars)));
    }
    if (!p.tags.isEmpty()) {
        QStringList names;
        for (const UgcTag& t : p.tags) names << t.name;
        col->addWidget(d::text(names.join(QStringLiteral(" · ")), 12, QStringLiteral("admin_ugc_tags")));
    }
    if (p.content.isEmpty()) {
        col->addWidget(d::text(zk::tr(QStringLiteral("ugc_no_text")), 13, QStringLiteral("admin_ugc_no_text"), 1,
                               d::faint(tc)));
    } else if (parts.richText) {
        col->addWidget(parts.richText(p, args.lines));
    } else {
        col->addWidget(d::text(p.content, 14, QStringLiteral("admin_ugc_text"), args.lines));
    }
    const QString source = p.attrs.value(QStringLiteral("source_url"));
    if (!source.isEmpty()) col->addWidget(d::text(source, 12, QStringLiteral("admin_ugc_source_url"), 1, tc.link()));
    if (!p.media.isEmpty() && parts.mediaStrip) {
        if (QWidget* strip = parts.mediaStrip(p.media, item.mediaBase)) col->addWidget(strip);
    }
    return box;
}

// ---- a queue

AdminUgcQueuePane::AdminUgcQueuePane(AdminUgcQueueModel* model, const AdminUgcViewParts& parts, QWidget* parent)
    : QWidget(parent), m_model(model), m_parts(parts), m_zone(QTimeZone::systemTimeZone()) {
    model->setParent(this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(model->prefix() + QStringLiteral("_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    // Grown at its foot by each page: only what comes into view is drawn anew.
    content->setAttribute(Qt::WA_StaticContents);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    // Rows are made only near the view; a post that stays keeps its row across pages and decisions.
    m_column = new AppRowColumn(content);
    m_column->setObjectName(model->prefix() + QStringLiteral("_rows"));
    col->addWidget(m_column);
    auto* tail = new QWidget(content);
    m_tail = new QVBoxLayout(tail);
    m_tail->setContentsMargins(0, 0, 0, 0);
    m_tail->setSpacing(0);
    col->addWidget(tail);
    col->addStretch(1);
    m_scroll->setWidget(content);
    m_heights = std::make_shared<AppLazyHeights>();
    m_lazy = new AppLazyRows(m_scroll, m_column, m_heights);
    box->addWidget(new ViewScope(model, m_scroll, this));
    // A reset, also over the empty state: posts queued since show only on a new first page.
    new PullRefresh(m_scroll, [model] { return model->load(true); });
    QScrollBar* bar = m_scroll->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        m_model->scrolled(bar->maximum() - value);
    });
    QObject::connect(model, &AdminUgcQueueModel::changed, this, [this] { rebuild(); });
    rebuild();
    model->refresh();
}

void AdminUgcQueuePane::rebuild() {
    syncRows();
    syncTail();
}

AdminUgcQueuePane::RowKey AdminUgcQueuePane::keyOf(const AdminUgcItem& item) const {
    const UgcPost& p = item.post;
    return RowKey{p.postid, m_model->busy(p.postid), p.state, item.flags, p.media.size(), qHash(p.content)};
}

void AdminUgcQueuePane::makeNext() {
    const QList<AdminUgcItem>& items = m_model->items();
    if (m_drawn.size() >= items.size()) return;
    const AdminUgcItem& item = items.at(m_drawn.size());
    AppLazyRow* slot = slotFor(item, m_model->busy(item.post.postid));
    // Rows placed where the view makes them are made before they are placed, so placing
    // measures them as made instead of making each a second time to measure it. Only those
    // that start within reach: the view keeps them, none is made only to be dropped.
    QWidget* inner = m_scroll->widget();
    const int top = m_scroll->verticalScrollBar()->value() - (inner ? m_column->mapTo(inner, QPoint()).y() : 0);
    const int reach = top + m_scroll->viewport()->height() + AppLazyRows::kAhead;
    if (m_column->height() + m_madeHeight <= reach) {
        m_lazy->makeNow(slot);
        m_madeHeight += slot->heightForWidth(m_column->width());
    }
    m_made << slot;
    m_drawn.append({keyOf(item), slot});
}

void AdminUgcQueuePane::placeMade() {
    m_madeHeight = 0;
    if (m_made.isEmpty()) return;
    m_column->appendRows(std::exchange(m_made, {}));
    if (!std::exchange(m_drawnOnce, true)) m_lazy->makeFirst();
    m_lazy->refresh();
}

void AdminUgcQueuePane::syncRows() {
    AdminUgcQueueModel* m = m_model;
    const QList<AdminUgcItem>& items = m->items();
    qsizetype same = 0;
    while (same < m_drawn.size() && same < items.size() && m_drawn.at(same).key == keyOf(items.at(same))) ++same;
    if (same == m_drawn.size()) {
        // Unchanged, or a page appended: the rows drawn stay as they are.
        if (same == items.size()) return;
        if (same == 0) {
            // What fills the view now (a row of no height yet ends it).
            const int view = m_scroll->viewport()->height();
            for (int before = -1; m_drawn.size() < items.size() && m_madeHeight > before && m_madeHeight <= view;) {
                before = m_madeHeight;
                makeNext();
            }
            placeMade();
        }
        const auto more = [this] {
            makeNext();
            return m_drawn.size() < m_model->items().size();
        };
        if (m_drawn.size() < items.size()) m_place.startWhile(more, [this] { placeMade(); });
        return;
    } else {
        // A post decided, gone or started over: kept rows move, the others are made anew.
        m_place.stop();
        QHash<QString, Drawn> old;
        for (const Drawn& d : std::as_const(m_drawn)) old.insert(d.key.postid, d);
        QList<Drawn> next;
        next.reserve(items.size());
        QList<QWidget*> order;
        order.reserve(items.size());
        for (const AdminUgcItem& item : items) {
            const RowKey key = keyOf(item);
            AppLazyRow* slot = nullptr;
            const auto it = old.find(key.postid);
            if (it != old.end() && it->key == key) slot = it->slot;
            if (slot) old.erase(it);
            if (!slot) slot = slotFor(item, key.busy);
            next.append({key, slot});
            order << slot;
        }
        m_column->takeRows(0, m_column->count());
        m_column->insertRows(0, order);
        for (const Drawn& d : std::as_const(old)) {
            AppLazyRow* gone = d.slot;
            gone->hide();
            gone->setParent(nullptr);
            gone->deleteLater();
        }
        m_drawn = std::move(next);
    }
    if (!std::exchange(m_drawnOnce, !m_drawn.isEmpty())) m_lazy->makeFirst();
    m_lazy->refresh();
}

AppLazyRow* AdminUgcQueuePane::slotFor(const AdminUgcItem& item, bool busy) {
    QPointer<AdminUgcQueuePane> self(this);
    auto* slot = new AppLazyRow([self, item]() -> QWidget* { return self ? self->rowWidget(item) : nullptr; }, m_heights);
    slot->setObjectName(m_model->prefix() + QStringLiteral("_slot_") + item.post.postid + (busy ? QStringLiteral("_busy") : QString()));
    return slot;
}

QWidget* AdminUgcQueuePane::rowWidget(const AdminUgcItem& item) {
    namespace d = admin_ugc_views_detail;
    AdminUgcQueueModel* m = m_model;
    const QString p = m->prefix();
    const TimeBasis basis{QDateTime::currentDateTimeUtc(), m_zone};
    AdminUgcPostBodyArgs body;
    body.flags = m->sample();
    body.basis = &basis;
    QVBoxLayout* col = nullptr;
    QWidget* inner = d::column(col, 0);
    col->addWidget(makeAdminUgcPostBody(item, body, m_parts));
    const bool busy = m->busy(item.post.postid);
    ApproveRejectBarArgs bar;
    bar.approveText = zk::tr(QStringLiteral("admin_ugc_pass"));
    bar.rejectText = zk::tr(m->sample() ? QStringLiteral("admin_ugc_remove") : QStringLiteral("admin_reject"));
    if (!busy) {
        bar.onApprove = [m, item] { m->pass(item); };
        bar.onReject = [m, item] { m->decline(item); };
    }
    auto* decide = new ApproveRejectBar(std::move(bar));
    decide->approveButton()->setObjectName(p + QStringLiteral("_pass_") + item.post.postid);
    decide->rejectButton()->setObjectName(p + QStringLiteral("_decline_") + item.post.postid);
    col->addWidget(decide);
    if (!m->sample() && item.post.form == 4) {
        auto* misleading = new QPushButton(zk::tr(QStringLiteral("admin_note_misleading")));
        misleading->setObjectName(QStringLiteral("admin_ugc_review_misleading_") + item.post.postid);
        misleading->setFlat(true);
        misleading->setEnabled(!busy);
        QObject::connect(misleading, &QPushButton::clicked, m, [m, item] { m->markMisleading(item); });
        col->addWidget(misleading, 0, Qt::AlignRight);
    }
    auto* card = new AdminCard(inner, [m, item] { m->tap(item); });
    card->setObjectName(p + QStringLiteral("_card_") + item.post.postid);
    return card;
}

void AdminUgcQueuePane::syncTail() {
    namespace d = admin_ugc_views_detail;
    AdminUgcQueueModel* m = m_model;
    const QString p = m->prefix();
    const bool any = !m->items().isEmpty();
    const QString key = m->error() ? m->error()->key() : QString();
    const QString shown = QStringLiteral("%1/%2/%3/%4").arg(m->loading() ? 1 : 0).arg(m->failed() ? 1 : 0).arg(any ? 1 : 0).arg(key);
    if (shown == m_tailShown) return;
    m_tailShown = shown;
    d::clear(m_tail);
    if (m->loading()) {
        if (any) {
            m_tail->addWidget(d::text(zk::tr(QStringLiteral("loading")), 12, p + QStringLiteral("_more")), 0,
                              Qt::AlignHCenter);
        } else {
            m_tail->addWidget(staffLoadStateBody(StaffLoadStateArgs{true, p, std::nullopt, {}, {}}));
        }
    } else if (m->failed()) {
        if (adminUgcLockedOut(key)) {
            auto* denied = new AppEmptyState(AppIcon::lock, zk::tr(QStringLiteral("msg_perm_denied")));
            denied->setObjectName(p + QStringLiteral("_denied"));
            m_tail->addWidget(denied);
        } else {
            AppErrorStateArgs args;
            args.onRetry = [m] { m->retry(); };
            args.compact = true;
            args.retryKey = p + QStringLiteral("_retry");
            auto* failed = new AppErrorState(std::move(args));
            failed->setObjectName(p + QStringLiteral("_error"));
            m_tail->addWidget(failed);
        }
    } else if (!any) {
        auto* empty = new AppEmptyState(AppIcon::checkCircle,
                                        zk::tr(m->sample() ? QStringLiteral("admin_ugc_sample_empty")
                                                           : QStringLiteral("admin_queue_empty")));
        empty->setObjectName(p + QStringLiteral("_empty"));
        m_tail->addWidget(empty);
    }
}

// ---- types

AdminUgcTypesPane::AdminUgcTypesPane(AdminUgcConsoleController& console, const AdminUgcViewParts& parts,
                                     QWidget* parent)
    : QWidget(parent), m_console(&console), m_parts(parts) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("admin_ugc_types_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 8, 0, 16);
    scroll->setWidget(content);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroll);
    QObject::connect(&console, &AdminUgcConsoleController::typesChanged, this, [this] { rebuild(); });
    rebuild();
}

void AdminUgcTypesPane::rebuild() {
    namespace d = admin_ugc_views_detail;
    d::clear(m_rows);
    AdminUgcConsoleController* c = m_console;
    if (!c) return;
    const ThemeColor tc = presentThemeColor();
    if (!c->types()) {
        if (c->typesFailed()) {
            const QString key = c->typesError() ? c->typesError()->key() : QString();
            QWidget* w = nullptr;
            if (adminUgcLockedOut(key)) {
                w = new AppEmptyState(AppIcon::lock, zk::tr(QStringLiteral("msg_perm_denied")));
            } else {
                AppErrorStateArgs args;
                args.onRetry = [c] { c->retryTypes(); };
                args.compact = true;
                w = new AppErrorState(std::move(args));
            }
            w->setObjectName(QStringLiteral("admin_ugc_types_error"));
            m_rows->addSpacing(48);
            m_rows->addWidget(w);
        } else {
            m_rows->addSpacing(48);
            m_rows->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
        }
        m_rows->addStretch(1);
        return;
    }
    AppNoticeArgs hint;
    hint.message = zk::tr(QStringLiteral("admin_ugc_types_hint"));
    hint.valueKey = QStringLiteral("admin_ugc_types_hint");
    auto* notice = new AppNotice(std::move(hint));
    m_rows->addWidget(notice);
    if (c->types()->isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::info, zk::tr(QStringLiteral("admin_ugc_types_empty")));
        empty->setObjectName(QStringLiteral("admin_ugc_types_empty"));
        m_rows->addWidget(empty);
    }
    for (const AdminUgcType& t : *c->types()) {
        QVBoxLayout* col = nullptr;
        QWidget* inner = d::column(col, 4);
        col->addWidget(d::text(d::typeLabelOf(m_parts, t.code, t.name, t.label), 15));
        col->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_type_sub"),
                                      {{QStringLiteral("code"), QString::number(t.code)},
                                       {QStringLiteral("domain"), t.domain},
                                       {QStringLiteral("mode"), adminUgcModeLabel(t.mode)}}),
                               12, {}, 2, d::faint(tc)));
        const auto open = m_parts.openType;
        auto* card = new AdminCard(inner, [open, t] {
            if (open) open(t);
        });
        card->setObjectName(QStringLiteral("admin_ugc_type_") + QString::number(t.code));
        m_rows->addWidget(card);
    }
    m_rows->addStretch(1);
}

QWidget* makeAdminUgcTypeBody(const AdminUgcType& type, const AdminUgcViewParts& parts, QWidget* parent) {
    namespace d = admin_ugc_views_detail;
    QVBoxLayout* col = nullptr;
    QWidget* box = d::column(col, 0);
    box->setParent(parent);
    {
        QVBoxLayout* info = nullptr;
        QWidget* inner = d::column(info, 4);
        info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_code")), QString::number(type.code), true));
        info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_name")), type.name, true));
        info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_domain")), type.domain, true));
        info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_mode")), adminUgcModeLabel(type.mode)));
        if (!type.roles.isEmpty()) {
            QStringList roles;
            for (int r : type.roles) roles << QString::number(r);
            info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_roles")), roles.join(QStringLiteral(", ")), true));
        }
        col->addWidget(new AdminCard(inner));
    }
    for (const QString& form : type.forms()) {
        QVBoxLayout* card = nullptr;
        QWidget* inner = d::column(card, 6);
        card->addWidget(d::text(adminUgcFormName(form), 15));
        auto* grid = new QWidget;
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setColumnStretch(0, 4);
        g->setColumnStretch(1, 3);
        g->setColumnStretch(2, 3);
        g->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_col_field")), 12), 0, 0);
        g->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_col_ceiling")), 12), 0, 1);
        g->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_col_current")), 12), 0, 2);
        int r = 1;
        for (const AdminUgcCapRow& row : adminUgcCapRows(type, form)) {
            const QString key = QStringLiteral("admin_ugc_cap_") + form + QLatin1Char('_') + row.key;
            g->addWidget(d::text(row.key, 12, key, 2, std::nullopt, true), r, 0);
            g->addWidget(d::text(row.ceiling, 12, key + QStringLiteral("_ceiling"), 2), r, 1);
            g->addWidget(d::text(row.current, 12, key + QStringLiteral("_current"), 2,
                                 row.differs ? std::optional<QColor>(QColor(0xFF, 0x78, 0x00)) : std::nullopt),
                         r, 2);
            ++r;
        }
        card->addWidget(grid);
        auto* frame = new AdminCard(inner);
        frame->setObjectName(QStringLiteral("admin_ugc_caps_") + form);
        col->addWidget(frame);
    }
    (void)parts;
    col->addStretch(1);
    return box;
}

// ---- the console

AdminUgcConsoleView::AdminUgcConsoleView(AdminUgcConsoleController& console, AdminUgcViewParts parts, QWidget* parent)
    : QWidget(parent), m_console(&console), m_parts(std::move(parts)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QStringList labels{zk::tr(QStringLiteral("admin_ugc_tab_review")), zk::tr(QStringLiteral("admin_ugc_tab_sample")),
                             zk::tr(QStringLiteral("admin_ugc_tab_reports")), zk::tr(QStringLiteral("admin_ugc_tab_types"))};
    AdminUgcConsoleController* c = &console;
    m_tabs = new AppTabStrip(labels, console.tab(), [c](int i) { c->select(i); });
    m_tabs->setObjectName(QStringLiteral("admin_ugc_tabs"));
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(0);
    row->addWidget(m_tabs, 1);
    m_filter = new AppFilterButton(console.filter().active(), [this] {
        if (m_console) m_console->openFilter(this);
    });
    m_filter->setObjectName(QStringLiteral("admin_ugc_filter"));
    row->addWidget(m_filter, 0, Qt::AlignVCenter);
    col->addWidget(head);
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("admin_ugc_stack"));
    for (int i = 0; i < 4; ++i) {
        m_panes.append(nullptr);
        m_stack->addWidget(new QWidget);  // a tab never shown stays an empty placeholder
    }
    col->addWidget(m_stack, 1);
    QObject::connect(&console, &AdminUgcConsoleController::tabChanged, this, [this] { showTab(); });
    QObject::connect(&console, &AdminUgcConsoleController::filterChanged, this, [this] { rebuildQueues(); });
    showTab();
}

QWidget* AdminUgcConsoleView::pane(int tab) const { return tab >= 0 && tab < m_panes.size() ? m_panes[tab] : nullptr; }

QWidget* AdminUgcConsoleView::makePane(int tab) {
    AdminUgcConsoleController* c = m_console;
    switch (tab) {
        case AdminUgcConsoleController::review:
        case AdminUgcConsoleController::sample: {
            const bool sample = tab == AdminUgcConsoleController::sample;
            AdminUgcQueueModel* model = m_parts.queueModel(sample, c->filter(), c->types());
            auto* pane = new AdminUgcQueuePane(model, m_parts);
            pane->setObjectName((sample ? QStringLiteral("admin_ugc_pane_sample_") : QStringLiteral("admin_ugc_pane_review_")) +
                                c->filter().key());
            return pane;
        }
        case AdminUgcConsoleController::reports: {
            QWidget* pane = m_parts.reportsPane ? m_parts.reportsPane(nullptr) : new QWidget;
            return pane;
        }
        default: {
            auto* pane = new AdminUgcTypesPane(*c, m_parts);
            pane->setObjectName(QStringLiteral("admin_ugc_pane_types"));
            return pane;
        }
    }
}

void AdminUgcConsoleView::showTab() {
    AdminUgcConsoleController* c = m_console;
    if (!c) return;
    const int tab = c->tab();
    m_tabs->setIndex(tab);
    m_filter->setVisible(c->filterShown());
    if (!m_panes[tab] && c->built(tab)) {
        QWidget* pane = makePane(tab);
        QWidget* old = m_stack->widget(tab);
        m_stack->insertWidget(tab, pane);
        m_stack->removeWidget(old);
        old->deleteLater();
        m_panes[tab] = pane;
    }
    m_stack->setCurrentIndex(tab);
}

void AdminUgcConsoleView::rebuildQueues() {
    if (m_console) m_filter->setCount(m_console->filter().active());
    for (int tab : {int(AdminUgcConsoleController::review), int(AdminUgcConsoleController::sample)}) {
        QWidget* old = m_panes[tab];
        if (!old) continue;
        m_panes[tab] = nullptr;
        QWidget* pane = makePane(tab);
        m_stack->insertWidget(tab, pane);
        m_stack->removeWidget(old);
        old->deleteLater();
        m_panes[tab] = pane;
    }
    m_stack->setCurrentIndex(m_console ? m_console->tab() : 0);
}

// ---- one post

AdminUgcPostView::AdminUgcPostView(AdminUgcPostModel& model, AdminUgcViewParts parts, std::function<void()> onLeave,
                                   std::function<void()> onEmergency, QWidget* parent)
    : QWidget(parent), m_model(&model), m_parts(std::move(parts)), m_onEmergency(std::move(onEmergency)) {
    model.updateTitle(zk::tr(QStringLiteral("admin_ugc_detail")));
    StaffPageFrameArgs frame;
    frame.self = this;
    frame.controller = &model;
    frame.scrollKey = QStringLiteral("admin_ugc_detail_scroll");
    frame.backAction = std::move(onLeave);
    m_body = staffPageFrame(frame);
    QObject::connect(&model, &AdminUgcPostModel::stateChanged, this, [this] { rebuild(); });
    rebuild();
}

void AdminUgcPostView::rebuild() {
    namespace d = admin_ugc_views_detail;
    d::clear(m_body);
    AdminUgcPostModel* m = m_model;
    if (!m) return;
    const ThemeColor tc = presentThemeColor();
    if (!m->item()) {
        if (m->failed() && m->error() && adminUgcLockedOut(m->error()->key())) {
            auto* denied = new AppEmptyState(AppIcon::lock, zk::tr(QStringLiteral("msg_perm_denied")));
            denied->setObjectName(QStringLiteral("admin_ugc_detail_denied"));
            m_body->addWidget(denied);
        } else if (m->failed()) {
            AppErrorStateArgs args;
            args.message = zk::tr(QStringLiteral("sys_load_failed"));
            args.onRetry = [m] { m->retry(); };
            auto* failed = new AppErrorState(std::move(args));
            failed->setObjectName(QStringLiteral("admin_ugc_detail_error"));
            m_body->addWidget(failed);
        } else {
            m_body->addWidget(staffLoadStateBody(StaffLoadStateArgs{true, QStringLiteral("admin_ugc_detail"), std::nullopt, {}, {}}));
        }
        m_body->addStretch(1);
        return;
    }
    const AdminUgcItem& item = *m->item();
    const UgcPost& p = item.post;
    if (p.author.anon) {
        AppNoticeArgs anon;
        anon.icon = AppIcon::eye;
        anon.message = zk::tr(QStringLiteral("admin_ugc_anon_logged"));
        anon.valueKey = QStringLiteral("admin_ugc_anon_logged");
        m_body->addWidget(new AppNotice(std::move(anon)));
    }
    AdminUgcPostBodyArgs body;
    body.flags = true;
    body.state = true;
    body.account = true;
    body.lines = 12;
    m_body->addWidget(new AdminCard(makeAdminUgcPostBody(item, body, m_parts)));

    QVBoxLayout* info = nullptr;
    QWidget* rows = d::column(info, 4);
    info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_state")), adminUgcState(p.state).label));
    info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_postid")), p.postid, true));
    info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_target")),
                                   d::typeLabelOf(m_parts, p.type, item.typeName, item.typeLabel) +
                                       QStringLiteral(" · ") + p.target));
    if (p.createMs > 0) info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_time")), localTimeText(p.createMs)));
    info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_reports")), QString::number(item.reports)));
    info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_weight")), QString::number(item.weight, 'f', 2)));
    if (!item.sourceRef.isEmpty()) {
        const QString source = item.sourceSub.isEmpty() ? item.sourceRef : item.sourceRef + QStringLiteral(" · ") + item.sourceSub;
        info->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_info_source")), source, true));
    }
    m_body->addWidget(new AdminCard(rows));

    QVBoxLayout* acts = nullptr;
    QWidget* actions = d::column(acts, 8);
    actions->setObjectName(QStringLiteral("admin_ugc_actions"));
    acts->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_actions")), 15));
    const QList<AdminUgcAction> offered = m->actions();
    for (const AdminUgcAction& a : offered) {
        QPushButton* b = d::actionButton(a, !m->busy());
        QObject::connect(b, &QPushButton::clicked, m, [m, a] { m->run(a); });
        acts->addWidget(b);
    }
    const bool emergency = m_onEmergency && m->emergencyOffered();
    if (emergency) {
        auto* b = new QPushButton(AppIcons::icon(AppIcon::policy, tc.primary()), zk::tr(QStringLiteral("admin_ugc_em_from_post")));
        b->setObjectName(QStringLiteral("admin_ugc_act_emergency"));
        b->setEnabled(!m->busy());
        const auto open = m_onEmergency;
        QObject::connect(b, &QPushButton::clicked, this, [open] { open(); });
        acts->addWidget(b);
    }
    if (offered.isEmpty() && !emergency)
        acts->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_no_action")), 13, QStringLiteral("admin_ugc_no_action"), 1, d::faint(tc)));
    if (m->busy()) {
        acts->addSpacing(12);
        acts->addWidget(d::text(zk::tr(QStringLiteral("loading")), 12, QStringLiteral("admin_ugc_busy")), 0, Qt::AlignHCenter);
    }
    m_body->addWidget(new AdminCard(actions));
    m_body->addStretch(1);
}

}  // namespace zk
