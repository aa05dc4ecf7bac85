/*
 * Builds the inputs through which a form edits one text in several languages, and the row that
 * offers its translation. The constructor walks the languages from order(), binds one field per
 * language to the caller's controllers and files it in m_fields, which field() looks up by code.
 * The translation row knows nothing of those fields: its button only calls onFill, so the copying
 * is up to the caller.
 */
#include "services/shop/kit/ui/shop_lang_fields.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "locales/lang_table.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/plain_button_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// The main language leads even if ShopLabels::langs() lacks it, and the filter keeps it from
// appearing twice: with languages a, b, c and main b the result is b, a, c.
QStringList ShopLangFields::order(const QString& mainLang) {
    QStringList out{mainLang};
    for (const QString& lang : ShopLabels::langs())
        if (lang != mainLang) out.append(lang);
    return out;
}

ShopLangFields::ShopLangFields(ShopLangFieldsArgs args, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    // Forms stack several of these: the gap above sets one text's languages
    // apart from the text before it.
    col->setContentsMargins(0, 20, 0, 0);
    col->setSpacing(8);
    const QStringList langs = order(args.mainLang);
    for (int i = 0; i < langs.size(); ++i) {
        const QString& lang = langs[i];
        QString label = withBracketed(args.label, langNativeName(lang, true));
        if (i > 0) label += QString::fromUtf8(" \u00b7 ") + zk::tr(QStringLiteral("shopm_optional"));
        AppTextFieldArgs f;
        f.controller = args.controllers ? args.controllers->of(lang) : nullptr;
        f.label = label;
        f.icon = args.icon;
        // value() falls back to args.error only for a language without an entry, and only at index
        // 0, the main language. An entry in errors wins even when its text is empty.
        f.errorText = args.errors.value(lang, i == 0 ? args.error : QString());
        f.maxLength = args.maxLength;
        f.lengthUnit = TextUnit::codePoints;
        f.maxLines = args.lines;
        if (args.lines > 1) f.minLines = 2;
        f.enabled = args.enabled;
        f.fieldKey = args.key + QLatin1Char('_') + lang;
        // onTyped is copied into the handler, because args ends with the constructor while the
        // field goes on reporting edits.
        if (args.onTyped) f.onChanged = [typed = args.onTyped](const QString&) { typed(); };
        auto* field = new AppTextField(std::move(f), this);
        m_fields.insert(lang, field);
        col->addWidget(field);
    }
}

QWidget* shopTranslatedLine(const QString& text, const QString& lineKey, const QString& fillLang, const QString& fillKey,
                            std::function<void()> onFill) {
    // Created without a parent, so whoever calls this has to place the box in a layout or delete
    // it.
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QLabel* line = shopFormLine(zk::tr(QStringLiteral("shopm_tr_line"), {{QStringLiteral("t"), text}}), "muted", 4);
    line->setObjectName(lineKey);
    h->addWidget(line, 1);
    if (!fillLang.isEmpty()) {
        auto* fill = new QPushButton(
            plainButtonText(zk::tr(QStringLiteral("shopm_tr_fill"), {{QStringLiteral("lang"), langNativeName(fillLang, true)}})));
        fill->setObjectName(fillKey);
        fill->setProperty("variant", QStringLiteral("text"));
        fill->setProperty("compact", true);
        QObject::connect(fill, &QPushButton::clicked, box, [onFill = std::move(onFill)] {
            if (onFill) onFill();
        });
        h->addWidget(fill, 0, Qt::AlignTop);
    }
    return box;
}

}  // namespace zk
