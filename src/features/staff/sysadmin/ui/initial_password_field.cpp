/*
 * Builds the box in which an initial password is generated or typed, and the sheet that hands a
 * password over. The box is a view of an InitialPassword: user input goes into that model, its
 * changed signal comes back through follow(), and the box is either updated in place or rebuilt
 * for the other mode. The sheet is put together whole in showHandover() and shares one
 * OneTimeSecret among its handlers, so copying, pressing done and destroying the sheet all act on
 * the same secret.
 */
#include "features/staff/sysadmin/ui/initial_password_field.h"

#include "core/snackbar_util.h"
#include "core/text/core_util.h"
#include "core/translator.h"
#include "features/staff/sysadmin/initial_password.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/staff_rules.h"
#include "models/staff/admin/sys_role.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/icon_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace initial_password_field_detail {

void copied(bool done) {
    if (done) SnackbarUtil::say(zk::tr(QStringLiteral("copied")), MessageType::success);
}

QWidget* fieldBox(QWidget* parent) {
    auto* box = new QFrame(parent);
    // The style is bound to this object name so the background and corners do not cascade to the
    // widgets inside the box.
    box->setObjectName(QStringLiteral("pwd-box"));
    box->setStyleSheet(QStringLiteral("#pwd-box{background:%1;border-radius:12px;}")
                           .arg(presentThemeColor().fieldFill().name(QColor::HexArgb)));
    return box;
}

// Asks for all of its content's height (a plain scroll area asks for at most
// 24 lines), so the sheet shows everything down to its buttons when the window
// has the room, and scrolls only when it has not.
class WholeScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        // The frame is drawn on both sides, so a frame width of 1 adds 2 to each dimension;
        // without it the viewport would be short by that much and could start to scroll.
        const int f = 2 * frameWidth();
        return widget()->sizeHint() + QSize(f, f);
    }
};

// A copy that shares no buffer with text, so zero-filling one leaves the other.
QString ownCopy(const QString& text) { return QString(text.constData(), text.size()); }

}  // namespace initial_password_field_detail

QLabel* sysFaintNote(const QString& text, QWidget* parent, const QString& key) {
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


// Keeps only a reference to the password, so the holder must keep that object alive as long as
// this widget. onCopy may be empty; the copy button then does nothing.
InitialPasswordField::InitialPasswordField(InitialPassword& password, std::function<bool()> onCopy, QWidget* parent)
    : QWidget(parent), m_password(password), m_onCopy(std::move(onCopy)) {
    namespace d = initial_password_field_detail;
    setObjectName(QStringLiteral("initial-pwd"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* box = d::fieldBox(this);
    m_body = new QVBoxLayout(box);
    m_body->setContentsMargins(14, 12, 14, 12);
    outer->addWidget(box);
    // Connected with this as context, so the connection ends with the widget even when the
    // password lives on.
    connect(&m_password, &InitialPassword::changed, this, [this] { follow(); });
    rebuild();
}

void InitialPasswordField::follow() {
    // A keystroke or the eye: the field stays where it is, with its focus and
    // cursor; only its echo, the eye and the marks follow.
    if (m_password.custom() && m_typed) {
        showTyped();
        return;
    }
    rebuild();
}

void InitialPasswordField::showTyped() {
    const QString& text = m_password.typed();
    // setText() moves the cursor to the end, so during typing, where model and field already
    // agree, it is skipped.
    if (m_typed->text() != text) m_typed->setText(text);
    m_typed->setEchoMode(m_password.obscured() ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(AppIcons::themed(m_password.obscured() ? AppIcon::eye : AppIcon::eyeOff));
    const std::optional<QString> error = m_password.lengthError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    // The order must match the keys in rebuild(): met[0] is the length rule, met[4] the special
    // character. The loop is bounded by m_marks, so a sixth key there needs a sixth entry here.
    const bool met[] = {CoreUtil::isContainEightChars(text), CoreUtil::isContainUppercase(text), CoreUtil::isContainLowercase(text),
                        CoreUtil::isContainNumber(text), CoreUtil::isContainSpecial(text)};
    for (int i = 0; i < m_marks.size(); ++i) {
        IconLabel* mark = m_marks[i];
        // The state is part of the object name, for example sys_pwd_rule_len-met; the bare key is
        // kept in the ruleKey property, so the suffix does not pile up on repeated updates.
        mark->setObjectName(mark->property("ruleKey").toString() + (met[i] ? QStringLiteral("-met") : QStringLiteral("-unmet")));
        mark->setIcon(met[i] ? AppIcon::checkCircle : AppIcon::dot);
        mark->setColor(met[i] ? QColor(0x00, 0x78, 0x00) : presentThemeColor().onSurfaceFaint());
    }
}

void InitialPasswordField::rebuild() {
    namespace d = initial_password_field_detail;
    QWidget* box = m_body->parentWidget();
    const bool custom = m_password.custom();
    // Cleared before the widgets go, so follow() and showTyped() cannot reach a field that is
    // being removed. In generated mode they stay null, which is how follow() tells the two layouts
    // apart.
    m_typed = nullptr;
    m_eye = nullptr;
    m_error = nullptr;
    m_marks.clear();
    // A click on the mode or regenerate button can be what brought the code here, so the old
    // widgets must not be deleted inside this call.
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
    // custom is the mode this button was built in, so one button only ever switches to the other
    // mode; the rebuild makes a new button for the way back.
    connect(mode, &QPushButton::clicked, head, [this, pwd, custom] {
        pwd->useCustom(!custom);
        // Asked to type one: the field is where the keys go next.
        if (m_typed) m_typed->setFocus(Qt::OtherFocusReason);
    });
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
        auto* typed = new QLineEdit(line);
        typed->setObjectName(QStringLiteral("custom-pwd"));
        typed->setFrame(false);
        typed->setPlaceholderText(zk::tr(QStringLiteral("sys_pwd_custom_hint")));
        // No cut at the limit: a longer one stays as typed and shows the error below.
        typed->setMaxLength(32767);
        typed->setFont(monoStyle(16));
        typed->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        // textEdited is sent for the user's edits only, not for setText(), so showTyped() writing
        // the field does not feed back into the model.
        connect(typed, &QLineEdit::textEdited, pwd, [pwd](const QString& text) { pwd->setTyped(text); });
        row->addWidget(typed, 1);
        m_typed = typed;
        m_eye = AppbarWidget::iconButton(QIcon(), QString(), line);
        m_eye->setObjectName(QStringLiteral("pwd-eye"));
        connect(m_eye, &QToolButton::clicked, line, [pwd] { pwd->toggleObscure(); });
        row->addWidget(m_eye);
        m_body->addWidget(line);
        m_error = new QLabel(box);
        m_error->setObjectName(QStringLiteral("pwd-error"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        m_error->setFont(KitTextScale::sized(box, 12));
        m_error->setProperty("textRole", QStringLiteral("danger"));
        m_body->addWidget(m_error);
        for (const char* key : {"sys_pwd_rule_len", "sys_pwd_rule_upper", "sys_pwd_rule_lower", "sys_pwd_rule_digit",
                                "sys_pwd_rule_special"}) {
            const QString ruleKey = QString::fromLatin1(key);
            auto* mark = new IconLabel(AppIcon::dot, zk::tr(ruleKey), box);
            mark->setProperty("ruleKey", ruleKey);
            mark->setIconSize(14);
            mark->label()->setFont(KitTextScale::sized(box, 11));
            m_body->addWidget(mark);
            m_marks.append(mark);
        }
        // Comes last because it uses m_typed, m_eye and m_error unchecked and expects the marks to
        // be in place. It also fills a new field with whatever the model holds as typed.
        showTyped();
    }
    m_body->addWidget(sysFaintNote(zk::tr(QStringLiteral("sys_pwd_local_note")), box, QStringLiteral("sys_pwd_local_note")));
}

// Not a coroutine itself: it builds the sheet and returns the task of sheetShown(). The handover
// parameter is gone once it returns, so the handlers below capture copies.
QCoro::Task<> showHandover(SysHandover handover) {
    namespace d = initial_password_field_detail;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sys_handover_sheet"));
    auto* outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new d::WholeScroll(sheet);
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
    pwdRow->setObjectName(QStringLiteral("sys_handover_pwd_row"));
    rows->addWidget(pwdRow);
    // The remaining time goes on a second line under the deadline; when fmtLeft() returns nothing
    // the row holds the deadline alone.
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
        // The keys are formed by number, sys_step_1 to sys_step_3, so a fourth step needs both a
        // translation and a higher loop bound.
        text->setText(zk::tr(QStringLiteral("sys_step_") + QString::number(i)));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        box->addWidget(step);
    }
    box->addSpacing(12);
    auto* copy = new IconLabelButton(AppIcon::copy, zk::tr(QStringLiteral("sys_handover_copy")), content);
    copy->setObjectName(QStringLiteral("sys_handover_copy"));
    copy->setProperty("variant", QStringLiteral("outlined"));
    box->addWidget(copy);
    auto* done = new QPushButton(zk::tr(QStringLiteral("sys_handover_done")), content);
    done->setObjectName(QStringLiteral("sys_handover_done"));
    done->setProperty("variant", QStringLiteral("filled"));
    done->setDefault(true);
    box->addWidget(done);
    // The content has its layout before this call, as QScrollArea requires for the widget to be
    // visible; the scroll area owns it from here.
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // Each handler holds this pointer, so the secret lives at least until the sheet's connections
    // are dropped, even when the caller has let go of it.
    std::shared_ptr<OneTimeSecret> secret = handover.password;
    ClipboardGuard* clipboard = handover.clipboard;  // the session's, outlives every sheet
    const SysHandover shown = handover;
    QObject::connect(copy, &QPushButton::clicked, sheet, [secret, clipboard, shown] {
        if (!secret) return;
        // Built for this one click and zero-filled at its end; the next click builds it again.
        QString text = handoverText(shown);
        // The clipboard gets a buffer of its own, so ours can be zero-filled now.
        d::copied(secret->copy(clipboard, d::ownCopy(text)));
        OneTimeSecret::zeroFill(text);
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
