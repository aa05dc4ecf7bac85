// The splash page: loading while local start-up runs, an error with a retry
// when it failed, and an empty page when start-up finished earlier.
#pragma once

#include <QWidget>

class QStackedLayout;

namespace zk {

class SplashController;

class SplashView : public QWidget {
    Q_OBJECT
public:
    explicit SplashView(SplashController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    SplashController& m_controller;
    QStackedLayout* m_stack;
    QWidget* m_current = nullptr;
};

}  // namespace zk
