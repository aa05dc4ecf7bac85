/*
 * Builds two read-only pieces for the review and request views. The notice passes its value key
 * both to the widget's arguments and to its object name. The rows card turns each field into a
 * small column with a muted label on top and, below it, either the widget the field's child
 * function makes or the value as text.
 */
#include "features/flow/forms/ui/form_parts.h"

#include "features/flow/forms/login_unlock_forms.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/kept_height_label.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

AppNotice* formNotice(const QString& text, const QString& valueKey, bool warn, AppIcon icon, const QString& title) {
    AppNoticeArgs a;
    a.icon = icon;
    a.message = text;
    a.title = title;
    a.warn = warn;
    a.valueKey = valueKey;
    auto* n = new AppNotice(std::move(a));
    n->setObjectName(valueKey);
    return n;
}

QWidget* formRowsCard(const QList<FlowField>& rows, const QString& key, QWidget* parent) {
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12), parent);
    card->setObjectName(key);
    card->column()->setSpacing(10);
    const QColor muted = presentThemeColor().muted();
    for (const FlowField& f : rows) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("flow_row"));
        auto* col = new QVBoxLayout(row);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        auto* label = new QLabel(f.label);
        // Set so that data holding markup, such as "<b>", is shown as it stands; a QLabel would
        // otherwise guess the format.
        label->setTextFormat(Qt::PlainText);
        QFont small = label->font();
        small.setPointSizeF(KitTextScale::points(12));
        label->setFont(small);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, muted);
        label->setPalette(p);
        col->addWidget(label);
        // A child function takes the place of the value, which is then not shown. If it returns
        // null, the row keeps its label alone.
        if (f.child) {
            if (QWidget* w = f.child(row)) col->addWidget(w);
        } else {
            // A layout asks a wrapped value's height at its width many times: it is laid out once.
            auto* value = new KeptHeightLabel(f.value.isEmpty() ? QStringLiteral("-") : f.value);
            value->setTextFormat(Qt::PlainText);
            value->setObjectName(QStringLiteral("flow_row_value"));
            QFont font = value->font();
            font.setPointSizeF(KitTextScale::points(14));
            // The mono style replaces the 14-point font whole; it is not laid over it.
            value->setFont(f.mono ? monoStyle(14) : font);
            if (f.selectable) {
                value->setWordWrap(true);
                value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            }
            col->addWidget(value);
        }
        card->addChild(row);
    }
    return card;
}

}  // namespace zk
