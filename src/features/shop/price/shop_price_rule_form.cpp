/*
 * Converts a price rule to the texts and switches an editor shows and back again, and merges three
 * such forms field by field. ShopPriceRuleForm::of() and rule() are the two directions, and
 * actInput() and actParsed() are the same pair for the action value, whose format depends on its
 * kind. Merging and equality both walk shopPriceRuleMergeFields() and pass each name to
 * shopPriceRuleSame(), and the merge copies values with shopPriceRuleTakeTheirs(). Nothing here
 * keeps state between calls apart from that fixed list.
 */
#include "features/shop/price/shop_price_rule_form.h"

#include "core/text/shop_money.h"
#include "services/shop/price/shop_price_values.h"

namespace zk {

namespace shop_price_rule_form_detail {

// Empty text, text that is not a number and a number beyond qint64 all give the fallback.
qint64 intOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

// The priority as its field takes it: "+5", "-3", "1,0" or "5" and a NUL are no
// priority and go as -1, which the check refuses, never as 5.
qint64 priorityOf(const QString& text) {
    const QString t = text.trimmed();
    // Length is measured after trimming and before parsing: "0100" passes this test, "00100" is
    // refused although its number is small.
    if (t.size() > ShopPriceRuleForm::kPriorityDigits) return -1;
    const std::optional<QString> digits = shopPointsParse(t);
    return digits ? digits->toLongLong() : -1;
}

}  // namespace shop_price_rule_form_detail

QString ShopPriceRuleForm::actInput(const ShopPriceAction& action, const QString& currency) {
    // Without this an empty percentage value would pass through intOr() and show as zero instead
    // of an empty field.
    if (action.value.isEmpty()) return {};
    if (ShopActionTypes::usesBp(action.kind)) {
        return ShopPctInput::of(shop_price_rule_form_detail::intOr(action.value, 0));
    }
    if (action.kind == QLatin1String("points_set")) return action.value;
    return ShopMoney::input(action.value, currency);
}

// The kinds are tested as in actInput(), with money for every kind not named, so a new kind that
// is not money needs a branch in both.
std::optional<QString> ShopPriceRuleForm::actParsed(const QString& kind, const QString& text, const QString& currency) {
    if (ShopActionTypes::usesBp(kind)) {
        const std::optional<qint64> bp = shopBpParse(text);
        if (!bp) return std::nullopt;
        return QString::number(*bp);
    }
    if (kind == QLatin1String("points_set")) return shopPointsParse(text);
    return ShopMoney::parse(text, currency);
}

ShopPriceRuleForm ShopPriceRuleForm::of(const ShopPriceRule& r, const QString& currency) {
    ShopPriceRuleForm f;
    f.name = ShopLabels::fromJson(r.name.toJson());
    f.scopeKind = r.scopeKind();
    f.scopeIds = r.scopeIds();
    f.conds = r.conds;
    f.act = r.action.kind;
    f.actText = actInput(r.action, currency);
    f.priorityText = QString::number(r.priority);
    f.exclText = r.excl;
    // Only the exact text "0" becomes an empty field; rule() turns the empty field back into "0".
    f.floorText = r.floor == QLatin1String("0") ? QString() : ShopMoney::input(r.floor, currency);
    f.stop = r.stop;
    // Any state other than 1 shows as off, and rule() then sends 0.
    f.on = r.state == 1;
    f.startMs = r.startMs;
    f.endMs = r.endMs;
    return f;
}

// Starts from a default rule, not a copy of orig, so a field added to ShopPriceRule goes out with
// its default until it is set here.
ShopPriceRule ShopPriceRuleForm::rule(const ShopPriceRule& orig, const QString& currency) const {
    ShopPriceRule r;
    r.ruleid = orig.ruleid;
    r.version = orig.version;
    r.seq = orig.seq;
    r.name = ShopLabels::fromJson(name.toJson());
    r.scope = ShopPriceRule::scopeOf(scopeKind, scopeIds);
    r.conds = conds;
    r.action.kind = act;
    r.action.value = actParsed(act, actText, currency).value_or(QString());
    r.priority = shop_price_rule_form_detail::priorityOf(priorityText);
    r.excl = exclText.trimmed();
    r.stop = stop;
    const QString floor = floorText.trimmed();
    // A field of spaces counts as empty and gives "0", while text that does not parse gives "-1",
    // so a mistyped amount is not sent as no floor.
    r.floor = floor.isEmpty() ? QStringLiteral("0") : ShopMoney::parse(floor, currency).value_or(QStringLiteral("-1"));
    r.startMs = startMs;
    r.endMs = endMs;
    r.state = on ? 1 : 0;
    return r;
}

bool ShopPriceRuleForm::operator==(const ShopPriceRuleForm& o) const {
    for (const QString& f : shopPriceRuleMergeFields())
        if (!shopPriceRuleSame(*this, o, f)) return false;
    return true;
}

const QStringList& shopPriceRuleMergeFields() {
    static const QStringList fields{QStringLiteral("name"),  QStringLiteral("scope"), QStringLiteral("conds"),
                                    QStringLiteral("action"), QStringLiteral("priority"), QStringLiteral("excl"),
                                    QStringLiteral("floor"), QStringLiteral("stop"),  QStringLiteral("start"),
                                    QStringLiteral("end"),   QStringLiteral("state")};
    return fields;
}

bool shopPriceRuleSame(const ShopPriceRuleForm& a, const ShopPriceRuleForm& b, const QString& f) {
    if (f == QLatin1String("name")) return a.name.toJson() == b.name.toJson();
    // Leftover ids do not count while both kinds are "all". Otherwise order matters: ids 3, 7 and
    // ids 7, 3 are a difference.
    if (f == QLatin1String("scope")) return a.scopeKind == b.scopeKind && (a.scopeKind == QLatin1String("all") || a.scopeIds == b.scopeIds);
    if (f == QLatin1String("conds")) return a.conds == b.conds;
    // The kind and its value are one choice: a value means nothing under another kind.
    if (f == QLatin1String("action")) return a.act == b.act && a.actText.trimmed() == b.actText.trimmed();
    // Compares typed text, not numbers: "100 " equals "100", but "0100" counts as a change.
    if (f == QLatin1String("priority")) return a.priorityText.trimmed() == b.priorityText.trimmed();
    if (f == QLatin1String("excl")) return a.exclText.trimmed() == b.exclText.trimmed();
    if (f == QLatin1String("floor")) return a.floorText.trimmed() == b.floorText.trimmed();
    if (f == QLatin1String("stop")) return a.stop == b.stop;
    if (f == QLatin1String("start")) return a.startMs == b.startMs;
    if (f == QLatin1String("end")) return a.endMs == b.endMs;
    if (f == QLatin1String("state")) return a.on == b.on;
    // An unknown name counts as equal, so the merge would take the server's value and list no
    // clash. Each name in shopPriceRuleMergeFields() therefore needs a branch here and in
    // shopPriceRuleTakeTheirs().
    return true;
}

// Copies in whichever direction the caller chooses; the merge passes the user's form as t. Scope
// and action move as pairs, so ids or a value never end up under the other form's kind.
void shopPriceRuleTakeTheirs(ShopPriceRuleForm& form, const ShopPriceRuleForm& t, const QString& f) {
    if (f == QLatin1String("name")) {
        form.name = t.name;
    } else if (f == QLatin1String("scope")) {
        form.scopeKind = t.scopeKind;
        form.scopeIds = t.scopeIds;
    } else if (f == QLatin1String("conds")) {
        form.conds = t.conds;
    } else if (f == QLatin1String("action")) {
        form.act = t.act;
        form.actText = t.actText;
    } else if (f == QLatin1String("priority")) {
        form.priorityText = t.priorityText;
    } else if (f == QLatin1String("excl")) {
        form.exclText = t.exclText;
    } else if (f == QLatin1String("floor")) {
        form.floorText = t.floorText;
    } else if (f == QLatin1String("stop")) {
        form.stop = t.stop;
    } else if (f == QLatin1String("start")) {
        form.startMs = t.startMs;
    } else if (f == QLatin1String("end")) {
        form.endMs = t.endMs;
    } else if (f == QLatin1String("state")) {
        form.on = t.on;
    }
}

ShopPriceRuleMerged shopPriceRuleMerge(const ShopPriceRuleForm& base, const ShopPriceRuleForm& theirs,
                                       const ShopPriceRuleForm& mine) {
    ShopPriceRuleMerged out{theirs, {}};
    for (const QString& f : shopPriceRuleMergeFields()) {
        if (shopPriceRuleSame(mine, base, f)) continue;  // left alone here: theirs stands
        shopPriceRuleTakeTheirs(out.form, mine, f);
        // With a base priority of 100 and theirs 200, mine at 100 was skipped above and 200
        // stands. Mine at 150 stays 150 and is a clash. Had theirs been 150 too, or still 100,
        // nothing would be listed.
        if (!shopPriceRuleSame(theirs, base, f) && !shopPriceRuleSame(theirs, mine, f)) out.clashes << f;
    }
    return out;
}

}  // namespace zk
