// What the staff request forms reach outside themselves: the transport their
// reads go through (entity lines and policy, a dictionary's present state, a
// shop broadcast), the dictionaries that name entity kinds, the box that keeps
// the last release notes language and the active account. The composition
// root fills it once for the register functions; an unfilled part means the
// forms that need it show their load failure (or, for names, the fallbacks).
#pragma once

#include <QString>

#include <functional>

namespace zk {

class DictService;
class HttpProvider;
class KvBox;

// Takes the window's secure mode while alive() holds; answers its release.
using FlowSecureHold = std::function<std::function<void()>(QString tag, std::function<bool()> alive)>;

struct FlowFormPorts {
    HttpProvider* http = nullptr;
    DictService* dicts = nullptr;
    KvBox* box = nullptr;                 // the default box
    std::function<QString()> accountSn;  // "" without an active account
    FlowSecureHold holdSecure = {};     // the document reviews; none: no secure mode
};

}  // namespace zk
