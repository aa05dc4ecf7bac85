#include "services/flow/engine/ui/flow_fields_card.h"

#include "core/json.h"
#include "models/flow/common/flow_read.h"
#include "themes/themes.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace zk {

namespace flow_fields_card_detail {

// As the kit's rows: body text of 14 points under a 12-point caption in the
// soft colour.
constexpr double kValuePoints = 14;
constexpr double kLabelPoints = 12;

void caption(QLabel* l) {
    l->setFont(KitTextScale::sized(l->font(), kLabelPoints));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, presentThemeColor().soft());
    l->setPalette(p);
}

void setMono(QWidget* w) {
    QFont f = w->font();
    f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                   QStringLiteral("Roboto Mono")});
    f.setStyleHint(QFont::Monospace);
    w->setFont(f);
}

QWidget* valueOf(const FlowField& field, const QString& name, QWidget* parent) {
    if (field.child) {
        if (QWidget* child = field.child(parent)) return child;
    }
    const QString text = field.value.isEmpty() ? QStringLiteral("-") : field.value;
    QLabel* label = nullptr;
    if (field.selectable) {
        label = new QLabel(text, parent);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setCursor(Qt::IBeamCursor);
    } else {
        label = new ElidedLabel(text, parent);
    }
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setFont(KitTextScale::sized(label->font(), kValuePoints));
    if (field.mono) setMono(label);
    return label;
}

}  // namespace flow_fields_card_detail

QList<FlowField> genericFields(const Json& data) {
    QList<FlowField> out;
    if (!data.is_object()) return out;
    for (auto it = data.begin(); it != data.end(); ++it) {
        FlowField f;
        f.label = toQString(it.key());
        f.value = flow_read::textOf(it.value());
        out.append(std::move(f));
    }
    return out;
}

FlowFieldsCard::FlowFieldsCard(const QList<FlowField>& fields, QWidget* parent) : AppFormCard({}, {16, 16, 16, 16}, parent) {
    namespace d = flow_fields_card_detail;
    setObjectName(QStringLiteral("flow_fields_card"));
    column()->setSpacing(12);
    for (int i = 0; i < fields.size(); ++i) {
        const QString n = QString::number(i);
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("flow_field_") + n);
        auto* col = new QVBoxLayout(row);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        auto* label = new ElidedLabel(fields[i].label, row);
        label->setObjectName(QStringLiteral("flow_field_label_") + n);
        d::caption(label);
        col->addWidget(label);
        col->addWidget(d::valueOf(fields[i], QStringLiteral("flow_field_value_") + n, row));
        addChild(row);
    }
}

}  // namespace zk
