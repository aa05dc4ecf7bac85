/*
 * Two questions the wallet settings ask: which visibility a family gets, answered by tapping one
 * of three tiles, and whether to really delete, answered in a confirm dialog whose button opens
 * only after a word is typed. Both return a task with the user's answer and change nothing
 * themselves. The typed check lives in the dialog's body widget, which finds the dialog's own
 * buttons by object name once it is shown.
 */
#include "page_parts/wallet/parts/ui/wallet_settings_sheets.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "page_parts/wallet/parts/wallet_labels.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>
#include <memory>

namespace zk {

namespace wallet_settings_sheets_detail {

// The typed confirmation's body: it takes over the dialog's buttons once
// shown, so delete stays closed until the word matches.
class TypedBody : public QWidget {
public:
    // The same word appears in the description and the placeholder and is later compared with the
    // input, so the user is told exactly what is checked.
    explicit TypedBody(QString word) : m_word(std::move(word)) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        auto* desc = new QLabel(zk::tr(QStringLiteral("wallet_broken_type_desc"), {{QStringLiteral("word"), m_word}}));
        desc->setObjectName(QStringLiteral("dialog_content"));
        desc->setTextFormat(Qt::PlainText);
        desc->setWordWrap(true);
        col->addWidget(desc);
        m_input = new QLineEdit;
        m_input->setObjectName(QStringLiteral("wallet_typed_input"));
        m_input->setPlaceholderText(zk::tr(QStringLiteral("wallet_broken_type_label"), {{QStringLiteral("word"), m_word}}));
        m_input->addAction(AppIcons::themed(AppIcon::trash), QLineEdit::LeadingPosition);
        // The word has to fit in 64 characters, since a longer one could not be typed in full.
        m_input->setMaxLength(64);
        col->addWidget(m_input);
        connect(m_input, &QLineEdit::textChanged, this, [this] { follow(); });
    }

protected:
    // In the constructor the body has no parent, so the dialog's buttons cannot be reached before
    // this point. Calling follow here sets the confirm button's state before anything is typed.
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        follow();
        m_input->setFocus(Qt::OtherFocusReason);
    }

private:
    // The dialog's frame holds this body and its two buttons.
    QWidget* frame() const {
        // Climbs from the parent until an ancestor contains the confirm button. If none does, the
        // topmost ancestor is returned; the result is null only when the body has no parent.
        QWidget* top = parentWidget();
        while (top && top->parentWidget() && !top->findChild<QPushButton*>(QStringLiteral("confirm_dialog_ok"))) top = top->parentWidget();
        return top;
    }
    // Runs when the body is shown and on each change of the text. The buttons are looked up only
    // while m_ok is null.
    void follow() {
        QWidget* f = frame();
        if (!f) return;
        if (!m_ok) {
            // The lookup must come before the renaming below, because afterwards the button no
            // longer answers to confirm_dialog_ok; later calls rely on the stored pointer.
            m_ok = f->findChild<QPushButton*>(QStringLiteral("confirm_dialog_ok"));
            if (QPushButton* cancel = f->findChild<QPushButton*>(QStringLiteral("confirm_dialog_cancel")))
                cancel->setObjectName(QStringLiteral("wallet_typed_cancel"));
            if (m_ok) m_ok->setObjectName(QStringLiteral("wallet_typed_ok"));
        }
        if (m_ok) m_ok->setEnabled(walletTypedWordMatches(m_input->text(), m_word));
    }

    QString m_word;
    QLineEdit* m_input = nullptr;
    // The button belongs to the dialog, not to this body; the QPointer turns null if it is
    // destroyed first.
    QPointer<QPushButton> m_ok;
};

}  // namespace wallet_settings_sheets_detail

// A current value outside 1 to 3 leaves every tile unselected, and all three can still be picked.
AppFormSheet* walletVisibilitySheet(const QString& family, int current) {
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("wallet_visibility_title"));
    args.subtitle = walletFamilyLabel(family);
    // The tiles come before the sheet that holds them.
    auto sheet = std::make_shared<QPointer<AppFormSheet>>();
    for (int value = 1; value <= 3; ++value) {
        WalletChoiceTileArgs tile;
        tile.title = walletVisibilityLabel(value);
        tile.subtitle = walletTileSubtitle(walletVisibilityDescription(value));
        tile.selected = value == current;
        tile.key = QStringLiteral("wallet_vis_%1").arg(value);
        // The tile's value is captured by copy, and finish must get an int because
        // walletAskVisibilityDefault reads the answer as one.
        tile.onTap = [sheet, value] {
            if (*sheet) (*sheet)->finish(value);
        };
        args.children << new WalletChoiceTile(std::move(tile));
    }
    auto* built = new AppFormSheet(std::move(args));
    *sheet = built;
    return built;
}

// Builds and opens the sheet during the call; only the answer arrives later through the task.
QCoro::Task<std::optional<int>> walletAskVisibilityDefault(QString family, int current, OverlayHost* host) {
    return overlayAnswerAs<int>(AppFormSheet::open(walletVisibilitySheet(family, current), host));
}

// The body is created without a parent and handed to the dialog. The result comes from the
// dialog's buttons; the body only decides whether the confirm button can be pressed.
QCoro::Task<bool> walletTypedConfirmDefault(QString word) {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_broken_type_title"));
    args.confirmText = zk::tr(QStringLiteral("wallet_delete"));
    args.danger = true;
    return confirmDialog(std::move(args), new wallet_settings_sheets_detail::TypedBody(std::move(word)));
}

}  // namespace zk
