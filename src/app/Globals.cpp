// The one AppState of the run.
#include "app/Globals.h"

namespace qvx {

AppState &App() {
    static AppState state;
    return state;
}

} // namespace qvx
