// The asset page: frozen notice, the amounts card, the actions and the latest entries.
#pragma once

#include "features/money/balance/ui/balance_view_parts.h"

#include <QWidget>

namespace zk {

class BalanceAssetController;

class BalanceAssetView : public QWidget {
    Q_OBJECT
public:
    BalanceAssetView(BalanceAssetController& controller, BalanceRowKit kit, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* ready();

    BalanceAssetController& m_controller;
    BalanceRowKit m_kit;
    BalancePageFrame* m_frame;
};

}  // namespace zk
