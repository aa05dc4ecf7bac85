/*
 * Lays out a pack difference as the rows of a sheet and turns the adopt button into a yes-or-no
 * answer. open() makes the sheet, whose constructor has sheetArgs() prepare title, rows and footer
 * for the base class, then presents it and returns a task for the answer. Nothing is adopted here:
 * the caller has to act on true.
 */
#include "page_parts/shop/editing/ui/shop_cap_pack_diff_sheet.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "page_parts/shop/editing/shop_cap_pack_texts.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_cap_pack_diff_sheet_detail {

// Wraps only when more than one line is allowed. With a line spacing of 18 and three lines the
// height limit is 18 * 3 + 4 = 58 pixels.
QLabel* line(const QString& text, const char* role, int lines, double points) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    return l;
}

QWidget* denseRow(const QString& key, const QString& title, const QString& subtitle) {
    AppRecordRowArgs a;
    a.title = line(title, "", 1, 14);
    if (!subtitle.isEmpty()) {
        a.subtitle = line(subtitle, "muted", 2, 12);
        a.subtitleLines = 2;
    }
    a.chevron = false;
    a.padding = QMargins(0, 6, 0, 6);
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(key);
    return row;
}

QList<QWidget*> children(const ShopCapPackDiffArgs& args) {
    const ShopPackDiff& diff = args.diff;
    // Falls back to the code when nameOf answers with an empty name or was not given; calling an
    // empty std::function would throw.
    auto name = [&](const QString& code) {
        const QString n = args.nameOf ? args.nameOf(code) : QString();
        return n.isEmpty() ? code : n;
    };
    QList<QWidget*> out;
    if (diff.empty()) {
        QLabel* empty = line(zk::tr(QStringLiteral("shopcap_pack_diff_empty")), "muted", 3, 14);
        empty->setObjectName(QStringLiteral("shopcap_pack_diff_empty"));
        out << empty;
    }
    // A section is added only when it has rows, so no heading stands over an empty card.
    if (!diff.capsOn.isEmpty()) {
        out << new AppFormSection(zk::tr(QStringLiteral("shopcap_pack_diff_caps")), false);
        QList<QWidget*> rows;
        for (const QString& code : diff.capsOn)
            rows << denseRow(QStringLiteral("shopcap_pack_diff_cap_") + code, name(code), QString());
        out << appDividedCard(rows, QStringLiteral("shopcap_pack_diff_caps"), QMargins(16, 4, 16, 4));
    }
    if (!diff.params.isEmpty()) {
        out << new AppFormSection(zk::tr(QStringLiteral("shopcap_pack_diff_params")), false);
        QList<QWidget*> rows;
        // The object name needs the capability too, since two of them may share a parameter key:
        // cap "a" with key "max" ends in "_p_a_max".
        for (const ShopPackParamDiff& p : diff.params)
            rows << denseRow(QStringLiteral("shopcap_pack_diff_p_") + p.cap + QLatin1Char('_') + p.key,
                             p.name.isEmpty() ? p.key : p.name, shopPackChangeText(p.oldValue, p.newValue));
        out << appDividedCard(rows, QStringLiteral("shopcap_pack_diff_params"), QMargins(16, 4, 16, 4));
    }
    // This note takes the place of the adopt button for users who may not adopt. An empty
    // difference gets neither.
    if (!args.mayAdopt && !diff.empty()) {
        auto* note = new QWidget;
        auto* col = new QVBoxLayout(note);
        col->setContentsMargins(0, 12, 0, 0);
        QLabel* text = line(zk::tr(QStringLiteral("shopcap_readonly")), "muted", 3, 12);
        col->addWidget(text);
        note->setObjectName(QStringLiteral("shopcap_pack_diff_readonly"));
        out << note;
    }
    return out;
}

AppFormSheetArgs sheetArgs(const ShopCapPackDiffArgs& args) {
    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("shopcap_pack_diff_title"));
    a.subtitle = zk::tr(QStringLiteral("shopcap_pack_diff_hint"));
    a.children = children(args);
    if (args.mayAdopt && !args.diff.empty()) {
        auto* b = new QPushButton(zk::tr(QStringLiteral("shopcap_pack_adopt")));
        b->setObjectName(QStringLiteral("shopcap_pack_adopt"));
        b->setProperty("variant", QStringLiteral("filled"));
        a.footer = b;
    }
    return a;
}

}  // namespace shop_cap_pack_diff_sheet_detail

ShopCapPackDiffSheet::ShopCapPackDiffSheet(ShopCapPackDiffArgs args, QWidget* parent)
    : AppFormSheet(shop_cap_pack_diff_sheet_detail::sheetArgs(args), parent) {
    setObjectName(QStringLiteral("shop_cap_pack_diff_sheet"));
    // The button was made before the sheet existed, so it is found by its object name, which must
    // match the one in sheetArgs(). Without a footer findChild() gives null and nothing is
    // connected.
    if (auto* adopt = findChild<QPushButton*>(QStringLiteral("shopcap_pack_adopt")))
        connect(adopt, &QPushButton::clicked, this, [this] { finish(true); });
}

QCoro::Task<bool> ShopCapPackDiffSheet::open(ShopCapPackDiffArgs args, OverlayHost* host) {
    auto* sheet = new ShopCapPackDiffSheet(std::move(args));
    OverlayEntry* entry = AppFormSheet::present(sheet, host);
    // A sheet that could not be presented counts as not adopted.
    if (!entry) return readyTask(false);
    AppFormSheet::fitToRows(sheet, entry);  // as tall as its rows, up to the window
    return overlayAnsweredTrue(overlayEntryAnswer(entry));
}

}  // namespace zk
