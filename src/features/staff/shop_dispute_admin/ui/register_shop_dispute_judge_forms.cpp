/*
 * Makes the flow engine able to show a shop judgement under review. It registers the wording of
 * the final confirmation, an editor that holds nothing but a notice, and a view that turns the
 * judgement's data into rows.
 */
#include "features/staff/shop_dispute_admin/ui/register_shop_dispute_judge_forms.h"

#include "core/translator.h"
#include "features/staff/shop_dispute_admin/shop_dispute_admin_rules.h"
#include "widgets/ui/app_notice.h"

#include <QVBoxLayout>

namespace zk {

// The initial data goes to the base class, and collect() reads it from there. No widget here can
// alter it.
ShopDisputeJudgeReadOnly::ShopDisputeJudgeReadOnly(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : FlowFormEditor(key, initial, busy, parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    AppNoticeArgs args;
    args.message = zk::tr(QStringLiteral("admin_shopd_f_readonly"));
    auto* notice = new AppNotice(std::move(args), this);
    notice->setObjectName(QStringLiteral("admin_shopd_f_readonly"));
    col->addWidget(notice);
}

void registerShopDisputeJudgeForms(FlowRegistries& flows) {
    const QString type = QString::fromLatin1(kShopDisputeJudgeType);
    // These are translation keys, not finished texts, unlike the notice above, which is translated
    // as it is built.
    flows.registerFinalConfirm(type, FlowFinalConfirm{QStringLiteral("admin_shopd_final_title"),
                                                      QStringLiteral("admin_shopd_final_desc"),
                                                      QStringLiteral("admin_shopd_final_verb")});
    FlowFormSpec spec;
    spec.build = [](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new ShopDisputeJudgeReadOnly(key, initial, busy, parent);
    };
    spec.view = [](const Json& data) { return shopDisputeJudgeFields(data); };
    flows.registerForms(type, {{QString::fromLatin1(kShopDisputeJudgeForm), spec}});
}

}  // namespace zk
