// An icon square with optional corner marks on round plates: the verified
// mark 1 point outside the top-left corner, and at the bottom right, 3 points
// outside, a tappable add mark and/or a state mark (a check when added, a plus
// when addable) that is not tappable. The marks overhang the square, so with
// any mark the widget is the square plus 3 points on every side (the square
// stays centred); without marks it is the square alone.
//
// Object names: the add mark "icon-add", the state mark the badge key given,
// the verified mark "icon-verified".
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

struct IconBadgesArgs {
    int size = 44;
    bool verified = false;
    std::function<void()> onAdd;
    bool addable = false;
    bool added = false;
    QString badgeKey;
    // Keeps the marks' room without marks, so icons of one grid line up
    // whether they carry a mark or not.
    bool keepRoom = false;
};

class IconBadges : public QWidget {
    Q_OBJECT
public:
    // How far the bottom-right marks hang outside the square.
    static constexpr int kOverhang = 3;

    // Takes the child, which fills the square.
    IconBadges(QWidget* child, IconBadgesArgs args, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    const IconBadgesArgs& args() const { return m_args; }
    bool hasMarks() const;
    // The icon square inside this widget.
    QRect square() const;
    void setOnAdd(std::function<void()> onAdd);

    QSize sizeHint() const override { return size(); }

private:
    void place();

    QWidget* m_child;
    IconBadgesArgs m_args;
    QList<QWidget*> m_marks;
};

}  // namespace zk
