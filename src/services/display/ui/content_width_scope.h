// Carries the user's maximum content width to the pages below it through the
// kit's AppContentWidth marker (pages ask AppContentWidth::maybeOf and follow its
// widthChanged). The scope itself lays its child over its whole area.
#pragma once

#include <QWidget>

namespace zk {

class AppContentWidth;

class ContentWidthScope : public QWidget {
    Q_OBJECT
public:
    explicit ContentWidthScope(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The marker, or null without a registered ContentWidthService.
    AppContentWidth* marker() const { return m_marker; }

private:
    void apply(double width);

    QWidget* m_child;
    QWidget* m_holder = nullptr;
    AppContentWidth* m_marker = nullptr;
};

}  // namespace zk
