// The pay area's tabs: "/pay/pay_home", "/pay/pay_bill" (feature "balance"),
// "/pay/pay_wallet" (feature "wallet") and "/pay/pay_me", with the current
// route's tab selected; rebuilt on every route change and feature change. When
// the scan entry shows, the centre widget (the scan button) sits between the
// halves.
#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace zk {

class NavItem;

class PayBottomBarWidget : public QWidget {
    Q_OBJECT
public:
    explicit PayBottomBarWidget(bool scanShown, QWidget* parent = nullptr);

    void setCenterWidget(QWidget* centre);
    // The tab routes shown now, in order.
    QStringList tabRoutes() const;
    // The selected tab's route, "" when none is selected.
    QString selectedRoute() const;

    void rebuild();

private:
    bool m_scanShown;
    QHBoxLayout* m_row;
    QPointer<QWidget> m_centre;
    QStringList m_routes;
    QString m_selected;
};

}  // namespace zk
