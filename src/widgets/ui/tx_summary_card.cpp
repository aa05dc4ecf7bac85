/*
 * Builds a payment summary as a list of widgets from top to bottom, then stacks that list either
 * straight into the frame or inside a form card. The constructor asks valid() first and reads the
 * operation, payee and amount on the valid branch alone, so identity() works on a checked summary.
 * signedOp() picks both the operation label and the layout of the payee row. Texts and label
 * colours are set while the card is built, and there is no setter, so a different summary needs a
 * new card.
 */
#include "widgets/ui/tx_summary_card.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <optional>

#include <exception>

namespace zk {

namespace tx_summary_card_detail {

// The skin colour at alpha 200 (dark) or 160.
QColor mutedText() { return presentThemeColor().soft(); }

// Plain text format matters here: a nickname such as "<b>x</b>" appears as typed, where QLabel's
// automatic format would read it as rich text. The label starts without a parent, so the caller
// must put it in a layout or own it.
QLabel* text(const QString& value, const QString& key, int px, QFont::Weight weight = QFont::Normal,
             bool muted = false) {
    auto* l = new QLabel(value);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(KitTextScale::pixels(px));
    f.setWeight(weight);
    l->setFont(f);
    // The muted colour is copied into the palette once, while RoundMark below asks for the theme
    // colours at each paint.
    if (muted) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, mutedText());
        l->setPalette(p);
    }
    return l;
}

// A round avatar of radius 20: an icon on the field fill, or the first letter
// of a name when no icon is given.
class RoundMark : public QWidget {
public:
    // Trimming here keeps a leading blank from becoming the avatar's letter; a name of spaces
    // turns empty and is drawn as "?".
    RoundMark(const QString& name, std::optional<AppIcon> icon) : m_name(name.trimmed()), m_icon(icon) {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& tc = presentThemeColor();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_icon ? tc.fieldFill() : tc.primary());
        p.drawEllipse(rect());
        if (m_icon) {
            // A 20 pixel icon in the 40 pixel circle leaves (40 - 20) / 2 = 10 on each side, hence
            // the offset below. The device pixel ratio goes along for high-density screens.
            const QPixmap pm = AppIcons::pixmap(*m_icon, tc.muted(), 20, devicePixelRatioF());
            p.drawPixmap(10, 10, pm);
            return;
        }
        QFont f = font();
        f.setPixelSize(KitTextScale::pixels(18));
        f.setBold(true);
        p.setFont(f);
        p.setPen(tc.onPrimary());
        p.drawText(rect(), Qt::AlignCenter, m_name.isEmpty() ? QStringLiteral("?") : m_name.left(1).toUpper());
    }

private:
    QString m_name;
    std::optional<AppIcon> m_icon;
};

// Makes the payee row, parentless until the caller adds it. op must be the signed operation, since
// it decides between the two layouts.
QWidget* identity(const TxSummary& tx, const QString& op) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("tx_summary_identity"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    // A shop payment is one line: the storefront icon and the shop's name inside a translated
    // sentence. It returns before the number and real name lines are made.
    if (op == QLatin1String("shoppay")) {
        h->addWidget(new RoundMark({}, AppIcon::storefront), 0, Qt::AlignVCenter);
        QLabel* payee = text(zk::tr(QStringLiteral("approval_tx_payee_shop"), {{QStringLiteral("name"), tx.payeeNick}}),
                             QStringLiteral("tx_summary_payee"), 16, QFont::DemiBold);
        payee->setWordWrap(true);
        h->addWidget(payee, 1);
        return row;
    }
    // An empty nickname falls back to payeeSn, which then gives the avatar its letter too and
    // appears twice: in the heading and in the line below it.
    const QString shown = tx.payeeNick.isEmpty() ? tx.payeeSn : tx.payeeNick;
    h->addWidget(new RoundMark(shown, std::nullopt), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel* payee = text(zk::tr(QStringLiteral("approval_tx_payee")) + QLatin1Char(' ') + shown,
                         QStringLiteral("tx_summary_payee"), 16, QFont::DemiBold);
    payee->setWordWrap(true);
    col->addWidget(payee);
    col->addSpacing(2);
    QLabel* sn = text(zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + tx.payeeSn, QStringLiteral("tx_summary_sn"), 12,
                      QFont::Normal, true);
    // Starts from the label's own font so the 12 pixel size set by text() is kept; Qt tries the
    // families in the order given.
    QFont mono = sn->font();
    mono.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                      QStringLiteral("Roboto Mono")});
    sn->setFont(mono);
    sn->setWordWrap(true);
    col->addWidget(sn);
    if (!tx.payeeName.isEmpty()) {
        QLabel* real = text(zk::tr(QStringLiteral("approval_tx_realname"), {{QStringLiteral("name"), tx.payeeName}}),
                            QStringLiteral("tx_summary_realname"), 12, QFont::Normal, true);
        real->setWordWrap(true);
        col->addWidget(real);
    }
    // The labels in col get row as their parent at this point, because col belonged to no widget
    // while it was filled.
    h->addLayout(col, 1);
    return row;
}

}  // namespace tx_summary_card_detail

namespace tsc = tx_summary_card_detail;

// Translates on each call; the static table holds translation keys, not finished texts, so a
// language change is not frozen into it.
QString TxSummaryCard::opLabel(const QString& operation) {
    static const QHash<QString, QString> keys{
        {QStringLiteral("transfer"), QStringLiteral("approval_tx_op_transfer")},
        {QStringLiteral("scanpay"), QStringLiteral("approval_tx_op_scanpay")},
        {QStringLiteral("paycode"), QStringLiteral("approval_tx_op_paycode")},
        {QStringLiteral("shoppay"), QStringLiteral("approval_tx_op_shoppay")},
    };
    return zk::tr(keys.value(operation, QStringLiteral("approval_tx_invalid")));
}

// Formats the signed amount for display. With an empty symbol the prefix is the asset and a blank,
// so asset "ABC" gives "ABC "; a symbol is used as it stands, without a blank. Negative decimals
// count as 0.
QString TxSummaryCard::amountText(const TxSummary& tx) {
    const QString asset = tx.signedAsset();
    const QString prefix = tx.symbol.isEmpty() ? asset + QLatin1Char(' ') : tx.symbol;
    return AppAmountText::assetText(QStringView(tx.signedAmount()), std::max(0, tx.decimals),
                                    asset == QLatin1String("PTS"), prefix);
}

TxSummaryCard::TxSummaryCard(const TxSummary& summary, bool embedded, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("tx_summary_card"));
    QList<QWidget*> parts;
    QLabel* title = tsc::text(zk::tr(QStringLiteral("approval_tx_title")), QStringLiteral("tx_summary_title"), 12,
                              QFont::Normal, true);
    title->setWordWrap(false);
    parts << title;
    // Spacers are widgets rather than layout spacing because the same list also goes to
    // AppFormCard, which takes widgets. The box itself has spacing 0, so these heights are the
    // distances in the embedded column.
    auto gap = [&parts](int h) {
        auto* g = new QWidget;
        g->setFixedHeight(h);
        parts << g;
    };
    // Nothing from the summary is displayed on this branch, so a broken one cannot appear with a
    // plausible payee or amount.
    if (!summary.valid()) {
        gap(6);
        AppNoticeArgs a;
        a.icon = AppIcon::error;
        a.danger = true;
        a.message = zk::tr(QStringLiteral("approval_tx_invalid"));
        a.valueKey = QStringLiteral("tx_summary_invalid");
        parts << new AppNotice(std::move(a));
    } else {
        const QString op = summary.signedOp();
        gap(6);
        parts << tsc::text(opLabel(op), QStringLiteral("tx_summary_op"), 16, QFont::Bold);
        gap(10);
        parts << tsc::identity(summary, op);
        gap(10);
        QString amount;
        // If formatting throws, amount stays empty and the label is still added under its object
        // name, so the card is built to the end.
        try {
            amount = amountText(summary);
        } catch (const std::exception&) {
            // valid() checked the amount's digits; nothing to show otherwise.
        }
        parts << tsc::text(amount, QStringLiteral("tx_summary_amount"), 16, QFont::Bold);
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (embedded) {
        for (QWidget* w : parts) box->addWidget(w);
        return;
    }
    box->addWidget(new AppFormCard(parts));
}

}  // namespace zk
