// The installed exit routines and their calls.
#include "app/ui/ProgramExit.h"

namespace qvx {

namespace {

struct Routines {
    std::function<void()> saveConfigAndExit;
    std::function<void()> showStartupNotes;
};

Routines &routines() {
    static Routines r;
    return r;
}

} // namespace

void SetProgramExitRoutines(std::function<void()> saveConfigAndExit, std::function<void()> showStartupNotes) {
    routines() = {std::move(saveConfigAndExit), std::move(showStartupNotes)};
}

void SaveConfigAndExit() {
    if (routines().saveConfigAndExit)
        routines().saveConfigAndExit();
}

void ShowStartupNotes() {
    if (routines().showStartupNotes)
        routines().showStartupNotes();
}

} // namespace qvx
