// The pieces the tabs of the device page share: the tab page (the busy view
// while a load has nothing to show yet, else the scrolling body), the device
// type's label and icon, a name with a badge, the footnote and divided rows.
#pragma once

#include "widgets/badge_tone.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zk {

class AppFormBody;
class AppFormCard;

// One tab page. Object names: "device_tab_page_<n>", "device_tab_busy_<n>",
// "device_tab_body_<n>".
class DeviceTabPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBusyDelayMs = 200;

    explicit DeviceTabPage(int index, QWidget* parent = nullptr);

    // Replaces the body's content with blocks (top to bottom).
    void setContent(const QList<QWidget*>& blocks);
    // The busy view instead of the body; it shows after a short delay.
    void setBusy(bool busy);
    AppFormBody* body() const { return m_body; }

private:
    int m_index;
    AppFormBody* m_body;
    QWidget* m_content;
    QVBoxLayout* m_box;
    QVBoxLayout* m_pageBox;
    QPointer<QWidget> m_busy;
};

namespace device_page_parts {

QString deviceTypeKey(int devicetype);
AppIcon deviceTypeIcon(int devicetype);

QLabel* glyph(AppIcon icon, const QColor& color, int size = 24);
QLabel* plainText(const QString& text, qreal pointSize, bool wrap = true);
// The muted 12-point text under cards and in hints.
QLabel* footnote(const QString& text);
// The name on one line (cut with an ellipsis), followed by a badge when badge text is given.
QWidget* nameWithBadge(const QString& name, const QString& badgeText, const QString& badgeKey,
                       BadgeTone tone = BadgeTone::primary);
// A form card under a value key holding the rows with dividers (indent 56) between them.
AppFormCard* dividedCard(const QString& key, const QList<QWidget*>& rows);

}  // namespace device_page_parts

}  // namespace zk
