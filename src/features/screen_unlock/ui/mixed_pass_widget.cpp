#include "features/screen_unlock/ui/mixed_pass_widget.h"

#include "core/translator.h"
#include "features/screen_unlock/ui/unlock_entry_support.h"
#include "themes/themes.h"
#include "widgets/password_controller.h"
#include "widgets/ui/app_icons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

MixedPassWidget::MixedPassWidget(UnlockController& unlock, QWidget* parent)
    : QWidget(parent), m_unlock(unlock), m_request(unlock.current().get()),
      m_create(m_request->mode() == UnlockMode::create) {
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
        connect(m_input, &QLineEdit::returnPressed, m_confirm, qOverload<>(&QWidget::setFocus));
        connect(m_confirm, &QLineEdit::returnPressed, this, &MixedPassWidget::submit);
    } else {
        connect(m_input, &QLineEdit::returnPressed, this, &MixedPassWidget::submit);
    }

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("mixed_pass_error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, presentThemeColor().dangerAction());
    m_error->setPalette(errorPalette);
    m_error->hide();
    col->addWidget(m_error);

    m_submit = new QPushButton(zk::tr(QStringLiteral("confirm")), this);
    m_submit->setObjectName(QStringLiteral("mixed_pass_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    m_submit->setMinimumHeight(46);
    connect(m_submit, &QPushButton::clicked, this, &MixedPassWidget::submit);
    col->addSpacing(4);
    col->addWidget(m_submit);

    if (!m_create) col->addWidget(unlockWipeButton(QStringLiteral("mixed_pass_wipe"), unlock, this), 0, Qt::AlignHCenter);
    unlock.entryBusy().subscribe(this, [this](bool busy) { m_submit->setEnabled(!busy); });
    unlock.entryOutcome().changes(this, [this](const UnlockController::EntryOutcome& o) { onOutcome(o); });
}

MixedPassWidget::~MixedPassWidget() = default;

QLineEdit* MixedPassWidget::passwordField(const QString& placeholder, const QString& name) {
    const ThemeColor& tc = presentThemeColor();
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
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
        const bool hidden = edit->echoMode() == QLineEdit::Password;
        edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(AppIcons::icon(hidden ? AppIcon::eyeOff : AppIcon::eye, colors.soft(), 20));
        eye->setToolTip(zk::tr(hidden ? QStringLiteral("password_hide") : QStringLiteral("password_show")));
    });
    connect(edit, &QLineEdit::textEdited, this, [this] { showError({}); });
    return edit;
}

QString MixedPassWidget::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void MixedPassWidget::showError(const QString& text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void MixedPassWidget::submit() {
    if (m_unlock.entryBusy().get()) return;
    const QString secret = m_input->text();
    if (m_create) {
        if (const auto rule = passwordRuleError(secret)) {
            showError(*rule);
            return;
        }
        if (m_confirm->text() != secret) {
            showError(zk::tr(QStringLiteral("newWithConfirmErr")));
            return;
        }
        m_unlock.saveSecret(secret, UnlockType::password);
        return;
    }
    if (secret.isEmpty() || m_request->busy()) return;
    m_unlock.verifySecret(secret);
}

void MixedPassWidget::onOutcome(const UnlockController::EntryOutcome& outcome) {
    using Kind = UnlockController::EntryOutcome::Kind;
    if (outcome.kind != Kind::wrong && outcome.kind != Kind::failed) return;
    m_input->clear();
    m_input->setFocus();
    if (outcome.kind == Kind::wrong) showError(zk::tr(QStringLiteral("unlockPassErr")));
}

}  // namespace zk
