/*
 * Ties the codes zh, en and ms to three text controllers and copies label texts into and out of
 * them.
 */
#include "services/shop/kit/shop_lang_controllers.h"

namespace zk {

ShopLangControllers::ShopLangControllers(const ShopLabels& labels)
    : m_zh(labels.of(QStringLiteral("zh"))), m_en(labels.of(QStringLiteral("en"))), m_ms(labels.of(QStringLiteral("ms"))) {}

TextController* ShopLangControllers::of(const QString& lang) {
    if (lang == QLatin1String("zh")) return &m_zh;
    if (lang == QLatin1String("en")) return &m_en;
    if (lang == QLatin1String("ms")) return &m_ms;
    // Any other code gives null, including "ZH", as the match is exact. A pointer returned above
    // is valid only as long as this object.
    return nullptr;
}

ShopLabels ShopLangControllers::read() const {
    // Trims copies; the inputs keep the text as typed.
    return ShopLabels({{QStringLiteral("zh"), m_zh.value().trimmed()},
                       {QStringLiteral("en"), m_en.value().trimmed()},
                       {QStringLiteral("ms"), m_ms.value().trimmed()}});
}

void ShopLangControllers::set(const ShopLabels& labels) {
    m_zh.setText(labels.of(QStringLiteral("zh")));
    m_en.setText(labels.of(QStringLiteral("en")));
    m_ms.setText(labels.of(QStringLiteral("ms")));
}

}  // namespace zk
