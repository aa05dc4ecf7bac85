// The dynamic linker's tables of the libraries the process has loaded: the
// relocations, read once while the library loads, and the symbols with their
// names, hash and versions, read while symbols are bound (at a load, or a
// lazily bound call's first time). Once start-up has loaded what it needs,
// their pages only sit in the resident size: about 11 MB over the app's libraries
// at the dashboard, 1.6 MB of it the module's relocations.
#pragma once

#include <cstddef>

namespace zk {

// Drops the process's pages of those tables for every loaded object (the
// PLT's relocations only where the object binds every symbol at load: a
// lazily bound one reads them at each first call). Only whole pages inside a
// read-only segment the linker never writes are dropped, so a later read (a
// library loaded, a symbol looked up) maps the file's page again. Cheap to
// call again after more code was loaded. Answers the bytes of the ranges dropped.
std::size_t releaseLoaderTables();

}  // namespace zk
