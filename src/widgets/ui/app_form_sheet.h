// The bottom-sheet form: a title row with its close button, then a scrolling
// body of the subtitle, the fields 16 points apart and the footer action
// stretched to full width. The title row takes at most half the sheet's height
// and scrolls on its own, so a very long title never pushes the fields out of
// reach. Shown on the window's OverlayHost as a bottom entry.
//
// Object names: "app_form_sheet", "app_form_sheet_title" (the title row),
// "app_form_sheet_close", "app_form_sheet_body", "app_sheet_subtitle".
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>

class QScrollArea;

namespace zk {

class AppSheetTitle;
class OverlayEntry;
class OverlayHost;

struct AppFormSheetArgs {
    QString title;
    QString subtitle{};
    QList<QWidget*> children{};  // the sheet takes them
    QWidget* footer = nullptr;
};

class AppFormSheet : public QWidget {
    Q_OBJECT
public:
    explicit AppFormSheet(AppFormSheetArgs args, QWidget* parent = nullptr);

    AppSheetTitle* titleRow() const { return m_title; }
    QScrollArea* titleArea() const { return m_titleArea; }
    QScrollArea* body() const { return m_body; }

    // Pushes the sheet as a bottom entry on host (the registered one when null);
    // null without a host, and the sheet is then deleted.
    static OverlayEntry* present(AppFormSheet* sheet, OverlayHost* host = nullptr);
    // Shows the sheet and waits for its answer (empty when dismissed or without a host).
    static QCoro::Task<std::any> open(AppFormSheet* sheet, OverlayHost* host = nullptr);
    // Closes the entry the sheet stands in with result; false when it stands in none.
    bool finish(std::any result = {});
    // A bottom sheet opens at a scroll area's few lines; this makes the sheet take
    // the height of its title and rows instead, up to what entry (the overlay entry
    // it stands in) leaves, so its buttons show without scrolling. Follows both as
    // they change; lives as long as entry.
    static void fitToRows(AppFormSheet* sheet, QWidget* entry);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void limitTitle();

    AppSheetTitle* m_title = nullptr;
    QScrollArea* m_titleArea = nullptr;
    QScrollArea* m_body = nullptr;
};

}  // namespace zk
