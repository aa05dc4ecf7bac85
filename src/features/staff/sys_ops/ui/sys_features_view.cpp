#include "features/staff/sys_ops/ui/sys_features_view.h"
#include "features/staff/sys_ops/ui/sys_ops_page_bar.h"

#include "core/translator.h"
#include "core/ready_task.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace sys_features_view_detail {

QLabel* text(const QString& t, const QString& key, int px, bool muted, QWidget* parent) {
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

AppFormCard* card(const QString& key, QWidget* parent) {
    auto* f = new AppFormCard({}, QMargins(14, 10, 14, 10), parent);
    f->setObjectName(key);
    f->column()->setSpacing(8);
    return f;
}

QWidget* divider(QWidget* parent) { return new AppDivider(1, 0, 0, parent); }

class TapRow : public QWidget {
public:
    TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
        QWidget::mouseReleaseEvent(e);
    }

private:
    std::function<void()> m_onTap;
};

AppBadge* cellBadge(const SysFeature& f, const QString& platform, QWidget* parent) {
    const SysFeatureCellState s = f.state(platform);
    const BadgeTone tone = s == SysFeatureCellState::on ? BadgeTone::success : s == SysFeatureCellState::off ? BadgeTone::neutral : BadgeTone::primary;
    auto* b = new AppBadge(sysFeatureCellText(f, platform), tone, std::nullopt, parent);
    b->setObjectName(QStringLiteral("sys_feature_badge_") + f.fkey + QLatin1Char('_') + platform);
    return b;
}

QString unitLabel(const QString& unit) {
    if (unit == QLatin1String("im")) return zk::tr(QStringLiteral("im_chats"));
    if (unit == QLatin1String("shop")) return zk::tr(QStringLiteral("shop_preview"));
    if (unit == QLatin1String("balance")) return zk::tr(QStringLiteral("balance"));
    if (unit == QLatin1String("ugc")) return zk::tr(QStringLiteral("admin_ugc"));
    return zk::tr(QStringLiteral("wallet"));
}

// Sends every close of the sheet (its button, Escape, a click outside) to the state, which holds
// it while a write runs and asks first when the field was edited.
class CloseGuard : public QObject {
public:
    CloseGuard(QWidget* sheet, std::function<void()> leave) : QObject(sheet), m_sheet(sheet), m_leave(std::move(leave)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const bool closeButton = watched->objectName() == QLatin1String("app_form_sheet_close");
        const bool escape = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
        bool outside = false;
        if (!closeButton && mouse) {
            auto* w = qobject_cast<QWidget*>(watched);
            outside = w && w != m_sheet && !m_sheet->isAncestorOf(w);
        }
        if (!escape && !outside && !(closeButton && mouse)) return false;
        // One leave per gesture: on the key, or on the release of a click.
        if (escape || e->type() == QEvent::MouseButtonRelease) m_leave();
        return true;
    }

private:
    QWidget* m_sheet;
    std::function<void()> m_leave;
};

}  // namespace sys_features_view_detail

QString sysFeatureCellText(const SysFeature& f, const QString& platform) {
    switch (f.state(platform)) {
    case SysFeatureCellState::on: return zk::tr(QStringLiteral("sys_feature_on"));
    case SysFeatureCellState::off: return zk::tr(QStringLiteral("sys_feature_off"));
    case SysFeatureCellState::gated: break;
    }
    return zk::tr(QStringLiteral("sys_feature_gated"), {{QStringLiteral("n"), QString::number(f.rule(platform)->minBuild)}});
}

QString sysFeatureSummary(const SysFeature& f) {
    QStringList items;
    for (const QString& p : sysFeaturePlatforms())
        if (f.rule(p))
            items << zk::tr(QStringLiteral("sys_feature_summary_item"),
                            {{QStringLiteral("p"), sysFeaturePlatformLabel(p)}, {QStringLiteral("s"), sysFeatureCellText(f, p)}});
    return items.isEmpty() ? zk::tr(QStringLiteral("sys_feature_all_on")) : items.join(QStringLiteral(" · "));
}

SysFeaturesView::SysFeaturesView(SysFeaturesController* controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_model(&controller->model()) {
    setObjectName(QStringLiteral("sys_features_page"));
    controller->setParent(this);
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    m_box->addWidget(sysOpsPageBar(zk::tr(QStringLiteral("sys_feature_title")), this));
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { m_c->reload(); });
    m_model->revision().changes(this, [this](quint64) { rebuild(); });
    m_c->reload();
    if (!m_body) rebuild();
}

void SysFeaturesView::rebuild() {
    QWidget* next = body();
    if (m_body) {
        m_box->replaceWidget(m_body, next);
        m_body->deleteLater();
    } else {
        m_box->addWidget(next);
    }
    m_body = next;
}

void SysFeaturesView::showMore() {
    const std::optional<SysFeatureSnapshot>& snap = m_model->snapshot();
    if (!snap || !m_col || m_shown >= snap->features.size()) return;
    const int end = std::min<int>(m_shown + kBatch, snap->features.size());
    // Before the closing stretch.
    for (; m_shown < end; ++m_shown) {
        const SysFeature& f = snap->features[m_shown];
        m_col->insertWidget(m_col->count() - 1, featureCard(f, m_collapsed.contains(f.fkey), m_content));
    }
    m_limit = std::max(m_limit, m_shown);
    if (m_shown < snap->features.size()) queueMoreIfNearEnd();
}

void SysFeaturesView::moreIfNearEnd() {
    if (!m_scroll || m_scroll->widget() != m_content) return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->value() >= bar->maximum() - 400) showMore();
}

void SysFeaturesView::queueMoreIfNearEnd() {
    // Once the cards just added are laid out: if they still do not fill the
    // view, the range may not change again, and a scroll is what brings the rest.
    QPointer<SysFeaturesView> self = this;
    QMetaObject::invokeMethod(this, [self] {
        if (self) self->moreIfNearEnd();
    }, Qt::QueuedConnection);
}

void SysFeaturesView::toggle(const QString& fkey) {
    if (!m_collapsed.remove(fkey)) m_collapsed.insert(fkey);
    rebuild();
}

QWidget* SysFeaturesView::body() {
    namespace d = sys_features_view_detail;
    const std::optional<SysFeatureSnapshot>& snap = m_model->snapshot();
    if (!snap) {
        StaffLoadStateArgs state;
        state.loading = m_model->loading();
        state.key = QStringLiteral("sys_feature");
        state.result = m_model->errorResult();
        state.errorText = m_model->errorText();
        state.retry = [this] { m_c->reload(); };
        return staffLoadStateBody(state, this);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 32);
    col->setSpacing(16);
    m_content = content;
    m_col = col;
    m_shown = 0;
    QPointer<SysFeaturesView> self = this;
    m_scroll = scroll;
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [self] {
        if (self) self->moreIfNearEnd();
    });
    // As the page gets its height: cards that do not fill the view leave nothing to scroll.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [self] {
        if (self) self->moreIfNearEnd();
    });
    AppNoticeArgs note;
    note.message = zk::tr(QStringLiteral("sys_feature_note"));
    auto* n = new AppNotice(std::move(note), content);
    n->setObjectName(QStringLiteral("sys_feature_note"));
    col->addWidget(n);
    if (!snap->domains.isEmpty()) col->addWidget(domainCard(snap->domains, content));
    const int first = std::min<int>(m_limit, snap->features.size());
    for (; m_shown < first; ++m_shown) {
        const SysFeature& f = snap->features[m_shown];
        col->addWidget(featureCard(f, m_collapsed.contains(f.fkey), content));
    }
    if (snap->features.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::toggleOn, zk::tr(QStringLiteral("sys_feature_empty")), content);
        empty->setObjectName(QStringLiteral("sys_feature_empty"));
        col->addWidget(empty);
    }
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget* SysFeaturesView::domainCard(const QList<SysDomain>& domains, QWidget* parent) {
    namespace d = sys_features_view_detail;
    AppFormCard* c = d::card(QStringLiteral("sys_domain_card"), parent);
    QLabel* title = d::text(zk::tr(QStringLiteral("sys_domain_title")), {}, 14, false, c);
    { QFont bf = title->font(); bf.setWeight(QFont::DemiBold); title->setFont(bf); }
    c->column()->addWidget(title);
    QLabel* desc = d::text(zk::tr(QStringLiteral("sys_domain_desc")), QStringLiteral("sys_domain_desc"), 12, true, c);
    desc->setWordWrap(true);
    c->column()->addWidget(desc);
    for (const SysDomain& dom : domains) {
        c->column()->addWidget(d::divider(c));
        const QString stateKey = dom.state == SysDomainState::on       ? QStringLiteral("sys_domain_on")
                                 : dom.state == SysDomainState::closed ? QStringLiteral("sys_domain_closed")
                                                                       : QStringLiteral("sys_domain_none");
        auto* badge = new AppBadge(zk::tr(stateKey), dom.state == SysDomainState::on ? BadgeTone::success : BadgeTone::neutral, std::nullopt, c);
        badge->setObjectName(QStringLiteral("sys_domain_badge_") + dom.unit);
        QWidget* row = sysTitleRow(QStringLiteral("sys_domain_title_") + dom.unit, d::unitLabel(dom.unit), {badge}, c);
        auto* holder = new QWidget(c);
        holder->setObjectName(QStringLiteral("sys_domain_row_") + dom.unit);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        row->setParent(holder);
        h->addWidget(row);
        c->column()->addWidget(holder);
    }
    return c;
}

QWidget* SysFeaturesView::featureCard(const SysFeature& f, bool collapsed, QWidget* parent) {
    namespace d = sys_features_view_detail;
    AppFormCard* c = d::card(QStringLiteral("sys_feature_card_") + f.fkey, parent);
    const QString fkey = f.fkey;
    QPointer<SysFeaturesView> self = this;
    QPointer<SysFeaturesController> ctl = m_c;
    auto* head = new d::TapRow([self, fkey] {
        if (self) self->toggle(fkey);
    }, c);
    head->setObjectName(QStringLiteral("sys_feature_head_") + f.fkey);
    auto* hrow = new QHBoxLayout(head);
    hrow->setContentsMargins(0, 0, 0, 0);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel* name = d::text(f.name, {}, 14, false, head);
    { QFont bf = name->font(); bf.setWeight(QFont::DemiBold); name->setFont(bf); }
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(name);
    if (collapsed) {
        QLabel* summary = d::text(sysFeatureSummary(f), QStringLiteral("sys_feature_summary_") + f.fkey, 12, true, head);
        summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(summary);
    } else {
        QLabel* key = d::text(f.fkey, {}, 12, true, head);
        key->setFont(monoStyle(12));
        lines->addWidget(key);
    }
    hrow->addLayout(lines, 1);
    hrow->addWidget(d::text(collapsed ? QStringLiteral("\u25BE") : QStringLiteral("\u25B4"), {}, 16, true, head));
    c->column()->addWidget(head);
    if (collapsed) return c;
    for (const QString& p : sysFeaturePlatforms()) {
        c->column()->addWidget(d::divider(c));
        auto* row = new d::TapRow([ctl, fkey, p] {
            if (ctl) ctl->open(fkey, p);
        }, c);
        row->setObjectName(QStringLiteral("sys_feature_cell_") + f.fkey + QLatin1Char('_') + p);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(sysTitleRow(QStringLiteral("sys_feature_cell_title_") + f.fkey + QLatin1Char('_') + p, sysFeaturePlatformLabel(p),
                                 {d::cellBadge(f, p, row)}, row), 1);
        h->addWidget(d::text(QStringLiteral("\u203A"), {}, 18, true, row));
        c->column()->addWidget(row);
    }
    return c;
}

QCoro::Task<> showSysFeatureRuleSheet(std::shared_ptr<FeatureRuleSheetState> state) {
    namespace d = sys_features_view_detail;
    FeatureRuleSheetState* s = state.get();
    const SysFeature* known = s->feature();
    const QString label = sysFeaturePlatformLabel(s->platform());
    const QString title = known ? known->name + QStringLiteral(" · ") + label : label;

    QList<QWidget*> children;
    auto* current = new QWidget;
    current->setObjectName(QStringLiteral("sys_feature_current"));
    auto* currentRow = new QHBoxLayout(current);
    currentRow->setContentsMargins(0, 0, 0, 0);
    currentRow->addWidget(d::text(zk::tr(QStringLiteral("sys_feature_current")), {}, 13, true, current), 1);
    auto* currentBox = new QWidget(current);
    auto* currentBoxRow = new QHBoxLayout(currentBox);
    currentBoxRow->setContentsMargins(0, 0, 0, 0);
    currentRow->addWidget(currentBox);
    children << current;

    AppNoticeArgs rel;
    rel.icon = AppIcon::storefront;
    rel.message = s->releasedCount() > 0 ? zk::tr(QStringLiteral("sys_feature_released"), {{QStringLiteral("max"), QString::number(s->releasedMax())},
                                                                                             {QStringLiteral("min"), QString::number(s->releasedMin())}})
                                         : zk::tr(QStringLiteral("sys_feature_released_none"));
    auto* released = new AppNotice(std::move(rel));
    released->setObjectName(QStringLiteral("sys_feature_released"));
    children << released;
    AppNoticeArgs warn;
    warn.icon = AppIcon::warning;
    warn.warn = true;
    warn.message = zk::tr(QStringLiteral("sys_feature_review_warn"));
    auto* review = new AppNotice(std::move(warn));
    review->setObjectName(QStringLiteral("sys_feature_review_warn"));
    children << review;
    if (known && !known->remarks.isEmpty()) {
        QLabel* remarks = d::text(known->remarks, QStringLiteral("sys_feature_remarks"), 12, true, nullptr);
        remarks->setWordWrap(true);
        children << remarks;
    }
    children << d::text(zk::tr(QStringLiteral("sys_feature_open_by_build")), {}, 13, true, nullptr);
    auto focus = std::make_shared<FocusNode>();
    AppTextFieldArgs ma;
    ma.controller = &s->minBuild();
    ma.focusNode = focus.get();
    ma.label = zk::tr(QStringLiteral("sys_feature_min_build"));
    ma.icon = AppIcons::themed(AppIcon::localOffer);
    ma.inputFormatters = {allowFormatter(QRegularExpression(QStringLiteral("[0-9]"))), lengthLimitFormatter(10)};
    ma.helperText = s->releasedCount() > 0
                        ? zk::tr(QStringLiteral("sys_feature_min_build_hint"), {{QStringLiteral("x"), QString::number(s->releasedMax())}})
                        : zk::tr(QStringLiteral("sys_feature_min_build_hint_none"));
    ma.fieldKey = QStringLiteral("sys_feature_min_build");
    ma.onChanged = [s](const QString&) { s->edited(); };
    auto* field = new AppTextField(std::move(ma));
    field->setObjectName(QStringLiteral("sys_feature_min_build"));
    if (QWidget* in = field->input()) in->setInputMethodHints(Qt::ImhDigitsOnly);
    children << field;
    auto* reload = new QPushButton(AppIcons::themed(AppIcon::refresh), zk::tr(QStringLiteral("sys_feature_reload")));
    reload->setObjectName(QStringLiteral("sys_feature_reload"));
    reload->setFlat(true);
    children << reload;
    AppNoticeArgs denied;
    denied.icon = AppIcon::block;
    denied.warn = true;
    denied.message = zk::tr(QStringLiteral("sys_feature_clear_denied"));
    denied.actionLabel = zk::tr(QStringLiteral("sys_feature_use_min_build"));
    denied.actionKey = QStringLiteral("sys_feature_use_min_build");
    denied.onAction = [s, focus] {
        s->useMinBuild();
        focus->requestFocus();
    };
    auto* clearDenied = new AppNotice(std::move(denied));
    clearDenied->setObjectName(QStringLiteral("sys_feature_clear_denied"));
    children << clearDenied;

    auto* footer = new QWidget;
    auto* fcol = new QVBoxLayout(footer);
    fcol->setContentsMargins(0, 0, 0, 0);
    fcol->setSpacing(12);
    const auto button = [footer, fcol](const QString& key, const QString& textKey, const char* variant) {
        auto* b = new QPushButton(zk::tr(textKey), footer);
        b->setObjectName(key);
        b->setProperty("variant", QString::fromLatin1(variant));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fcol->addWidget(b);
        return b;
    };
    QPushButton* on = button(QStringLiteral("sys_feature_on_btn"), QStringLiteral("sys_feature_turn_on"), "filled");
    QPushButton* off = button(QStringLiteral("sys_feature_off_btn"), QStringLiteral("sys_feature_turn_off"), "outlined");
    QPushButton* clear = button(QStringLiteral("sys_feature_clear_btn"), QStringLiteral("sys_feature_clear"), "text");

    auto* sheet = new AppFormSheet(AppFormSheetArgs{title, zk::tr(QStringLiteral("sys_feature_sheet_note")), children, footer});
    sheet->setObjectName(QStringLiteral("sys_feature_rule_sheet"));
    QPointer<AppFormSheet> guard = sheet;
    const auto draw = [s, currentBox, currentBoxRow, field, reload, clearDenied, on, off, clear] {
        const bool busy = s->busy(), reloading = s->reloading().get();
        const SysFeature* f = s->feature();
        while (QLayoutItem* item = currentBoxRow->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        if (f) currentBoxRow->addWidget(d::cellBadge(*f, s->platform(), currentBox));
        currentBox->parentWidget()->setVisible(f != nullptr);
        field->setErrorText(s->error().get());
        field->setEnabled(!busy && !reloading);
        reload->setVisible(s->lowStale().get());
        reload->setEnabled(!busy && !reloading);
        reload->setText(reloading ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("sys_feature_reload")));
        clearDenied->setVisible(s->clearDenied().get());
        const FeatureRuleOp op = s->op().get();
        on->setEnabled(!busy && f);
        on->setText(op == FeatureRuleOp::on ? QStringLiteral("\u2026") : zk::tr(QStringLiteral("sys_feature_turn_on")));
        off->setVisible(s->cellState() != SysFeatureCellState::off);
        off->setEnabled(!busy && f);
        off->setText(op == FeatureRuleOp::off ? QStringLiteral("\u2026") : zk::tr(QStringLiteral("sys_feature_turn_off")));
        clear->setVisible(s->hasRule());
        clear->setEnabled(!busy);
        clear->setText(op == FeatureRuleOp::clear ? QStringLiteral("\u2026") : zk::tr(QStringLiteral("sys_feature_clear")));
    };
    s->op().changes(sheet, [draw](FeatureRuleOp) { draw(); });
    for (const auto* rx : {&s->lowStale(), &s->reloading(), &s->clearDenied()}) rx->changes(sheet, [draw](bool) { draw(); });
    s->error().changes(sheet, [draw](const QString&) { draw(); });
    if (s->model()) s->model()->revision().changes(sheet, [draw](quint64) { draw(); });
    draw();
    s->done().changes(sheet, [guard](bool done) {
        if (done && guard) guard->finish();
    });
    QObject::connect(on, &QPushButton::clicked, sheet, [s] { s->requestTurnOn(); });
    QObject::connect(off, &QPushButton::clicked, sheet, [s] { s->requestTurnOff(); });
    QObject::connect(clear, &QPushButton::clicked, sheet, [s] { s->requestClear(); });
    QObject::connect(reload, &QPushButton::clicked, sheet, [s] { s->requestReload(); });

    QCoro::Task<std::any> opened = AppFormSheet::open(sheet);
    if (OverlayEntry* entry = OverlayHost::entryOf(sheet)) {
        std::weak_ptr<FeatureRuleSheetState> weak = state;
        auto* closeGuard = new d::CloseGuard(sheet, [weak] {
            if (auto st = weak.lock()) st->requestLeave();
        });
        entry->installEventFilter(closeGuard);
        if (QWidget* close = sheet->findChild<QWidget*>(QStringLiteral("app_form_sheet_close"))) close->installEventFilter(closeGuard);
    }
    // The state lives as long as the sheet's answer is awaited.
    return mapTask(std::move(opened), [state](std::any) {});
}

}  // namespace zk
