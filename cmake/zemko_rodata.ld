/* The type names (typeid(T).name()) out of the read-only data the start reads.
   Most are the names of lambdas' and coroutines' types, which nothing reads;
   spread among the rest, they made almost all of it resident around the few
   the service registry compares. The namespace's own class names, which it
   does compare, are put together before them. */
SECTIONS {
  .rodata.typenames : { *(.rodata._ZTSN2zk*) }
  .rodata.typenames.cold : { *(.rodata._ZTS*) }
} INSERT AFTER .rodata;
