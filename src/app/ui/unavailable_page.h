// The page shown by a route whose own page is not part of this build yet: a
// centred icon, the route's title and "This page is not available yet".
#pragma once

#include "core/rx.h"

#include <QWidget>

namespace zk {

struct RoutePage;
struct ShellSlots;

class UnavailablePage : public QWidget {
    Q_OBJECT
public:
    // title: the route's translated title ("" for none). withBar: a top bar with
    // a back button, for routes that are not inside a shell with a bar of its own.
    UnavailablePage(const QString& title, bool withBar, QWidget* parent = nullptr);
    // Page builder for any route: the route's title, a bar for top-level routes;
    // inside "/main" or "/pay" the title goes to that shell's bar (of shells).
    static QWidget* build(const RoutePage& page, QWidget* parent, const ShellSlots* shells = nullptr);

private:
    Rx<QString> m_title;
};

}  // namespace zk
