// The frame of a staff queue's row, and the reject/approve pair under a row
// or a preview.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QWidget>

#include <functional>

class QPushButton;

namespace zk {

// A rounded card (radius 12, one soft shadow) inset 16/10/16/2 around its
// box, the child 14 inside; a tap runs onTap when one is given.
class AdminCard : public QWidget {
    Q_OBJECT
public:
    explicit AdminCard(QWidget* child, std::function<void()> onTap = {}, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }
    bool tappable() const { return static_cast<bool>(m_onTap); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_child;
    std::function<void()> m_onTap;
    // The corners as the path draws them, kept for the colours and pixel ratio they were made at.
    QImage m_corners;
    QColor m_cornersCard, m_cornersShade;
};

struct ApproveRejectBarArgs {
    std::function<void()> onApprove;  // none: the approve button is disabled
    std::function<void()> onReject;   // none: disabled, without the danger border
    QString approveText;              // "admin_approve" when empty
    QString rejectText;               // "admin_reject" when empty
};

// Two buttons of equal width 10 apart, 10 below what precedes them: reject
// outlined in the danger colour, approve filled.
class ApproveRejectBar : public QWidget {
    Q_OBJECT
public:
    explicit ApproveRejectBar(ApproveRejectBarArgs args, QWidget* parent = nullptr);
    QPushButton* approveButton() const { return m_approve; }
    QPushButton* rejectButton() const { return m_reject; }

private:
    QPushButton* m_approve;
    QPushButton* m_reject;
};

}  // namespace zk
