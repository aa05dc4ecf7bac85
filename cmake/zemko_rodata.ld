/* The type names (typeid(T).name()) after the read-only data the start reads.
   The registry compares the namespace's own class names, which go first; the
   rest, mostly lambdas' and coroutines' types, nothing reads. Spread among the
   other data, those few reads made most of it resident. */
SECTIONS {
  .rodata.typenames : { *(.rodata._ZTSN2zk*) *(.rodata._ZTS*) }
} INSERT AFTER .rodata;
