#include "platform/loader_tables.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zk {

namespace {

struct Range {
    std::uintptr_t begin = 0;
    std::uintptr_t size = 0;
};

struct Sweep {
    std::uintptr_t page = 4096;
    std::size_t released = 0;
};

// A table's address: glibc rewrites these tags of a loaded object's dynamic
// section to absolute addresses, other loaders leave them relative to base.
std::uintptr_t tableAddress(ElfW(Addr) value, ElfW(Addr) base) { return value >= base ? value : base + value; }

// Whether [begin, end) lies inside one read-only loaded segment and outside
// the part the linker makes read-only after writing it (RELRO).
bool insideReadOnly(const dl_phdr_info* info, std::uintptr_t begin, std::uintptr_t end) {
    bool inside = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        const std::uintptr_t from = info->dlpi_addr + ph.p_vaddr;
        const std::uintptr_t to = from + ph.p_memsz;
        if (ph.p_type == PT_GNU_RELRO && begin < to && from < end) return false;
        if (ph.p_type == PT_LOAD && !(ph.p_flags & PF_W) && from <= begin && end <= to) inside = true;
    }
    return inside;
}

int sweepObject(dl_phdr_info* info, std::size_t, void* data) {
    auto* sweep = static_cast<Sweep*>(data);
    const ElfW(Dyn)* dynamic = nullptr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    if (!dynamic || (info->dlpi_name && std::strstr(info->dlpi_name, "linux-vdso"))) return 0;

    // The tables lie together at the front of the object: the symbol table,
    // its strings, hash and versions, then the relocations. Their sizes are
    // known for the strings and the relocations; the others end where the next begins.
    std::uintptr_t begin = UINTPTR_MAX, end = 0;
    Range plt;
    bool bindNow = false;
    auto table = [&](ElfW(Addr) at, std::uintptr_t size) {
        const std::uintptr_t from = tableAddress(at, info->dlpi_addr);
        begin = std::min(begin, from);
        if (size) end = std::max(end, from + size);
    };
    Range rela, relr, strings;
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
            case DT_SYMTAB:
            case DT_HASH:
            case DT_GNU_HASH:
            case DT_VERSYM:
            case DT_VERNEED:
            case DT_VERDEF: table(d->d_un.d_ptr, 0); break;
            case DT_STRTAB: strings.begin = d->d_un.d_ptr; break;
            case DT_STRSZ: strings.size = d->d_un.d_val; break;
            case DT_RELA: rela.begin = d->d_un.d_ptr; break;
            case DT_RELASZ: rela.size = d->d_un.d_val; break;
            case DT_RELR: relr.begin = d->d_un.d_ptr; break;
            case DT_RELRSZ: relr.size = d->d_un.d_val; break;
            case DT_JMPREL: plt.begin = d->d_un.d_ptr; break;
            case DT_PLTRELSZ: plt.size = d->d_un.d_val; break;
            case DT_BIND_NOW: bindNow = true; break;
            case DT_FLAGS:
                if (d->d_un.d_val & DF_TEXTREL) return 0;  // its text was written: leave it alone
                if (d->d_un.d_val & DF_BIND_NOW) bindNow = true;
                break;
            case DT_FLAGS_1:
                if (d->d_un.d_val & DF_1_NOW) bindNow = true;
                break;
            case DT_TEXTREL: return 0;
            default: break;
        }
    }
    for (const Range& r : {strings, rela, relr})
        if (r.begin && r.size) table(r.begin, r.size);
    // A lazily bound object reads its PLT's relocations at each first call.
    if (bindNow && plt.begin && plt.size) table(plt.begin, plt.size);
    if (begin == UINTPTR_MAX || end <= begin) return 0;
    // Whole pages only: the pages at either end also hold other sections.
    const std::uintptr_t first = (begin + sweep->page - 1) & ~(sweep->page - 1);
    const std::uintptr_t last = end & ~(sweep->page - 1);
    if (last <= first || !insideReadOnly(info, first, last)) return 0;
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) sweep->released += last - first;
    return 0;
}

}  // namespace

std::size_t releaseLoaderTables() {
    Sweep sweep;
    if (const long page = sysconf(_SC_PAGESIZE); page > 0) sweep.page = std::uintptr_t(page);
    dl_iterate_phdr(sweepObject, &sweep);
    return sweep.released;
}

}  // namespace zk
