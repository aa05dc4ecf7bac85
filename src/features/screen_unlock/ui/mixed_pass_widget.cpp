/*
 * Shows a password form that either sets a new app lock password or checks the existing one, as
 * decided by the request's mode at construction. Both the button and the Enter key lead to submit,
 * which validates the input, marks the form as working and starts an asynchronous save or check.
 * The callback ends the working state and, if the attempt did not succeed, readies the form for
 * another. Messages appear in one label below the fields, and typing in a field hides it.
 */
#include "features/screen_unlock/ui/mixed_pass_widget.h"

#include "core/text/core_util.h"
#include "core/translator.h"
#include "features/screen_unlock/ui/unlock_entry_support.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Rules are tried in a fixed order and only the first one broken is reported, so the user fixes
// them one at a time. An empty result means that all of them passed.
QString passwordRuleError(const QString& text) {
    if (text.isEmpty()) return zk::tr(QStringLiteral("required"));
    if (!CoreUtil::isContainUppercase(text)) return zk::tr(QStringLiteral("contain_uppercase"));
    if (!CoreUtil::isContainLowercase(text)) return zk::tr(QStringLiteral("contain_lowercase"));
    if (!CoreUtil::isContainNumber(text)) return zk::tr(QStringLiteral("contain_number"));
    if (!CoreUtil::isContainSpecial(text)) return zk::tr(QStringLiteral("contain_special"));
    if (!CoreUtil::isContainEightChars(text)) return zk::tr(QStringLiteral("contain_8_chars"));
    return {};
}

// m_create is fixed here and not read again from the request, since submit changes the request's
// mode while this form keeps its two fields.
MixedPassWidget::MixedPassWidget(std::shared_ptr<ScreenUnlock> request, QWidget* parent)
    : QWidget(parent), m_request(std::move(request)), m_create(m_request->mode() == UnlockMode::create) {
    setObjectName(QStringLiteral("mixed_pass_widget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    m_input = passwordField(zk::tr(m_create ? QStringLiteral("app_lock_password_new") : QStringLiteral("app_lock_password_enter")),
                            QStringLiteral("mixed_pass_input"));
    col->addWidget(m_input);
    if (m_create) {
        m_confirm = passwordField(zk::tr(QStringLiteral("app_lock_password_again")), QStringLiteral("mixed_pass_confirm"));
        col->addWidget(m_confirm);
        // Enter in the first field moves on to the confirmation; only Enter in the second one
        // submits.
        connect(m_input, &QLineEdit::returnPressed, m_confirm, qOverload<>(&QWidget::setFocus));
        connect(m_confirm, &QLineEdit::returnPressed, this, &MixedPassWidget::submit);
    } else {
        connect(m_input, &QLineEdit::returnPressed, this, &MixedPassWidget::submit);
    }

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("mixed_pass_error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(
        QStringLiteral("color: %1;").arg(theme_colors::css(presentThemeColor().dangerAction().rgba())));
    m_error->hide();
    col->addWidget(m_error);

    m_submit = new QPushButton(zk::tr(QStringLiteral("confirm")), this);
    m_submit->setObjectName(QStringLiteral("mixed_pass_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    m_submit->setMinimumHeight(46);
    connect(m_submit, &QPushButton::clicked, this, &MixedPassWidget::submit);
    col->addSpacing(4);
    col->addWidget(m_submit);

    if (!m_create) col->addWidget(unlockWipeButton(QStringLiteral("mixed_pass_wipe"), this), 0, Qt::AlignHCenter);
}

MixedPassWidget::~MixedPassWidget() = default;

QLineEdit* MixedPassWidget::passwordField(const QString& placeholder, const QString& name) {
    const ThemeColor& tc = presentThemeColor();
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    // The limit holds for new and entered passwords alike, so the check field has room for any
    // password this form could create.
    edit->setMaxLength(kMaxLength);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(46);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    edit->addAction(AppIcons::icon(AppIcon::lock, tc.soft(), 20), QLineEdit::LeadingPosition);
    QAction* eye = edit->addAction(AppIcons::icon(AppIcon::eye, tc.soft(), 20), QLineEdit::TrailingPosition);
    eye->setObjectName(QStringLiteral("password_toggle"));
    eye->setToolTip(zk::tr(QStringLiteral("password_show")));
    connect(eye, &QAction::triggered, edit, [edit, eye] {
        const ThemeColor& colors = presentThemeColor();
        // Read before the switch: a hidden password becomes visible and its icon turns into the
        // crossed eye, which then offers to hide it.
        const bool hidden = edit->echoMode() == QLineEdit::Password;
        edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(AppIcons::icon(hidden ? AppIcon::eyeOff : AppIcon::eye, colors.soft(), 20));
        eye->setToolTip(zk::tr(hidden ? QStringLiteral("password_hide") : QStringLiteral("password_show")));
    });
    // textEdited fires for user input only, so clearing the field from code after a failed check
    // does not remove the message.
    connect(edit, &QLineEdit::textEdited, this, [this] { showError({}); });
    return edit;
}

// isHidden looks at the label's own flag, so a message is reported even while the form itself is
// not on screen.
QString MixedPassWidget::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void MixedPassWidget::showError(const QString& text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void MixedPassWidget::setWorking(bool working) {
    m_working = working;
    m_submit->setEnabled(!working);
}

void MixedPassWidget::submit() {
    // Disabling the button does not stop Enter in a field, so this check keeps a second save or
    // check from starting.
    if (m_working) return;
    const QString secret = m_input->text();
    // The answer may arrive after the form is gone, so the callbacks test this pointer before they
    // touch any member.
    QPointer<MixedPassWidget> guard = this;
    if (m_create) {
        if (const QString rule = passwordRuleError(secret); !rule.isEmpty()) {
            showError(rule);
            return;
        }
        if (m_confirm->text() != secret) {
            showError(zk::tr(QStringLiteral("newWithConfirmErr")));
            return;
        }
        // The request is switched to checking by password before the save starts; a failed save
        // puts the mode back to create.
        m_request->setMode(UnlockMode::verify);
        m_request->setUnlockType(UnlockType::password);
        setWorking(true);
        auto request = m_request;
        QCoro::connect(saveGuarded(request, secret), this, [guard, request](bool saved) {
            if (!guard) return;
            guard->setWorking(false);
            if (!saved) request->setMode(UnlockMode::create);  // nothing stored: still creating
        });
        return;
    }
    // The password rules are not applied when checking; an empty field is ignored without a
    // message.
    if (secret.isEmpty() || m_request->busy()) return;
    setWorking(true);
    QCoro::connect(verifyGuarded(m_request, secret), this, [guard](std::optional<bool> ok) {
        if (!guard) return;
        guard->setWorking(false);
        // Three answers are possible: true leaves the form as it is, false clears the field and
        // shows the error, and none clears the field without a message here, because verifyGuarded
        // has reported the failure itself.
        if (ok && *ok) return;
        guard->m_input->clear();
        guard->m_input->setFocus();
        if (ok) guard->showError(zk::tr(QStringLiteral("unlockPassErr")));
    });
}

}  // namespace zk
