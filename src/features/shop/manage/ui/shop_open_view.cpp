/*
 * Builds the open-store page from the controller's state: a busy mark or a retry state until the
 * controller has a check, the form from then on. Edits and taps go straight to the controller; its
 * revision signal leads to schedule(), which queues one redraw(), and that swaps the body in a
 * column that outlives it. The body is therefore disposable, and what must survive a redraw has to
 * live in the controller. entityField() and notices() dereference the check without testing it, so
 * body() calls them only once the check is present.
 */
#include "features/shop/manage/ui/shop_open_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/manage/shop_open_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/manage/shop_entity_choice.h"
#include "page_parts/shop/manage/ui/shop_entity_notices.h"
#include "page_parts/shop/manage/ui/shop_new_store_sections.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/form_error_reveal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_open_view_detail {

// A field that runs an action on a tap (the template field).
class OpenTapField : public AppPickField {
public:
    OpenTapField(AppPickFieldArgs args, std::function<void()> onOpen)
        : AppPickField(std::move(args)), m_onOpen(std::move(onOpen)) {}

protected:
    // Runs the given callback in place of the base field's own opening. An empty callback makes
    // the tap do nothing.
    void open() override {
        if (m_onOpen) m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

}  // namespace shop_open_view_detail

ShopOpenView::ShopOpenView(ShopOpenController& controller, ShopOpenViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    controller.followLanguage();
    setObjectName(QStringLiteral("shop_open_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The callbacks below capture this plain pointer, and the view keeps a reference to the same
    // object, so the controller has to outlive the view and its widgets.
    ShopOpenController* c = &controller;
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = [c] { c->back(); };
    outer->addWidget(new AppbarWidget(std::move(bar), this));
    // The window's back asks first while the page holds edits.
    new AppBackGuard(
        this, [c] { return c->changed(); }, [c] { c->back(); });
    // redraw() empties and fills only this host's column. The bar and the back guard sit outside
    // it and are built once.
    auto* host = new QWidget;
    m_column = new QVBoxLayout(host);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    outer->addWidget(host, 1);
    controller.revision().changes(this, [this](const quint64&) { schedule(); });
    // The first body is built at once, so the page is not blank while waiting for a revision;
    // later ones go through schedule().
    redraw();
}

void ShopOpenView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // Changes that arrive before the event loop runs again share one redraw: three in a row queue
    // a single call, which reads the final state. Using the view as context drops the queued call
    // if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a change raised during redraw() queues another pass
            // instead of being swallowed by the flag.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopOpenView::redraw() {
    // Clearing and refilling both happen inside the callback, so the helper has the old form
    // before it and the new one after it.
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
    // Reveals the error once per refused submission. When the count goes from 0 to 1 the form
    // scrolls to the error; the next redraw, caused by typing, finds 1 on both sides and leaves
    // the scroll place alone. It has to follow the redraw, because body() sets m_form to the new
    // form.
    if (m_c.refusals() != m_refusalsShown) {
        m_refusalsShown = m_c.refusals();
        revealFirstError(m_form);
    }
}

QWidget* ShopOpenView::body() {
    ShopOpenController* c = &m_c;
    if (!m_c.check()) {
        // The load flags count only while there is no check; once one is present the form is shown
        // whatever they say. A retry in progress shows the busy mark even if the failure flag is
        // still set.
        if (m_c.loadFailed() && !m_c.loading()) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [c] { c->reload(); };
            a.retryKey = QStringLiteral("shop_open_retry");
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("shop_open_error"));
            return e;
        }
        AppLogoBusyArgs a;
        a.caption = zk::tr(QStringLiteral("loading"));
        a.time = m_parts.time;
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        auto* logo = new AppLogoBusy(std::move(a));
        logo->setObjectName(QStringLiteral("shop_open_loading"));
        v->addStretch(1);
        v->addWidget(logo, 0, Qt::AlignHCenter);
        v->addStretch(1);
        return box;
    }
    const ShopOpenCheck& check = *m_c.check();
    QList<QWidget*> children = startSection();
    if (m_c.industry())
        children
            << appNotice(QStringLiteral("shop_open_tpl_hint"), zk::tr(QStringLiteral("shopcln_tpl_open_hint"))).make();
    ShopNewStoreSectionsArgs a;
    a.draft = &m_c.draft();
    a.deviceTz = m_c.deviceZone();
    a.groups = check.groups;
    a.keyPrefix = QStringLiteral("shop_open");
    a.onChanged = [c] { c->formChanged(); };
    a.onTyped = [c] { c->typed(); };
    a.showErrors = m_c.showErrors();
    // The field appears only when the check carries entities. Present but with none allowed is a
    // different case, which entityField() answers with an empty state.
    if (check.entities) a.afterOwner = {entityField()};
    a.onAddCategory = [c] { c->addCategory(); };
    a.categoryName = m_parts.categoryName;
    a.onPickGroup = [c] { c->pickGroup(); };
    a.regions = m_parts.regions;
    children << shopNewStoreSections(std::move(a));
    const QList<QWidget*> shown = notices();
    // The wrapper is added only around real notices, since its top margin of 16 would otherwise
    // leave a gap above the submit button.
    if (!shown.isEmpty()) {
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 16, 0, 0);
        v->setSpacing(12);
        for (QWidget* w : shown) v->addWidget(w);
        children << box;
    }
    children << submitButton();
    auto* form = new AppFormBody(children);
    form->setObjectName(QStringLiteral("shop_open_form"));
    m_form = form;
    return form;
}

// Returns a heading and one card. The template row needs at least one industry from the
// controller, and its clear button needs a chosen one; the two rows for starting from another
// store are there in either case.
QList<QWidget*> ShopOpenView::startSection() {
    namespace d = shop_open_view_detail;
    ShopOpenController* c = &m_c;
    QList<QWidget*> rows;
    if (!m_c.industries().isEmpty()) {
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        AppPickFieldArgs a;
        a.key = QStringLiteral("shop_open_industry");
        a.label = zk::tr(QStringLiteral("shopcln_tpl_field"));
        a.icon = AppIcon::apps;
        auto* field = new d::OpenTapField(std::move(a), [c] { c->pickIndustry(); });
        field->setText(m_c.industry() ? m_c.industry()->name : QString());
        h->addWidget(field, 1);
        if (m_c.industry()) {
            auto* clear = new QToolButton;
            clear->setObjectName(QStringLiteral("shop_open_industry_clear"));
            clear->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 20));
            clear->setToolTip(zk::tr(QStringLiteral("shopcln_tpl_clear")));
            clear->setAutoRaise(true);
            connect(clear, &QToolButton::clicked, this, [c] { c->clearIndustry(); });
            h->addWidget(clear, 0, Qt::AlignVCenter);
        }
        rows << line;
    }
    rows << shopFormAction(QStringLiteral("shop_open_clone_mine"), zk::tr(QStringLiteral("shopcln_from_mine")),
                           AppIcon::copy, false, [c] { c->cloneMine(); });
    rows << shopFormAction(QStringLiteral("shop_open_from_other"), zk::tr(QStringLiteral("shopcln_from_other")),
                           AppIcon::storefront, false, [c] { c->fromOther(); });
    return {new AppFormSection(zk::tr(QStringLiteral("shopcln_sec_start")), true, true), new AppFormCard(rows)};
}

// Needs a check that has entities, which body() tests before calling.
QWidget* ShopOpenView::entityField() {
    ShopOpenController* c = &m_c;
    const ShopEntities& entities = *m_c.check()->entities;
    const QList<ShopEntityOption> allowed = entities.allowed();
    if (allowed.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::business, zk::tr(QStringLiteral("shopm_entity_none")));
        empty->setObjectName(QStringLiteral("shop_open_entity_none"));
        return empty;
    }
    AppSelectFieldArgs<QString> a;
    a.options = shopEntitySelectOptions(allowed);
    // The value stays unset while the draft names no entity, so the field is not given an empty id
    // as if it were a choice. The error text below is treated the same way.
    if (!m_c.draft().entityLineid.isEmpty()) a.value = m_c.draft().entityLineid;
    a.label = zk::tr(QStringLiteral("shopm_entity"));
    a.icon = AppIcon::business;
    a.key = QStringLiteral("shop_open_entity");
    a.keyPrefix = QStringLiteral("shop_open_entity_");
    const QString e = m_c.err(QStringLiteral("entity"));
    if (!e.isEmpty()) a.errorText = e;
    a.onChanged = [c](const QString& value) { c->setEntity(value); };
    return new AppSelectField<QString>(std::move(a));
}

QList<QWidget*> ShopOpenView::notices() {
    namespace d = shop_open_view_detail;
    ShopOpenController* c = &m_c;
    const ShopOpenCheck& check = *m_c.check();
    QList<QWidget*> out;
    // No quota from the controller means no quota notice. Whether it is full is the controller's
    // answer, not worked out here from the counts. With 5 stores allowed and 3 used, the text gets
    // 5 as its count and 2 as "left".
    if (const std::optional<ShopQuota> q = m_c.quota()) {
        if (m_c.quotaFull())
            out << appNotice(
                       QStringLiteral("shop_open_quota"),
                       zk::tr(QStringLiteral("shopm_quota_full"), {{QStringLiteral("n"), QString::number(q->stores)}}),
                       NoticeTone::danger)
                       .icon(AppIcon::block)
                       .make();
        else
            out << appNotice(QStringLiteral("shop_open_quota"),
                             zk::trCount(QStringLiteral("shopm_quota_left"), q->stores,
                                         {{QStringLiteral("left"), QString::number(q->stores - q->used)}}))
                       .make();
    }
    if (m_c.kycNotice())
        out << appNotice(QStringLiteral("shop_open_kyc"), zk::tr(QStringLiteral("shopm_kyc_hint")), NoticeTone::warn)
                   .icon(AppIcon::verifiedUser)
                   .make();
    // The same condition as for the entity field, so the field and these notices appear together
    // or not at all.
    if (check.entities) {
        ShopEntityNoticeArgs a;
        a.entities = check.entities;
        a.onKyc = [c] { c->goKyc(); };
        a.onVerify = [c] { c->goEntityVerify(); };
        a.entityFeatureOn = m_c.entityFeatureOn();
        out << shopEntityNeedNotices(std::move(a));
    }
    return out;
}

QWidget* ShopOpenView::submitButton() {
    ShopOpenController* c = &m_c;
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 24, 0, 8);
    auto* submit = new QPushButton(
        zk::tr(m_c.industry() ? QStringLiteral("shopcln_open_with_tpl") : QStringLiteral("shopm_open")));
    submit->setObjectName(QStringLiteral("shop_open_submit"));
    submit->setProperty("variant", QStringLiteral("filled"));
    // Read once, when the button is built. A change in the answer shows only after the
    // controller's revision moves and the page is drawn again.
    submit->setEnabled(m_c.submitEnabled());
    connect(submit, &QPushButton::clicked, this, [c] { c->submit(); });
    h->addWidget(submit, 1);
    return row;
}

}  // namespace zk
