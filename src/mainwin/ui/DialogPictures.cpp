/*
 * Turns a node kind or a step mark into its index in the shared picture list and asks IconList for
 * the pixmap or icon, with index 0 standing for no picture.
 */
#include "mainwin/ui/DialogPictures.h"

#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"

namespace qvx {

QPixmap NodeKindPixmap(NodeKind kind, qreal devicePixelRatio) {
    return IconList::pixmap(NodeKindPicture(kind), devicePixelRatio);
}

int StepMarkPicture(ConfigApplySequence::StepMark mark) {
    switch (mark) {
    case ConfigApplySequence::StepMark::Busy:
        return kIconStepBusy;
    case ConfigApplySequence::StepMark::Done:
        return kIconStepDone;
    case ConfigApplySequence::StepMark::Failed:
        return kIconStepFailed;
    case ConfigApplySequence::StepMark::None:
        break;
    }
    // A value outside the enumeration ends here too, since the switch has no default.
    return 0;
}

QIcon StepMarkIcon(ConfigApplySequence::StepMark mark) {
    return IconList::icon(StepMarkPicture(mark));
}

} // namespace qvx
