// The stand-in tests' host root fixture, compiled into this program too.
#include "standins/host_root_fixture.cpp"
