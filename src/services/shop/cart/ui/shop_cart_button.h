// The title bar's cart icon with the cart's line count on a badge. Pressing it
// opens the cart page; the badge follows every change of the count.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QToolButton;

namespace zk {

class AppBadge;
class ShopCartCount;

class ShopCartButton : public QWidget {
    Q_OBJECT
public:
    // open: shows the cart page and ends when it is closed.
    ShopCartButton(ShopCartCount& count, std::function<QCoro::Task<>()> open, QWidget* parent = nullptr);

    // A badge's text: the number below 100, else "99+"; "" at 0 and below.
    static QString label(qint64 count);
    // The badge's text as shown; "" while hidden.
    QString shownText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void place();
    void press();

    ShopCartCount& m_count;
    std::function<QCoro::Task<>()> m_open;
    QToolButton* m_button = nullptr;
    AppBadge* m_badge = nullptr;
};

}  // namespace zk
