// Where the app's optional code modules (media, web view) may be loaded from,
// and the check a module file passes before it is loaded.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// Code is loaded only from a file of root or of this user that nobody else may
// change, in a folder nobody else may change. why says what failed.
bool trustedModuleFile(const QString& path, QString* why);

// The places to look for module name, in order: beside the binary, then dirs.
QStringList moduleCandidates(const char* name, const QStringList& dirs);

}  // namespace zk
