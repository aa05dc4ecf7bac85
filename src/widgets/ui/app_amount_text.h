// The one way pages show a money amount held as an integer of minor units:
// raw amounts without trailing zeros and with their unit after a blank, asset
// amounts with all their decimals and the symbol in front ("-" before it),
// points with the word after them, and a masked form. Selectable by default.
// Amounts are decimal integer texts of any size; a bad amount or negative
// decimals fail with AmountFormat's ArgumentError.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

#include <optional>

namespace zk {

struct AmountTextStyle {
    double fontSize = 14;
    std::optional<QFont::Weight> fontWeight;
    QColor color;  // invalid: the palette's text colour
    Qt::Alignment textAlign = {};
    bool selectable = true;
    QString key = QStringLiteral("app_amount_text");
};

class AppAmountText : public QLabel {
    Q_OBJECT
public:
    AppAmountText(const QString& text, AmountTextStyle style = {}, QWidget* parent = nullptr);

    static AppAmountText* raw(QStringView amount, int decimals, const QString& unit, AmountTextStyle style = {},
                              QWidget* parent = nullptr);
    static AppAmountText* asset(QStringView amount, int decimals, bool points, const QString& symbol,
                                bool masked = false, AmountTextStyle style = {}, QWidget* parent = nullptr);

    // "15 USDT", "15.05", "-0.05".
    static QString rawText(QStringView amount, int decimals, const QString& unit);
    // "RM15.00", "-RM15.00", "1500 points", "****".
    static QString assetText(QStringView amount, int decimals, bool points, const QString& symbol,
                             bool masked = false);

    // The amount on one line where the row has room: a wrapping label would
    // otherwise ask for a narrow width and break even a short amount.
    QSize sizeHint() const override;
};

}  // namespace zk
