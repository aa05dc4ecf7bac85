// The after-sale display components, shared by the refund pages and the
// platform's consoles. Stateless: they show what they are given and report
// taps to callbacks. Private pictures load through the caller's loader (a file
// key to bytes) and are never cached.
//
// Object names: the tile "shopr_card_" + refund id, its "shopr_card_state_" and
// "shopr_card_amount_" + id; the proof strip's pictures prefix + "_" + index +
// "_" + key; a leg's file prefix + "_" + execid; "shopd_verdict" with
// "shopd_verdict_result" and "shopd_verdict_amount"; "shopc_card" with
// "shopc_score", "shopc_tier", "shopc_penalty_" + kind and "shopc_lift_" + id.
#pragma once

#include "models/shop/common/shop_amount.h"
#include "models/shop/order/shop_order.h"
#include "models/shop/refund/shop_dispute.h"
#include "services/shop/refund/shop_refund_units.h"
#include "widgets/badge_tone.h"
#include "widgets/part_builder.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_step_timeline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// A file key to its bytes, none when it cannot be had.
using ShopRefundFileLoader = std::function<QCoro::Task<std::optional<QByteArray>>(QString key)>;

// The amount in the unit, or "—" without a unit; key names what is shown.
QWidget* shopMoney(const std::optional<ShopAmount>& unit, const QString& minor, double fontSize = 14,
                   const QString& key = {}, std::optional<QFont::Weight> weight = std::nullopt, QWidget* parent = nullptr);

// The badge tone of a refund state: success for 50, warn for 60 and 70, neutral for 90 and 91.
BadgeTone shopRefundTone(int state);
// The amber of deadlines, for the present skin.
QColor shopRefundDueColor();

class ShopRefundTile : public AppFormCard {
    Q_OBJECT
public:
    ShopRefundTile(const ShopRefund& refund, bool merchant, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_onTap;
};

class ShopRefundTimeline : public QWidget {
    Q_OBJECT
public:
    // The steps of the order's timeline that belong to the refund or its dispute, in their order.
    static QList<ShopOrderStep> pick(const QList<ShopOrderStep>& steps, const QString& refundId,
                                     const QString& disputeId);
    // Shows the picked steps newest first, those that fill a screen at once and
    // the rest over the next turns of the event loop, so a long history never
    // holds up a frame; nothing when none belongs.
    ShopRefundTimeline(const QList<ShopOrderStep>& steps, const QString& refundId, const QString& disputeId,
                       QWidget* parent = nullptr);

private:
    AppStepTimeline* m_shown = nullptr;
    QList<AppStepEntry> m_left;
    QList<AppStepEntry> m_turn;  // the steps of a turn, appended at its end
    PartBuilder m_later{this};
};

class ShopProofStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 9;
    ShopProofStrip(const QStringList& keys, ShopRefundFileLoader loader, const QString& prefix, QWidget* parent = nullptr);
};

class ShopLegFileShot : public QWidget {
    Q_OBJECT
public:
    ShopLegFileShot(const ShopRefundLeg& leg, ShopRefundFileLoader loader, const QString& prefix, QWidget* parent = nullptr);
};

class ShopVerdictCard : public AppFormCard {
    Q_OBJECT
public:
    ShopVerdictCard(const ShopVerdict& verdict, const std::optional<ShopAmount>& unit, QWidget* parent = nullptr);
};

class ShopCreditCard : public AppFormCard {
    Q_OBJECT
public:
    static constexpr int kLogShown = 20;
    // The tone of a tier: success below 2, warn for 2 and 3, critical from 4.
    static BadgeTone tierTone(qint64 tier);
    // "+5", "0", "-5".
    static QString deltaText(qint64 delta);
    // onLift: none for a read-only card; busy disables the lift buttons.
    ShopCreditCard(const ShopCredit& credit, std::function<void(const ShopPenalty&)> onLift = {}, bool busy = false,
                   QWidget* parent = nullptr);
};

// The evidence of a dispute: a heading and one card per item in the server's
// order (submitter and round, time, statement, pictures, signed chat lines);
// empty without evidence. Cards are named "shopd_ev_" + evid.
QList<QWidget*> shopDisputeEvidenceSections(const ShopDispute& dispute, const ShopRefundFileLoader& loader);

}  // namespace zk
