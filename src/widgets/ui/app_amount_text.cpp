#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/text_scale.h"

#include "core/text/amount_format.h"

#include <QFontMetrics>

#include <algorithm>

namespace zk {

AppAmountText::AppAmountText(const QString& text, AmountTextStyle style, QWidget* parent) : QLabel(parent) {
    setObjectName(style.key);
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    QFont f = font();
    f.setPointSizeF(KitTextScale::points(style.fontSize));
    if (style.fontWeight) f.setWeight(*style.fontWeight);
    setFont(f);
    if (style.color.isValid()) {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, style.color);
        setPalette(pal);
    }
    if (style.textAlign) setAlignment(style.textAlign);
    // Selectable text brings the platform's copy menu with it.
    setTextInteractionFlags(style.selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                             : Qt::NoTextInteraction);
}

QSize AppAmountText::sizeHint() const {
    const QSize wrapped = QLabel::sizeHint();
    const QMargins m = contentsMargins();
    const int line = fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 2 * margin() + 1;
    if (line <= wrapped.width()) return wrapped;
    const int high = heightForWidth(line);
    return {line, high > 0 ? high : wrapped.height()};
}

AppAmountText* AppAmountText::raw(QStringView amount, int decimals, const QString& unit, AmountTextStyle style,
                                  QWidget* parent) {
    return new AppAmountText(rawText(amount, decimals, unit), std::move(style), parent);
}

AppAmountText* AppAmountText::asset(QStringView amount, int decimals, bool points, const QString& symbol, bool masked,
                                    AmountTextStyle style, QWidget* parent) {
    return new AppAmountText(assetText(amount, decimals, points, symbol, masked), std::move(style), parent);
}

QString AppAmountText::rawText(QStringView amount, int decimals, const QString& unit) {
    return AmountFormat::asset(amount, decimals, AmountForm::token, unit);
}

QString AppAmountText::assetText(QStringView amount, int decimals, bool points, const QString& symbol, bool masked) {
    return AmountFormat::asset(amount, decimals, points ? AmountForm::points : AmountForm::money, symbol, masked);
}

}  // namespace zk
