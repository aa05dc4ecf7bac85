// The shop's quantity components over one set of rules (ShopQtyRuleOps): the
// compact stepper of buy bars and cart lines (minus, the number, plus; tap the
// number to type) and the form field of editors (minus, a labelled field with
// the unit, plus). Both hold the quantity as a decimal text within the rule
// and report only real changes; the owner passes the new value back.
//
// Object names: keyPrefix + "minus", "plus", "num", "edit", "input".
#pragma once

#include "models/shop/common/shop_product.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace zk {

class AppTextField;

enum class ShopStepperKind { stepper, qty, direct };

struct ShopQtyStepperArgs {
    QString value;
    std::function<void(const QString&)> onChanged;
    ShopStepperKind kind = ShopStepperKind::stepper;
    ShopQtyRule rule;
    QString hardMax = QStringLiteral("1000000");
    std::function<void()> onRemove;
    bool enabled = true;
    QString keyPrefix;
};

class ShopQtyStepper : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 28;

    explicit ShopQtyStepper(ShopQtyStepperArgs args, QWidget* parent = nullptr);

    // The owner's rebuild: a new value, or the stepper disabled (typing is dropped).
    void setValue(const QString& value);
    void setEnabledState(bool enabled);
    const ShopQtyStepperArgs& args() const { return m_args; }
    // What the number shows.
    QString display() const;
    bool editing() const { return m_editing; }
    void startEdit();
    void commit();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool zeroable() const { return m_args.kind != ShopStepperKind::stepper; }
    void plus();
    void minus();
    void emitValue(const QString& text);
    void rebuild();

    ShopQtyStepperArgs m_args;
    bool m_editing = false;
    QToolButton* m_minus = nullptr;
    QToolButton* m_plus = nullptr;
    QToolButton* m_num = nullptr;
    QLineEdit* m_input = nullptr;
    QString m_typedBefore;
};

struct ShopQtyFieldArgs {
    QString value;
    std::function<void(const QString&)> onChanged;
    QString label;
    int scale = 0;
    QString min = QStringLiteral("1");
    QString max = QStringLiteral("0");
    QString step = QStringLiteral("1");
    QString hardMax = QStringLiteral("1000000");
    QString unitKey = QStringLiteral("piece");
    QString unitName;
    bool enabled = true;
    QString keyPrefix;
};

class ShopQtyField : public QWidget {
    Q_OBJECT
public:
    explicit ShopQtyField(ShopQtyFieldArgs args, QWidget* parent = nullptr);

    // The custom name for "custom", else the unit's translation.
    static QString unitText(const QString& unitKey, const QString& unitName);
    ShopQtyRule rule() const;
    // A new value from the owner: shown only while the buyer is not typing.
    void setValue(const QString& value);
    QString text() const;
    void commit();

private:
    void step(int n);
    void refresh();

    ShopQtyFieldArgs m_args;
    AppTextField* m_field = nullptr;
    QToolButton* m_minus = nullptr;
    QToolButton* m_plus = nullptr;
};

}  // namespace zk
