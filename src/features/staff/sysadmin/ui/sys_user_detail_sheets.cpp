#include "features/staff/sysadmin/ui/sys_user_detail_sheets.h"

#include "core/translator.h"
#include "core/ready_task.h"
#include "features/staff/sysadmin/initial_password.h"
#include "features/staff/sysadmin/ui/initial_password_field.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "page_parts/staff/kit/ui/scaled_css.h"
#include "themes/theme_color.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace sys_user_detail_sheets_detail {

QLabel* label(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(scaledCss(style));
    return l;
}

QString filledDanger(const QColor& bg) {
    return QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:10px;font-weight:600}"
                          "QPushButton:disabled{background:gray}")
        .arg(bg.name());
}

// A copy that shares no buffer with text, so zero-filling one leaves the other.
QString ownCopy(const QString& text) { return QString(text.constData(), text.size()); }

}  // namespace sys_user_detail_sheets_detail

QCoro::Task<bool> showSysBlockSheet(std::shared_ptr<SysBlockSheetState> state) {
    namespace d = sys_user_detail_sheets_detail;
    const QString p = state->prefix();
    const SysBlockTexts& t = state->texts();
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sys_block_sheet"));
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(16, 0, 16, 16);
    box->addWidget(new AppSheetTitle(AppSheetTitleArgs{zk::tr(t.titleKey), zk::tr(t.descKey)}, sheet));
    box->addWidget(d::label(zk::tr(t.reasonKey), sheet, QStringLiteral("font-size:12px;color:gray")));
    auto* reason = new QPlainTextEdit(sheet);
    reason->setObjectName(p + QStringLiteral("_reason"));
    const int line = reason->fontMetrics().lineSpacing();
    reason->setMinimumHeight(line * 2 + 16);
    reason->setMaximumHeight(line * 4 + 16);
    box->addWidget(reason);
    auto* error = d::label({}, sheet, QStringLiteral("font-size:12px;color:%1").arg(presentThemeColor().dangerAction().name()));
    error->setObjectName(p + QStringLiteral("_error"));
    error->setVisible(false);
    box->addWidget(error);
    box->addSpacing(12);
    const QString verb = zk::tr(t.verbKey);
    auto* submit = new QPushButton(verb, sheet);
    submit->setObjectName(p + QStringLiteral("_submit"));
    submit->setStyleSheet(d::filledDanger(QColor(0x78, 0x00, 0x00)));
    box->addWidget(submit);
    SysBlockSheetState* s = state.get();
    const auto show = [s, error, submit, reason, verb] {
        error->setText(s->error().get());
        error->setVisible(!s->error().get().isEmpty());
        const bool busy = s->busy().get();
        submit->setEnabled(!busy);
        reason->setReadOnly(busy);
        submit->setText(busy ? QStringLiteral("\u2026") : verb);
    };
    s->error().changes(sheet, [show](const QString&) { show(); });
    s->busy().changes(sheet, [show](bool) { show(); });
    s->written().changes(sheet, [sheet](bool written) {
        if (written) closeOverlay(sheet, std::any(true));
    });
    QObject::connect(reason, &QPlainTextEdit::textChanged, sheet, [s] { s->typed(); });
    // The state lives as long as the sheet.
    QObject::connect(submit, &QPushButton::clicked, sheet, [state, reason] { state->requestSubmit(reason->toPlainText()); });
    return mapTask(sheetAnswer<bool>(sheet), [](std::optional<bool> answer) { return answer.value_or(false); });
}

QCoro::Task<std::optional<QString>> showSysResetSheet(QString name, ClipboardGuard* clipboard) {
    namespace d = sys_user_detail_sheets_detail;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sys_reset_sheet"));
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(16, 0, 16, 16);
    box->addWidget(new AppSheetTitle(AppSheetTitleArgs{zk::tr(QStringLiteral("sys_reset_title"), {{QStringLiteral("name"), name}})},
                                     sheet));
    for (const char* key : {"sys_reset_effect_1", "sys_reset_effect_2", "sys_reset_effect_3"})
        box->addWidget(d::label(QStringLiteral("\u2022 ") + zk::tr(QString::fromLatin1(key)), sheet,
                                QStringLiteral("font-size:13px;color:gray")));
    box->addSpacing(12);
    // The creation page's field: generated, or typed with its rule marks.
    auto* password = new InitialPassword({}, sheet);
    auto copied = std::make_shared<OneTimeSecret>();
    box->addWidget(new InitialPasswordField(
        *password, [copied, password, clipboard] { return copied->copy(clipboard, password->value()); }, sheet));
    // Whatever the sheet put on the clipboard leaves with it.
    QObject::connect(sheet, &QObject::destroyed, [copied, clipboard] { copied->close(clipboard); });
    box->addSpacing(16);
    auto* confirm = new QPushButton(zk::tr(QStringLiteral("sys_reset_confirm")), sheet);
    confirm->setObjectName(QStringLiteral("sys_reset_confirm"));
    confirm->setStyleSheet(d::filledDanger(presentThemeColor().dangerAction()));
    confirm->setEnabled(password->valid());
    QObject::connect(password, &InitialPassword::changed, confirm, [confirm, password] { confirm->setEnabled(password->valid()); });
    // The page gets its own buffer: the sheet's is zero-filled when the sheet goes.
    QObject::connect(confirm, &QPushButton::clicked, sheet, [sheet, password] {
        if (password->valid()) closeOverlay(sheet, std::any(d::ownCopy(password->value())));
    });
    box->addWidget(confirm);
    return sheetAnswer<QString>(sheet);
}

}  // namespace zk
