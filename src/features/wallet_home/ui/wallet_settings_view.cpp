/*
 * Draws the settings page by building a fresh widget tree from the controller's current state and
 * swapping it into m_stack. Changes reported by the notifiers watched in the constructor are
 * gathered into one queued rebuild(), which picks a loading, error or ready page. The password
 * message and busy state bypass that path and update their own widgets in place. Clicks go
 * straight to the controller through a raw pointer, so the controller must outlive the view.
 */
#include "features/wallet_home/ui/wallet_settings_view.h"
#include "page_parts/wallet/ui/wallet_page_frame.h"

#include "core/translator.h"
#include "page_parts/wallet/ui/wallet_address_text.h"
#include "page_parts/wallet/wallet_labels.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace wallet_settings_view_detail {

// Plain text keeps Qt from reading markup in the string as rich text. The label comes back without
// a parent, so the caller has to place it in a layout that takes it over.
QLabel* heading(const QString& text) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The name is used as given, while the placeholder is a translation key. Input beyond 64
// characters is cut by the field itself, pasted text included, and the hints ask input methods not
// to store or predict what is typed.
QLineEdit* secret(const QString& name, const QString& placeholderKey) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    e->setPlaceholderText(zk::tr(placeholderKey));
    e->setMaxLength(64);
    return e;
}

}  // namespace wallet_settings_view_detail

WalletSettingsView::WalletSettingsView(WalletSettingsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_settings_view"));
    m_stack = walletViewStack(this);
    // Queuing lets a click handler return before the page holding its button is replaced. If three
    // notifiers fire in a row, the first sets m_pending and the other two return at once, giving
    // one rebuild. With this as context, a queued call is dropped if the view is destroyed first.
    auto soon = [this] {
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    // Only these values trigger a rebuild. Others read while building, such as addresses(),
    // backedUp() and listError(), appear with the next one.
    for (RxNotifier* n : {m_controller.phase().notifier(), m_controller.visibility().notifier(), m_controller.savingFamily().notifier(),
                          m_controller.deleting().notifier(), m_controller.passwordDone().notifier()})
        connect(n, &RxNotifier::changed, this, soon);
    rebuild();
}

void WalletSettingsView::rebuild() {
    // Cleared before the state is read, so a change arriving during the build queues another
    // rebuild instead of being lost.
    m_pending = false;
    WalletSettingsController* c = &m_controller;
    QWidget* page = nullptr;
    // Each phase has to set page; a new enum value without a case here would pass null to
    // walletSwapPage.
    switch (c->phase().get()) {
    case WalletSettingsPhase::loading:
        page = new QWidget;
        (new QVBoxLayout(page))->addWidget(new AppLogoBusy, 0, Qt::AlignCenter);
        break;
    case WalletSettingsPhase::error: {
        AppErrorStateArgs args;
        args.message = c->error().get();
        args.messageKey = QStringLiteral("wallet_settings_error");
        args.onRetry = [c] { c->reload(); };
        page = new AppErrorState(args);
        break;
    }
    case WalletSettingsPhase::ready:
        page = buildReady();
        break;
    }
    // Focus moves to the view itself before the old page goes, so Qt does not hand it to some
    // other widget when the focused field disappears.
    if (QWidget* focus = focusWidget(); focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
}

// Returns a page without a parent, filled with a snapshot of the controller's state; rebuild()
// hands it to the stack.
QWidget* WalletSettingsView::buildReady() {
    namespace d = wallet_settings_view_detail;
    WalletSettingsController* c = &m_controller;
    auto* inner = new QWidget;
    inner->setMaximumWidth(560);
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 32);
    col->setSpacing(12);

    // keyItems() decides here between the backup and password card and a notice, and further down
    // whether the delete button exists.
    if (c->keyItems()) {
        auto* security = new AppFormCard;
        security->column()->setSpacing(8);  // the password fields apart from each other and the button
        security->addChild(d::heading(zk::tr(QStringLiteral("wallet_settings_security"))));
        auto* backup = new QPushButton(zk::tr(c->backedUp().get() ? QStringLiteral("wallet_settings_backed_up")
                                                                  : QStringLiteral("wallet_settings_backup_now")));
        backup->setObjectName(QStringLiteral("wallet_settings_backup"));
        backup->setProperty("variant", c->backedUp().get() ? QStringLiteral("text") : QStringLiteral("outlined"));
        connect(backup, &QPushButton::clicked, this, [c] { c->openBackup(); });
        security->addChild(backup);
        security->addChild(d::heading(zk::tr(QStringLiteral("wallet_settings_change_password"))));
        QLineEdit* oldField = d::secret(QStringLiteral("wallet_settings_pw_old"), QStringLiteral("wallet_settings_pw_old"));
        QLineEdit* newField = d::secret(QStringLiteral("wallet_settings_pw_new"), QStringLiteral("wallet_settings_pw_new"));
        security->addChild(oldField);
        security->addChild(newField);
        auto* message = new QLabel;
        message->setObjectName(QStringLiteral("wallet_settings_pw_message"));
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        message->setProperty("textRole", QStringLiteral("error"));
        // Subscribed directly because a rebuild would replace both password fields and lose typed
        // text. An empty message hides the label so it takes no room.
        c->passwordMessage().subscribe(message, [message](const QString& text) {
            message->setText(text);
            message->setVisible(!text.isEmpty());
        });
        security->addChild(message);
        auto* submit = new QPushButton(zk::tr(QStringLiteral("wallet_settings_pw_submit")));
        submit->setObjectName(QStringLiteral("wallet_settings_pw_submit"));
        submit->setProperty("variant", QStringLiteral("filled"));
        c->passwordBusy().subscribe(submit, [submit](bool busy) { submit->setEnabled(!busy); });
        connect(submit, &QPushButton::clicked, this, [c, oldField, newField] {
            // Both texts are copied before the fields are cleared, and cleared before submitting,
            // so the passwords leave the widgets whatever the outcome and a failed attempt is
            // typed again.
            const QString o = oldField->text();
            const QString n = newField->text();
            oldField->clear();
            newField->clear();
            c->submitPassword(o, n);
        });
        security->addChild(submit);
        col->addWidget(security);
    } else {
        AppNoticeArgs none;
        none.message = zk::tr(QStringLiteral("wallet_settings_no_wallet"));
        none.valueKey = QStringLiteral("wallet_settings_no_wallet");
        col->addWidget(new AppNotice(none));
    }

    auto* visibility = new AppFormCard;
    visibility->column()->setSpacing(8);
    visibility->addChild(d::heading(zk::tr(QStringLiteral("wallet_settings_visibility"))));
    if (!c->listError().get().isEmpty()) {
        auto* err = new QLabel(c->listError().get());
        err->setTextFormat(Qt::PlainText);
        err->setProperty("textRole", QStringLiteral("error"));
        visibility->addChild(err);
    }
    // The local copy keeps both iterators on the same map for the whole loop. QMap orders the rows
    // by family key.
    const QMap<QString, QString> addresses = c->addresses().get();
    for (auto it = addresses.cbegin(); it != addresses.cend(); ++it) {
        const QString family = it.key();
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("wallet_settings_addr_") + family);
        auto* rc = new QVBoxLayout(row);
        rc->setContentsMargins(0, 4, 0, 4);
        rc->addWidget(d::heading(walletFamilyLabel(family)));
        WalletAddressTextArgs text;
        text.text = it.value();
        text.pointSize = 12;
        rc->addWidget(new WalletAddressText(text));
        // Who may see it: the present choice, a tap opens the picker.
        const int current = c->visibility().get().value(family, 1);
        const bool saving = c->savingFamily().get() == family;
        auto* choice = new QPushButton(walletVisibilityLabel(current));
        choice->setObjectName(QStringLiteral("wallet_set_vis_") + family);
        choice->setProperty("variant", QStringLiteral("outlined"));
        choice->setIcon(AppIcons::themed(AppIcon::chevronRight));
        choice->setLayoutDirection(Qt::RightToLeft);
        // One save blocks all rows: while savingFamily() is "evm", the buttons of the other
        // families are disabled too.
        choice->setEnabled(!saving && c->savingFamily().get().isEmpty());
        choice->setProperty("visibilityValue", current);
        connect(choice, &QPushButton::clicked, this, [c, family] { c->openVisibility(family); });
        rc->addWidget(choice, 0, Qt::AlignLeft);
        visibility->addChild(row);
    }
    // The empty text needs a list without an error, so a failed load is not presented as having no
    // addresses.
    if (addresses.isEmpty() && c->listError().get().isEmpty()) {
        auto* none = new QLabel(zk::tr(QStringLiteral("wallet_settings_no_addresses")));
        none->setProperty("textRole", QStringLiteral("secondary"));
        visibility->addChild(none);
    }
    col->addWidget(visibility);

    if (c->keyItems()) {
        auto* remove = new QPushButton(zk::tr(QStringLiteral("wallet_delete")));
        remove->setObjectName(QStringLiteral("wallet_settings_delete"));
        remove->setProperty("variant", QStringLiteral("dangerOutlined"));
        remove->setMinimumHeight(40);
        remove->setEnabled(!c->deleting().get());
        connect(remove, &QPushButton::clicked, this, [c] { c->startDelete(); });
        col->addWidget(remove);
    }
    col->addStretch(1);
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The 100 to 1 stretch gives inner nearly the full width until its 560 limit, then the sides
    // share the rest: a 760 wide viewport leaves 100 on each side.
    row->addWidget(inner, 100);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    // Without this the content would keep its own size hint and the centring would not follow the
    // viewport.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);
    return scroll;
}

}  // namespace zk
