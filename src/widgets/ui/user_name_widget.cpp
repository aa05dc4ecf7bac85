/*
 * Joins a text field to a UserNameController in both directions. Typing, clearing, submitting and
 * the dialing-code button call the controller; changes of its type and dialing code come back and
 * redraw the prefix. The widget keeps no kind of its own but asks the controller each time, with a
 * fixed kind going before the detected one. The constructor makes the prefix first, then the field
 * that takes it, and then looks up the field's inner widgets, so that order has to stay.
 */
#include "widgets/ui/user_name_widget.h"

#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/plain_button_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

UserNameWidget::UserNameWidget(UserNameController& controller, UserNameWidgetArgs args, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_args(std::move(args)) {
    setObjectName(QStringLiteral("user_name_widget"));
    // Set only when given, so a null argument leaves a focus node the controller already has.
    if (m_args.nextFocusNode) m_controller.setNextFocusNode(m_args.nextFocusNode);
    const ThemeColor& tc = presentThemeColor();
    const QString key = m_args.fieldKey.isEmpty() ? QStringLiteral("user_name_input") : m_args.fieldKey;

    // The prefix: the dialing-code button for phones, a kind icon otherwise.
    auto* prefix = new QWidget;
    auto* prefixRow = new QHBoxLayout(prefix);
    prefixRow->setContentsMargins(0, 0, 0, 0);
    m_tel = new QToolButton(prefix);
    m_tel->setObjectName(key + QStringLiteral("_tel"));
    m_tel->setAutoRaise(true);
    m_tel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tel->setIcon(AppIcons::icon(AppIcon::smartphone, tc.muted(), 18));
    m_tel->setCursor(Qt::PointingHandCursor);
    m_tel->setEnabled(m_args.enabled);
    // onChooseCountry is started without waiting for its result; the text names the task for
    // runDetached.
    connect(m_tel, &QToolButton::clicked, this, [this] {
        if (m_args.enabled) runDetached(m_controller.onChooseCountry(), QStringLiteral("user name country"));
    });
    prefixRow->addWidget(m_tel);
    m_kind = new QLabel(prefix);
    m_kind->setObjectName(QStringLiteral("user_name_kind"));
    prefixRow->addWidget(m_kind);

    AppTextFieldArgs fa;
    fa.controller = &m_controller.text();
    fa.label = m_controller.labelText();
    fa.icon = AppIcons::icon(AppIcon::person, tc.muted(), 20);
    // Hands the field the finished prefix in place of an icon. The builder returns the same widget
    // on each call, and m_tel and m_kind point into it, so refreshPrefix relies on it staying
    // alive.
    fa.iconBuilder = [prefix](const QIcon&) { return prefix; };
    // Either the controller judges the text once the user has touched the field, or the caller
    // supplies errorText and no validation runs here. In the first case errorText is ignored.
    if (m_args.selfValidate) {
        fa.validator = [this](const QString& text) { return m_controller.onUserNameValid(text); };
        fa.autovalidateMode = AutovalidateMode::onUserInteraction;
    } else {
        fa.autovalidateMode = AutovalidateMode::disabled;
        fa.errorText = m_args.errorText;
    }
    fa.inputFormatters = {lengthLimitFormatter(m_args.maxLength)};
    fa.fieldKey = key;
    fa.enabled = m_args.enabled;
    fa.autofocus = m_args.autofocus;
    // The controller hears of the change first, so the caller's onChanged can already read its
    // updated state.
    fa.onChanged = [this](const QString& text) {
        m_controller.onUserNameChanged(text);
        if (m_args.onChanged) m_args.onChanged(text);
    };
    fa.onSubmitted = [this](const QString&) {
        // The node is looked up at each submit, so one set on the controller later still counts.
        // Without one, submitting goes on to onNext.
        if (FocusNode* next = m_controller.nextFocusNode()) {
            next->requestFocus();
        } else {
            m_controller.onNext();
        }
    };
    m_field = new AppTextField(std::move(fa), this);
    if (QLineEdit* edit = m_field->lineEdit()) {
        // Keyboard hints are set for a fixed kind alone; a detected kind may change while typing.
        // They suggest a layout to the input method and do not check the text.
        const UserNameType fixed = m_controller.options().mustType;
        if (fixed == UserNameType::phone) edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        if (fixed == UserNameType::email) edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    }
    // After the rename the label can no longer be found under "app_text_field_error"; lookups must
    // use errorKey.
    if (auto* error = m_field->findChild<QLabel*>(QStringLiteral("app_text_field_error")); error && !m_args.errorKey.isEmpty()) {
        error->setObjectName(m_args.errorKey);
    }
    // Clearing also forgets the detected kind.
    if (auto* clear = m_field->findChild<QToolButton*>(QStringLiteral("app_text_field_clear"))) {
        connect(clear, &QToolButton::clicked, this, [this] { m_controller.onUserNameClear(); });
    }

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(m_args.padding);
    if (m_args.width) {
        m_field->setFixedWidth(*m_args.width);
        box->addWidget(m_field, 0, Qt::AlignHCenter);
    } else {
        box->addWidget(m_field);
    }
    // The handlers ignore the value passed in and let refreshPrefix read type and code together
    // from the controller, so both paths draw the same state.
    m_controller.type().changes(this, [this](const QString&) { refreshPrefix(); });
    m_controller.telCode().changes(this, [this](const QString&) {
        refreshPrefix();
        // An error shown for the old code (or for none) is checked again
        // against the new one, even without a form around the field.
        if (m_args.selfValidate && m_field->shownError()) m_field->validate();
    });
    // Draws the initial state; without this call the button would have no code and the label no
    // icon until the first change.
    refreshPrefix();
}

// A type text other than the three known ones, such as the empty text, counts as none.
UserNameType UserNameWidget::shownKind() const {
    const UserNameType fixed = m_controller.options().mustType;
    if (fixed != UserNameType::none) return fixed;
    const QString t = m_controller.type().get();
    if (t == QLatin1String("phone")) return UserNameType::phone;
    if (t == QLatin1String("email")) return UserNameType::email;
    if (t == QLatin1String("username")) return UserNameType::username;
    return UserNameType::none;
}

// Shows exactly one of the two prefix widgets. The hidden one is updated as well, so it is current
// when the kind switches. A dialing code of "+1" makes the button text from "+1 ▾ |".
void UserNameWidget::refreshPrefix() {
    const ThemeColor& tc = presentThemeColor();
    const UserNameType kind = shownKind();
    m_tel->setVisible(kind == UserNameType::phone);
    m_tel->setText(plainButtonText(m_controller.telCode().get() + QStringLiteral(" ▾ |")));
    m_kind->setVisible(kind != UserNameType::phone);
    // The key icon stands for an undetermined kind; phone lands on it too, but the label is hidden
    // then.
    const AppIcon icon = kind == UserNameType::email      ? AppIcon::mail
                         : kind == UserNameType::username ? AppIcon::person
                                                          : AppIcon::key;
    m_kind->setPixmap(AppIcons::pixmap(icon, tc.muted(), 20, devicePixelRatioF()));
}

}  // namespace zk
