// A shop text's three language inputs as a form holds them, apart from the
// widgets that show them (ui/shop_lang_fields.h).
#pragma once

#include "models/shop/common/shop_values.h"
#include "widgets/text_controller.h"

#include <QString>

namespace zk {

// The page's three texts, one per shop language.
class ShopLangControllers {
public:
    ShopLangControllers() = default;
    explicit ShopLangControllers(const ShopLabels& labels);
    TextController* of(const QString& lang);
    // Each language's text trimmed.
    ShopLabels read() const;
    // Each language's text from labels.
    void set(const ShopLabels& labels);

private:
    TextController m_zh;
    TextController m_en;
    TextController m_ms;
};

}  // namespace zk
