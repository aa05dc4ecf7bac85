#include "features/shop_editing/shop_edit_sec_codes.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/shop_product_edit.h"
#include "models/shop/shop_read.h"

#include <QPointer>
#include <QRegularExpression>

namespace zk {

namespace shop_edit_sec_codes_detail {

namespace rd = shop_read;

QString codeid(const Json& code) { return rd::str(rd::at(code, "codeid")); }

bool saved(const Json& code) {
    const QString id = codeid(code);
    return !id.isEmpty() && id != QLatin1String("0");
}

}  // namespace shop_edit_sec_codes_detail

namespace cd = shop_edit_sec_codes_detail;

std::optional<ShopCodeEntry> shopCodeAccept(const QString& text, const QString& limit, bool editing) {
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9]{4,16}$"));
    const QString t = text.trimmed();
    if (t.isEmpty() ? !editing : !code.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = limit.trimmed().toLongLong(&ok);
    return ShopCodeEntry{t, ok ? n : 0};
}

Json& shopSaleCodes(ShopProductEdit& product) {
    if (!product.sale.is_object()) product.sale = Json::object();
    Json& stored = product.sale["codes"];
    if (stored.is_array() && std::all_of(stored.begin(), stored.end(), [](const Json& c) { return c.is_object(); }))
        return stored;
    Json list = Json::array();
    if (stored.is_array())
        for (const Json& c : stored)
            if (c.is_object()) list.push_back(c);
    for (Json& c : list)
        if (cd::saved(c) && cd::rd::str(cd::rd::at(c, "code")).isEmpty()) c["keep"] = true;
    stored = std::move(list);
    return stored;
}

QString shopCodeTitle(const Json& code) {
    if (!cd::saved(code)) return zk::tr(QStringLiteral("shopp_code_new"));
    return zk::tr(QStringLiteral("shopp_code_n"), {{QStringLiteral("n"), cd::codeid(code)}});
}

QString shopCodeSubtitle(const Json& code) {
    const qint64 max = cd::rd::integer(cd::rd::at(code, "uses_max"));
    QString text = zk::tr(QStringLiteral("shopp_code_used"),
                          {{QStringLiteral("n"), QString::number(cd::rd::integer(cd::rd::at(code, "used")))},
                           {QStringLiteral("max"), max == 0 ? QStringLiteral("∞") : QString::number(max)}});
    const bool replaced = !cd::rd::flag(cd::rd::at(code, "keep")) && !cd::rd::str(cd::rd::at(code, "code")).isEmpty() &&
                          cd::codeid(code) != QLatin1String("0");
    if (replaced) text += QStringLiteral(" · ") + zk::tr(QStringLiteral("shopp_code_reset"));
    return text;
}

ShopCodesModel::ShopCodesModel(ShopProductEdit& product, qint64 max, std::function<void()> onChanged,
                               ShopCodesPorts ports, QObject* parent)
    : QObject(parent), m_product(product), m_max(max), m_onChanged(std::move(onChanged)), m_ports(std::move(ports)) {}

const Json& ShopCodesModel::codes() const { return shopSaleCodes(m_product); }

bool ShopCodesModel::canAdd() const { return qint64(codes().size()) < m_max; }

void ShopCodesModel::remove(int i) {
    Json& list = shopSaleCodes(m_product);
    if (i < 0 || i >= int(list.size())) return;
    list.erase(list.begin() + i);
    changed();
}

void ShopCodesModel::edit(int index) { runDetached(editTask(index), QStringLiteral("shop codes edit")); }

QCoro::Task<> ShopCodesModel::editTask(int index) {
    if (!m_ports.sheet) co_return;
    const Json& list = shopSaleCodes(m_product);
    if (index >= int(list.size()) || (index < 0 && !canAdd())) co_return;
    const Json before = index >= 0 ? list[std::size_t(index)] : Json::object();
    // An unsaved code with its text may keep it; one without text must get one.
    const bool editing =
        index >= 0 && (cd::saved(before) || !cd::rd::str(cd::rd::at(before, "code")).isEmpty());
    QPointer<ShopCodesModel> guard = this;
    const qint64 usesMax = index >= 0 ? cd::rd::integer(cd::rd::at(before, "uses_max")) : 0;
    const std::optional<ShopCodeEntry> entry = co_await m_ports.sheet(usesMax, editing);
    if (!guard || !entry) co_return;
    Json& codes = shopSaleCodes(m_product);
    if (index < 0) {
        codes.push_back(Json{{"codeid", "0"}, {"code", toStd(entry->first)}, {"keep", false},
                             {"uses_max", entry->second}, {"used", 0}});
    } else {
        if (index >= int(codes.size())) co_return;
        Json& code = codes[std::size_t(index)];
        if (cd::saved(code)) {
            code["code"] = toStd(entry->first);
            code["keep"] = entry->first.isEmpty();
        } else {
            if (!entry->first.isEmpty()) code["code"] = toStd(entry->first);
            code["keep"] = false;
        }
        code["uses_max"] = entry->second;
    }
    changed();
}

void ShopCodesModel::changed() {
    Q_EMIT rowsChanged();
    if (m_onChanged) m_onChanged();
}

}  // namespace zk
