// The asset page: frozen notice, the amounts card, the actions and the latest entries.
#pragma once

#include <QWidget>

namespace zk {

class BalanceAssetController;
class BalancePageFrame;

class BalanceAssetView : public QWidget {
    Q_OBJECT
public:
    explicit BalanceAssetView(BalanceAssetController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* ready();

    BalanceAssetController& m_controller;
    BalancePageFrame* m_frame;
};

}  // namespace zk
