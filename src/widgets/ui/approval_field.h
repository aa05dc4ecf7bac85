// One label and value row of a request to approve (the approval page, the QR
// login page, the device page's approval cards): the label muted on one line,
// cut with an ellipsis; the value in plain text, wrapping, "—" when empty.
// Side by side (the label in a box 84 wide) while the value keeps room for
// six characters of 14 points at the present text scale, else stacked; the
// row's own layout decides at every width it is given.
//
// Object names: the given value key on the value label, "approval_field_label"
// on the label.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace zk {

class ApprovalFieldLayout;
class ElidedLabel;

class ApprovalField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 84;
    static constexpr int kStackGap = 2;

    ApprovalField(const QString& label, const QString& value, const QString& valueKey = {}, QWidget* parent = nullptr);

    // Whether label and value go one above the other at that width.
    static bool stacked(double availableWidth, double textScale);
    static bool stacked(const QWidget* context, int availableWidth);

    bool isStacked() const;
    QString valueText() const;
    void setValue(const QString& value);

private:
    ElidedLabel* m_label;
    QLabel* m_value;
    ApprovalFieldLayout* m_layout;
};

}  // namespace zk
