// Stands where one of a layer's own files would and includes the one header the layers test
// names (HITROOM_PROBE_INCLUDE): it compiles only if that layer's files may include it.
#include HITROOM_PROBE_INCLUDE
