/*
 * Lets the buyer change a quantity by buttons or typing, and sends stepped and typed values
 * through ShopQtyRuleOps before reporting them. Neither control stores the value it reports:
 * onChanged tells the owner, and m_args.value moves only when the owner calls setValue(). Until
 * then comparisons and further steps start from the old value. Typing ends in commit(), reached by
 * Return or by losing focus, and the checks there must tolerate being reached twice for one edit.
 */
#include "services/shop/cart/ui/shop_qty_stepper.h"

#include "core/translator.h"
#include "services/shop/cart/shop_qty_ops.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/plain_button_text.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace zk {

namespace shop_qty_stepper_detail {

// The tip is a translation key and also becomes the accessible name, because the button shows only
// an icon.
QToolButton* button(AppIcon icon, const QString& key, const QString& tip, QWidget* parent, int side) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setIcon(AppIcons::icon(icon, presentThemeColor().primary(), 18));
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(side, side);
    b->setAutoRaise(true);
    b->setToolTip(zk::tr(tip));
    b->setAccessibleName(zk::tr(tip));
    return b;
}

// The typed text passes the rule's pattern, else the previous text stays.
void guard(QLineEdit* input, const TextInputFormatter& rule, QString* before) {
    // textEdited fires for typing but not for setText(), so putting the kept text back here
    // doesn't call this handler again. For the same reason, code that sets the text itself must
    // update the previous text too, as startEdit() does.
    QObject::connect(input, &QLineEdit::textEdited, input, [input, rule, before](const QString& text) {
        const TextEditValue kept = rule({*before, int(before->size())}, {text, input->cursorPosition()});
        if (kept.text != text) {
            input->setText(kept.text);
            input->setCursorPosition(kept.cursor);
        }
        *before = input->text();
    });
}

}  // namespace shop_qty_stepper_detail

ShopQtyStepper::ShopQtyStepper(ShopQtyStepperArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = shop_qty_stepper_detail;
    const QString& k = m_args.keyPrefix;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_minus =
        d::button(AppIcon::removeCircle, k + QStringLiteral("minus"), QStringLiteral("shopp_qty_minus"), this, kHeight);
    m_plus = d::button(AppIcon::addCircle, k + QStringLiteral("plus"), QStringLiteral("shopp_qty_plus"), this, kHeight);
    m_num = new QToolButton(this);
    m_num->setObjectName(k + QStringLiteral("num"));
    m_num->setMinimumWidth(28);
    m_num->setMaximumWidth(72);
    m_num->setFixedHeight(kHeight);
    m_num->setAutoRaise(true);
    m_input = new QLineEdit(this);
    m_input->setObjectName(k + QStringLiteral("input"));
    m_input->setFixedWidth(64);
    m_input->setAlignment(Qt::AlignCenter);
    m_input->hide();
    // The line edit has no signal of its own here for losing focus without Return, so the stepper
    // watches its events in eventFilter().
    m_input->installEventFilter(this);
    row->addWidget(m_minus);
    row->addWidget(m_num);
    row->addWidget(m_input);
    row->addWidget(m_plus);
    connect(m_plus, &QToolButton::clicked, this, &ShopQtyStepper::plus);
    connect(m_minus, &QToolButton::clicked, this, &ShopQtyStepper::minus);
    connect(m_num, &QToolButton::clicked, this, &ShopQtyStepper::startEdit);
    connect(m_input, &QLineEdit::returnPressed, this, &ShopQtyStepper::commit);
    d::guard(m_input, ShopQtyRuleOps{m_args.rule}.formatter(), &m_typedBefore);
    rebuild();
}

// Zero is shown as it is only for the kinds that allow it. Otherwise the text passes through
// clamp(), so the shown number can differ from the raw value the owner gave.
QString ShopQtyStepper::display() const {
    if (zeroable() && shopQtyIsZero(m_args.value)) return QStringLiteral("0");
    return ShopQtyRuleOps{m_args.rule}.clamp(m_args.value, m_args.hardMax);
}

// Reports nothing, so an owner may call it from onChanged without starting a loop. Text being
// typed is left alone, as rebuild() writes only to the number button.
void ShopQtyStepper::setValue(const QString& value) {
    m_args.value = value;
    rebuild();
}

void ShopQtyStepper::setEnabledState(bool enabled) {
    m_args.enabled = enabled;
    if (!enabled && m_editing) {
        // Disabled while typing: the typed text goes, nothing is reported.
        m_editing = false;
        // m_editing is cleared before this call because losing focus reaches eventFilter(), which
        // would otherwise commit the text that is meant to be dropped.
        m_input->clearFocus();
    }
    rebuild();
}

// Derives the whole appearance from the value, the kind, the enabled flag and m_editing. For
// example, a "qty" stepper at "0" shows only plus; at "3" it shows minus, the number and plus;
// while editing, the input takes the number's place and minus stays visible.
void ShopQtyStepper::rebuild() {
    const ShopQtyRuleOps ops{m_args.rule};
    const QString hard = m_args.hardMax;
    const bool zero = zeroable() && shopQtyIsZero(m_args.value);
    m_plus->setEnabled(m_args.enabled && (zero || ops.canPlus(m_args.value, hard)));
    const bool plusOnly = zero && !m_editing;
    m_minus->setVisible(!plusOnly);
    // Where zero is allowed, minus stays enabled even at the rule's minimum, since pressing it
    // there removes the item or reports "0".
    m_minus->setEnabled(m_args.enabled && (zeroable() || ops.canMinus(m_args.value, hard)));
    m_num->setVisible(!plusOnly && !m_editing);
    m_input->setVisible(m_editing);
    m_input->setReadOnly(!m_args.enabled);
    m_num->setText(plainButtonText(display()));
    const bool typeable = m_args.enabled && m_args.kind != ShopStepperKind::direct;
    // The number stays enabled even where typing isn't allowed; startEdit() turns the click away,
    // and the "editable" property and accessible name carry the difference.
    m_num->setEnabled(true);
    m_num->setProperty("editable", typeable);
    m_num->setAccessibleName(typeable ? zk::tr(QStringLiteral("shop_step_edit")) : display());
}

void ShopQtyStepper::emitValue(const QString& text) {
    // Compared with the owner's last value, so clamping back to the same quantity, such as plus at
    // the upper limit, reports nothing.
    if (text == m_args.value) return;
    if (m_args.onChanged) m_args.onChanged(text);
}

void ShopQtyStepper::plus() {
    const ShopQtyRuleOps ops{m_args.rule};
    // From zero the first press jumps to the rule's minimum instead of adding one step: with a
    // minimum of 3 and a step of 1, it asks for 3, not 1.
    if (zeroable() && shopQtyIsZero(m_args.value)) {
        emitValue(ops.clamp(m_args.rule.min, m_args.hardMax));
        return;
    }
    emitValue(ops.add(m_args.value, 1, m_args.hardMax));
}

void ShopQtyStepper::minus() {
    const ShopQtyRuleOps ops{m_args.rule};
    // Above the minimum this is a plain step down. At the minimum, the "stepper" kind does
    // nothing, while the others call onRemove or, if that isn't set, report "0" directly through
    // onChanged.
    if (!ops.atMin(m_args.value)) {
        emitValue(ops.add(m_args.value, -1, m_args.hardMax));
        return;
    }
    if (!zeroable()) return;
    if (m_args.onRemove) {
        m_args.onRemove();
    } else if (m_args.onChanged) {
        m_args.onChanged(QStringLiteral("0"));
    }
}

void ShopQtyStepper::startEdit() {
    if (!m_args.enabled || m_args.kind == ShopStepperKind::direct) return;
    m_input->setText(display());
    // Seeds the text the guard falls back to; without it, a rejected first keystroke would bring
    // back the text of an earlier edit.
    m_typedBefore = m_input->text();
    m_input->selectAll();
    m_editing = true;
    rebuild();
    // Focus is set on the next pass of the event loop, after the click on the number has been
    // handled. The edit may have ended by then, hence the second look at m_editing.
    QTimer::singleShot(0, this, [this] {
        if (m_editing) m_input->setFocus();
    });
}

void ShopQtyStepper::commit() {
    if (!m_editing) return;
    QString text = m_input->text();
    // Cleared before rebuild(), because hiding the focused input makes it lose focus and calls
    // commit() again; that inner call then returns at the top.
    m_editing = false;
    rebuild();
    // Blank input means no change: with a valid value of 5, the text becomes "5" again and
    // emitValue() finds nothing to report.
    if (text.trimmed().isEmpty()) text = display();
    emitValue(ShopQtyRuleOps{m_args.rule}.clamp(text, m_args.hardMax));
}

bool ShopQtyStepper::eventFilter(QObject* watched, QEvent* e) {
    // Commits but doesn't consume the event, so the line edit still handles its own loss of focus.
    if (watched == m_input && e->type() == QEvent::FocusOut && m_editing) commit();
    return QWidget::eventFilter(watched, e);
}

ShopQtyField::ShopQtyField(ShopQtyFieldArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = shop_qty_stepper_detail;
    const QString& k = m_args.keyPrefix;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_minus =
        d::button(AppIcon::removeCircle, k + QStringLiteral("minus"), QStringLiteral("shopp_qty_minus"), this, 36);
    m_plus = d::button(AppIcon::addCircle, k + QStringLiteral("plus"), QStringLiteral("shopp_qty_plus"), this, 36);
    AppTextFieldArgs a;
    a.label = m_args.label;
    a.icon = AppIcons::icon(AppIcon::tune, presentThemeColor().primary(), 20);
    a.fieldKey = k + QStringLiteral("input");
    a.enabled = m_args.enabled;
    a.inputFormatters = {ShopQtyRuleOps{rule()}.formatter()};
    // Checks the rule itself, not the typed quantity, so an editor with unusable limits shows the
    // error from the start.
    if (auto err = ShopQtyRuleOps{rule()}.rangeError()) {
        a.errorText = *err == QLatin1String("shopp_qty_bad") ? zk::tr(QStringLiteral("shopp_qty_bad"))
                                                             : zk::tr(QStringLiteral("shopp_qty_range_err"));
    }
    const QString unit = unitText(m_args.unitKey, m_args.unitName);
    if (!unit.isEmpty()) {
        auto* suffix = new QLabel(unit);
        suffix->setTextFormat(Qt::PlainText);
        suffix->setObjectName(k + QStringLiteral("unit"));
        suffix->setMaximumWidth(40);
        QPalette pal = suffix->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        suffix->setPalette(pal);
        a.suffix = suffix;
    }
    a.onSubmitted = [this](const QString&) { commit(); };
    m_field = new AppTextField(std::move(a), this);
    m_field->controller().setText(m_args.value);
    row->addWidget(m_minus);
    row->addWidget(m_field, 1);
    row->addWidget(m_plus);
    connect(m_minus, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { step(1); });
    // The application reports every change of focus, so the handler reacts only when this field's
    // own input was the one left. Using this as context ends the connection together with the
    // field.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old == m_field->input()) commit();
    });
    refresh();
}

QString ShopQtyField::unitText(const QString& unitKey, const QString& unitName) {
    if (unitKey == QLatin1String("custom")) return unitName;
    return zk::tr(QStringLiteral("shopp_unit_") + unitKey);
}

// Put together from m_args on each call; the limits are kept only there, so no second copy can
// drift apart.
ShopQtyRule ShopQtyField::rule() const {
    ShopQtyRule r;
    r.scale = m_args.scale;
    r.min = m_args.min;
    r.max = m_args.max;
    r.step = m_args.step;
    return r;
}

QString ShopQtyField::text() const {
    return m_field->text();
}

void ShopQtyField::setValue(const QString& value) {
    // The value is stored even while the buyer types, so the later commit() compares with the
    // owner's newest value although the visible text was left alone.
    m_args.value = value;
    if (m_field->text() != value && !m_field->input()->hasFocus()) m_field->controller().setText(value);
    refresh();
}

void ShopQtyField::refresh() {
    const ShopQtyRule r = rule();
    const ShopQtyRuleOps ops{r};
    m_minus->setEnabled(m_args.enabled && ops.canMinus(m_args.value, m_args.hardMax));
    m_plus->setEnabled(m_args.enabled && ops.canPlus(m_args.value, m_args.hardMax));
}

// Counts from the owner's value, not from text still being typed, and shows the result at once. If
// the owner doesn't answer with setValue(), the next press starts from the same value again.
void ShopQtyField::step(int n) {
    const ShopQtyRule r = rule();
    const QString next = ShopQtyRuleOps{r}.add(m_args.value, n, m_args.hardMax);
    m_field->controller().setText(next);
    if (next != m_args.value && m_args.onChanged) m_args.onChanged(next);
}

// Writes the clamped text back even when nothing is reported, so the field doesn't keep showing
// what the rule changed. After Return, the later loss of focus runs this again and stays silent
// once the owner has passed the value back.
void ShopQtyField::commit() {
    const ShopQtyRule r = rule();
    const QString next = ShopQtyRuleOps{r}.clamp(m_field->text(), m_args.hardMax);
    if (m_field->text() != next) m_field->controller().setText(next);
    if (next != m_args.value && m_args.onChanged) m_args.onChanged(next);
}

}  // namespace zk
