// A clone job's page for staff: its facts, its step timeline, the issues it
// reported and the retry and cancel buttons its state offers.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopLibCloneJobController;

class ShopLibCloneJobView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLibCloneJobView(ShopLibCloneJobController* controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopLibCloneJobController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
