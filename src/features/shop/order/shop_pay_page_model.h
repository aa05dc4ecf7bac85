// What the checkout payment page shows, as plain values: the body it is in,
// the head, one timeline entry and one block per payment step, and the parts
// of each block in order. The controller builds it from the checkout it
// loaded; the view only lays it out, so the page's rules are tested here and
// the view stays a thin drawing of it. Countdowns carry their deadline: the
// clock redraws their texts and nothing else.
#pragma once

#include "core/rx.h"
#include "widgets/badge_tone.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

enum class ShopPayBody { featureOff, notFound, loading, error, checkout };
enum class ShopPayHead { head, done, closed };

// One element of a step block.
struct ShopPayPart {
    enum class Kind {
        notice,     // icon and text in a tone, an optional action button
        text,       // a line of text
        lineValue,  // a text taking the width and a value at the right
        badge,      // a small tag
        button,     // a filled or outlined busy button
        doneLine,   // a check and "shopo_paid"
        copyRow,    // a text taking the width and a copy button
        countdown,  // text of textKey with param set to the time left until deadlineMs
        qrCard,     // a QR code that the buyer scans elsewhere, with save and share
        actionRow,  // a tappable row with a tag icon
    };
    enum class Icon { info, warn, hourglass, lock, block, error, support, send, check };
    enum class Style { body, faint, strong, danger, mono };

    Kind kind = Kind::text;
    QString key;
    QString text;
    QString value;                 // lineValue: the value; copyRow: the text copied; qrCard: the QR content
    BadgeTone tone = BadgeTone::neutral;
    Icon icon = Icon::info;
    Style style = Style::body;
    double points = 14;
    bool primary = true;           // button
    bool busy = false;             // button: spinner in place of the label, no action
    QString actionLabel;           // notice: its button's label
    QString actionKey;             // notice: its button's object name; copyRow: the copy button's
    std::function<void()> action;  // none: the button is disabled
    // countdown
    QString textKey;
    QString param;
    qint64 deadlineMs = 0;
    // qrCard: the title, its icon's kind, the saved picture's name and the key prefix of save and share
    QString caption;
    QString fileName;
    QString sharePrefix;
    int qrKind = 0;

    bool operator==(const ShopPayPart& o) const {
        return kind == o.kind && key == o.key && text == o.text && value == o.value && tone == o.tone &&
               icon == o.icon && style == o.style && points == o.points && primary == o.primary && busy == o.busy &&
               actionLabel == o.actionLabel && actionKey == o.actionKey && bool(action) == bool(o.action) &&
               textKey == o.textKey && param == o.param && deadlineMs == o.deadlineMs && caption == o.caption &&
               fileName == o.fileName && sharePrefix == o.sharePrefix && qrKind == o.qrKind;
    }
};

struct ShopPayEntry {
    QString title;
    QString status;
    BadgeTone tone = BadgeTone::primary;
    QString key;       // "shop_pay_step_<i>"
    QString blockKey;  // the block this entry scrolls to
    bool operator==(const ShopPayEntry&) const = default;
};

struct ShopPayBlock {
    QString title;  // "shopo_pay_step_n"
    QString key;    // "shop_pay_block_<step key>"
    QList<ShopPayPart> parts;
    bool operator==(const ShopPayBlock&) const = default;
};

struct ShopPayPageModel {
    ShopPayBody body = ShopPayBody::loading;
    bool loadFailed = false;  // the compact error line above a checkout shown
    ShopPayHead head = ShopPayHead::head;
    int stores = 0;           // the stores the checkout's orders go to
    QString stateText;        // the checkout head's state line
    qint64 expireMs = 0;      // 0: no deadline row
    QString expireText;       // "shopo_pay_expire" with the local time
    QList<ShopPayEntry> timeline;
    QList<ShopPayBlock> blocks;
    bool refresh = false;     // the "shopo_pay_refresh" button
    bool operator==(const ShopPayPageModel&) const = default;
};

// Every part of every block, in order (the view and tests look parts up by key).
const ShopPayPart* shopPayPartOf(const ShopPayPageModel& model, const QString& key);

// What the view asks of its controller besides the model.
class ShopPayViewPort {
public:
    virtual ~ShopPayViewPort() = default;
    virtual const ShopPayPageModel& model() const = 0;
    // Bumped whenever the model changes.
    virtual const Rx<int>& changes() const = 0;
    // The time the countdowns count from; the clock's only effect on the view.
    virtual const Rx<qint64>& now() const = 0;
    // The countdown text of milliseconds left.
    virtual QString leftText(qint64 ms) const = 0;
    virtual QCoro::Task<> reload() = 0;  // pull-to-refresh and the compact retry
    virtual void retryFirst() = 0;    // the full-page error's retry
    virtual void refresh() = 0;       // "shopo_pay_refresh"
    virtual void viewOrders() = 0;    // "shopo_view_orders"
    virtual void backToCart() = 0;    // "shopo_back_cart"
    virtual void copy(const QString& text) = 0;
};

}  // namespace zk
