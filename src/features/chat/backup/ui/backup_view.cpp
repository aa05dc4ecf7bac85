/*
 * Draws the chat backup page over its controller and passes each click on to it. The restore card
 * is built once and only updated, while the export block is thrown away and rebuilt from the
 * controller's current step, tick and busy flag. Widgets keep no state of their own apart from the
 * typed recovery code, so a click changes the controller, its Rx values report the change, and
 * rebuildExport() or refreshRestore() reads them again. The lambdas hold the controller by
 * reference, so it has to outlive the view.
 */
#include "features/chat/backup/ui/backup_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/chat/backup/backup_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace backup_view_detail {

// Plain text is forced because QLabel otherwise guesses the format, and a file name or translation
// that looks like markup would be rendered instead of shown as written.
QLabel* label(const QString& text, double points, QFont::Weight weight = QFont::Normal) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(weight);
    l->setFont(f);
    return l;
}

// The variant is kept as a dynamic property; the values passed in this file are filled, outlined
// and text.
QPushButton* button(const QString& name, const QString& text, const QString& variant, AppIcon icon) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setIcon(AppIcons::themed(icon));
    return b;
}

// A snapshot of the controller: nothing in the card listens for changes, so a new tick or busy
// state shows only because rebuildExport() replaces the whole card.
QWidget* codeCard(BackupController& c) {
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("backup_code_card"));
    card->column()->setSpacing(12);
    card->addChild(label(zk::tr(QStringLiteral("backup_code_title")), 15, QFont::Bold));
    QLabel* code = label(c.code().get(), 16);
    code->setObjectName(QStringLiteral("backup_code"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(KitTextScale::points(16));
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    // Replaces the font that label() has set, which is why the size is scaled a second time above.
    code->setFont(mono);
    // Not selectable: the copy button puts it on the clipboard through the
    // guard, which clears it again; a hand copy would stay there.
    code->setTextInteractionFlags(Qt::NoTextInteraction);
    card->addChild(code);
    AppNoticeArgs warn;
    warn.icon = AppIcon::warning;
    warn.message = zk::tr(QStringLiteral("backup_code_warn"));
    warn.danger = true;
    warn.valueKey = QStringLiteral("backup_code_warn");
    card->addChild(new AppNotice(std::move(warn)));
    QPushButton* copy = button(QStringLiteral("backup_copy"), zk::tr(QStringLiteral("copy")), QStringLiteral("text"),
                               AppIcon::copy);
    // The button is also the context object, so the connection ends with it when the card is
    // replaced.
    QObject::connect(copy, &QPushButton::clicked, copy, [&c] { c.copyCode(); });
    card->addChild(copy);
    auto* saved = new QCheckBox(zk::tr(QStringLiteral("backup_code_saved")));
    saved->setObjectName(QStringLiteral("backup_code_saved"));
    // Set before toggled is connected, so that putting the tick back in a rebuilt card does not
    // call setSaved() again.
    saved->setChecked(c.saved().get());
    QObject::connect(saved, &QCheckBox::toggled, saved, [&c](bool on) { c.setSaved(on); });
    card->addChild(saved);
    const bool busy = c.busy().get();
    QPushButton* go = button(QStringLiteral("backup_do_export"),
                             zk::tr(busy ? QStringLiteral("backup_working") : QStringLiteral("backup_do_export")),
                             QStringLiteral("filled"), AppIcon::backup);
    // Needs the tick and no running job: ticked and idle is enabled, ticked and busy is disabled
    // and reads as working. confirmTask() tests both again, so this only mirrors the rule for the
    // eye.
    go->setEnabled(c.saved().get() && !busy);
    QObject::connect(go, &QPushButton::clicked, go, [&c] { c.confirm(); });
    card->addChild(go);
    return card;
}

QWidget* doneCard(BackupController& c) {
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("backup_done_card"));
    card->column()->setSpacing(8);
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcon::checkCircle, presentThemeColor().successText(), 28,
                                     head->devicePixelRatioF()));
    row->addWidget(icon);
    // The stretch of 1 gives the text all the width that the icon leaves.
    row->addWidget(label(zk::tr(QStringLiteral("backup_saved_as")), 15, QFont::Bold), 1);
    card->addChild(head);
    QLabel* name = label(c.savedName().get(), 14);
    name->setObjectName(QStringLiteral("backup_saved_name"));
    // The name may be selected, unlike the code on the other card, so the user can copy it to look
    // for the file.
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    card->addChild(name);
    return card;
}

}  // namespace backup_view_detail

BackupView::BackupView(BackupController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    using namespace backup_view_detail;
    setObjectName(QStringLiteral("backup_view"));
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    AppNoticeArgs why;
    why.icon = AppIcon::info;
    why.message = zk::tr(QStringLiteral("backup_why"));
    why.valueKey = QStringLiteral("backup_why");
    col->addWidget(new AppNotice(std::move(why)));

    auto* exportBlock = new QWidget;
    // The export block has a layout of its own at a fixed place in the column, so emptying it
    // leaves the notice above and the restore card below untouched, including a code half typed.
    m_export = new QVBoxLayout(exportBlock);
    m_export->setContentsMargins(0, 0, 0, 0);
    col->addWidget(exportBlock);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("backup_restore_title"))));
    auto* restore = new AppFormCard;
    restore->setObjectName(QStringLiteral("backup_restore_card"));
    restore->column()->setSpacing(12);
    restore->addChild(label(zk::tr(QStringLiteral("backup_code")), 13));
    m_codeInput = new QLineEdit;
    m_codeInput->setObjectName(QStringLiteral("backup_code_input"));
    m_codeInput->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX"));
    m_codeInput->addAction(AppIcons::themed(AppIcon::key), QLineEdit::LeadingPosition);
    // Letters show as capitals while typed; the code is read case-blind anyway.
    connect(m_codeInput, &QLineEdit::textEdited, m_codeInput, [this](const QString& text) {
        // textEdited fires for the user's edits and not for setText(), so writing the capitals
        // back does not call this lambda again.
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText() moves the cursor to the end. With ABCD in the field, typing x after AB gives
        // ABxCD with the cursor at 3; it becomes ABXCD and the cursor returns to 3, ready for the
        // next letter.
        const int at = m_codeInput->cursorPosition();
        m_codeInput->setText(upper);
        m_codeInput->setCursorPosition(at);
    });
    restore->addChild(m_codeInput);
    m_pick = button(QStringLiteral("backup_pick_file"), zk::tr(QStringLiteral("backup_pick_file")),
                    QStringLiteral("outlined"), AppIcon::refresh);
    // Hands over the text as typed; the controller normalizes it and rejects a short code before
    // any file is picked.
    connect(m_pick, &QPushButton::clicked, this, [this] { m_controller.restore(m_codeInput->text()); });
    restore->addChild(m_pick);
    m_restored = label(QString(), 14);
    m_restored->setObjectName(QStringLiteral("backup_restored"));
    QPalette green = m_restored->palette();
    green.setColor(QPalette::WindowText, presentThemeColor().successText());
    m_restored->setPalette(green);
    restore->addChild(m_restored);
    col->addWidget(restore);
    col->addStretch(1);

    auto* body = new AppFormBody({column}, QMargins(16, 16, 16, 32));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, body, this));
    // The code and the saved name need no listener of their own, because the controller sets each
    // one before the step that shows it.
    controller.step().changes(this, [this](const auto&) { rebuildExport(); });
    // Either job raises busy, and each has to lock the other's button, so both halves of the page
    // are refreshed.
    controller.busy().changes(this, [this](const auto&) {
        rebuildExport();
        refreshRestore();
    });
    controller.saved().changes(this, [this](const auto&) { rebuildExport(); });
    controller.restoredCount().changes(this, [this](const auto&) { refreshRestore(); });
    // The first fill: until these two calls the export block is empty and the restored line has no
    // text.
    rebuildExport();
    refreshRestore();
    controller.refreshChrome();
}

void BackupView::rebuildExport() {
    using namespace backup_view_detail;
    // A rebuild can start from a signal of a widget it removes, such as the tick box or the start
    // button, so those widgets must not be deleted on the spot.
    clearLayoutLater(m_export);
    switch (m_controller.step().get()) {
    case 0: {
        QPushButton* start = button(QStringLiteral("backup_export"), zk::tr(QStringLiteral("backup_export")),
                                    QStringLiteral("filled"), AppIcon::download);
        connect(start, &QPushButton::clicked, this, [this] { m_controller.start(); });
        m_export->addWidget(start);
        break;
    }
    case 1: m_export->addWidget(codeCard(m_controller)); break;
    // Step 2, the last one the controller sets. No step leads back, so the done card stays for the
    // rest of the visit.
    default: m_export->addWidget(doneCard(m_controller)); break;
    }
}

void BackupView::refreshRestore() {
    m_pick->setEnabled(!m_controller.busy().get());
    const int n = m_controller.restoredCount().get();
    // Zero stands both for no restore yet and for one that brought nothing in, and the line is
    // hidden in both cases. With a count of 12 it appears and stays beside the toast, which goes
    // away.
    m_restored->setVisible(n > 0);
    m_restored->setText(zk::trCount(QStringLiteral("backup_restored"), n));
}

}  // namespace zk
