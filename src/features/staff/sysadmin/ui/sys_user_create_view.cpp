#include "features/staff/sysadmin/ui/sys_user_create_view.h"

#include "core/snackbar_util.h"
#include "core/text/core_util.h"
#include "core/translator.h"
#include "features/staff/sysadmin/initial_password.h"
#include "features/staff/sysadmin/sys_users_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/staff_rules.h"
#include "models/staff/admin/sys_role.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "page_parts/staff/kit/ui/save_action.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/icon_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace sys_user_create_view_detail {

QLabel* faint(const QString& text, QWidget* parent, const QString& key = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(parent, 12));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
    l->setPalette(p);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(KitTextScale::sized(parent, 14, QFont::DemiBold));
    return l;
}

void copied(bool done) {
    if (done) SnackbarUtil::say(zk::tr(QStringLiteral("copied")), MessageType::success);
}

QWidget* fieldBox(QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("pwd-box"));
    box->setStyleSheet(QStringLiteral("#pwd-box{background:%1;border-radius:12px;}")
                           .arg(presentThemeColor().fieldFill().name(QColor::HexArgb)));
    return box;
}

}  // namespace sys_user_create_view_detail

InitialPasswordField::InitialPasswordField(InitialPassword& password, std::function<bool()> onCopy, QWidget* parent)
    : QWidget(parent), m_password(password), m_onCopy(std::move(onCopy)) {
    namespace d = sys_user_create_view_detail;
    setObjectName(QStringLiteral("initial-pwd"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* box = d::fieldBox(this);
    m_body = new QVBoxLayout(box);
    m_body->setContentsMargins(14, 12, 14, 12);
    outer->addWidget(box);
    connect(&m_password, &InitialPassword::changed, this, [this] { rebuild(); });
    rebuild();
}

void InitialPasswordField::rebuild() {
    namespace d = sys_user_create_view_detail;
    QWidget* box = m_body->parentWidget();
    const bool custom = m_password.custom();
    if (custom && m_wasCustom && m_typed) {
        // A keystroke: keep the field (and its cursor), update the rest only.
        m_typed->setEchoMode(m_password.obscured() ? QLineEdit::Password : QLineEdit::Normal);
    }
    m_wasCustom = custom;
    const bool keepField = custom && m_typed;
    if (!keepField) m_typed = nullptr;
    // Everything but the typed field is laid out again.
    QLineEdit* typed = m_typed;
    if (typed) typed->setParent(nullptr);
    clearLayoutLater(m_body);
    auto* head = new QWidget(box);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    auto* title = new IconLabel(AppIcon::key, zk::tr(custom ? QStringLiteral("sys_pwd_custom") : QStringLiteral("sys_pwd_generated")), head);
    title->setObjectName(QStringLiteral("pwd-title"));
    title->label()->setFont(KitTextScale::sized(head, 14, QFont::DemiBold));
    headRow->addWidget(title);
    headRow->addStretch(1);
    auto* mode = new QPushButton(zk::tr(custom ? QStringLiteral("sys_pwd_use_generated") : QStringLiteral("sys_pwd_use_custom")), head);
    mode->setObjectName(QStringLiteral("pwd-mode"));
    mode->setFlat(true);
    InitialPassword* pwd = &m_password;
    connect(mode, &QPushButton::clicked, head, [pwd, custom] { pwd->useCustom(!custom); });
    headRow->addWidget(mode);
    m_body->addWidget(head);
    if (!custom) {
        auto* line = new QWidget(box);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        auto* shown = new QLabel(line);
        shown->setObjectName(QStringLiteral("generated-pwd"));
        shown->setTextFormat(Qt::PlainText);
        // Not selectable: a copy by hand would pass the clipboard guard.
        shown->setFont(monoStyle(20, QFont::DemiBold));
        shown->setText(m_password.generated());
        row->addWidget(shown, 1);
        auto* again = AppbarWidget::iconButton(AppIcons::themed(AppIcon::refresh), zk::tr(QStringLiteral("sys_pwd_regenerate")), line);
        again->setObjectName(QStringLiteral("pwd-regenerate"));
        connect(again, &QToolButton::clicked, line, [pwd] { pwd->regenerate(); });
        row->addWidget(again);
        auto* copy = AppbarWidget::iconButton(AppIcons::themed(AppIcon::copy), zk::tr(QStringLiteral("copy")), line);
        copy->setObjectName(QStringLiteral("pwd-copy"));
        std::function<bool()> onCopy = m_onCopy;
        connect(copy, &QToolButton::clicked, line, [onCopy] { d::copied(onCopy && onCopy()); });
        row->addWidget(copy);
        m_body->addWidget(line);
    } else {
        auto* line = new QWidget(box);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        if (!typed) {
            typed = new QLineEdit;
            typed->setObjectName(QStringLiteral("custom-pwd"));
            typed->setFrame(false);
            typed->setPlaceholderText(zk::tr(QStringLiteral("sys_pwd_custom_hint")));
            typed->setMaxLength(32);
            typed->setFont(monoStyle(16));
            typed->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
            connect(typed, &QLineEdit::textEdited, pwd, [pwd](const QString& text) { pwd->setTyped(text); });
            m_typed = typed;
        }
        typed->setEchoMode(m_password.obscured() ? QLineEdit::Password : QLineEdit::Normal);
        typed->setParent(line);
        row->addWidget(typed, 1);
        auto* eye = AppbarWidget::iconButton(AppIcons::themed(m_password.obscured() ? AppIcon::eye : AppIcon::eyeOff), QString(), line);
        eye->setObjectName(QStringLiteral("pwd-eye"));
        connect(eye, &QToolButton::clicked, line, [pwd] { pwd->toggleObscure(); });
        row->addWidget(eye);
        m_body->addWidget(line);
        const QString& text = m_password.typed();
        struct Rule {
            QString ruleKey;
            bool met;
        };
        const Rule rules[] = {
            {QStringLiteral("sys_pwd_rule_len"), CoreUtil::isContainEightChars(text)},
            {QStringLiteral("sys_pwd_rule_upper"), CoreUtil::isContainUppercase(text)},
            {QStringLiteral("sys_pwd_rule_lower"), CoreUtil::isContainLowercase(text)},
            {QStringLiteral("sys_pwd_rule_digit"), CoreUtil::isContainNumber(text)},
            {QStringLiteral("sys_pwd_rule_special"), CoreUtil::isContainSpecial(text)},
        };
        for (const auto& rule : rules) {
            auto* mark = new QWidget(box);
            mark->setObjectName(rule.ruleKey + (rule.met ? QStringLiteral("-met") : QStringLiteral("-unmet")));
            auto* r = new QHBoxLayout(mark);
            r->setContentsMargins(0, 1, 0, 1);
            r->setSpacing(6);
            const QColor colour = rule.met ? QColor(0x00, 0x78, 0x00) : presentThemeColor().onSurfaceFaint();
            auto* icon = new QLabel(mark);
            icon->setPixmap(AppIcons::pixmap(rule.met ? AppIcon::checkCircle : AppIcon::dot, colour, 14, devicePixelRatioF()));
            r->addWidget(icon);
            auto* label = new QLabel(mark);
            label->setTextFormat(Qt::PlainText);
            label->setText(zk::tr(rule.ruleKey));
            label->setFont(KitTextScale::sized(mark, 11));
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, colour);
            label->setPalette(p);
            r->addWidget(label, 1);
            m_body->addWidget(mark);
        }
    }
    m_body->addWidget(d::faint(zk::tr(QStringLiteral("sys_pwd_local_note")), box, QStringLiteral("sys_pwd_local_note")));
}

SysUserCreateView::SysUserCreateView(SysUserCreateController& controller, const SysUsersController* names,
                                     std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_names(names) {
    namespace d = sys_user_create_view_detail;
    setObjectName(QStringLiteral("sys_user_create_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    SysUserCreateController* c = &controller;
    m_save = new SaveAction({}, zk::tr(QStringLiteral("sys_create_btn")));
    m_save->setObjectName(QStringLiteral("sys_create_btn"));
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("sys_user_create")));
    connect(this, &QObject::destroyed, [title] { delete title; });
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(onBack);
    bar.trailing = m_save;
    col->addWidget(new AppbarWidget(std::move(bar), this));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("sys_create_busy"));
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(3);
    m_progress->setTextVisible(false);
    col->addWidget(m_progress);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 12, 16, 32);
    body->setSpacing(12);
    AppNoticeArgs info;
    info.message = zk::tr(QStringLiteral("sys_create_desc"));
    auto* notice = new AppNotice(std::move(info), content);
    notice->setObjectName(QStringLiteral("sys_create_desc"));
    body->addWidget(notice);

    AppTextFieldArgs uname;
    uname.label = zk::tr(QStringLiteral("sys_field_uname"));
    uname.hint = zk::tr(QStringLiteral("sys_field_uname_hint"));
    uname.icon = AppIcons::themed(AppIcon::person);
    uname.maxLength = 20;
    uname.fieldKey = QStringLiteral("uname");
    uname.validator = [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty() || staffUserNameValid(text)) return std::nullopt;
        return zk::tr(QStringLiteral("sys_field_uname_bad"));
    };
    uname.onChanged = [c](const QString& text) { c->setUname(text); };
    auto* unameField = new AppTextField(std::move(uname));
    if (QLineEdit* e = unameField->lineEdit()) {
        e->setFont(monoStyle(14));
        e->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    AppTextFieldArgs name;
    name.label = zk::tr(QStringLiteral("sys_field_name"));
    name.hint = zk::tr(QStringLiteral("sys_field_name_hint"));
    name.icon = AppIcons::themed(AppIcon::person);
    name.maxLength = 32;
    name.fieldKey = QStringLiteral("display-name");
    name.onChanged = [c](const QString& text) { c->setName(text); };
    body->addWidget(new AppFormCard({unameField, new AppTextField(std::move(name))}, QMargins(16, 16, 16, 16), content));

    body->addWidget(d::sectionTitle(zk::tr(QStringLiteral("sys_field_roles")), content));
    auto* chips = new QWidget(content);
    auto* wrap = new WrapLayout(chips, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (qint64 id : staffRoleIds()) {
        auto* chip = new QPushButton(chips);
        chip->setObjectName(QStringLiteral("role-chip-") + QString::number(id));
        chip->setCheckable(true);
        chip->setProperty("roleId", id);
        connect(chip, &QPushButton::clicked, this, [c, id] { c->toggleRole(id); });
        wrap->addWidget(chip);
        m_chips.append(chip);
    }
    labelChips();
    if (m_names) m_names->roleNames().changes(this, [this](const QHash<qint64, QString>&) { labelChips(); });
    body->addWidget(chips);
    body->addWidget(d::faint(zk::tr(QStringLiteral("sys_create_roles_hint")), content));
    body->addWidget(d::sectionTitle(zk::tr(QStringLiteral("sys_field_pwd")), content));
    body->addWidget(new InitialPasswordField(controller.password(), [c] { return c->copyPassword(); }, content));
    body->addWidget(d::faint(zk::tr(QStringLiteral("sys_stepup_note")), content, QStringLiteral("sys_stepup_note")));
    body->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    connect(c, &SysUserCreateController::changed, this, [this] { refresh(); });
    refresh();
}

void SysUserCreateView::labelChips() {
    for (QPushButton* chip : m_chips) {
        const qint64 id = chip->property("roleId").toLongLong();
        chip->setText(m_names ? plainButtonText(m_names->roleName(id)) : QStringLiteral("#") + QString::number(id));
    }
}

void SysUserCreateView::refresh() {
    SysUserCreateController* c = &m_controller;
    m_progress->setVisible(c->busy().get());
    for (QPushButton* chip : m_chips) chip->setChecked(c->roles().contains(chip->property("roleId").toLongLong()));
    m_save->setAction(c->ok() ? SaveAction::Action([c] { c->create(); }) : SaveAction::Action());
}

QCoro::Task<> showHandover(SysHandover handover) {
    namespace d = sys_user_create_view_detail;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sys_handover_sheet"));
    auto* outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(sheet);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(16, 12, 16, 16);
    auto* check = new QLabel(content);
    check->setPixmap(AppIcons::pixmap(AppIcon::checkCircle, presentThemeColor().successText(), 48, sheet->devicePixelRatioF()));
    box->addWidget(check, 0, Qt::AlignHCenter);
    AppSheetTitleArgs title;
    title.title = zk::tr(handover.reset ? QStringLiteral("sys_handover_title_reset") : QStringLiteral("sys_handover_title"));
    title.subtitle = zk::tr(QStringLiteral("sys_handover_desc"));
    title.closable = false;
    box->addWidget(new AppSheetTitle(std::move(title), content));
    QWidget* card = d::fieldBox(content);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 6, 14, 6);
    const QString plain = handover.password ? handover.password->text() : QString();
    rows->addWidget(new SysInfoRow(zk::tr(QStringLiteral("sn")), QString::number(handover.sn), true, card));
    if (!handover.uname.isEmpty()) rows->addWidget(new SysInfoRow(zk::tr(QStringLiteral("sys_field_uname")), handover.uname, true, card));
    auto* pwdRow = new SysInfoRow(zk::tr(QStringLiteral("sys_field_pwd")), plain, true, card);
    pwdRow->setObjectName(QStringLiteral("handover-pwd"));
    rows->addWidget(pwdRow);
    const QString left = fmtLeft(handover.deadline, QDateTime::currentDateTime());
    rows->addWidget(new SysInfoRow(zk::tr(QStringLiteral("sys_handover_valid")),
                                   fmtTime(handover.deadline) + (left.isEmpty() ? QString() : QStringLiteral("\n") + left), false, card));
    box->addWidget(card);
    for (int i = 1; i <= 3; ++i) {
        auto* step = new QWidget(content);
        auto* row = new QHBoxLayout(step);
        row->setContentsMargins(0, 6, 0, 0);
        auto* n = new QLabel(step);
        n->setTextFormat(Qt::PlainText);
        n->setText(QString::number(i));
        n->setAlignment(Qt::AlignCenter);
        n->setFixedSize(20, 20);
        n->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:10px;font-size:11px;")
                             .arg(presentThemeColor().primary().name(), presentThemeColor().onPrimary().name()));
        row->addWidget(n, 0, Qt::AlignTop);
        auto* text = new QLabel(step);
        text->setTextFormat(Qt::PlainText);
        text->setText(zk::tr(QStringLiteral("sys_step_") + QString::number(i)));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        box->addWidget(step);
    }
    box->addSpacing(12);
    auto* copy = new QPushButton(AppIcons::themed(AppIcon::copy), zk::tr(QStringLiteral("sys_handover_copy")), content);
    copy->setObjectName(QStringLiteral("sys_handover_copy"));
    copy->setProperty("outlined", true);
    box->addWidget(copy);
    auto* done = new QPushButton(zk::tr(QStringLiteral("sys_handover_done")), content);
    done->setObjectName(QStringLiteral("sys_handover_done"));
    done->setDefault(true);
    box->addWidget(done);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    std::shared_ptr<OneTimeSecret> secret = handover.password;
    ClipboardGuard* clipboard = handover.clipboard;  // the session's, outlives every sheet
    const SysHandover shown = handover;
    QObject::connect(copy, &QPushButton::clicked, sheet, [secret, clipboard, shown] {
        if (secret) d::copied(secret->copy(clipboard, handoverText(shown)));
    });
    QObject::connect(done, &QPushButton::clicked, sheet, [sheet, secret, clipboard] {
        // Closed: the copies leave the clipboard now, not when the sheet is deleted later.
        if (secret) secret->close(clipboard);
        closeOverlay(sheet, std::any(true));
    });
    // However the sheet goes, its copies leave the clipboard and the password is zero-filled.
    QObject::connect(sheet, &QObject::destroyed, [secret, clipboard] {
        if (secret) secret->close(clipboard);
    });
    return sheetShown(sheet, false);
}

}  // namespace zk
