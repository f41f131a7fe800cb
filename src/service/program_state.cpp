/*
 * Holds the run's one shared state, built on first use.
 */
#include "service/program_state.h"

namespace service {

ProgramState& programState()
{
    static ProgramState state;
    return state;
}

} // namespace service
