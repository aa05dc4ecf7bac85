/*
 * Turns the texts typed in the template editor's sheets into fee, rule and tier records. The
 * constructors fill the text controllers from a record, the error getters of the three sheet forms
 * stay silent until confirm() has set m_tried, and confirm() applies the same tests as those
 * getters, so a refusal has an error to show. ShopShipFeeForm has no such mark: its err() answers
 * at once, and ShopShipRuleForm holds the answer back until tried. Errors travel as keys, which
 * shopShipErrText() translates for display.
 */
#include "features/shop/ship/shop_ship_sheets_forms.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "services/shop/price/shop_price_values.h"
#include "services/shop/ship/shop_ship_texts.h"

#include <QRegularExpression>

namespace zk {

namespace shop_ship_sheets_forms_detail {

// Compiled once, on first use. The anchoring makes the whole text count: "250" matches, while "0",
// "012", "2.5" and a number of ten digits do not. Blanks do not match either, so callers trim
// first.
const QRegularExpression& countRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,8}")));
    return re;
}

bool isUnit(const QString& field) {
    return field == QLatin1String("first") || field == QLatin1String("add");
}

}  // namespace shop_ship_sheets_forms_detail

namespace sfd = shop_ship_sheets_forms_detail;

QString shopShipUnitText(int calc) {
    return ShopShipCalc::unit(calc);
}

int shopShipMoneyMaxLen(const QString& currency) {
    return shopAmountMaxLen(currency);
}

// Only the listed keys are translated; another key comes back as it was given, so a new error key
// has to be added to this list to be shown as text.
QString shopShipErrText(const QString& key) {
    for (const char* k : {"shopship_err_unit", "shopship_err_money", "shopship_err_rule_empty", "shopship_err_radius",
                          "shopship_err_name", "shopship_err_from"})
        if (key == QLatin1String(k)) return zk::tr(QString::fromLatin1(k));
    return key;
}

ShopShipFeeForm::ShopShipFeeForm(const ShopShipFee& fee, const QString& currency) {
    fill(fee, currency);
}

bool ShopShipFeeForm::unitOk(const QString& text) {
    return sfd::countRe().match(text.trimmed()).hasMatch();
}

void ShopShipFeeForm::fill(const ShopShipFee& f, const QString& currency) {
    first.setText(f.first);
    fee.setText(ShopMoney::input(f.fee, currency));
    add.setText(f.add);
    addFee.setText(ShopMoney::input(f.addFee, currency));
}

TextController& ShopShipFeeForm::input(const QString& field) {
    if (field == QLatin1String("first")) return first;
    if (field == QLatin1String("fee")) return fee;
    if (field == QLatin1String("add")) return add;
    return addFee;
}

// A name that is none of the three known ones means the additional fee, here as in input(), so a
// misspelt field name is not reported but reads that field.
std::optional<QString> ShopShipFeeForm::err(const QString& field, const QString& currency) const {
    if (sfd::isUnit(field)) {
        const QString& text = field == QLatin1String("first") ? first.value() : add.value();
        if (!unitOk(text)) return QStringLiteral("shopship_err_unit");
        return std::nullopt;
    }
    const QString text = field == QLatin1String("fee") ? fee.value() : addFee.value();
    if (!ShopMoney::parse(text, currency)) return QStringLiteral("shopship_err_money");
    return std::nullopt;
}

// All or nothing: one unreadable field refuses the whole fee. The amounts handed out are what the
// parser returned, not the typed text, which reverses the conversion made in fill().
std::optional<ShopShipFee> ShopShipFeeForm::read(const QString& currency) const {
    if (!unitOk(first.value()) || !unitOk(add.value())) return std::nullopt;
    const std::optional<QString> f = ShopMoney::parse(fee.value(), currency);
    const std::optional<QString> a = ShopMoney::parse(addFee.value(), currency);
    if (!f || !a) return std::nullopt;
    ShopShipFee out;
    out.first = first.value().trimmed();
    out.fee = *f;
    out.add = add.value().trimmed();
    out.addFee = *a;
    return out;
}

// Members are initialised in the order the class declares them, so m_fee reads the currency before
// the last initialiser moves it away. Declaring m_currency above m_fee would give the fee form a
// moved-from string.
ShopShipRuleForm::ShopShipRuleForm(const ShopShipRegionRule& rule, int calc, QString currency)
    : m_match(rule.match), m_fee(rule.fee, currency), m_calc(calc), m_currency(std::move(currency)) {}

std::optional<QString> ShopShipRuleForm::matchError() const {
    if (m_tried && m_match.isEmpty()) return QStringLiteral("shopship_err_rule_empty");
    return std::nullopt;
}

std::optional<QString> ShopShipRuleForm::feeError(const QString& field) const {
    if (!m_tried) return std::nullopt;
    return m_fee.err(field, m_currency);
}

std::optional<ShopShipRegionRule> ShopShipRuleForm::confirm() {
    m_tried = true;
    const std::optional<ShopShipFee> fee = m_fee.read(m_currency);
    if (m_match.isEmpty() || !fee) return std::nullopt;
    return ShopShipRegionRule{m_match, *fee};
}

// As in the rule form, the amount is formatted before the currency is moved, which rests on the
// declaration order. An empty amount stays an empty text instead of going through the money
// formatting.
ShopShipFreeForm::ShopShipFreeForm(const ShopShipFree& rule, QString currency, bool regional)
    : m_match(rule.match),
      m_amount(rule.amount.isEmpty() ? QString() : ShopMoney::input(rule.amount, currency)),
      m_qty(rule.qty),
      m_currency(std::move(currency)),
      m_regional(regional) {}

// Switching on drops the chosen regions, so switching off again starts with an empty list.
// Switching off while regions are held keeps them.
void ShopShipFreeForm::setAnywhere(bool on) {
    if (on)
        m_match.reset();
    else if (!m_match)
        m_match = QList<ShopShipRegion>{};
}

// Empty and unreadable have to stay apart: an empty text gives a present but empty string, which
// confirm() accepts, while no value refuses. Callers therefore test the optional, not the string
// in it.
std::optional<QString> ShopShipFreeForm::amountVal() const {
    const QString text = m_amount.value().trimmed();
    if (text.isEmpty()) return QString();
    return ShopMoney::parse(text, m_currency);
}

std::optional<QString> ShopShipFreeForm::qtyVal() const {
    const QString text = m_qty.value().trimmed();
    if (text.isEmpty()) return QString();
    if (!sfd::countRe().match(text).hasMatch()) return std::nullopt;
    return text;
}

std::optional<QString> ShopShipFreeForm::amountError() const {
    if (m_tried && !amountVal()) return QStringLiteral("shopship_err_money");
    return std::nullopt;
}

std::optional<QString> ShopShipFreeForm::qtyError() const {
    if (m_tried && !qtyVal()) return QStringLiteral("shopship_err_unit");
    return std::nullopt;
}

// The match has three cases: no value means everywhere and passes, a list with regions passes, and
// an empty list is the error, since regions were asked for but none was chosen.
std::optional<QString> ShopShipFreeForm::matchError() const {
    if (m_tried && m_regional && m_match && m_match->isEmpty()) return QStringLiteral("shopship_err_rule_empty");
    return std::nullopt;
}

std::optional<ShopShipFree> ShopShipFreeForm::confirm() {
    m_tried = true;
    const std::optional<QString> amount = amountVal();
    const std::optional<QString> qty = qtyVal();
    if (!amount || !qty) return std::nullopt;
    // A local template's rules apply everywhere: regions it may hold are not asked for.
    if (m_regional && m_match && m_match->isEmpty()) return std::nullopt;
    ShopShipFree out;
    if (m_regional) out.match = m_match;
    out.amount = *amount;
    out.qty = *qty;
    return out;
}

// A fixed bound wins over the tier's own: with fixedTo 5000 and toM 3000 the field shows 5000.
// Without one, a toM below 1 leaves the field empty to be typed.
ShopShipTierForm::ShopShipTierForm(const ShopShipTier& tier, QString currency, std::optional<qint64> fixedTo)
    : m_to(fixedTo         ? QString::number(*fixedTo)
           : tier.toM >= 1 ? QString::number(tier.toM)
                           : QString()),
      m_fee(ShopMoney::input(tier.fee, currency)),
      m_currency(std::move(currency)),
      m_fixed(fixedTo.has_value()) {}

std::optional<qint64> ShopShipTierForm::toVal() const {
    const QString text = m_to.value().trimmed();
    if (text.isEmpty()) return std::nullopt;
    // The digits are checked by hand because toLongLong() also takes a sign: "+500" would
    // otherwise read as 500. Leading zeros pass, so "0500" gives 500.
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // ok is false when the digits overflow 64 bits; "0" and bounds above the radius limit fail on
    // the range.
    if (!ok || v < 1 || v > ShopShipLimits::kRadiusMax) return std::nullopt;
    return v;
}

std::optional<QString> ShopShipTierForm::toError() const {
    if (m_tried && !toVal()) return QStringLiteral("shopship_err_radius");
    return std::nullopt;
}

std::optional<QString> ShopShipTierForm::feeError() const {
    if (m_tried && !ShopMoney::parse(m_fee.value(), m_currency)) return QStringLiteral("shopship_err_money");
    return std::nullopt;
}

// A fixed bound goes through toVal() like a typed one, so a radius outside the range refuses the
// tier too.
std::optional<ShopShipTier> ShopShipTierForm::confirm() {
    m_tried = true;
    const std::optional<QString> fee = ShopMoney::parse(m_fee.value(), m_currency);
    const std::optional<qint64> to = toVal();
    if (!fee || !to) return std::nullopt;
    return ShopShipTier{*to, *fee};
}

}  // namespace zk
