/*
 * Draws a category's template page from its controller in one of three forms: a busy mark while
 * loading, a retry state when loading failed, or the full page with fields, rules, versions, save
 * and publish. Each change the controller announces runs rebuild(), which draws the page anew; a
 * separate reveal signal scrolls to the notice, if one is shown. Field and rule rows hand their
 * list position back to the controller for editing, and -1 stands for adding. Whether the buttons
 * are enabled is the controller's answer, through canSave() and its like.
 */
#include "features/staff/shop_admin/ui/shop_template_view.h"

#include "core/translator.h"
#include "features/staff/shop_admin/ui/shop_tpl_view_parts.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace shop_template_view_detail {

constexpr const char* kDanger = "color:#d32f2f";

// One line of a card: a title, an optional subtitle and, if onTap is set, a chevron. An empty
// onTap makes a display row with no chevron and no tap handler, which is how the versions are
// listed. The labels take their object names from key, so "shop_tpl_version_3" gives
// "shop_tpl_version_3_title".
QWidget* row(const QString& key, const QString& title, const QString& subtitle, const QString& titleStyle,
             const QString& subStyle, bool enabled, std::function<void()> onTap, QWidget* parent) {
    auto* tap = new TapTarget(parent);
    tap->setObjectName(key);
    auto* line = new QHBoxLayout(tap);
    line->setContentsMargins(16, 10, 12, 10);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    QLabel* t = shop_tpl_view::plain(title, tap, titleStyle);
    t->setObjectName(key + QStringLiteral("_title"));
    col->addWidget(t);
    if (!subtitle.isEmpty()) {
        QLabel* s = shop_tpl_view::plain(subtitle, tap, subStyle);
        s->setObjectName(key + QStringLiteral("_sub"));
        col->addWidget(s);
    }
    line->addLayout(col, 1);
    if (onTap) line->addWidget(shop_tpl_view::plain(QStringLiteral("\u203a"), tap, QStringLiteral("color:gray")));
    tap->setEnabled(enabled);
    if (onTap) tap->setOnTap(std::move(onTap));
    return tap;
}

// Leaves the click unconnected, so the caller has to connect it.
QPushButton* action(const QString& key, const QString& text, bool enabled, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setFlat(true);
    b->setEnabled(enabled);
    return b;
}

}  // namespace shop_template_view_detail

// frame() supplies both m_body and m_scroll, so it runs before the subscriptions and the first
// rebuild(), which depend on them.
ShopTemplateView::ShopTemplateView(ShopTemplateController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shop_tpl_view"));
    m_body = shop_tpl_view::frame(this, controller, QStringLiteral("shop_tpl_form"),
                                  [controller] { controller->launch(controller->leave()); }, &m_scroll);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    controller->reveals().changes(this, [this](const int&) { reveal(); });
    rebuild();
}

// m_notice is read when the timer fires, not when it is started, so a rebuild in between leads to
// the new notice. With no notice, or with the page gone, nothing is scrolled. The 16 keeps a
// vertical margin in pixels around the notice.
void ShopTemplateView::reveal() {
    // After the next frame, once the notice has its place.
    QPointer<ShopTemplateView> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_notice && self->m_scroll) self->m_scroll->ensureWidgetVisible(self->m_notice, 0, 16);
    });
}

// Loading is checked before the error, so a page that is loading shows the busy mark even if an
// earlier error is still held. Both early forms return before the lists are read.
void ShopTemplateView::rebuild() {
    namespace v = shop_tpl_view;
    namespace d = shop_template_view_detail;
    clearLayoutLater(m_body);
    // A QPointer clears itself only when its widget is destroyed, and the old notice may still be
    // waiting for that. Clearing it here keeps reveal() from aiming at a widget that has left the
    // page when this drawing has no notice.
    m_notice = nullptr;
    QWidget* host = m_body->parentWidget();
    ShopTemplateController* c = m_controller;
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
        auto* fail = new AppLoadFailState(std::move(args), host);
        fail->setObjectName(QStringLiteral("shop_tpl_error"));
        m_body->addWidget(fail);
        m_body->addStretch(1);
        return;
    }
    const bool busy = c->busy();
    if (!c->notice().isEmpty()) {
        AppNotice* n = v::notice(c->notice(), QStringLiteral("shop_tpl_notice"), true, AppIcon::shieldBad, host);
        m_notice = n;
        m_body->addWidget(n);
    }
    m_body->addWidget(v::notice(c->statusText(), QStringLiteral("shop_tpl_status"), false, AppIcon::info, host));

    const QList<ShopAdminField>& fields = c->fields();
    m_body->addWidget(new AppFormSection(
        zk::tr(QStringLiteral("shop_tpl_fields"), {{QStringLiteral("n"), QString::number(fields.size())}}), true, false, host));
    auto* fieldCard = new AppFormCard({}, QMargins(0, 4, 0, 4), host);
    fieldCard->setObjectName(QStringLiteral("shop_tpl_fields"));
    if (fields.isEmpty()) {
        QLabel* empty = v::plain(zk::tr(QStringLiteral("shop_tpl_fields_empty")), fieldCard, QStringLiteral("font-size:12px;color:gray"));
        empty->setContentsMargins(16, 8, 16, 8);
        fieldCard->addChild(empty);
    }
    // The position ties a row to the controller: i is what edit() receives and what badField() is
    // compared with, so the rows have to follow the order of fields(). For the bad field the
    // subtitle turns red, while the title keeps showing the state, gray unless it is 1.
    for (int i = 0; i < fields.size(); ++i) {
        const ShopAdminField& f = fields[i];
        if (i > 0) fieldCard->addChild(new AppDivider(1, 16, 16));
        fieldCard->addChild(d::row(QStringLiteral("shop_tpl_field_") + f.key, shopFieldName(f), c->fieldSubtitle(f),
                                   f.state == 1 ? QString() : QStringLiteral("color:gray"),
                                   i == c->badField() ? QString::fromLatin1(d::kDanger) : QStringLiteral("font-size:12px;color:gray"),
                                   !busy, [c, i] { c->launch(c->edit(i)); }, fieldCard));
    }
    fieldCard->addChild(new AppDivider(1, 16, 16));
    QPushButton* addField = d::action(QStringLiteral("shop_tpl_add_field"), zk::tr(QStringLiteral("shop_tpl_add_field")),
                                      c->canAddField(), fieldCard);
    QObject::connect(addField, &QPushButton::clicked, c, [c] { c->launch(c->edit(-1)); });
    fieldCard->addChild(addField);
    m_body->addWidget(fieldCard);

    const QList<ShopAttrRule>& rules = c->rules();
    m_body->addWidget(new AppFormSection(
        zk::tr(QStringLiteral("shopadm_tpl_rules"), {{QStringLiteral("n"), QString::number(rules.size())}}), true, false, host));
    auto* ruleCard = new AppFormCard({}, QMargins(0, 4, 0, 4), host);
    ruleCard->setObjectName(QStringLiteral("shopadm_tpl_rules"));
    QLabel* hint = v::plain(zk::tr(QStringLiteral("shopadm_tpl_rules_hint")), ruleCard, QStringLiteral("font-size:12px;color:gray"));
    hint->setContentsMargins(16, 8, 16, 8);
    ruleCard->addChild(hint);
    // Each rule has a divider above it, the first one too, since the hint comes before them. A
    // rule row has no subtitle, so the red for badRule() goes on the title instead.
    for (int i = 0; i < rules.size(); ++i) {
        ruleCard->addChild(new AppDivider(1, 16, 16));
        ruleCard->addChild(d::row(QStringLiteral("shopadm_tpl_rule_") + QString::number(i), shopAttrRuleText(rules[i], fields), {},
                                  i == c->badRule() ? QString::fromLatin1(d::kDanger) : QString(), {}, !busy,
                                  [c, i] { c->launch(c->editRule(i)); }, ruleCard));
    }
    ruleCard->addChild(new AppDivider(1, 16, 16));
    QPushButton* addRule = d::action(QStringLiteral("shopadm_tpl_add_rule"), zk::tr(QStringLiteral("shopadm_tpl_add_rule")),
                                     c->canAddRule(), ruleCard);
    QObject::connect(addRule, &QPushButton::clicked, c, [c] { c->launch(c->editRule(-1)); });
    ruleCard->addChild(addRule);
    m_body->addWidget(ruleCard);

    // Left out altogether while there are no versions. A row for version 3 in state 1 reads "v3 ·
    // " followed by the published text; any other state reads as a draft. The rows only display,
    // so they stay enabled while the controller is busy.
    const QList<ShopTemplateVersion>& versions = c->bundle().versions;
    if (!versions.isEmpty()) {
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_tpl_versions")), true, false, host));
        auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4), host);
        for (int i = 0; i < versions.size(); ++i) {
            const ShopTemplateVersion& ver = versions[i];
            if (i > 0) card->addChild(new AppDivider(1, 16, 16));
            const QString title = QStringLiteral("v") + QString::number(ver.version) + QStringLiteral(" \u00b7 ") +
                                  zk::tr(ver.state == 1 ? QStringLiteral("shop_tpl_state_published") : QStringLiteral("shop_tpl_state_draft"));
            card->addChild(d::row(QStringLiteral("shop_tpl_version_") + QString::number(ver.version), title, ver.createTime, {},
                                  QStringLiteral("font-size:12px;color:gray"), true, {}, card));
        }
        m_body->addWidget(card);
    }

    // While busy the caption changes to the loading text; whether the button can be clicked is
    // decided separately by canSave().
    auto* save = new QPushButton(busy ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shop_tpl_save")), host);
    save->setObjectName(QStringLiteral("shop_tpl_save"));
    save->setEnabled(c->canSave());
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->launch(c->saveDraft()); });
    m_body->addWidget(save);
    auto* publish = new QPushButton(zk::tr(QStringLiteral("shop_tpl_publish")), host);
    publish->setObjectName(QStringLiteral("shop_tpl_publish"));
    publish->setEnabled(c->canPublish());
    QObject::connect(publish, &QPushButton::clicked, c, [c] { c->launch(c->publish()); });
    m_body->addWidget(publish);
    m_body->addStretch(1);
}

}  // namespace zk
