// The loader's relocation tables dropped after load: the table's pages leave
// the resident set and read back as the file's bytes, while the data the
// linker wrote (RELRO, GOT) keeps its relocated values and the library works.
#include "platform/loader_tables.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace zk::loader_tables_test {

struct Span {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

struct Loaded {
    std::string path;
    std::uintptr_t base = 0;
    Span relro;
};

// The loaded object whose file name contains part.
std::optional<Loaded> loaded(const char* part) {
    struct Find {
        const char* part;
        std::optional<Loaded> found;
    } find{part, std::nullopt};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* f = static_cast<Find*>(data);
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, f->part)) return 0;
            Loaded l{info->dlpi_name, info->dlpi_addr, {}};
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_GNU_RELRO)
                    l.relro = {info->dlpi_addr + info->dlpi_phdr[i].p_vaddr,
                               info->dlpi_addr + info->dlpi_phdr[i].p_vaddr + info->dlpi_phdr[i].p_memsz};
            f->found = l;
            return 1;
        },
        &find);
    return find.found;
}

// A section's place once loaded, from the file's own section headers.
std::optional<Span> section(const Loaded& l, const char* name) {
    QFile file(QString::fromStdString(l.path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < qsizetype(sizeof(Elf64_Ehdr))) return std::nullopt;
    Elf64_Ehdr eh;
    std::memcpy(&eh, bytes.constData(), sizeof eh);
    auto header = [&](int i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, bytes.constData() + eh.e_shoff + std::size_t(i) * eh.e_shentsize, sizeof sh);
        return sh;
    };
    const Elf64_Shdr names = header(eh.e_shstrndx);
    for (int i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = header(i);
        if (std::strcmp(bytes.constData() + names.sh_offset + sh.sh_name, name) == 0)
            return Span{l.base + sh.sh_addr, l.base + sh.sh_addr + sh.sh_size};
    }
    return std::nullopt;
}

std::uintptr_t pageSize() { return std::uintptr_t(sysconf(_SC_PAGESIZE)); }

// Pages of [begin, end) (whole pages only) the process has mapped in.
int residentPages(Span s) {
    const std::uintptr_t page = pageSize();
    const std::uintptr_t begin = (s.begin + page - 1) / page, end = s.end / page;
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) return -1;
    int present = 0;
    for (std::uintptr_t p = begin; p < end; ++p) {
        std::uint64_t entry = 0;
        if (pread(fd, &entry, sizeof entry, off_t(p * sizeof entry)) == sizeof entry && (entry >> 63 & 1)) ++present;
    }
    close(fd);
    return present;
}

QByteArray bytesOf(Span s) { return QByteArray(reinterpret_cast<const char*>(s.begin), qsizetype(s.end - s.begin)); }

class Named : public QObject {
public:
    using QObject::QObject;
};

TEST(LoaderTables, DropsTheTablesPagesAndKeepsWhatTheLinkerWrote) {
    const std::optional<Loaded> core = loaded("libQt6Core");
    ASSERT_TRUE(core);
    const std::optional<Span> rela = section(*core, ".rela.dyn");
    ASSERT_TRUE(rela);
    ASSERT_GT(rela->end - rela->begin, 4 * pageSize());
    ASSERT_LT(core->relro.begin, core->relro.end);

    const QByteArray table = bytesOf(*rela);  // reading it maps every page in
    const QByteArray relocated = bytesOf(core->relro);
    ASSERT_GT(residentPages(*rela), 0);

    EXPECT_GT(releaseLoaderTables(), std::size_t(rela->end - rela->begin) - 2 * pageSize());
    EXPECT_EQ(residentPages(*rela), 0);
    // The table reads back as it was (the file's bytes); the relocated data was
    // not touched, where a dropped page would read back unrelocated.
    EXPECT_EQ(bytesOf(*rela), table);
    EXPECT_EQ(bytesOf(core->relro), relocated);

    // The library goes on working: virtual calls through its relocated tables,
    // its meta-objects and strings.
    Named object;
    object.setObjectName(QStringLiteral("still bound"));
    EXPECT_EQ(object.objectName(), QStringLiteral("still bound"));
    EXPECT_TRUE(object.inherits("QObject"));
    EXPECT_EQ(QString::number(12345).toInt(), 12345);

    // Again: nothing mapped in, so the second sweep finds the same ranges and is harmless.
    releaseLoaderTables();
    EXPECT_EQ(bytesOf(core->relro), relocated);
}

}  // namespace zk::loader_tables_test
