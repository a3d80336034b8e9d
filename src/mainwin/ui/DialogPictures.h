// The pictures the main window hands to the dialogs it opens, taken from its
// own picture list: the picture of a service node's kind for the service
// dialogs, the picture of how far a step came for the apply dialog.
#pragma once

#include "configfile/ConfigApplySequence.h"
#include "link/engine/NodeKind.h"

#include <QIcon>
#include <QPixmap>

namespace qvx {

// The picture of a node's kind at 16 x 16 logical pixels for the device pixel
// ratio; a null pixmap for NodeKind::None.
QPixmap NodeKindPixmap(NodeKind kind, qreal devicePixelRatio);

// The picture list's index of a step mark (0 for StepMark::None) and the
// picture itself (a null icon for None).
int StepMarkPicture(ConfigApplySequence::StepMark mark);
QIcon StepMarkIcon(ConfigApplySequence::StepMark mark);

} // namespace qvx
