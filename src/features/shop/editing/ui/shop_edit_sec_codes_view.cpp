/*
 * Shows a product's purchase codes as tappable rows and collects one code at a time through a form
 * sheet. The model holds the codes and carries out edits and removals; the widget draws them and
 * passes taps on as row indexes. The model's rowsChanged signal leads back to rebuild(), which
 * draws the column afresh. The sheet is reached through a port, so a caller can supply another way
 * to ask for an entry.
 */
#include "features/shop/editing/ui/shop_edit_sec_codes_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

// The controllers are shared pointers because this function returns before the user types; the
// copies in the click handler keep them alive. A usesMax of 5 prefills "5", while 0 or less leaves
// the limit field empty.
AppFormSheet* shopCodeSheet(qint64 usesMax, bool editing) {
    auto code = std::make_shared<TextController>();
    auto limit = std::make_shared<TextController>(usesMax >= 1 ? QString::number(usesMax) : QString());
    AppTextField* text = shopFormText(QStringLiteral("shop_code_text"),
                                      zk::tr(editing ? QStringLiteral("shopp_code_text_reset")
                                                     : QStringLiteral("shopp_code_text")),
                                      AppIcon::key, *code, 16);
    // Codes must be entered exactly, so the keyboard is asked not to capitalise, predict or
    // remember them.
    if (QLineEdit* e = text->lineEdit()) e->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText |
                                                                Qt::ImhSensitiveData);
    AppTextField* max = shopFormText(QStringLiteral("shop_code_max"), zk::tr(QStringLiteral("shopp_code_max")),
                                     AppIcon::pushPin, *limit);
    if (QLineEdit* e = max->lineEdit()) e->setInputMethodHints(Qt::ImhDigitsOnly);
    QPushButton* ok = shopFormConfirm(QStringLiteral("shop_code_ok"));
    AppFormSheet* sheet = shopFormSheet(QStringLiteral("shop_code_sheet"),
                                        zk::tr(editing ? QStringLiteral("shopp_code_edit") : QStringLiteral("shopp_code_add")),
                                        {text, max}, ok);
    QObject::connect(ok, &QPushButton::clicked, sheet, [sheet, text, code, limit, editing] {
        const std::optional<ShopCodeEntry> entry = shopCodeAccept(code->value(), limit->value(), editing);
        // A refused entry keeps the sheet open with the typed text intact; the message goes on the
        // code field whichever value was refused.
        if (!entry) {
            text->setErrorText(zk::tr(QStringLiteral("shopp_code_err")));
            return;
        }
        // The type put in here must stay ShopCodeEntry, as showShopCodeSheet() casts to exactly
        // that.
        sheet->finish(std::any(*entry));
    });
    return sheet;
}

QCoro::Task<std::optional<ShopCodeEntry>> showShopCodeSheet(qint64 usesMax, bool editing) {
    return mapTask(AppFormSheet::open(shopCodeSheet(usesMax, editing)), [](std::any answer) {
        // The pointer form of any_cast gives null for an empty or foreign answer instead of
        // throwing, so a dismissed sheet becomes an empty optional.
        const auto* entry = std::any_cast<ShopCodeEntry>(&answer);
        return entry ? std::optional<ShopCodeEntry>(*entry) : std::optional<ShopCodeEntry>();
    });
}

ShopBuyCodesEditor::ShopBuyCodesEditor(ShopProductEdit& product, qint64 max, std::function<void()> onChanged,
                                       ShopCodesPorts ports, QWidget* parent)
    : QWidget(parent) {
    // Must come before the ports are moved into the model.
    if (!ports.sheet) ports.sheet = showShopCodeSheet;
    m_model = new ShopCodesModel(product, max, std::move(onChanged), std::move(ports), this);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    connect(m_model, &ShopCodesModel::rowsChanged, this, &ShopBuyCodesEditor::rebuild);
    rebuild();
}

// Row handlers and object names carry the index from the time of drawing. Removing row 0 of three
// turns old row 1 into row 0, so the rows are all rebuilt rather than patched.
void ShopBuyCodesEditor::rebuild() {
    shopFormClear(m_col);
    const Json& codes = m_model->codes();
    for (int i = 0; i < int(codes.size()); ++i) {
        const QString n = QString::number(i);
        const Json& code = codes[std::size_t(i)];
        m_col->addWidget(shopFormRow(QStringLiteral("shop_edit_code_") + n, AppIcon::key, shopCodeTitle(code),
                                     shopCodeSubtitle(code),
                                     shopFormDelete(QStringLiteral("shop_edit_code_del_") + n, [this, i] { m_model->remove(i); }),
                                     [this, i] { m_model->edit(i); }));
    }
    // Index -1 asks the model for a new code; without room for another the button is left out.
    if (m_model->canAdd())
        m_col->addWidget(shopFormAction(QStringLiteral("shop_edit_code_add"), zk::tr(QStringLiteral("shopp_code_add")),
                                        AppIcon::plus, true, [this] { m_model->edit(-1); }));
    QLabel* hint = shopFormLine(zk::tr(QStringLiteral("shopp_code_hint")), "faint", 3);
    hint->setObjectName(QStringLiteral("shop_edit_code_hint"));
    m_col->addWidget(hint);
}

}  // namespace zk
