// Carries the user's text size to everything below it: the font of the scope
// is the platform's size scaled by the present factor, never above three times
// it (under the app's style sheet widgets take the application font, which the
// theme applier scales the same way), and widgets that size text themselves
// read factorOf.
#pragma once

#include <QWidget>

namespace zk {

class TextScaleService;

class TextScaleScope : public QWidget {
    Q_OBJECT
public:
    // service: the level to follow; without one the child stays as it is.
    TextScaleScope(TextScaleService* service, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The factor of the nearest scope around w; 1 when there is none.
    static double factorOf(const QWidget* w);
    double factor() const { return m_factor; }

Q_SIGNALS:
    void factorChanged(double factor);

private:
    void apply(double factor);

    QWidget* m_child;
    double m_baseSize;
    double m_factor = 1.0;
};

}  // namespace zk
