#include "features/shop/manage/ui/shop_sec_sheet.h"

#include "core/translator.h"
#include "services/shop/ui/shop_form_rows.h"
#include "services/shop/ui/shop_lang_fields.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_sec_sheet_detail {

// The translated text of a name fault; "" for none.
QString faultText(const std::optional<QString>& key) {
    if (!key) return {};
    const QStringList known = {QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),
                               QStringLiteral("shopm_err_name_bad")};
    for (const QString& k : known)
        if (k == *key) return zk::tr(k);
    return *key;
}

}  // namespace shop_sec_sheet_detail

ShopSecSheet::Parts ShopSecSheet::frame(const QString& title) {
    Parts p;
    p.args.title = title;
    p.fields = new QWidget;
    p.args.children = {p.fields};
    QPushButton* ok = shopFormConfirm(QStringLiteral("shop_sec_ok"));
    ok->setMinimumHeight(44);
    p.args.footer = ok;
    return p;
}

ShopSecSheet::ShopSecSheet(QString mainLang, QString title, ShopLabels name, QWidget* parent)
    : ShopSecSheet(std::move(mainLang), std::move(name), frame(title), parent) {}

ShopSecSheet::ShopSecSheet(QString mainLang, ShopLabels name, Parts parts, QWidget* parent)
    : AppFormSheet(std::move(parts.args), parent), m_lang(std::move(mainLang)), m_names(name),
      m_fields(parts.fields) {
    setObjectName(QStringLiteral("shop_sec_sheet"));
    m_column = new QVBoxLayout(m_fields);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("shop_sec_ok")))
        connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    // Once the error shows it follows the typing.
    for (const QString& lang : ShopLabels::langs())
        m_names.of(lang)->text().changes(this, [this](const QString&) {
            if (!m_pressed) return;
            const QString now = shop_sec_sheet_detail::faultText(error());
            if (now != m_shownError) redraw();
        });
    redraw();
}

std::optional<QString> ShopSecSheet::error() const {
    return shopLabelsError(m_names.read(), m_lang, kNameMax);
}

void ShopSecSheet::confirm() {
    m_pressed = true;
    if (error()) {
        redraw();
        return;
    }
    finish(std::any(m_names.read()));
}

void ShopSecSheet::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_shownError = m_pressed ? shop_sec_sheet_detail::faultText(error()) : QString();
        ShopLangFieldsArgs a;
        a.controllers = &m_names;
        a.mainLang = m_lang;
        a.label = zk::tr(QStringLiteral("shopm_sec_name"));
        a.icon = AppIcons::themed(AppIcon::category);
        a.maxLength = kNameMax;
        a.error = m_shownError;
        a.key = QStringLiteral("shop_sec_name");
        m_column->addWidget(new ShopLangFields(std::move(a)));
    });
}

QCoro::Task<std::optional<ShopLabels>> ShopSecSheet::open(QString mainLang, QString title, ShopLabels name,
                                                          OverlayHost* host) {
    auto* sheet = new ShopSecSheet(std::move(mainLang), std::move(title), std::move(name));
    return overlayAnswerAs<ShopLabels>(AppFormSheet::open(sheet, host));
}

}  // namespace zk
