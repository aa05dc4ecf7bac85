// The refund detail page for either party: status, what was asked, the
// return address (buyer), the missing-address warning (store), payout legs,
// the refund's steps of the order's timeline, the dispute row, the buttons of
// the listed actions and the way to the order. Also the frame the after-sale
// record pages share: a bar with its back button over a body rebuilt on every
// state change, keeping its scroll position.
//
// The detail's body comes in parts: those down to the end of what the window
// shows at the place scrolled to are made with the body, each later one (a leg
// card, the timeline, the buttons) on a turn of its own, after the one before
// it in the tab order.
#pragma once

#include "core/clock.h"
#include "services/shop/refund/ui/shop_refund_parts.h"
#include "widgets/part_builder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class BaseController;
class ShopRefundDetailController;
struct ShopRefundControl;
struct ShopRefundDetailState;

// A private file of a refund or a dispute (exactly one id set).
using ShopRefundFileCall = std::function<QCoro::Task<std::optional<QByteArray>>(
    QString merchantid, QString key, bool store, QString refundid, QString disputeid)>;

struct ShopRefundPageParts {
    ShopRefundFileCall file;
    std::function<void()> back;
    TimeSource time;
};

// The bar and the body of a record page; body() is asked again on every rebuild().
class ShopRefundPageFrame : public QWidget {
    Q_OBJECT
public:
    // trailing: a button of the page's in the bar, or none.
    ShopRefundPageFrame(BaseController& controller, const QString& backKey, std::function<void()> back,
                        QWidget* trailing = nullptr, QWidget* parent = nullptr);
    void rebuild();
    // One rebuild on the next turn of the event loop for every change until then.
    void rebuildSoon();
    bool rebuildPending() const { return m_soon; }
    QWidget* currentBody() const { return m_body; }

protected:
    virtual QWidget* body() = 0;
    // After a new body is in the column.
    virtual void placed() {}
    // Where the body was scrolled to before the rebuild.
    int scrollPlace() const { return m_scrollAt; }

private:
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    int m_scrollAt = 0;
    bool m_soon = false;
};

// The centred busy logo captioned "loading".
QWidget* shopRefundBusy(const TimeSource& time, const QString& key);
// A scrolling form body with pull-to-refresh over sections.
QScrollArea* shopRefundForm(const QList<QWidget*>& sections, const QString& key, std::function<QCoro::Task<>()> refresh,
                            QMargins insets = QMargins(16, 16, 16, 32), int spacing = -1);
// The compact error row above content kept after a failed reload.
QWidget* shopRefundCompactError(std::function<void()> retry, const QString& key);
// A full-width button: filled, or the kit's reject button; without an action while busy.
QWidget* shopRefundButton(const QString& label, const QString& key, bool danger, bool busy, std::function<void()> onTap);

class ShopRefundDetailView : public ShopRefundPageFrame {
    Q_OBJECT
public:
    ShopRefundDetailView(ShopRefundDetailController& controller, ShopRefundPageParts parts, QWidget* parent = nullptr);

    // Every part of the body made.
    bool bodyComplete() const { return m_left.isEmpty(); }

protected:
    QWidget* body() override;
    void placed() override;

private:
    using State = ShopRefundDetailState;
    // Adds one part's widgets to the body's column.
    using Part = std::function<void(QList<QWidget*>&)>;
    QWidget* control(const ShopRefundControl& c, bool busy) const;
    void addStatus(const State& s, QList<QWidget*>& out) const;
    void addInfo(const State& s, QList<QWidget*>& out) const;
    void addReturnAddr(const State& s, QList<QWidget*>& out) const;
    void addLeg(const State& s, qsizetype i, QList<QWidget*>& out) const;
    void addTimeline(const State& s, QList<QWidget*>& out) const;
    void addTail(const State& s, QList<QWidget*>& out) const;
    ShopRefundFileLoader loader(const State& s) const;
    // The next part made and put in the body; its height there at width.
    int placeNext(int width);
    // The next part placed after the first screen: whether any is left.
    bool placeLater();

    ShopRefundDetailController& m_controller;
    ShopRefundPageParts m_parts;
    QPointer<QScrollArea> m_form;  // the body's form, while it shows the refund
    QPointer<QWidget> m_last;      // its last part's last widget
    QList<Part> m_left;            // its parts still to make
    PartBuilder m_next{this};
};

}  // namespace zk
