/*
 * Draws a capability pack page from the controller: the ways to start a pack, the capabilities by
 * group with their states, parameter forms, roles, versions, and save and publish. Every change
 * clears the body and builds it again, with loading and load failure taking the whole page.
 * Editing is offered only while the controller says editable, and most actions are held back while
 * it is busy. A second signal, reveals, does not redraw but scrolls to the error notice that the
 * last draw left in m_notice.
 */
#include "features/staff/shop_admin/ui/shop_cap_pack_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/staff/shop_admin/ui/shop_tpl_view_parts.h"
#include "models/staff/shop_admin/shop_tpl_role.h"
#include "page_parts/shop/editing/ui/shop_cap_param_form.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace shop_cap_pack_view_detail {

// Gives each state its badge colour. The switch has no default, so a compiler can warn when a
// state is added without a tone.
BadgeTone toneOf(ShopPackState s) {
    switch (s) {
    case ShopPackState::deny: return BadgeTone::critical;
    case ShopPackState::allow: return BadgeTone::neutral;
    case ShopPackState::on: return BadgeTone::primary;
    case ShopPackState::must: return BadgeTone::warn;
    }
    // Reached only by a value outside the four named states.
    return BadgeTone::neutral;
}

QWidget* startRow(const QString& key, const QString& text, bool enabled, std::function<void()> onTap, QWidget* parent,
                  bool primary = false) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setFlat(true);
    b->setEnabled(enabled);
    if (primary) b->setStyleSheet(QStringLiteral("font-weight:bold"));
    // The button is its own context, so the handler goes away with it when a redraw replaces the
    // row.
    QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

}  // namespace shop_cap_pack_view_detail

ShopCapPackView::ShopCapPackView(ShopCapPackController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shopadm_pack_view"));
    // The frame also fills m_scroll, which reveal needs to move the page. Leaving is a coroutine
    // here, hence the launch.
    m_body = shop_tpl_view::frame(this, controller, QStringLiteral("shopadm_pack_form"),
                                  [controller] { controller->launch(controller->leave()); }, &m_scroll);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    // Kept apart from changes(), so an ordinary redraw does not move the reader's place on
    // purpose.
    controller->reveals().changes(this, [this](const int&) { reveal(); });
    rebuild();
}

void ShopCapPackView::reveal() {
    QPointer<ShopCapPackView> self = this;
    // A zero timer waits for the next turn of the event loop, so a redraw made in the same call is
    // finished and m_notice points at the new notice. The pointers are tested inside the timer
    // because a further redraw may have removed the notice by then; in that case nothing scrolls.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_notice && self->m_scroll) self->m_scroll->ensureWidgetVisible(self->m_notice, 0, 16);
    });
}

void ShopCapPackView::rebuild() {
    namespace v = shop_tpl_view;
    namespace d = shop_cap_pack_view_detail;
    clearLayoutLater(m_body);
    // The old notice was in the layout just cleared. Resetting it before the early returns leaves
    // reveal nothing to scroll to while the page is loading or has failed.
    m_notice = nullptr;
    QWidget* host = m_body->parentWidget();
    ShopCapPackController* c = m_controller;
    // Loading is tested before the error, so a retry shows the logo even if the last error is
    // still set.
    if (c->loading()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    if (c->loadError()) {
        AppLoadFailStateArgs args;
        args.result = c->loadError()->result();
        args.message = c->loadError()->text();
        args.onRetry = [c] { c->reload(); };
        args.retryKey = QStringLiteral("shopadm_pack_retry");
        auto* fail = new AppLoadFailState(std::move(args), host);
        fail->setObjectName(QStringLiteral("shopadm_pack_error"));
        m_body->addWidget(fail);
        m_body->addStretch(1);
        return;
    }
    // Both flags are read once, so all parts of one draw agree on them.
    const bool busy = c->busy();
    const bool editable = c->editable();
    const ShopCapPackBundle& bundle = c->bundle();
    if (!c->serverError().isEmpty()) {
        AppNotice* n = v::notice(c->serverError(), QStringLiteral("shopadm_pack_notice"), true, AppIcon::shieldBad, host);
        // Only the server error is remembered for reveal; the warnings and the status below are
        // not scrolled to.
        m_notice = n;
        m_body->addWidget(n);
    }
    if (!c->warnings().isEmpty())
        m_body->addWidget(v::notice(c->warningText(), QStringLiteral("shopadm_pack_warnings"), false, AppIcon::warning, host));
    m_body->addWidget(v::notice(c->statusText(), QStringLiteral("shopadm_pack_status"), false, AppIcon::info, host));

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_pack_start")), true, false, host));
    auto* starts = new AppFormCard({}, QMargins(8, 4, 8, 4), host);
    starts->setObjectName(QStringLiteral("shopadm_pack_starts"));
    // A pack that cannot be edited says why: it is either inherited or the generic one.
    if (!editable)
        starts->addChild(v::plain(zk::tr(bundle.inherited ? QStringLiteral("shopadm_pack_inherit_h") : QStringLiteral("shopadm_pack_generic_h")),
                                  starts, QStringLiteral("font-size:12px;color:gray")));
    // The offers depend on two flags. An inherited pack that is not editable gets all three: copy
    // from the parent, copy another, create. An editable one that is not inherited gets just copy
    // another.
    if (bundle.inherited)
        starts->addChild(d::startRow(QStringLiteral("shopadm_pack_copy_parent"), zk::tr(QStringLiteral("shopadm_pack_copy_parent")), !busy,
                                     [c] { c->launch(c->startParent()); }, starts));
    starts->addChild(d::startRow(QStringLiteral("shopadm_pack_copy_other"), zk::tr(QStringLiteral("shopadm_pack_copy_other")), !busy,
                                 [c] { c->launch(c->copyOther()); }, starts));
    if (!editable)
        starts->addChild(d::startRow(QStringLiteral("shopadm_pack_create"), zk::tr(QStringLiteral("shopadm_pack_create")), !busy,
                                     [c] { c->launch(c->startDefaults()); }, starts, true));
    m_body->addWidget(starts);

    // The groups set the order of the cards, the bundle the order within a card. A capability
    // whose group is not listed gets no row.
    for (const QString& group : c->groups()) {
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopcap_group_") + group), true, false, host));
        auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4), host);
        card->setObjectName(QStringLiteral("shopadm_pack_group_") + group);
        bool first = true;
        for (const ShopPackCap& cap : bundle.caps) {
            if (cap.group != group) continue;
            // The divider goes in front of each row but the first of its group. The flag is
            // cleared only after the group test, so skipped capabilities do not count.
            if (!first) card->addChild(new AppDivider(1, 16, 16));
            first = false;
            // The row is worked out by the controller: state, lock, reason and marks come from
            // there rather than straight from the capability.
            const ShopPackRow r = c->row(cap);
            const QString key = QStringLiteral("shopadm_pack_cap_") + cap.code;
            auto* tap = new TapTarget(card);
            tap->setObjectName(key);
            auto* line = new QHBoxLayout(tap);
            line->setContentsMargins(16, 10, 12, 10);
            auto* col = new QVBoxLayout;
            auto* head = new QHBoxLayout;
            head->addWidget(v::plain(cap.name.isEmpty() ? cap.code : cap.name, tap, r.locked ? QStringLiteral("color:gray") : QString()), 1);
            // A core capability shows the core text in a neutral tone, whatever state its row
            // holds.
            auto* badge = new AppBadge(zk::tr(cap.core ? QStringLiteral("shopadm_pack_state_core")
                                                       : QStringLiteral("shopadm_pack_state_") + shopPackStateName(r.state)),
                                       cap.core ? BadgeTone::neutral : d::toneOf(r.state), std::nullopt, tap);
            badge->setObjectName(key + QStringLiteral("_state"));
            head->addWidget(badge);
            col->addLayout(head);
            if (!r.why.isEmpty()) {
                // The order settles overlaps: a row both marked and overridden is red; orange is
                // for overridden alone, gray for a plain reason.
                const QString style = r.marked       ? QStringLiteral("font-size:12px;color:#d32f2f")
                                      : r.overridden ? QStringLiteral("font-size:12px;color:#e65100")
                                                     : QStringLiteral("font-size:12px;color:gray");
                QLabel* why = v::plain(r.why, tap, style);
                why->setObjectName(key + QStringLiteral("_why"));
                col->addWidget(why);
            }
            line->addLayout(col, 1);
            // Arrow and tap come together, so a locked row or a read-only pack does not look
            // tappable. While busy the arrow stays and the row is disabled.
            if (editable && !r.locked) {
                line->addWidget(v::plain(QStringLiteral("\u203a"), tap, QStringLiteral("color:gray")));
                // Copied for the handler, which runs after the loop and must not depend on the
                // bundle of this draw.
                const QString code = cap.code;
                tap->setEnabled(!busy);
                tap->setOnTap([c, code] { c->launch(c->pickState(code)); });
            }
            card->addChild(tap);
        }
        m_body->addWidget(card);
    }

    // Held by value, so parameters and roles below come from the same body.
    const ShopPackBody shown = c->shown();
    for (const ShopPackCap& cap : c->paramCaps()) {
        m_body->addWidget(new AppFormSection(
            zk::tr(QStringLiteral("shopadm_pack_params"), {{QStringLiteral("cap"), cap.name.isEmpty() ? cap.code : cap.name}}), true, false,
            host));
        auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
        card->setObjectName(QStringLiteral("shopadm_pack_params_") + cap.code);
        // The schema is a list of pairs, so the declarations are found by a scan. A capability
        // without an entry keeps the default ones, and of two entries for one code the last wins.
        ShopCapParamFormArgs args;
        for (const auto& [code, decls] : bundle.schema)
            if (code == cap.code) args.decls = decls;
        const std::string k = toStd(cap.code);
        // The tests run in order, each making the next one valid: params is an object, it has the
        // key, the entry is an object too. If one fails the form starts from an empty object.
        args.values = shown.params.is_object() && shown.params.contains(k) && shown.params[k].is_object() ? shown.params[k] : Json::object();
        args.errors = c->paramErrors(cap.code);
        args.keyPrefix = QStringLiteral("shopadm_pack_p_") + cap.code + QLatin1Char('_');
        args.enabled = editable && !busy;
        const QString code = cap.code;
        // The form reports its values as one Json, which goes to the controller under the
        // capability's code.
        args.onChanged = [c, code](Json values) { c->setParams(code, values); };
        auto* form = new ShopCapParamForm(std::move(args), card);
        form->setObjectName(QStringLiteral("shopadm_pack_form_") + cap.code);
        card->addChild(form);
        m_body->addWidget(card);
    }

    // The body may hold no roles, or something that is not an array; then the whole section is
    // left out.
    if (shown.roles.is_array() && !shown.roles.empty()) {
        m_body->addWidget(new AppFormSection(
            zk::tr(QStringLiteral("shopadm_pack_roles"), {{QStringLiteral("n"), QString::number(shown.roles.size())}}), true, false, host));
        auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8), host);
        card->setObjectName(QStringLiteral("shopadm_pack_roles"));
        // Keeps the first two letters in lower case: "en_US" becomes "en". With no language set
        // the names are asked for in "zh".
        QString lang = presentLanguageCode().left(2).toLower();
        if (lang.isEmpty()) lang = QStringLiteral("zh");
        for (size_t i = 0; i < shown.roles.size(); ++i) {
            const Json& raw = shown.roles[i];
            // A role that is not an object, or whose perms are not an array, counts as 0
            // permissions instead of failing the draw.
            const qsizetype perms = raw.is_object() && raw.contains("perms") && raw["perms"].is_array() ? qsizetype(raw["perms"].size()) : 0;
            auto* row = new QWidget(card);
            // Named by position, as nothing in the raw entry is known to be unique.
            row->setObjectName(QStringLiteral("shopadm_pack_role_") + QString::number(i));
            auto* col = new QVBoxLayout(row);
            col->setContentsMargins(0, 4, 0, 4);
            col->addWidget(v::plain(shopTplPresetName(ShopTplRole::fromJson(raw), lang), row));
            col->addWidget(v::plain(zk::trCount(QStringLiteral("shopadm_pack_role_perms"), perms), row,
                                    QStringLiteral("font-size:12px;color:gray")));
            card->addChild(row);
        }
        m_body->addWidget(card);
    }

    if (!bundle.versions.isEmpty()) {
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_tpl_versions")), true, false, host));
        auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8), host);
        for (const ShopPackVersion& ver : bundle.versions) {
            auto* row = new QWidget(card);
            row->setObjectName(QStringLiteral("shopadm_pack_version_") + QString::number(ver.version));
            auto* col = new QVBoxLayout(row);
            col->setContentsMargins(0, 4, 0, 4);
            // State 1 reads as published, every other value as draft.
            col->addWidget(v::plain(QStringLiteral("v") + QString::number(ver.version) + QStringLiteral(" \u00b7 ") +
                                        zk::tr(ver.state == 1 ? QStringLiteral("shop_tpl_state_published") : QStringLiteral("shop_tpl_state_draft")),
                                    row));
            col->addWidget(v::plain(ver.created, row, QStringLiteral("font-size:12px;color:gray")));
            card->addChild(row);
        }
        m_body->addWidget(card);
    }

    // A read-only pack has neither button; its way to an editable one is through the start rows
    // above.
    if (editable) {
        // While busy the save button carries the loading text, whichever action is running.
        auto* save = new QPushButton(busy ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shop_tpl_save")), host);
        save->setObjectName(QStringLiteral("shopadm_pack_save"));
        // Asked anew on each draw, like canPublish below, so the controller has to announce a
        // change before either button can switch on or off.
        save->setEnabled(c->canSave());
        QObject::connect(save, &QPushButton::clicked, c, [c] { c->launch(c->saveDraft()); });
        m_body->addWidget(save);
        auto* publish = new QPushButton(zk::tr(QStringLiteral("shop_tpl_publish")), host);
        publish->setObjectName(QStringLiteral("shopadm_pack_publish"));
        publish->setEnabled(c->canPublish());
        QObject::connect(publish, &QPushButton::clicked, c, [c] { c->launch(c->publish()); });
        m_body->addWidget(publish);
    }
    // Takes up the spare height, so a short page stays at the top.
    m_body->addStretch(1);
}

}  // namespace zk
