/*
 * Puts a password field with an eye button, and an optional extra widget below it, in one column.
 * The controller supplies the text, the focus node and the visibility flag; the widget reflects
 * them. A click on the eye only flips the controller's flag, and the subscription to that flag
 * calls showObscured(), so a change made elsewhere shows in the same way.
 */
#include "widgets/ui/password_widget.h"
#include "widgets/ui/plain_tool_tip.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

// The controller is kept by reference and used by the callbacks set up here, so it must stay alive
// as long as they can run.
PasswordWidget::PasswordWidget(PasswordController& controller, PasswordWidgetArgs args, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_args(std::move(args)) {
    setObjectName(QStringLiteral("password_widget"));
    const ThemeColor& tc = presentThemeColor();
    m_toggle = new QToolButton;
    m_toggle->setObjectName(QStringLiteral("password_toggle"));
    m_toggle->setAutoRaise(true);
    // A click on the eye must not take the focus away from the field being typed in.
    m_toggle->setFocusPolicy(Qt::NoFocus);
    m_toggle->setCursor(Qt::PointingHandCursor);
    connect(m_toggle, &QToolButton::clicked, this, [this] { m_controller.toggleVisibility(); });

    AppTextFieldArgs fa;
    fa.controller = &m_controller.text();
    fa.focusNode = m_controller.focusNode();
    fa.label = m_args.label;
    fa.icon = AppIcons::icon(AppIcon::lock, tc.muted(), 20);
    fa.suffix = m_toggle;
    fa.obscureText = true;
    fa.enabled = m_args.enabled;
    fa.autofocus = m_args.autofocus;
    fa.fieldKey = m_args.fieldKey.isEmpty() ? QStringLiteral("password_input") : m_args.fieldKey;
    fa.inputFormatters = {lengthLimitFormatter(PasswordController::kMaxLength)};
    if (m_args.selfValidate) {
        fa.validator = [this](const QString& text) { return m_controller.onPasswordValid(text); };
        fa.autovalidateMode = AutovalidateMode::onUserInteraction;
    } else {
        fa.autovalidateMode = AutovalidateMode::disabled;
    }
    // With a lockedWait widget the error text is left out, and only that widget appears under the
    // field.
    if (!m_args.lockedWait) fa.errorText = m_args.errorText;
    fa.onSubmitted = [this](const QString& text) {
        // A caller's handler replaces the move to the next field. With neither a handler nor a
        // next node, submitting does nothing.
        if (m_args.onSubmitted) {
            m_args.onSubmitted(text);
        } else if (FocusNode* next = m_controller.nextFocusNode()) {
            next->requestFocus();
        }
    };
    m_field = new AppTextField(std::move(fa), this);
    if (QLineEdit* edit = m_field->lineEdit()) {
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData |
                                  Qt::ImhNoAutoUppercase);
    }

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 10, 0, 10);
    box->setSpacing(4);
    // A given width fixes the field at that size and centres it; otherwise it fills the column.
    if (m_args.width) {
        m_field->setFixedWidth(*m_args.width);
        box->addWidget(m_field, 0, Qt::AlignHCenter);
    } else {
        box->addWidget(m_field);
    }
    if (m_args.lockedWait) {
        if (m_args.width) m_args.lockedWait->setFixedWidth(*m_args.width);
        // A notice held to the field's width wraps rather than being cut.
        if (auto* label = qobject_cast<QLabel*>(m_args.lockedWait)) label->setWordWrap(true);
        box->addWidget(m_args.lockedWait, 0, Qt::AlignHCenter);
    }
    // Subscribed last, because showObscured() needs both m_field and m_toggle.
    m_controller.obscure().subscribe(this, [this](bool obscured) { showObscured(obscured); });
}

void PasswordWidget::showObscured(bool obscured) {
    const ThemeColor& tc = presentThemeColor();
    if (QLineEdit* edit = m_field->lineEdit()) edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // The icon shows the present state, while the text names what a click will do: a hidden
    // password has eyeOff with "password_show".
    m_toggle->setIcon(AppIcons::icon(obscured ? AppIcon::eyeOff : AppIcon::eye, tc.muted(), 20));
    const QString what = zk::tr(obscured ? QStringLiteral("password_show") : QStringLiteral("password_hide"));
    setPlainToolTip(m_toggle, what);
    m_toggle->setAccessibleName(what);
}

}  // namespace zk
