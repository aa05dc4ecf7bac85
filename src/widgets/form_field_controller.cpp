#include "widgets/form_field_controller.h"

#include "core/translator.h"

#include <QRegularExpression>

namespace zk {

const QString FormFieldController::kForbidden = QStringLiteral("['\";{}\\[\\]<>`#%$|^=]");

FormFieldController::FormFieldController(std::unique_ptr<TextController> controller, QString label, QIcon icon,
                                         FormFieldOptions options)
    : m_controller(controller ? std::move(controller) : std::make_unique<TextController>()),
      m_focus(std::make_unique<FocusNode>()),
      m_label(std::move(label)),
      m_icon(std::move(icon)),
      m_options(std::move(options)) {}

FormFieldController::FormFieldController(QString label, QIcon icon, FormFieldOptions options)
    : FormFieldController(nullptr, std::move(label), std::move(icon), std::move(options)) {}

FormFieldController::~FormFieldController() = default;

QList<TextInputFormatter> FormFieldController::inputFormatters() const {
    QList<TextInputFormatter> out;
    out.append(lengthLimitFormatter(m_options.maxLength));
    if (!m_options.allowPattern.isEmpty()) out.append(allowFormatter(QRegularExpression(m_options.allowPattern)));
    out.append(denyFormatter(QRegularExpression(kForbidden)));
    return out;
}

std::optional<QString> FormFieldController::textValid(const QString& text) const {
    const auto limit = [this] {
        return zk::tr(QStringLiteral("char_limit_lenth")) +
               QStringLiteral(" [%1 - %2]").arg(m_options.minLength).arg(m_options.maxLength);
    };
    if (m_options.minLength > 0) {
        if (text.isEmpty()) return zk::tr(QStringLiteral("required"));
        if (text.size() < m_options.minLength) return limit();
    }
    if (text.size() > m_options.maxLength) return limit();
    if (!m_options.allowPattern.isEmpty() && !QRegularExpression(m_options.allowPattern).match(text).hasMatch()) {
        return zk::tr(QStringLiteral("wrong_format"));
    }
    return std::nullopt;
}

}  // namespace zk
