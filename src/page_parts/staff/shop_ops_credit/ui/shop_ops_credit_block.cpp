/*
 * Draws a merchant's credit block by throwing away the whole column and building it again whenever
 * the controller's revision changes. What appears is decided by the controller's shown() value,
 * and the texts and records come from its state, so the widget keeps no display state of its own.
 * Taps go straight back to the controller, whose next revision brings the following redraw. The
 * widget creates the controller as its child, starts it, and closes it when it is destroyed.
 */
#include "page_parts/staff/shop_ops_credit/ui/shop_ops_credit_block.h"

#include "core/translator.h"
#include "services/shop/refund/ui/shop_refund_parts.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/layout_clear.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_credit_block_detail {

// The key serves as the object name and the label is a translation key; the two may differ, as for
// the payment-code history row. A disabled row gets no tap handler at all, besides being disabled
// as a widget.
QWidget* actionRow(const char* key, const char* label, AppIcon icon, bool enabled, std::function<void()> onTap) {
    AppActionRowArgs a;
    a.label = zk::tr(QString::fromLatin1(label));
    a.icon = icon;
    a.chevron = true;
    if (enabled) a.onTap = std::move(onTap);
    auto* row = new AppActionRow(std::move(a));
    row->setObjectName(QString::fromLatin1(key));
    row->setEnabled(enabled);
    return row;
}

QWidget* section(const char* key, const char* title) {
    auto* s = new AppFormSection(zk::tr(QString::fromLatin1(title)));
    s->setObjectName(QString::fromLatin1(key));
    return s;
}

}  // namespace shop_ops_credit_block_detail

ShopOpsCreditBlock::ShopOpsCreditBlock(ShopOpsCreditBlockDeps deps, QString merchantid, bool standalone, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("shopops_credit_block"));
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    m_c = new ShopOpsCreditBlockController(std::move(deps), std::move(merchantid), standalone, this);
    // Subscribed before start(), so that the first loading state is not missed. The column must
    // already exist, because rebuild() fills it.
    m_c->revision().changes(this, [this](const int&) { rebuild(); });
    // Draws the state before loading, so the block has its content even if the first change comes
    // later.
    rebuild();
    m_c->start();
}

ShopOpsCreditBlock::~ShopOpsCreditBlock() {
    // Late replies land nowhere once the block is gone.
    if (!m_c->isClosed()) m_c->onClose();
}

void ShopOpsCreditBlock::rebuild() {
    namespace d = shop_ops_credit_block_detail;
    clearLayoutLater(m_col);
    const ShopOpsCreditShown shown = m_c->shown();
    const ShopOpsCreditState& s = m_c->state();
    // The handlers below hold guarded pointers, so a tap or retry that arrives after the block is
    // gone finds null and does nothing.
    QPointer<ShopOpsCreditBlockController> c = m_c;
    QPointer<QWidget> self = this;
    // The denied state stands alone: the early return skips the fund links too. When a denial
    // should leave those links, shown() must report it through creditPart and fundPart instead.
    if (shown.deniedOnly) {
        AppLoadFailStateArgs a;
        a.error = m_c->error();
        a.onRetry = [c] {
            if (c) c->reload();
        };
        a.compact = true;
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_credit");
        m_col->addWidget(new AppLoadFailState(std::move(a), this));
        return;
    }
    if (shown.creditPart) {
        m_col->addWidget(d::section("shopops_credit_title", "shopops_credit_title"));
        if (shown.startableWarn) {
            AppNoticeArgs n;
            n.icon = AppIcon::warning;
            n.warn = true;
            n.message = zk::tr(QStringLiteral("shopops_startable_unknown"));
            n.valueKey = QStringLiteral("shopops_credit_startable_warn");
            auto* notice = new AppNotice(std::move(n), this);
            notice->setObjectName(QStringLiteral("shopops_credit_startable_warn"));
            m_col->addWidget(notice);
            m_col->addSpacing(12);
        }
        if (shown.body == ShopOpsCreditShown::Body::spinner) {
            auto* spinner = new AppInlineSpinner({}, this);
            spinner->setObjectName(QStringLiteral("shopops_credit_spinner"));
            m_col->addSpacing(12);
            m_col->addWidget(spinner, 0, Qt::AlignHCenter);
            // The credit is tested again although the body already says card, because it is
            // dereferenced below. Without a credit nothing is drawn in this place.
            m_col->addSpacing(12);
        } else if (shown.body == ShopOpsCreditShown::Body::card && s.credit) {
            // Stays an empty function when no lift is offered. Offering and enabling are separate:
            // while lifts are offered but not enabled, the card still gets the handler, together
            // with a true third argument.
            std::function<void(const ShopPenalty&)> onLift;
            if (shown.liftOffered) {
                onLift = [c, self](const ShopPenalty& p) {
                    if (c) c->lift(self.data(), p);
                };
            }
            auto* card = new ShopCreditCard(*s.credit, std::move(onLift), !shown.liftEnabled, this);
            card->setObjectName(QStringLiteral("shopops_credit_card"));
            m_col->addWidget(card);
        } else if (shown.body == ShopOpsCreditShown::Body::error) {
            AppLoadFailStateArgs a;
            a.error = m_c->error();
            // errorText may be unset, in which case an empty message is passed and the error
            // object is all the widget has to go on.
            a.message = s.errorText.value_or(QString());
            a.onRetry = [c] {
                if (c) c->reload();
            };
            a.compact = true;
            auto* error = new AppLoadFailState(std::move(a), this);
            error->setObjectName(QStringLiteral("shopops_credit_error"));
            m_col->addWidget(error);
        }
        // The row can stay visible while it is disabled, for it follows penaltyRow and its enabled
        // state follows penaltyEnabled.
        if (shown.penaltyRow) {
            m_col->addSpacing(12);
            auto* card = new AppFormCard({d::actionRow("shopops_credit_penalty", "shopops_credit_penalty", AppIcon::policy,
                                                       shown.penaltyEnabled,
                                                       [c, self] {
                                                           if (c) c->askPenalty(self.data());
                                                       })},
                                         QMargins(0, 0, 0, 0), this);
            m_col->addWidget(card);
        }
    }
    // Independent of the credit part, so the links can show while the credit is loading or has
    // failed. They are enabled in every case; the controller ignores the tap when the matching
    // function was not supplied.
    if (shown.fundPart) {
        m_col->addWidget(d::section("shopops_credit_fund_title", "shopops_sec_fund"));
        auto* links = new AppFormCard({d::actionRow("shopops_store_fund", "shopops_store_fund", AppIcon::accountBalance, true,
                                                    [c] {
                                                        if (c) c->openFund();
                                                    }),
                                       d::actionRow("shopops_store_qr_history", "shopops_qrh_title", AppIcon::qrCode, true,
                                                    [c] {
                                                        if (c) c->openQrHistory();
                                                    })},
                                      QMargins(0, 0, 0, 0), this);
        m_col->addWidget(links);
    }
}

}  // namespace zk
