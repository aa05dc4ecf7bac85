/*
 * Builds the two views of a payee that a payer sees, and the step that ties the second to the send
 * flow. Both views make their labels through one helper, so text from the payee is shown literally
 * and scaled alike. balanceViewPayee opens the details sheet, waits for it to close and then tells
 * the flow, provided the asking widget still exists.
 */
#include "services/money/balance/ui/balance_payee_remark.h"

#include "core/translator.h"
#include "services/money/balance/balance_send_flow.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace balance_payee_remark_detail {

QLabel* text(const QString& value, const QString& key, double points, bool faint, QWidget* parent) {
    auto* l = new QLabel(value, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);  // outside text: never rich text
    if (faint) l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

}  // namespace balance_payee_remark_detail

QWidget* makeBalancePayeeRemark(const QString& remark, const QString& valueKey, QWidget* parent) {
    namespace d = balance_payee_remark_detail;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("balance_payee_remark"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(d::text(tr(QStringLiteral("balance_remark")), QStringLiteral("balance_payee_remark_label"), 12, true, box));
    auto* badge = new AppBadge(tr(QStringLiteral("balance_remark_by_payee")), BadgeTone::warn, std::nullopt, box);
    badge->setObjectName(QStringLiteral("balance_payee_remark_badge"));
    head->addWidget(badge);
    head->addStretch(1);
    col->addLayout(head);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    auto* bar = new QWidget(box);
    bar->setObjectName(QStringLiteral("balance_payee_remark_bar"));
    bar->setFixedWidth(3);
    // A plain widget leaves its background unpainted by default; without this the amber set below
    // would not show.
    bar->setAutoFillBackground(true);
    QPalette amber = bar->palette();
    amber.setColor(QPalette::Window, presentThemeColor().warnText());
    bar->setPalette(amber);
    line->addWidget(bar);
    QLabel* said = d::text(remark, valueKey, 13, true, box);
    // A long remark wraps inside the width left beside the bar, which the stretch of 1 hands to
    // this label.
    said->setWordWrap(true);
    line->addWidget(said, 1);
    col->addLayout(line);
    return box;
}

// The payee and the avatar ports come by value because a coroutine outlives the caller's
// expression; references could dangle once it suspends.
QCoro::Task<> showBalancePayeeInfo(BalancePeer payee, ImAvatarPorts avatars, OverlayHost* host) {
    namespace d = balance_payee_remark_detail;
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    ImAvatarSpec spec;
    spec.sn = payee.sn;
    spec.avatar = payee.avatar;
    spec.name = payee.name;
    spec.radius = 16;
    // Widgets created here without a parent are adopted by body when they enter its layout, and
    // are deleted with it.
    col->addWidget(new ImAvatar(avatars, spec), 0, Qt::AlignHCenter);
    // The sn stands in for a missing name, so the heading is not blank while an sn is known; the
    // sn also has its own row below.
    QLabel* name = d::text(payee.name.isEmpty() ? payee.sn : payee.name, QStringLiteral("balance_payee_info_name"), 16,
                           false, body);
    QFont strong = name->font();
    strong.setWeight(QFont::DemiBold);
    name->setFont(strong);
    name->setAlignment(Qt::AlignHCenter);
    col->addWidget(name);
    col->addWidget(new AppDivider);
    col->addWidget(d::text(tr(QStringLiteral("sn")), QStringLiteral("balance_payee_info_sn_label"), 12, true, body));
    QLabel* sn = d::text(payee.sn, QStringLiteral("balance_payee_info_sn"), 14, false, body);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font brings its own size, so the scaled size is copied from the label
    // before the font is replaced.
    mono.setPointSizeF(sn->font().pointSizeF());
    sn->setFont(mono);
    sn->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    col->addWidget(sn);
    // Without a real name the row is left out altogether, so no label with a gap appears.
    if (!payee.realname.isEmpty()) {
        col->addWidget(d::text(tr(QStringLiteral("balance_realname"), {{QStringLiteral("name"), payee.realname}}),
                               QStringLiteral("balance_payee_info_realname"), 13, false, body));
    }
    AppFormSheetArgs args;
    args.title = tr(QStringLiteral("balance_view_payee"));
    args.children = {new AppFormCard({body})};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("balance_payee_info"));
    auto opening = AppFormSheet::open(sheet, host);
    co_await opening;
}

// alive guards flow as well: flow is a raw pointer whose null test can't notice deletion, so it
// must live at least as long as the widget behind alive.
QCoro::Task<> balanceViewPayee(QPointer<QWidget> alive, BalanceSendFlow* flow, BalancePeer payee, ImAvatarPorts avatars) {
    // alive is tested before its host is looked up; when it is already gone, a null host is passed
    // on.
    auto showing = showBalancePayeeInfo(std::move(payee), std::move(avatars), alive ? OverlayHost::of(alive) : nullptr);
    co_await showing;
    // Tested again because the widget may have been destroyed while the sheet was open.
    if (alive && flow) flow->viewPayee();
}

}  // namespace zk
