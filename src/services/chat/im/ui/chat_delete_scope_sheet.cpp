/*
 * Asks how far a history is cleared and answers 0 for this side, 1 for both sides, or none when
 * the user backs out. confirm() first works out whether both sides are allowed, then calls pick(),
 * which asks a group by dialog and a direct chat by sheet. A direct choice is confirmed in a
 * second step. The sheet's rows pass their number through the overlay as an int in a std::any.
 */
#include "services/chat/im/ui/chat_delete_scope_sheet.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace chat_delete_scope_detail {

QWidget* iconOf(AppIcon icon, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The pixmap is drawn at the parent's pixel ratio, so the parent has to be given.
    label->setPixmap(AppIcons::pixmap(icon, color, 24, parent->devicePixelRatioF()));
    return label;
}

QCoro::Task<bool> confirmScope(QString content) {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("chat_clear_history"));
    args.content = std::move(content);
    args.confirmText = zk::tr(QStringLiteral("delete"));
    args.danger = true;
    co_return co_await confirmDialog(std::move(args));
}

}  // namespace chat_delete_scope_detail

namespace cds = chat_delete_scope_detail;

ChatDeleteScopeSheet::ChatDeleteScopeSheet(bool supportOnly, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chat_del_scope_sheet"));
    const ThemeColor& tc = presentThemeColor();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 8);
    column->setSpacing(0);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("chat_clear_history"));
    column->addWidget(new AppSheetTitle(title, this));

    AppRecordRowArgs mine;
    mine.leading = cds::iconOf(AppIcon::person, QColor(0xFF, 0x78, 0x00), this);
    mine.titleText = zk::tr(QStringLiteral("chat_del_scope_mine"));
    mine.subtitleText = zk::tr(QStringLiteral("chat_del_scope_mine_hint"));
    mine.chevron = false;
    // The value has to be exactly an int, as pick() casts to that type; anything else would read
    // as backed out.
    mine.onTap = [this] { closeOverlay(this, std::any(0)); };
    auto* mineRow = new AppRecordRow(mine, this);
    mineRow->setObjectName(QStringLiteral("chat_del_scope_mine"));
    column->addWidget(mineRow);

    AppRecordRowArgs both;
    both.leading = cds::iconOf(AppIcon::groups, supportOnly ? tc.muted() : tc.dangerAction(), this);
    both.chevron = false;
    // In the support-only case the row has no tap handler and keeps the plain title; otherwise it
    // gets its own label in the danger colour.
    if (supportOnly) {
        both.titleText = zk::tr(QStringLiteral("chat_del_scope_both"));
        both.subtitleText = zk::tr(QStringLiteral("chat_del_scope_both_support"));
    } else {
        auto* titleLabel = new QLabel(zk::tr(QStringLiteral("chat_del_scope_both")), this);
        // Keeps a translated text from being read as markup.
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(tc.dangerAction().name()));
        both.title = titleLabel;
        both.subtitleText = zk::tr(QStringLiteral("chat_del_scope_both_hint"));
        both.onTap = [this] { closeOverlay(this, std::any(1)); };
    }
    auto* bothRow = new AppRecordRow(both, this);
    // The name differs by case, so the disabled row can be told from the active one.
    bothRow->setObjectName(supportOnly ? QStringLiteral("chat_del_scope_both_support") : QStringLiteral("chat_del_scope_both"));
    bothRow->setEnabled(!supportOnly);
    column->addWidget(bothRow);
}

ChatDeleteScopeSheets::ChatDeleteScopeSheets(std::function<bool(const QString&)> supportOnly, QObject* parent)
    : QObject(parent), m_supportOnly(std::move(supportOnly)) {}

QCoro::Task<std::optional<int>> ChatDeleteScopeSheets::pick(bool direct, bool supportOnly) {
    // A group has no scope to choose: the dialog leads to 0 or none, and supportOnly plays no
    // part.
    if (!direct) {
        const bool sure = co_await cds::confirmScope(zk::tr(QStringLiteral("chat_clear_history_confirm")));
        if (sure) co_return 0;
        co_return std::nullopt;
    }
    // A direct choice comes back unconfirmed from here; confirm() adds that step.
    const std::any answer = co_await showSheet(new ChatDeleteScopeSheet(supportOnly));
    if (const int* scope = std::any_cast<int>(&answer)) co_return std::optional<int>(*scope);
    co_return std::nullopt;
}

QCoro::Task<std::optional<int>> ChatDeleteScopeSheets::confirm(bool direct, QString peerSn) {
    // The callback is asked only for direct chats. An unset one counts as "both sides allowed",
    // and testing it first avoids the exception that calling an empty std::function throws.
    const bool supportOnly = direct && m_supportOnly && m_supportOnly(peerSn);
    const std::optional<int> scope = co_await pick(direct, supportOnly);
    // A group was already confirmed inside pick(), so returning here spares it a second dialog. A
    // dismissed sheet leaves here too, as none.
    if (!scope || !direct) co_return std::optional<int>(scope);
    QString content = zk::tr(QStringLiteral("chat_clear_history_confirm"));
    // Scope 0 keeps the text a group gets; only scope 1 has its own.
    if (*scope == 1) content = zk::tr(QStringLiteral("chat_del_scope_both_confirm"));
    const bool sure = co_await cds::confirmScope(content);
    if (sure) co_return std::optional<int>(scope);
    // Declining the confirmation ends the whole question; the sheet is not shown again.
    co_return std::nullopt;
}

}  // namespace zk
