// Where the app's optional code modules (media, web view) may be loaded from,
// and the check a module file passes before it is loaded.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zk {

// Code is loaded only from a file of root or of this user that nobody else may
// change, in a folder nobody else may change. why says what failed.
bool trustedModuleFile(const QString& path, QString* why);

// The places the build gives for modules after the binary's own folder: the
// installed lib/zemko, then the build's module folder.
QStringList moduleDirs();

// The places to look for module name, in order: beside the binary, then dirs.
QStringList moduleCandidates(const char* name, const QStringList& dirs);

// Offers each trusted candidate of name, in order, to open, which answers
// whether it loaded the file (and why not). True once one loaded; otherwise
// failures says why each candidate failed, or that none was found.
bool loadTrustedModule(const char* name, const QStringList& dirs,
                       const std::function<bool(const QString& path, QString* why)>& open, QString* failures);

// The first trusted candidate of name that loads and has the C function entry,
// kept loaded for the process; null otherwise (failures as above).
using ModuleEntry = void (*)();
ModuleEntry loadTrustedEntry(const char* name, const QStringList& dirs, const char* entry, QString* failures);

}  // namespace zk
