#include "features/wallet_setup/ui/wallet_setup_parts.h"

#include "core/translator.h"
#include "features/wallet_setup/ui/wallet_secret_field.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

QWidget* walletColumn(QVBoxLayout*& col) {
    auto* inner = new QWidget;
    inner->setMaximumWidth(400);
    col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 24, 0, 24);
    col->setSpacing(12);
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(16, 0, 16, 0);
    row->addStretch(1);
    row->addWidget(inner, 100);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);
    return scroll;
}

QWidget* walletBusy(const QString& textKey) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_busy"));
    auto* col = new QVBoxLayout(box);
    col->addStretch(1);
    col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
    QLabel* text = walletParagraph(zk::tr(textKey), QStringLiteral("secondary"));
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    col->addStretch(2);
    return box;
}

QLabel* walletParagraph(const QString& text, const QString& role) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    return l;
}

QLabel* walletTitle(const QString& text) {
    QLabel* title = walletParagraph(text);
    title->setObjectName(QStringLiteral("wallet_step_title"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    title->setFont(f);
    return title;
}

QWidget* walletStepHeader(const QString& titleKey, const QString& descKey) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(6);
    col->addWidget(walletTitle(zk::tr(titleKey)));
    col->addWidget(walletParagraph(zk::tr(descKey), QStringLiteral("secondary")));
    return box;
}

QWidget* walletRiskNotice(const QString& text) {
    AppNoticeArgs notice;
    notice.icon = AppIcon::warning;
    notice.warn = true;
    notice.message = text;
    return new AppNotice(notice);
}

QPushButton* walletButton(const QString& textKey, const QString& name, const QString& variant) {
    auto* b = new QPushButton(zk::tr(textKey));
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setMinimumHeight(44);
    return b;
}

QWidget* walletMnemonicGrid(const QStringList& words) {
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("wallet_mnemonic_grid"));
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(16);
    g->setVerticalSpacing(8);
    const int rows = int((words.size() + 1) / 2);
    for (int i = 0; i < words.size(); ++i) {
        auto* cell = new QLabel(QStringLiteral("%1. %2").arg(i + 1).arg(words[i]));
        cell->setObjectName(QStringLiteral("wallet_word_%1").arg(i + 1));
        cell->setTextInteractionFlags(Qt::NoTextInteraction);
        cell->setMinimumHeight(32);
        g->addWidget(cell, i % rows, i / rows);
    }
    return grid;
}

QWidget* walletVerifyForm(const QList<int>& positions, std::function<const QStringList&()> words,
                          std::function<void()> onVerified) {
    auto* form = new QWidget;
    auto* fcol = new QVBoxLayout(form);
    fcol->setContentsMargins(0, 0, 0, 0);
    fcol->setSpacing(8);
    QList<QPair<int, WalletSecretField*>> fields;
    for (int position : positions) {
        fcol->addWidget(walletParagraph(zk::tr(QStringLiteral("wallet_verify_word"), {{QStringLiteral("n"), QString::number(position + 1)}})));
        auto* field = new WalletSecretField;
        field->setObjectName(QStringLiteral("wallet_verify_%1").arg(position + 1));
        field->setMinimumHeight(40);
        fcol->addWidget(field);
        fields.append({position, field});
    }
    QLabel* error = walletParagraph(QString(), QStringLiteral("error"));
    error->setObjectName(QStringLiteral("wallet_verify_error"));
    error->hide();
    fcol->addWidget(error);
    QPushButton* ok = walletButton(QStringLiteral("wallet_verify_ok"), QStringLiteral("wallet_verify_ok"), QStringLiteral("filled"));
    fcol->addSpacing(8);
    fcol->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, form, [fields, error, words = std::move(words), onVerified = std::move(onVerified)] {
        const QStringList& expected = words();
        for (const auto& [position, field] : fields) {
            const QString typed = field->text().trimmed().toLower();
            if (position < 0 || position >= expected.size() || typed != expected[position]) {
                error->setText(zk::tr(QStringLiteral("wallet_verify_wrong")));
                error->show();
                return;
            }
        }
        onVerified();
    });
    return form;
}

}  // namespace zk
