#include "features/account/entity/ui/entity_view.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/account/entity/entity_controller.h"
#include "features/account/entity/ui/entity_view_parts.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/focus_handoff.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace entity_view_detail {

QWidget* card(const QString& key, const QList<QWidget*>& rows) {
    auto* c = new AppFormCard(rows);
    c->column()->setSpacing(12);
    c->setObjectName(key);
    return c;
}

QString primaryKey(EntityPrimary p) {
    switch (p) {
    case EntityPrimary::goKyc: return QStringLiteral("entity_go_kyc");
    case EntityPrimary::fillDoc: return QStringLiteral("entity_go_doc");
    case EntityPrimary::editDoc: return QStringLiteral("entity_go_redoc");
    case EntityPrimary::commit:
    case EntityPrimary::none: break;
    }
    return QStringLiteral("entity_commit");
}

}  // namespace entity_view_detail

EntityView::EntityView(EntityController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    m_box = entitySummaryBox(this, controller, QStringLiteral("entity_view"), [this] { rebuild(); });
    controller.target().changes(this, [this](const EntityTarget&) { rebuild(); });
    controller.busy().changes(this, [this](bool) { rebuild(); });
    controller.actionError().changes(this, [this](const QString&) { rebuild(); });
    rebuild();
}

void EntityView::rebuild() {
    entityPhaseContent(this, m_box, m_controller, QStringLiteral("entity_app_error"), QStringLiteral("entity_app_retry"), [this] { return body(); });
}

QWidget* EntityView::body() {
    namespace d = entity_view_detail;
    EntityController& c = m_controller;
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (c.gone()) {
        auto* empty = new AppEmptyState(AppIcon::searchOff, zk::tr(QStringLiteral("entity_gone")));
        empty->setObjectName(QStringLiteral("entity_app_gone"));
        col->addWidget(empty);
        col->addStretch(1);
        return column;
    }
    const std::optional<EntityApp> app = c.app();
    const std::optional<EntityLine> line = c.line();
    bool first = true;
    if (const std::optional<EntityNoticeSpec> spec = entityNoticeOf(app, line)) {
        AppNoticeArgs n;
        n.icon = entityIcon(spec->icon);
        n.warn = spec->warn;
        n.message = spec->text;
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("entity_notice"));
        col->addWidget(notice);
        first = false;
    }
    if (line) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_group_line")), true, first));
        first = false;
        const EntityLineBadgeSpec spec = entityLineBadge(*line);
        AppBadge* badge = spec.server ? appEntityBadge(*spec.server, QStringLiteral("entity_line_badge"))
                                      : new AppBadge(zk::tr(spec.textKey), spec.tone);
        badge->setObjectName(QStringLiteral("entity_line_badge"));
        auto* badgeRow = new QWidget;
        auto* h = new QHBoxLayout(badgeRow);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(badge);
        h->addStretch(1);
        col->addWidget(d::card(QStringLiteral("entity_line_card"),
                               {badgeRow, entityRow(QStringLiteral("entity_kind"), line->etypeName),
                                entityRow(QStringLiteral("entity_name"), line->nameMask),
                                entityRow(QStringLiteral("entity_regno"), line->regnoMask),
                                entityRow(QStringLiteral("entity_country"), entityCountryName(line->country)),
                                entityRow(QStringLiteral("entity_expire"), entityExpireText(line->expire)),
                                entityRow(QStringLiteral("entity_stores"), entityStoresText(line->stores),
                                          QStringLiteral("entity_line_stores"))}));
    }
    if (c.showSteps()) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_progress")), true, first));
        first = false;
        QList<AppStepEntry> entries;
        EntityController* ctl = &c;
        for (const EntityStep& s : c.steps()) {
            AppStepEntry e;
            e.key = QStringLiteral("entity_step_%1").arg(s.step);
            e.title = entityStepTitle(s.step);
            const QString sub = entityStepSubtitleKey(s);
            e.subtitle = sub.isEmpty() ? QString() : zk::tr(sub);
            e.time = s.timeMs > 0 ? localTimeText(s.timeMs) : QString();
            if (s.step == 3 && s.status == QLatin1String("rejected") && app)
                e.note = zk::tr(entityRejectKey(entityRejectCodeOf(*app, c.steps())));
            const EntityStepLook look = entityStepLook(s.status);
            e.tone = look.tone;
            e.icon = entityIcon(look.icon);
            if (c.stepTappable(s)) {
                const int n = s.step;
                e.onTap = [ctl, n] { ctl->onStepTap(n); };
            }
            entries << e;
        }
        auto* timeline = new AppStepTimeline(entries);
        timeline->setObjectName(QStringLiteral("entity_steps"));
        col->addWidget(new AppFormCard({timeline}));
    }
    QString step2;
    if (app)
        for (const EntityStep& s : app->steps)
            if (s.step == 2 && step2.isEmpty()) step2 = s.status;
    if (app && !step2.isEmpty() && step2 != QLatin1String("todo") && step2 != QLatin1String("locked")) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_summary")), true, first));
        first = false;
        const QString filesN = zk::trCount(QStringLiteral("entity_files_n"), app->filesN);
        QList<QWidget*> rows = {entityRow(QStringLiteral("entity_kind"), app->etypeName),
                                entityRow(QStringLiteral("entity_name"), app->nameMask),
                                entityRow(QStringLiteral("entity_regno"), app->regnoMask),
                                entityRow(QStringLiteral("entity_rep"), app->repMask),
                                entityRow(QStringLiteral("entity_addr"), app->addrMask),
                                entityRow(QStringLiteral("entity_country"), entityCountryName(app->country)),
                                entityRow(QStringLiteral("entity_expire"), entityExpireText(app->expire)),
                                entityRow(QStringLiteral("entity_files"), filesN, QStringLiteral("entity_app_files"))};
        if (app->repSelf == 0)
            rows << entityRow(QStringLiteral("entity_auth_files"),
                              zk::trCount(QStringLiteral("entity_files_n"), app->authFilesN));
        col->addWidget(d::card(QStringLiteral("entity_app_card"), rows));
    }
    addActions(col);
    col->addStretch(1);
    return column;
}

void EntityView::addActions(QVBoxLayout* col) {
    namespace d = entity_view_detail;
    EntityController& c = m_controller;
    const bool busy = c.busy().get();
    bool any = false;
    if (!c.actionError().get().isEmpty()) {
        col->addSpacing(12);
        AppNoticeArgs n;
        n.icon = AppIcon::error;
        n.danger = true;
        n.message = c.actionError().get();
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("entity_action_error"));
        col->addWidget(notice);
        any = true;
    }
    if (const EntityPrimary p = c.primary(); p != EntityPrimary::none) {
        col->addSpacing(12);
        col->addWidget(entityButton(zk::tr(d::primaryKey(p)), QStringLiteral("entity_primary"), QStringLiteral("filled"), true,
                                    busy, [&c] { c.onPrimary(); }));
        any = true;
    }
    const EntityRenewKind renew = c.renewKind();
    if (renew != EntityRenewKind::none) {
        const QString key = renew == EntityRenewKind::recert ? QStringLiteral("entity_recert") : QStringLiteral("entity_renew");
        col->addSpacing(12);
        col->addWidget(entityButton(zk::tr(key), key, QStringLiteral("filled"), true, busy, [&c] { c.onRenew(); }));
        any = true;
    }
    auto danger = [&](const QString& key, std::function<void()> onTap) {
        col->addSpacing(any ? 0 : 12);
        auto* b = new AppRejectButton(zk::tr(key), std::move(onTap));
        b->setObjectName(key);
        b->setEnabled(!busy);
        col->addWidget(b);
        any = true;
    };
    if (c.canDiscard()) danger(QStringLiteral("entity_discard"), [&c] { c.onDiscard(); });
    if (c.canCancel()) danger(QStringLiteral("entity_cancel"), [&c] { c.onCancel(); });
}

}  // namespace zk
