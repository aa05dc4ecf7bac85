// The steps of an order's timeline that belong to a refund or its dispute,
// newest first, as the kit's step timeline shows them (per step a rail with
// its dot and a line down to the next, the step, who took it and when), drawn
// by this one widget: a long history was hundreds of labels to make, polish
// and lay out. The texts are measured as the timeline's labels would be, by
// hidden labels made as those were; a step's lines are cut with an ellipsis
// when the width is short. Nothing in it takes a tap; a screen reader reads
// the steps from its description.
#pragma once

#include "models/shop/order/shop_order.h"
#include "widgets/badge_tone.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QLabel;

namespace zk {

class ShopRefundSteps : public QWidget {
    Q_OBJECT
public:
    struct Step {
        QString title;
        QString subtitle;  // empty: no line
        QString time;
        BadgeTone tone = BadgeTone::primary;
    };

    // The steps ShopRefundTimeline::pick finds, newest first; none when none belongs.
    ShopRefundSteps(const QList<ShopOrderStep>& steps, const QString& refundId, const QString& disputeId,
                    QWidget* parent = nullptr);

    const QList<Step>& steps() const { return m_steps; }
    // Step i's box within the widget.
    QRect stepRect(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return measures().height; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Measures {
        int title = 0, subtitle = 0, time = 0;  // line heights
        int height = 0;
        int width = 0;  // the widest step's
        std::vector<int> tops;  // each step's, and the end
        std::vector<std::array<int, 3>> lines;  // each step's line heights: step, who, when
    };
    const Measures& measures() const;
    int textWidth(const QLabel* stamp, const QString& text) const;

    QList<Step> m_steps;
    // The labels the texts stand for, never shown.
    QPointer<QLabel> m_title, m_subtitle, m_time;
    mutable std::optional<Measures> m_measures;
    mutable QHash<QString, int> m_widths;  // by stamp and text
};

}  // namespace zk
