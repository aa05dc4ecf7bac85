// An icon with a one-line label, as wide as its content; the label shrinks
// (with an ellipsis) before the icon does.
//
// Object names: "icon_label_icon", "icon_label_text".
#pragma once

#include "widgets/ui/app_icons.h"

#include <QPushButton>
#include <QWidget>

namespace zk {

class ElidedLabel;

class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(AppIcon icon, const QString& label, QWidget* parent = nullptr);
    ElidedLabel* label() const { return m_label; }
    void setText(const QString& label);
    void setIcon(AppIcon icon);
    // 18 unless set; small marks beside small text take less.
    void setIconSize(int points);
    // Icon and label in one colour (the page's own, not the window text).
    void setColor(const QColor& colour);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();

    AppIcon m_icon;
    int m_iconSize;
    class QLabel* m_iconLabel;
    ElidedLabel* m_label;
};

// A button whose face is an IconLabel in the button's own text colour and
// font; text() keeps the label for readers and finders.
class IconLabelButton : public QPushButton {
    Q_OBJECT
public:
    IconLabelButton(AppIcon icon, const QString& label, QWidget* parent = nullptr);
    IconLabel* content() const { return m_content; }
    void setLabel(const QString& label);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize around(const QSize& content) const;
    void follow();
    void place();

    IconLabel* m_content;
};

}  // namespace zk
