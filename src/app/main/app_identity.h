// The names the app runs under: its data, settings and cache folders and the
// desktop entry follow them, so whatever starts the app's code sets the same.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace zk {

inline void nameApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zem Ko"));
    QCoreApplication::setApplicationName(QStringLiteral("Zem Ko"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zemko"));
}

}  // namespace zk
