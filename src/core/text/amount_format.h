// Integer amounts in minor units written with their decimals. Amounts have no
// size limit (chain amounts reach 78 digits) and never pass through a double.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>

namespace zk {

// A bad argument, named as the parameter it concerns ("decimals", "amount").
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(QString name, const QString& message)
        : std::invalid_argument(("Invalid argument (" + name + "): " + message).toStdString()),
          m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// How an asset's amounts read.
enum class AmountForm {
    money,   // every decimal, the symbol in front: "RM15.00", "-RM15.00"
    points,  // trailing zeros dropped, the word after: "1500 points"
    token,   // a chain coin: trailing zeros dropped, the unit after a blank: "1.5 ETH"
};

class AmountFormat {
public:
    // Decimals above this fail as an argument error: padding to them would only
    // exhaust memory.
    static constexpr int kMaxDecimals = 1024;

    // "1500000" with 6 decimals gives "1.5", "-250" with 2 gives "-2.5"; a text
    // that is not an integer fails as "amount". (Integers: core/text/big_int.h.)
    static QString trimmed(QStringView amount, int decimals);

    // Exactly that many decimals: "5" with 2 gives "0.05". Negative amounts fail.
    static QString fixed(QStringView amount, int decimals);

    // An amount of minor units in its asset's form, "****" when masked. A bad
    // amount or negative decimals fail as above.
    static QString asset(QStringView amount, int decimals, AmountForm form, const QString& symbol,
                         bool masked = false);
};

}  // namespace zk
