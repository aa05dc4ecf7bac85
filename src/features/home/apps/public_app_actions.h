// What a tap on a public app does, shared by the public list and the panel:
// opening it (it becomes the current app) and adding it to the user's list,
// with the toast the user sees when the view asking is still shown.
#pragma once

#include "features/home/apps/apps_actions.h"

#include <QPointer>

namespace zk {

void openPublicApp(const AppsActions& actions, const PublicApp& app);
// shownBy: the view that asked; no toast once it is gone.
void addPublicApp(const AppsActions& actions, qint64 id, QPointer<QObject> shownBy);

}  // namespace zk
