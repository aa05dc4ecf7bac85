/*
 * Draws the entity list from the controller's summary: notices, the quota, a card of lines, a card
 * of open applications and the add button. The constructor passes rebuild() as the callback for
 * the shared summary box, and rebuild() hands body() to entityPhaseContent() along with the names
 * for the error state. body() reads the summary anew each time it runs. Each tile keeps a copy of
 * its record, which a tap passes to the controller.
 */
#include "features/account/entity/ui/entity_list_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/account/entity/entity_list_controller.h"
#include "features/account/entity/ui/entity_view_parts.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/focus_handoff.h"

#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace entity_list_view_detail {

QString kindAndRegno(const QString& kind, const QString& regno) {
    // A missing number still leaves a mark: kind "Shop" without one gives "Shop · -".
    return kind + QStringLiteral(" · ") + (regno.isEmpty() ? QStringLiteral("-") : regno);
}

QWidget* lineTile(EntityListController& c, const EntityLine& l) {
    QList<QWidget*> badges;
    const EntityLineBadgeSpec spec = entityLineBadge(l);
    // A badge that came with the record wins over the one made from textKey and tone.
    if (spec.server) badges << appEntityBadge(*spec.server);
    else badges << new AppBadge(zk::tr(spec.textKey), spec.tone);
    if (l.canRenew) {
        auto* renew = new AppBadge(zk::tr(QStringLiteral("entity_can_renew")), BadgeTone::warn);
        renew->setObjectName(QStringLiteral("entity_line_renew_") + l.lineid);
        badges << renew;
    }
    // An empty date is shown as long-term validity and not as a missing value.
    const QString expire = l.expire.isEmpty() ? zk::tr(QStringLiteral("entity_long_term"))
                                              : zk::tr(QStringLiteral("entity_expire")) + QLatin1Char(' ') + l.expire;
    const QStringList details = {kindAndRegno(l.etypeName, l.regnoMask), expire, entityStoresText(l.stores)};
    // Without a masked name the kind becomes the title and so appears twice, here and in the first
    // detail line. The tap handler copies l, because a reload replaces the summary that l refers
    // to while the tile may still be on screen.
    return entityTile(QStringLiteral("entity_line_") + l.lineid, l.nameMask.isEmpty() ? l.etypeName : l.nameMask, badges,
                      details, [&c, l] { c.onOpenLine(l); });
}

QWidget* appTile(EntityListController& c, const EntityApp& a) {
    QList<QWidget*> badges;
    const EntityAppBadgeSpec spec = entityAppBadge(a.state);
    auto* state = new AppBadge(zk::tr(spec.textKey), spec.tone);
    state->setObjectName(QStringLiteral("entity_app_st_") + a.entityid);
    badges << state;
    if (a.renew) badges << new AppBadge(zk::tr(QStringLiteral("entity_renew_badge")), BadgeTone::primary);
    QStringList details = {kindAndRegno(a.etypeName, a.regnoMask)};
    // A time of 0 or less counts as unknown, and the line is left out.
    if (a.updateMs > 0)
        details << zk::tr(QStringLiteral("entity_updated_at"), {{QStringLiteral("time"), localTimeText(a.updateMs)}});
    return entityTile(QStringLiteral("entity_app_") + a.entityid, a.nameMask.isEmpty() ? a.etypeName : a.nameMask, badges,
                      details, [&c, a] { c.onOpenApp(a); });
}

// Tiles parted by dividers in one card.
AppFormCard* tileCard(const QString& key, const QList<QWidget*>& tiles) {
    // Dividers go between tiles and not around them: 3 tiles give 5 children. body() calls this
    // only for lists that are not empty, so no blank card appears.
    QList<QWidget*> children;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        if (i > 0) children << new AppDivider;
        children << tiles[i];
    }
    auto* card = new AppFormCard(children, QMargins(16, 4, 16, 4));
    card->setObjectName(key);
    return card;
}

}  // namespace entity_list_view_detail

EntityListView::EntityListView(EntityListController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    // m_box has to be set before the first rebuild(), which passes it on.
    m_box = entitySummaryBox(this, controller, QStringLiteral("entity_list_view"), [this] { rebuild(); });
    rebuild();
}

void EntityListView::rebuild() {
    // body() is passed as a function and not as a finished widget, so it does not run before
    // entityPhaseContent() calls it.
    entityPhaseContent(this, m_box, m_controller, QStringLiteral("entity_list_error"), QStringLiteral("entity_list_retry"), [this] { return body(); });
}

QWidget* EntityListView::body() {
    namespace d = entity_list_view_detail;
    EntityListController& c = m_controller;
    // This reference points into the controller's value and is good only while the column is
    // built, so no callback below captures it.
    const EntityInfo& info = c.info().get();
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // An internal account sees this notice alone. The early return skips the quota and the add
    // button, which is why addWhy() needs no text for this case.
    if (info.internal) {
        AppNoticeArgs note;
        note.icon = AppIcon::info;
        note.message = zk::tr(QStringLiteral("entity_internal_note"));
        note.valueKey = QStringLiteral("entity_internal");
        auto* n = new AppNotice(std::move(note));
        n->setObjectName(QStringLiteral("entity_internal"));
        col->addWidget(n);
        col->addStretch(1);
        return column;
    }
    // Unlike the internal case this does not return: existing lines and applications stay visible
    // and can be opened. The add button below is off, and addWhy() repeats the same reason under
    // it.
    if (!info.kycOk) {
        AppNoticeArgs kyc;
        kyc.icon = AppIcon::factCheck;
        kyc.warn = true;
        kyc.message = zk::tr(QStringLiteral("entity_need_kyc"));
        kyc.actionLabel = zk::tr(QStringLiteral("entity_go_kyc"));
        kyc.actionKey = QStringLiteral("entity_kyc_go");
        kyc.onAction = [&c] { c.onGoKyc(); };
        auto* n = new AppNotice(std::move(kyc));
        n->setObjectName(QStringLiteral("entity_kyc_notice"));
        col->addWidget(n);
    }
    AppRecordRowArgs quota;
    quota.leading = new QLabel;
    // The cast is valid because the line above has just put a QLabel there; leading itself has a
    // type without setPixmap().
    static_cast<QLabel*>(quota.leading)->setPixmap(AppIcons::themed(AppIcon::business).pixmap(22, 22));
    quota.titleText = zk::tr(QStringLiteral("entity_quota"));
    auto* used = entityText(zk::tr(QStringLiteral("entity_quota_used"), {{QStringLiteral("used"), QString::number(info.limit.used)},
                                                                       {QStringLiteral("max"), QString::number(info.limit.max)}}),
                            14, false, QStringLiteral("entity_quota_value"));
    quota.trailing = used;
    auto* quotaRow = new AppRecordRow(std::move(quota));
    quotaRow->setObjectName(QStringLiteral("entity_quota"));
    col->addWidget(new AppFormCard({quotaRow}, QMargins(16, 4, 16, 4)));
    if (!info.lines.isEmpty()) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_group_lines"))));
        QList<QWidget*> tiles;
        for (const EntityLine& l : info.lines) tiles << d::lineTile(c, l);
        col->addWidget(d::tileCard(QStringLiteral("entity_lines"), tiles));
    }
    if (!info.open.isEmpty()) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_group_open"))));
        QList<QWidget*> tiles;
        for (const EntityApp& a : info.open) tiles << d::appTile(c, a);
        col->addWidget(d::tileCard(QStringLiteral("entity_open"), tiles));
    }
    if (info.lines.isEmpty() && info.open.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::business, zk::tr(QStringLiteral("entity_empty")));
        empty->setObjectName(QStringLiteral("entity_empty"));
        col->addWidget(empty);
    }
    // The button keeps the state that canAdd() had when the column was built, and onAdd() asks
    // again when it is pressed.
    QPushButton* add = entityButton(zk::tr(QStringLiteral("entity_add")), QStringLiteral("entity_add"), QStringLiteral("filled"),
                                    c.canAdd(), false, [&c] { c.onAdd(); });
    add->setIcon(AppIcons::themed(AppIcon::plus));
    col->addSpacing(12);
    col->addWidget(add);
    const QString why = c.canAdd() ? QString() : c.addWhy();
    if (!why.isEmpty()) col->addWidget(entityText(why, 12, true, QStringLiteral("entity_add_why")));
    col->addStretch(1);
    return column;
}

}  // namespace zk
