#include "widgets/ui/approval_field.h"

#include "themes/themes.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QLayout>

namespace zk {

// Places the label and the value beside or above each other by the width it is given.
class ApprovalFieldLayout : public QLayout {
public:
    ApprovalFieldLayout(QWidget* owner, QWidget* label, QWidget* value) : QLayout(owner), m_owner(owner) {
        setContentsMargins(0, 0, 0, 0);
        addWidget(label);
        addWidget(value);
    }
    ~ApprovalFieldLayout() override {
        takeLayoutWidgets(this);
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int i) const override { return i >= 0 && i < m_items.size() ? m_items[i] : nullptr; }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(QRect(0, 0, w, 0), false); }
    QSize sizeHint() const override {
        const int w = ApprovalField::kLabelWidth + m_items[1]->sizeHint().width();
        return {w, heightForWidth(w)};
    }
    QSize minimumSize() const override {
        return {m_items[0]->minimumSize().width(), m_items[0]->minimumSize().height()};
    }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        place(r, true);
    }
    bool stackedAt(int width) const { return ApprovalField::stacked(m_owner, width); }
    bool lastStacked() const { return m_lastStacked; }

private:
    // The height the two take at r's width; with apply, they are put there.
    int place(const QRect& r, bool apply) const {
        QLayoutItem* label = m_items[0];
        QLayoutItem* value = m_items[1];
        const bool stacked = stackedAt(r.width());
        if (apply) m_lastStacked = stacked;
        if (stacked) {
            const int lh = label->sizeHint().height();
            const int vh = value->hasHeightForWidth() ? value->heightForWidth(r.width()) : value->sizeHint().height();
            if (apply) {
                label->setGeometry(QRect(r.x(), r.y(), r.width(), lh));
                value->setGeometry(QRect(r.x(), r.y() + lh + ApprovalField::kStackGap, r.width(), vh));
            }
            return lh + ApprovalField::kStackGap + vh;
        }
        const int vw = std::max(0, r.width() - ApprovalField::kLabelWidth);
        const int lh = label->sizeHint().height();
        const int vh = value->hasHeightForWidth() ? value->heightForWidth(vw) : value->sizeHint().height();
        if (apply) {
            label->setGeometry(QRect(r.x(), r.y(), ApprovalField::kLabelWidth, lh));
            value->setGeometry(QRect(r.x() + ApprovalField::kLabelWidth, r.y(), vw, vh));
        }
        return std::max(lh, vh);
    }

    QWidget* m_owner;
    QList<QLayoutItem*> m_items;
    mutable bool m_lastStacked = false;
};

namespace approval_field_detail {
QString shown(const QString& value) { return value.isEmpty() ? QStringLiteral("\u2014") : value; }

void sized(QWidget* w, int px) {
    QFont f = w->font();
    f.setPixelSize(KitTextScale::pixels(px));
    f.setWeight(QFont::Normal);
    w->setFont(f);
}
}  // namespace approval_field_detail

ApprovalField::ApprovalField(const QString& label, const QString& value, const QString& valueKey, QWidget* parent)
    : QWidget(parent), m_label(new ElidedLabel(label)), m_value(new QLabel) {
    namespace d = approval_field_detail;
    m_label->setObjectName(QStringLiteral("approval_field_label"));
    d::sized(m_label, 14);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().soft());
    m_label->setPalette(pal);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setText(d::shown(value));
    d::sized(m_value, 14);
    if (!valueKey.isEmpty()) m_value->setObjectName(valueKey);
    m_layout = new ApprovalFieldLayout(this, m_label, m_value);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool ApprovalField::stacked(double availableWidth, double textScale) {
    return availableWidth - kLabelWidth < 6 * 14 * textScale;
}

bool ApprovalField::stacked(const QWidget* context, int availableWidth) {
    return stacked(double(availableWidth), KitTextScale::of(context));
}

bool ApprovalField::isStacked() const { return m_layout->lastStacked(); }

QString ApprovalField::valueText() const { return m_value->text(); }

void ApprovalField::setValue(const QString& value) { m_value->setText(approval_field_detail::shown(value)); }

}  // namespace zk
