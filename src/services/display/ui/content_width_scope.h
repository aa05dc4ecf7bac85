// Carries the user's maximum content width to the pages below it through the
// kit's AppContentWidth marker (pages ask AppContentWidth::maybeOf and follow its
// widthChanged). The scope itself lays its child over its whole area.
#pragma once

#include <QWidget>

namespace zk {

class AppContentWidth;
class ContentWidthService;

class ContentWidthScope : public QWidget {
    Q_OBJECT
public:
    // service: the level to follow; without one the child stays as it is.
    ContentWidthScope(ContentWidthService* service, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The marker, or null without a ContentWidthService.
    AppContentWidth* marker() const { return m_marker; }

private:
    void apply(double width);

    QWidget* m_child;
    QWidget* m_holder = nullptr;
    AppContentWidth* m_marker = nullptr;
};

}  // namespace zk
