/*
 * Draws the cart in two places of the store page, a bar with totals and checkout and a sheet with
 * the single lines, and keeps no cart state of its own. Both build their content from the cart
 * when constructed and build it again whole after a change. A control calls the controller, the
 * cart reports its change, and later() queues one rebuild that swaps the content widget. The
 * amount and stepper widgets come from the ShopStoreViewParts callbacks, and a missing callback
 * just leaves its widget out.
 */
#include "features/shop/store/ui/shop_store_cart_views.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/store/shop_store_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_store_cart_views_detail {

// 99 is shown as "99", while 100 and more become "99+", which keeps the badge narrow.
QString countText(qint64 n) {
    return n < 100 ? QString::number(n) : QStringLiteral("99+");
}

QLabel* label(const QString& text, double points, const QString& role, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // QLabel would otherwise guess the format, and a product title that contains markup would be
    // rendered instead of shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), points));
    // An empty role leaves the property unset, so the label keeps its default look.
    if (!role.isEmpty()) l->setProperty("textRole", role);
    return l;
}

// A plain area that answers a tap.
class TapArea : public QWidget {
public:
    TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release has to fall inside the area, so a press that is dragged off and let go
        // outside cancels the tap. position() is relative to this widget, as rect() is.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Later, on the next turn: a rebuild started by a control of the old content never deletes that control under it.
void later(QObject* owner, bool* pending, std::function<void()> rebuild) {
    // Several changes in one turn give one rebuild: of three, the first queues it and the other
    // two return here. The rebuild reads the cart when it runs and so sees all three.
    if (*pending) return;
    *pending = true;
    // With owner as the context object, Qt drops the queued call if the owner is destroyed before
    // it runs.
    QMetaObject::invokeMethod(
        owner,
        [pending, rebuild = std::move(rebuild)] {
            *pending = false;
            // The flag is already cleared at this point, so a change raised during the rebuild
            // queues another one instead of being lost.
            rebuild();
        },
        Qt::QueuedConnection);
}

// Copies the limits of the cart item into the stepper's rule. A line whose item is not there yet
// gets the default rule.
ShopQtyRule ruleOf(const ShopStoreCartLine& line) {
    ShopQtyRule rule;
    if (!line.item) return rule;
    rule.scale = line.item->qtyRule.scale;
    rule.min = line.item->qtyRule.min;
    rule.max = line.item->qtyRule.max;
    rule.step = line.item->qtyRule.step;
    return rule;
}

}  // namespace shop_store_cart_views_detail

// The object names of a row and its controls are built from this key, so they change once a line
// that had no id receives one.
QString shopStoreRowKey(const ShopStoreCartLine& line) {
    return line.id.isEmpty() ? line.key() : line.id;
}

ShopStoreCartBar::ShopStoreCartBar(ShopStoreController& page, ShopStoreCart& cart, ShopStoreViewParts parts,
                                   QWidget* parent)
    : QFrame(parent), m_page(page), m_cart(&cart), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_store_cart_bar"));
    setProperty("variant", QStringLiteral("card"));
    setFixedHeight(KitTextScale::pixels(56));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    // One flag for both subscriptions: a cart change and a checkout change in the same turn still
    // lead to a single rebuild.
    auto pending = std::make_shared<bool>(false);
    auto rebuildLater = [this, pending] {
        shop_store_cart_views_detail::later(this, pending.get(), [this] { rebuild(); });
    };
    cart.changes().changes(this, [rebuildLater](int) { rebuildLater(); });
    // The checkout button's text and state depend on this value, which can change while the cart
    // stays the same.
    page.checkingOut().changes(this, [rebuildLater](bool) { rebuildLater(); });
    rebuild();
}

void ShopStoreCartBar::rebuild() {
    namespace d = shop_store_cart_views_detail;
    // The cart is held by a guarded pointer, and a queued rebuild may run after the cart is gone;
    // the row then stays as it was.
    if (!m_cart) return;
    // Not deleted at once, since one of its controls may still be handling the event that led
    // here. The old row stays in the layout until the event loop destroys it.
    if (m_row) m_row->deleteLater();
    m_row = new QWidget(this);
    layout()->addWidget(m_row);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    const ThemeColor& theme = presentThemeColor();
    ShopStoreCart* cart = m_cart;

    // Bag, badge and amount lie inside one area, so a tap on any of them opens the cart; the
    // checkout button is added beside it and not inside.
    auto* open = new d::TapArea([this] { m_page.openCart(); }, m_row);
    open->setObjectName(QStringLiteral("shop_store_cart_open"));
    auto* openRow = new QHBoxLayout(open);
    openRow->setContentsMargins(0, 0, 0, 0);
    openRow->setSpacing(16);
    const qint64 pieces = cart->pieces();
    auto* bag = new QLabel(open);
    QColor bagColor = theme.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    // An empty cart dims the bag: alpha 200 of 255 is about 78 percent on a dark theme, 160 about
    // 63 percent on a light one.
    if (pieces == 0) bagColor.setAlpha(theme.isDark() ? 200 : 160);
    bag->setPixmap(AppIcons::pixmap(AppIcon::cart, bagColor, 28, devicePixelRatioF()));
    openRow->addWidget(bag);
    if (pieces > 0) {
        auto* badge = new AppBadge(d::countText(pieces), BadgeTone::critical, std::nullopt, open);
        badge->setObjectName(QStringLiteral("shop_store_cart_n"));
        // Lets a tap on the badge fall through to the area that opens the cart.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        openRow->addWidget(badge);
    }
    // The cart can give more than one amount, and they are not added up here: the first is shown,
    // and with two or more a short note says that there are others.
    const QList<ShopAmount> amounts = cart->amounts();
    if (!amounts.isEmpty()) {
        auto* amountBox = new QWidget(open);
        amountBox->setObjectName(QStringLiteral("shop_store_cart_amount"));
        auto* amountRow = new QHBoxLayout(amountBox);
        amountRow->setContentsMargins(0, 0, 0, 0);
        if (m_parts.amount) amountRow->addWidget(m_parts.amount(amounts.first(), 16, true, theme.dangerAction(), amountBox));
        if (amounts.size() > 1)
            amountRow->addWidget(d::label(QLatin1Char(' ') + zk::tr(QStringLiteral("shopst_cart_more")), 12,
                                          QStringLiteral("muted"), amountBox));
        amountRow->addStretch();
        openRow->addWidget(amountBox, 1);
    } else {
        auto* none = d::label(zk::tr(QStringLiteral("shopst_cart_none")), 13, QStringLiteral("muted"), open);
        none->setObjectName(QStringLiteral("shop_store_cart_none"));
        openRow->addWidget(none, 1);
    }
    row->addWidget(open, 1);

    const bool busy = m_page.checkingOut().get();
    // The text is chosen on each rebuild, which is why the bar also listens to checkingOut().
    auto* go = new QPushButton(zk::tr(busy ? QStringLiteral("shopst_settling") : QStringLiteral("shopst_checkout")), m_row);
    go->setObjectName(QStringLiteral("shop_store_cart_checkout"));
    go->setProperty("variant", QStringLiteral("filled"));
    const QList<ShopStoreCartLine> lines = cart->lines();
    // A line that is ticked but has become invalid does not count: if it is the only ticked one,
    // the button is off unless a checkout is running.
    const bool ticked = std::any_of(lines.cbegin(), lines.cend(),
                                    [](const ShopStoreCartLine& l) { return l.checked && !l.invalid(); });
    go->setEnabled(ticked || busy);
    QObject::connect(go, &QPushButton::clicked, this, [this] { m_page.checkout(); });
    row->addWidget(go);
}

ShopStoreCartSheet::ShopStoreCartSheet(ShopStoreController& page, ShopStoreCart& cart, ShopStoreViewParts parts,
                                       QWidget* parent)
    : QWidget(parent), m_page(page), m_cart(&cart), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_store_cart_sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("shopc_cart_title"));
    column->addWidget(new AppSheetTitle(title, this));
    // Only what this layout holds is replaced by rebuild(); the title above it is made once.
    m_list = new QVBoxLayout;
    column->addLayout(m_list);
    auto pending = std::make_shared<bool>(false);
    cart.changes().changes(this, [this, pending](int) {
        shop_store_cart_views_detail::later(this, pending.get(), [this] { rebuild(); });
    });
    rebuild();
}

void ShopStoreCartSheet::rebuild() {
    namespace d = shop_store_cart_views_detail;
    if (!m_cart) return;
    // The old content may hold the button whose click started the change, so its deletion is left
    // to the event loop.
    if (m_content) m_content->deleteLater();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("shop_store_cart_list"));
    m_list->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 12);
    ShopStoreCart* cart = m_cart;
    // Taken once, so that the header, the empty state and the rows all speak of the same lines.
    const QList<ShopStoreCartLine> lines = cart->lines();

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 8, 0);
    auto* pieces = d::label(zk::trCount(QStringLiteral("shopst_cart_pieces"), cart->pieces()),
                            12, QStringLiteral("muted"), m_content);
    pieces->setObjectName(QStringLiteral("shop_store_cart_pieces"));
    header->addWidget(pieces, 1);
    if (!lines.isEmpty()) {
        auto* clear = new QPushButton(AppIcons::themed(AppIcon::trash), zk::tr(QStringLiteral("shopst_cart_clear")), m_content);
        clear->setObjectName(QStringLiteral("shop_store_cart_clear"));
        clear->setProperty("variant", QStringLiteral("text"));
        QObject::connect(clear, &QPushButton::clicked, this, [this] { m_page.clearCart(); });
        header->addWidget(clear);
    }
    column->addLayout(header);

    // Placed before the empty state on purpose of order: after a clear there are no lines, and the
    // undo notice has to appear together with the empty panel.
    if (const auto record = cart->undoable()) {
        column->addWidget(appNotice(QStringLiteral("shop_store_cart_undo_bar"),
                                    zk::trCount(QStringLiteral("shopc_removed_n"), record->lines.size()))
                              .icon(AppIcon::trash)
                              .action(zk::tr(QStringLiteral("shopc_undo")), QStringLiteral("shop_store_cart_undo"),
                                      [this] { m_page.undoClear(); })
                              .make(m_content));
    }
    // A failed refresh keeps the lines loaded earlier on view and puts a compact retry above them.
    if (cart->failed() && cart->loaded()) {
        AppErrorStateArgs error;
        error.compact = true;
        error.onRetry = [this] { m_page.reloadCart(); };
        auto* panel = new AppErrorState(error, m_content);
        panel->setObjectName(QStringLiteral("shop_store_cart_error"));
        column->addWidget(panel);
    }
    if (lines.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::cart, zk::tr(QStringLiteral("shopc_cart_empty")), m_content);
        empty->setObjectName(QStringLiteral("shop_store_cart_empty"));
        column->addWidget(empty);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Dividers go between rows and not before the first, so three lines get two.
        if (i > 0) column->addWidget(new AppDivider(1, 16, 16, m_content));
        column->addWidget(row(lines[i]));
    }
}

// A row has three forms. With a valid item it shows price and stepper; an invalid one shows the
// reason and a delete button in their place; a line still without its item shows a placeholder
// name and no price.
QWidget* ShopStoreCartSheet::row(const ShopStoreCartLine& line) {
    namespace d = shop_store_cart_views_detail;
    const QString key = shopStoreRowKey(line);
    auto* w = new QWidget(m_content);
    w->setObjectName(QStringLiteral("shop_store_cart_row_") + key);
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(16, 8, 16, 8);
    const bool invalid = line.invalid();

    auto* tick = new QCheckBox(w);
    tick->setObjectName(QStringLiteral("shop_store_cart_check_") + key);
    // Set before toggled is connected. The other way round, each rebuild would send the tick back
    // to the controller as if the user had made it. An invalid line shows no tick even when
    // line.checked is true.
    tick->setChecked(line.checked && !invalid);
    // A line without an id cannot be ticked yet, though its quantity can still be changed.
    tick->setEnabled(!invalid && !line.id.isEmpty());
    // The handler keeps its own copy of the line, as the list it came from ends with rebuild().
    QObject::connect(tick, &QCheckBox::toggled, this, [this, line](bool on) { m_page.tickLine(line, on); });
    layout->addWidget(tick, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    QString name = line.item && line.item->card ? line.item->card->title : QString();
    // An item without a usable title gets the text for a missing card; a line whose item has not
    // arrived gets "…".
    if (name.isEmpty()) name = line.item ? zk::tr(QStringLiteral("shop_card_gone")) : QStringLiteral("…");
    auto* title = d::label(name, 14, {}, w);
    title->setWordWrap(true);
    text->addWidget(title);
    if (line.item && !line.item->picksView.isEmpty())
        text->addWidget(d::label(line.item->picksView, 12, QStringLiteral("muted"), w));
    auto* bottom = new QHBoxLayout;
    if (invalid) {
        // Reads line.item without a test and so depends on invalid() being true only for a line
        // that has an item.
        QString reason = zk::tr(QStringLiteral("shopc_invalid_") + line.item->invalidReason);
        // A key without a translation comes back unchanged. For a reason "x" with no text the
        // result equals "shopc_invalid_x", and the general text takes its place.
        if (reason == QStringLiteral("shopc_invalid_") + line.item->invalidReason)
            reason = zk::tr(QStringLiteral("shopc_invalid_other"));
        bottom->addWidget(new AppBadge(reason, BadgeTone::neutral, std::nullopt, w));
    } else if (line.item && line.item->quote && line.item->quote->unit && m_parts.amount) {
        // The whole chain of item, quote and unit price has to be there. A line not yet quoted
        // shows no price but keeps its stepper.
        bottom->addWidget(m_parts.amount(*line.item->quote->unit, 14, true, presentThemeColor().dangerAction(), w));
    }
    bottom->addStretch();
    if (invalid) {
        auto* del = new QToolButton(w);
        del->setObjectName(QStringLiteral("shop_store_cart_del_") + key);
        del->setIcon(AppIcons::themed(AppIcon::trash));
        del->setToolTip(zk::tr(QStringLiteral("delete")));
        // Quantity "0" is the way to remove a line; the stepper's onRemove below sends the same.
        QObject::connect(del, &QToolButton::clicked, this,
                         [this, line] { m_page.setLineQty(line, QStringLiteral("0")); });
        bottom->addWidget(del);
    } else if (m_parts.stepper) {
        ShopStoreStepperArgs args;
        args.value = line.qty;
        args.rule = d::ruleOf(line);
        args.keyPrefix = QStringLiteral("shop_store_cart_") + key + QLatin1Char('_');
        args.onChanged = [this, line](const QString& qty) { m_page.setLineQty(line, qty); };
        args.onRemove = [this, line] { m_page.setLineQty(line, QStringLiteral("0")); };
        QWidget* step = m_parts.stepper(std::move(args), w);
        // Named from here, whatever widget the callback returns, so the row key leads to it.
        step->setObjectName(QStringLiteral("shop_store_cart_step_") + key);
        bottom->addWidget(step);
    }
    text->addLayout(bottom);
    layout->addLayout(text, 1);
    if (invalid) {
        auto* fade = new QGraphicsOpacityEffect(w);
        // The effect changes how the row is painted and not whether it takes input, so the faded
        // row's delete button still works.
        fade->setOpacity(0.55);
        w->setGraphicsEffect(fade);
    }
    return w;
}

}  // namespace zk
