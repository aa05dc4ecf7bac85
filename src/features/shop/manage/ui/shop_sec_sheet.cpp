/*
 * Asks for a section's name in three languages and hands it back as the sheet's answer. open()
 * creates the sheet and waits, confirm() checks the form and either finishes with the labels or
 * redraws with the error. The form holds the texts, so redraw() can replace the input widgets
 * freely.
 */
#include "features/shop/manage/ui/shop_sec_sheet.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Static, because the base class needs its arguments before this object exists. It also returns
// the fields widget, so the constructor can reach it after args has been moved away.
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
    : AppFormSheet(std::move(parts.args), parent), m_form(std::move(mainLang), name), m_fields(parts.fields) {
    setObjectName(QStringLiteral("shop_sec_sheet"));
    m_column = new QVBoxLayout(m_fields);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The button was made in frame(), where there was no sheet to connect to, so it is looked up
    // by its object name; the two names must match.
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("shop_sec_ok")))
        connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    // Once the error shows it follows the typing.
    for (const QString& lang : ShopLabels::langs())
        m_form.names().of(lang)->text().changes(this, [this](const QString&) {
            // Redrawing only on a different error leaves the inputs alone for ordinary keystrokes.
            if (m_form.shownError() != m_shownError) redraw();
        });
    redraw();
}

void ShopSecSheet::confirm() {
    if (const std::optional<ShopLabels> name = m_form.confirm()) {
        // The answer must hold exactly a ShopLabels, the type open() asks for.
        finish(std::any(*name));
        return;
    }
    redraw();
}

void ShopSecSheet::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        // Remembered at each drawing, so typing is compared with the error now on screen.
        m_shownError = m_form.shownError();
        ShopLangFieldsArgs a;
        a.controllers = &m_form.names();
        a.mainLang = m_form.mainLang();
        a.label = zk::tr(QStringLiteral("shopm_sec_name"));
        a.icon = AppIcons::themed(AppIcon::category);
        a.maxLength = ShopSecNameForm::kNameMax;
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
