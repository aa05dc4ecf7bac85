// The icon vocabulary of catalogue services and home bar cells (icon names as
// the server sends them) and the boxed service icon both draw.
#pragma once

#include "widgets/ui/app_icons.h"

#include <QString>
#include <QWidget>

namespace zk {

// The glyph of a service icon name; the "apps" glyph for an unknown or empty name.
AppIcon serviceIconOf(const QString& name);

// A square with corners rounded by a fifth of its side, the primary colour at
// 12% behind the glyph at 55% of the side.
class ServiceBoxIcon : public QWidget {
    Q_OBJECT
public:
    ServiceBoxIcon(AppIcon glyph, int size, QWidget* parent = nullptr);
    AppIcon glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppIcon m_glyph;
    int m_size;
};

}  // namespace zk
