/*
 * Builds the one-row sheet and connects it to the add procedure of HomeBarNav. openHomeBarAddSheet
 * finds the device type from the asking widget's window and passes the sheet on as a callback, so
 * the nav decides whether and with what text it appears. The row's tap closes the sheet with true,
 * which becomes the awaited answer.
 */
#include "features/home/bar/ui/home_bar_add_sheet.h"

#include "core/translator.h"
#include "features/home/bar/home_bar_nav.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QLabel>

#include <memory>

namespace zk {

QCoro::Task<bool> showHomeBarAddSheet(QString title, QString subtitle, bool enabled, OverlayHost* host) {
    // The sheet is made after its row, so the row's tap reaches it through this.
    auto sheetRef = std::make_shared<QPointer<AppFormSheet>>();
    auto* glyph = new QLabel;
    glyph->setPixmap(AppIcons::icon(AppIcon::addToHome, presentThemeColor().primary(), 24).pixmap(24, 24));
    AppRecordRowArgs args;
    args.leading = glyph;
    args.titleText = zk::tr(QStringLiteral("home_bar_add_to_home"));
    args.subtitleText = std::move(subtitle);
    args.subtitleLines = 2;
    args.chevron = false;
    args.padding = QMargins(16, 12, 16, 12);
    if (enabled) {
        // Set only when enabled, so a disabled row has no way to answer true. The shared pointer
        // is filled in after the sheet is made, and it reads null once the sheet is gone, so a
        // late tap does nothing.
        args.onTap = [sheetRef] {
            if (*sheetRef) (*sheetRef)->finish(true);
        };
    }
    auto* row = new AppRecordRow(std::move(args));
    row->setObjectName(QStringLiteral("home_bar_add_to_home"));
    row->setEnabled(enabled);
    auto* sheet = new AppFormSheet({std::move(title), {}, {row}});
    *sheetRef = sheet;
    return overlayAnsweredTrue(AppFormSheet::open(sheet, host));
}

QCoro::Task<> openHomeBarAddSheet(QPointer<QWidget> context, HomeBarAddEntry entry, HomeBarNav& nav,
                                  OverlayHost* host) {
    // Both cases end with an already finished task, before the window is looked at.
    if (entry.miniApp || !context) return overlayNoAnswer();
    const QWidget* top = context->window();
    // The type comes from the top-level window, not from the asking widget, whose own size would
    // give the wrong layout.
    const int type = HomeBarNav::typeOf(top ? top->size() : QSize());
    // The host is captured by value because this callback runs after the refresh, when this
    // function has already returned.
    auto sheet = [host](QString title, QString subtitle, bool enabled) {
        return showHomeBarAddSheet(std::move(title), std::move(subtitle), enabled, host);
    };
    return nav.offerAdd(type, entry.id, std::move(entry.title), std::move(sheet), QPointer<QObject>(context.data()));
}

}  // namespace zk
