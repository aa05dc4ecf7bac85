/*
 * Turns a flow form and product details into what the review shows: the reference to load, the
 * compared fields, the approve gate and the reject labels. The functions keep no changing state
 * and work from their arguments and the present translation. The controller uses the media keys to
 * count pending pictures and passes those counts back through ShopReviewGateState to get the gate.
 */
#include "features/staff/shop_moderation/shop_product_review_rules.h"

#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/staff/shop_admin/shop_admin_read.h"

namespace zk {

namespace rd = shop_admin_read;

Json shopFlowRefForm(const Json& form) {
    const Json& ref = rd::at(form, "ref");
    return ref.is_object() ? ref : form;
}

ShopProductReviewRef shopProductReviewRef(const Json& instanceData) {
    // Both shapes of form end in the same reads below, whether the fields sit under "ref" or at
    // the top.
    const Json form = shopFlowRefForm(instanceData);
    ShopProductReviewRef ref;
    ref.merchantid = rd::text(rd::at(form, "merchantid"));
    ref.productid = rd::text(rd::at(form, "productid"));
    const Json& rev = rd::at(form, "rev");
    // The revision may come as a number or as text: 12 and "12" both give 12, while text that is
    // no decimal number, such as "abc", gives 0.
    if (rev.is_number_integer()) {
        ref.rev = rd::integer(rev);
    } else {
        bool ok = false;
        const qint64 n = rd::text(rev).toLongLong(&ok, 10);
        ref.rev = ok ? n : 0;
    }
    return ref;
}

QString shopReviewPrice(const AdminProductDetail& detail) {
    const Json range = detail.priceRange();
    if (range.empty()) return QStringLiteral("—");
    return ShopMoney::range(rd::text(rd::at(range, "min")), rd::text(rd::at(range, "max")),
                            rd::text(rd::at(range, "currency")));
}

namespace shop_product_review_rules_detail {

// Gives one field as plain text, so that two revisions can be compared as strings. A key without a
// branch of its own falls through to the description, so a new field needs its branch above the
// last line.
QString fieldText(const QString& key, const AdminProductDetail& d) {
    if (key == QLatin1String("title")) return d.text("title");
    if (key == QLatin1String("subtitle")) return d.subtitle();
    if (key == QLatin1String("price")) return shopReviewPrice(d);
    if (key == QLatin1String("skus")) return QString::number(d.skuCount());
    if (key == QLatin1String("attrs")) {
        QStringList lines;
        // One line per attribute, in the order given, so a changed value and a changed order both
        // make the text differ.
        for (const auto& [name, value] : d.attrs()) lines.append(labelled(name, value));
        return lines.join(QLatin1Char('\n'));
    }
    return d.texts().join(QLatin1Char('\n'));
}

}  // namespace shop_product_review_rules_detail

QList<ShopReviewDiff> shopReviewDiffs(const AdminProductDetail& submitted, const AdminProductDetail* live) {
    namespace d = shop_product_review_rules_detail;
    // The static table holds translation keys, not texts; the labels are translated on each call
    // and so follow a change of language.
    static const QList<QPair<QString, QString>> fields{
        {QStringLiteral("title"), QStringLiteral("shopadm_review_f_title")},
        {QStringLiteral("subtitle"), QStringLiteral("shopadm_review_f_subtitle")},
        {QStringLiteral("price"), QStringLiteral("shopadm_price")},
        {QStringLiteral("skus"), QStringLiteral("shopadm_skus")},
        {QStringLiteral("attrs"), QStringLiteral("shopadm_sec_attrs")},
        {QStringLiteral("desc"), QStringLiteral("shopadm_sec_desc")},
    };
    QList<ShopReviewDiff> out;
    for (const auto& [key, label] : fields) {
        ShopReviewDiff diff{key, zk::tr(label), d::fieldText(key, submitted), std::nullopt};
        // An empty live text is still a former value: a subtitle going from "" to "New" counts as
        // changed, while without a live revision nothing does.
        if (live) diff.was = d::fieldText(key, *live);
        out.append(std::move(diff));
    }
    return out;
}

QStringList shopReviewMediaKeys(const AdminProductDetail& detail) {
    QStringList keys;
    for (const ShopMedia& m : detail.media()) keys.append(m.k);
    for (const ShopMedia& m : detail.descMedia()) keys.append(m.k);
    return keys;
}

bool shopReviewMediaChanged(const AdminProductDetail& submitted, const AdminProductDetail* live) {
    return live && shopReviewMediaKeys(submitted) != shopReviewMediaKeys(*live);
}

FlowApproveGate shopProductApproveGateWait() {
    return {zk::tr(QStringLiteral("shopadm_review_wait")), false, QStringLiteral("shopadm_review_wait")};
}

// The order of the checks matters. A self review leaves nothing loaded, so it has to come before
// the loading check or it would read as waiting. Failed pictures come before pending ones: with 1
// failed and 2 pending the answer is the blocked gate.
std::optional<FlowApproveGate> shopReviewGate(const ShopReviewGateState& s) {
    if (s.selfReview)
        return FlowApproveGate{zk::tr(QStringLiteral("shopadm_review_self")), true, QStringLiteral("shopadm_review_self_gate")};
    if (s.loading || !s.loaded) return shopProductApproveGateWait();
    if (s.failedMedia > 0)
        return FlowApproveGate{zk::tr(QStringLiteral("shopadm_review_media_blocked")), true,
                               QStringLiteral("shopadm_review_media_blocked")};
    if (s.pendingMedia > 0)
        return FlowApproveGate{zk::tr(QStringLiteral("shopadm_review_media_loading")), false,
                               QStringLiteral("shopadm_review_media_loading")};
    return std::nullopt;
}

QString shopProductRejectLabel(int code) {
    // Code 4 takes the key shopadm_reject_4; code 7 takes the general label with n set to 7.
    if ((code >= 1 && code <= 5) || code == 9) return zk::tr(QStringLiteral("shopadm_reject_") + QString::number(code));
    return zk::tr(QStringLiteral("flow_reject_code_n"), {{QStringLiteral("n"), QString::number(code)}});
}

}  // namespace zk
