// Pieces the three entity pages share: the kit glyph of a verification icon,
// plain labels, the tappable tile of a line or an application, labelled rows
// and the full-width buttons with their busy spinner.
#pragma once

#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zk {

class EntitySummaryPage;
enum class VerifyIcon;

// Lays view (named name) out around the page's content box, kept for the
// page's life, and calls rebuild on every phase and summary; answers the box.
QVBoxLayout* entitySummaryBox(QWidget* view, EntitySummaryPage& page, const QString& name,
                              const std::function<void()>& rebuild);

// Empties box (its widgets go later: the control that asked may still be on
// the stack) and fills it by the page's phase: the busy logo, the error state
// with a retry (keys errorKey and retryKey), or the form body of ready().
void entityPhaseContent(QWidget* view, QVBoxLayout* box, EntitySummaryPage& page, const QString& errorKey,
                        const QString& retryKey, const std::function<QWidget*()>& ready);

AppIcon entityIcon(VerifyIcon icon);

// Plain text of points size; muted when faint; wrapped up to lines (1: elided to one line).
QLabel* entityText(const QString& text, double points, bool faint = false, const QString& key = {});

// A tappable row: the title, its badges, its detail lines and a chevron.
QWidget* entityTile(const QString& key, const QString& title, const QList<QWidget*>& badges,
                    const QStringList& details, std::function<void()> onTap);

// A label over its value ("-" when empty).
QWidget* entityRow(const QString& labelKey, const QString& value, const QString& key = {});

// A full-width button: "filled", "outlined" or "dangerOutlined"; with busy it
// shows a spinner in place of its label.
QPushButton* entityButton(const QString& text, const QString& key, const QString& variant, bool enabled, bool busy,
                          std::function<void()> onTap);

// The country's name in the built-in table, else the code itself.
QString entityCountryName(const QString& code);

}  // namespace zk
