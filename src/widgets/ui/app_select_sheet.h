// The bottom sheet of short flat choice lists: the sheet title and one option
// row per option, the chosen one ticked; a tap closes the sheet with that row.
// Option rows (AppSelectOptionTile) are shared with the pick page's look.
//
// Object names: the list keyPrefix + "sheet-list"; each row keyPrefix + "opt-"
// + value; the title's close button "app_sheet_close".
#pragma once

#include "widgets/ui/app_record_row.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace zk {

class ElidedLabel;
class OverlayHost;

// One option as the kit's views draw it: the value in its text form.
struct AppSelectRowView {
    QString id;
    QString label;
    std::optional<QString> subtitle{};
    int depth = 0;
    bool group = false;
    bool operator==(const AppSelectRowView&) const = default;
};

// One option row: start padding indent + 16, end 16, the label and the
// subtitle on one line each, and a tick when selected.
class AppSelectOptionTile : public AppTapRow {
    Q_OBJECT
public:
    AppSelectOptionTile(const AppSelectRowView& option, bool selected, std::function<void()> onTap,
                        const QString& keyPrefix, int indent = 0, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }

private:
    bool m_selected;
};

struct AppSelectSheetArgs {
    QString title;
    QString keyPrefix;
    // Asked on every rebuild.
    std::function<std::vector<AppSelectRowView>()> source;
    std::optional<QString> selectedId;
    // Reactive sheets: calls back (bound to the given context) whenever what
    // source reads changes; the list is then rebuilt.
    std::function<void(QObject* context, std::function<void()> changed)> watch;
};

class AppSelectSheet : public QWidget {
    Q_OBJECT
public:
    explicit AppSelectSheet(AppSelectSheetArgs args, QWidget* parent = nullptr);

    QWidget* list() const { return m_list; }
    // Builds the rows again from the source.
    void rebuild();
    // Shows a sheet on host (the registered one when null) and answers the
    // tapped row's id; none when dismissed or without a host.
    static QCoro::Task<std::optional<QString>> open(AppSelectSheetArgs args, OverlayHost* host = nullptr);

Q_SIGNALS:
    void picked(const QString& id);

private:
    AppSelectSheetArgs m_args;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace zk
