// The need of glibc's GLIBC_ABI_DT_RELR version, which the C library checks
// before it applies packed relative relocations (cmake/ZkPackRelocs.cmake):
// lld 14 records a version's need only for a symbol the executable uses.
extern "C" char GLIBC_ABI_DT_RELR;
extern "C" [[gnu::used, gnu::retain]] void* const zk_relr_need = &GLIBC_ABI_DT_RELR;
